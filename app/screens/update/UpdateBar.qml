import QtQuick
import Quendrix

// The update bar above the screen while an offer is held: an icon tile, the new version
// with a line under it (the progress while installing) and the "Update now" button.
Item {
    id: bar
    objectName: "UpdateBar"
    implicitHeight: flow.implicitHeight + 24

    // `a` mixed with `t` of `b`, like CSS color-mix in sRGB.
    function mix(a, b, t) {
        return Qt.rgba(a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t,
                       a.b * (1 - t) + b.b * t, 1)
    }

    readonly property real rowHeight: Math.max(38, textColumn.implicitHeight, button.implicitHeight)

    // Rises in once when it appears.
    opacity: 0
    transform: Translate { id: rise; y: 8 }
    Component.onCompleted: riseIn.start()
    ParallelAnimation {
        id: riseIn
        NumberAnimation { target: bar; property: "opacity"; to: 1; duration: Theme.ms(400); easing.type: Easing.OutCubic }
        NumberAnimation { target: rise; property: "y"; to: 0; duration: Theme.ms(400); easing.type: Easing.OutCubic }
    }

    UpdateGradientBox {
        objectName: "updateBarBackground"
        anchors.fill: parent
        radius: 18
        from: bar.mix(Theme.card, Theme.p1, 0.12)
        to: Theme.card
        borderWidth: 1
        borderColor: bar.mix(Theme.line, Theme.p1, 0.35)
    }

    Flow {
        id: flow
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 12

        Item {
            width: 38
            height: bar.rowHeight
            Item {
                id: tile
                objectName: "updateIconTile"
                width: 38
                height: 38
                anchors.verticalCenter: parent.verticalCenter
                UpdateGradientBox {
                    anchors.fill: parent
                    radius: 12
                    from: Theme.p1
                    to: Theme.p3
                }
                Icon {
                    anchors.centerIn: parent
                    name: "bolt"
                    size: 18
                    color: "white"
                }
            }
        }

        Item {
            // Takes the room the tile and the button leave, at least 180 px.
            width: Math.max(180, flow.width - 38 - button.implicitWidth - 2 * flow.spacing)
            height: bar.rowHeight
            Column {
                id: textColumn
                width: parent.width
                spacing: 2
                anchors.verticalCenter: parent.verticalCenter
                Row {
                    spacing: 4
                    AppText {
                        objectName: "updateTitle"
                        text: qsTr("نیا ورژن دستیاب ہے")
                        bold: true
                        wrapMode: Text.NoWrap
                    }
                    AppText {
                        objectName: "updateVersion"
                        text: App.models.update.version
                        bold: true
                        font.family: Theme.latinFont
                        LayoutMirroring.enabled: false
                        wrapMode: Text.NoWrap
                    }
                }
                AppText {
                    objectName: "updateDetail"
                    width: parent.width
                    scale: 0.85
                    color: Theme.muted
                    text: App.models.update.installing
                          ? qsTr("ڈاؤن لوڈ ہو رہا ہے…") + " " + App.models.update.progress + "%"
                          : qsTr("ایک بٹن سے، دوبارہ انسٹال کیے بغیر۔ آپ کا سارا ڈیٹا محفوظ رہے گا۔")
                }
            }
        }

        Item {
            width: button.implicitWidth
            height: bar.rowHeight
            AppButton {
                id: button
                objectName: "updateButton"
                anchors.verticalCenter: parent.verticalCenter
                primary: true
                text: qsTr("ابھی اپڈیٹ کریں")
                iconName: App.models.update.installing ? "sync" : "up"
                spinning: App.models.update.installing
                enabled: !App.models.update.installing
                onClicked: App.models.update.startUpdate()
            }
        }
    }
}
