import QtQuick
import Quendrix

// About this device: the device's name, the shop, the version and the data folder, with
// the way back (Escape or the button).
AppCard {
    id: page
    objectName: "AboutPage"
    readonly property var model: App.models.about

    // Escape goes back wherever the focus is on this screen (a modal popup holds it back).
    Shortcut {
        sequence: "Escape"
        enabled: App.screen === "about"
        onActivated: App.navigate("home")
    }
    Connections {
        target: App
        function onScreenChanged() {
            if (App.screen === "about") page.forceActiveFocus()
        }
    }
    Component.onCompleted: if (App.screen === "about") page.forceActiveFocus()

    Column {
        width: parent.width
        spacing: 14

        Row {
            width: parent.width
            spacing: 8
            Icon {
                name: "device"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                objectName: "aboutHeading"
                text: qsTr("اس آلے کے بارے میں")
                bold: true
                scale: 1.15
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Repeater {
            model: page.model.rows
            delegate: Column {
                required property var modelData
                required property int index
                width: parent.width
                spacing: 2
                AppText {
                    objectName: "aboutLabel" + index
                    width: parent.width
                    text: qsTr(modelData.label)
                    color: Theme.muted
                    scale: 0.9
                }
                AppText {
                    objectName: "aboutValue" + index
                    width: parent.width
                    text: modelData.value
                    font.family: modelData.ltr ? Theme.latinFont : Theme.font
                    wrapMode: Text.WrapAnywhere
                }
            }
        }

        Row {
            width: parent.width
            AppButton {
                objectName: "aboutBack"
                iconName: "home"
                text: qsTr("پیچھے")
                onClicked: App.navigate("home")
            }
        }
    }
}
