import QtQuick
import Quendrix

// The setup card's side panel: logo tile, product name, tagline and three points.
Item {
    id: side
    objectName: "setupSide"
    readonly property real padV: Theme.narrow ? 26 : 40
    readonly property real padH: Theme.narrow ? 22 : 34
    implicitHeight: column.implicitHeight + 2 * padV
    clip: true

    GradientBox {
        anchors.fill: parent
        angle: 150
        stops: [[0, "#4f46e5"], [0.55, "#7c3aed"], [1, "#db2777"]]
        radius: 26
        // Only the card's outer corners are round: the start side, and the top when stacked.
        roundTopLeft: Theme.narrow || !Theme.rtl
        roundTopRight: Theme.narrow || Theme.rtl
        roundBottomLeft: !Theme.narrow && !Theme.rtl
        roundBottomRight: !Theme.narrow && Theme.rtl
    }

    // Two soft white circles near the end side, floating slowly.
    Rectangle {
        width: 220
        height: 220
        radius: 110
        color: Qt.rgba(1, 1, 1, 0.12)
        anchors.right: parent.right
        anchors.rightMargin: -60
        y: side.height - 150 + floatA.offset
        FloatMotion { id: floatA }
    }
    Rectangle {
        width: 90
        height: 90
        radius: 45
        color: Qt.rgba(1, 1, 1, 0.15)
        anchors.right: parent.right
        anchors.rightMargin: 40
        y: 30 + floatB.offset
        FloatMotion { id: floatB; phase: 0.5 }
    }

    Column {
        id: column
        x: side.padH
        y: side.padV
        width: side.width - 2 * side.padH
        spacing: 12

        Rectangle {
            anchors.left: parent.left
            width: 56
            height: 56
            radius: 16
            color: "white"
            Logo {
                anchors.centerIn: parent
                size: 40
            }
        }
        AppText {
            width: parent.width
            text: qsTr("ویلمورا")
            color: "white"
            scale: 1.8
            bold: true
        }
        AppText {
            width: parent.width
            text: qsTr("تیز بل، اسٹاک اور گاہک، ایک ہی جگہ۔")
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        Column {
            visible: !Theme.narrow
            width: parent.width
            spacing: 12
            topPadding: 10
            Repeater {
                model: [
                    { icon: "grid", label: QT_TR_NOOP("ایک ہی ایپ میں پورا کاروبار") },
                    { icon: "wifi", label: QT_TR_NOOP("انٹرنیٹ کے بغیر بھی بل بنتے رہیں گے") },
                    { icon: "sync", label: QT_TR_NOOP("خودکار سنک اور ایپ کے اندر سے اپڈیٹ") }
                ]
                delegate: Row {
                    required property var modelData
                    spacing: 10
                    width: parent.width
                    Rectangle {
                        width: 36
                        height: 36
                        radius: 12
                        color: Qt.rgba(1, 1, 1, 0.16)
                        Icon {
                            anchors.centerIn: parent
                            name: modelData.icon
                            size: 18
                            color: "white"
                        }
                    }
                    AppText {
                        width: parent.width - 46
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr(modelData.label)
                        color: "white"
                    }
                }
            }
        }
    }
}
