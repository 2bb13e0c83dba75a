import QtQuick
import QtQuick.Layouts
import Quendrix

// The banner: today's date, the greeting, business and device, the sync state and the
// way to a new bill.
Rectangle {
    id: hero
    objectName: "homeHero"
    radius: 24
    implicitHeight: content.implicitHeight + 2 * 22
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#4f46e5" }
        GradientStop { position: 0.55; color: "#7c3aed" }
        GradientStop { position: 1; color: "#db2777" }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 22
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            AppText {
                objectName: "homeLongDate"
                Layout.fillWidth: true
                text: App.models.home.longDate
                color: Theme.alpha("white", 0.85)
                scale: 0.85
            }
            AppText {
                objectName: "homeGreeting"
                Layout.fillWidth: true
                text: App.models.home.greeting
                color: "white"
                bold: true
                scale: Theme.narrow ? 1.5 : 1.9
            }
            AppText {
                objectName: "homeHeadline"
                Layout.fillWidth: true
                text: App.models.home.headline
                color: Theme.alpha("white", 0.92)
            }
            Pill {
                objectName: "homeSyncPill"
                Layout.topMargin: 6
                icon: App.models.home.syncIcon
                text: App.models.home.syncText
                textColor: "white"
                fill: Theme.alpha("white", 0.16)
                edge: Theme.alpha("white", 0.3)
            }
            Pill {
                objectName: "homeDeviceName"
                visible: App.deviceName.length > 0
                icon: "device"
                text: App.deviceName
                textColor: "white"
                fill: Theme.alpha("white", 0.16)
                edge: Theme.alpha("white", 0.3)
            }
        }

        AppButton {
            objectName: "homeNewBill"
            Layout.alignment: Qt.AlignVCenter
            iconName: "plus"
            text: qsTr("نیا بل")
            textColor: "#4f46e5"
            big: !Theme.narrow
            background: Rectangle {
                radius: 14
                color: "white"
            }
            onClicked: App.navigate("pos")
        }
    }
}
