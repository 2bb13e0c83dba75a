import QtQuick
import Quendrix

// This device's own choices: the text size, the Urdu font, and linking it again.
AppCard {
    id: card
    objectName: "homeSettings"
    implicitHeight: body.implicitHeight + 2 * padding

    Column {
        id: body
        width: parent.width
        spacing: 12

        Row {
            spacing: 8
            Icon {
                name: "grid"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: qsTr("اس آلے کی ترتیب")
                bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Flow {
            width: parent.width
            spacing: 8
            AppText {
                text: qsTr("متن کا سائز")
                color: Theme.muted
                height: 36
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
            }
            Repeater {
                model: [qsTr("چھوٹا"), qsTr("درمیانہ"), qsTr("بڑا")]
                AppButton {
                    required property string modelData
                    required property int index
                    objectName: "textSize" + index
                    chip: true
                    on: App.appearance.textSize === index
                    textColor: on ? Theme.accentText : Theme.ink
                    text: modelData
                    onClicked: App.appearance.textSize = index
                }
            }
        }

        Flow {
            width: parent.width
            spacing: 8
            AppButton {
                objectName: "nastaliqChip"
                chip: true
                iconName: App.appearance.nastaliq ? "check" : ""
                on: App.appearance.nastaliq
                textColor: on ? Theme.accentText : Theme.ink
                text: qsTr("اردو نستعلیق میں")
                fontFamily: "Noto Nastaliq Urdu"
                onClicked: App.appearance.nastaliq = !App.appearance.nastaliq
            }
        }

        AppButton {
            objectName: "settingsSetupAgain"
            iconName: "link"
            text: qsTr("دوبارہ سیٹ اپ کریں")
            onClicked: App.setupAgain()
        }

        Flow {
            width: parent.width
            spacing: 8
            AppButton {
                objectName: "settingsAbout"
                iconName: "device"
                text: qsTr("اس آلے کے بارے میں")
                onClicked: App.navigate("about")
            }
            AppButton {
                objectName: "settingsCashiers"
                iconName: "user"
                text: qsTr("کیشیئر اور پن")
                onClicked: App.navigate("cashiers")
            }
            AppButton {
                objectName: "settingsLock"
                visible: App.models.lock.canLock
                iconName: "lock"
                text: App.models.help.tip(qsTr("ٹِل بند کریں"), "lock")
                onClicked: App.models.lock.lock()
            }
            Pill {
                objectName: "settingsCashierName"
                visible: App.models.lock.cashierName.length > 0
                y: 4
                icon: "user"
                text: qsTr("کیشیئر: %1").arg(App.models.lock.cashierName)
            }
        }
    }
}
