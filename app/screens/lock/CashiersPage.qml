import QtQuick
import Quendrix

// This device's cashiers: add and remove them, give each a PIN or take it away, and choose
// how long the till may stand idle before it locks. Reached from the home screen's device
// settings; App.models.lock decides and keeps everything.
AppCard {
    id: page
    objectName: "CashiersPage"
    implicitHeight: body.implicitHeight + 2 * padding

    Column {
        id: body
        width: parent.width
        spacing: 14

        Row {
            spacing: 8
            Icon {
                name: "user"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                objectName: "cashiersHeading"
                text: qsTr("کیشیئر اور پن")
                bold: true
                scale: 1.15
                transformOrigin: Theme.rtl ? Item.Right : Item.Left
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        AppText {
            width: parent.width
            text: qsTr("ہر کیشیئر کا اپنا پن ہو تو ٹِل کھولنے والے کا نام ہر بل کے ساتھ اسی آلے پر محفوظ ہوتا ہے۔")
            color: Theme.muted
        }

        Row {
            width: parent.width
            spacing: 8
            AppField {
                id: newName
                objectName: "cashiersNewName"
                width: parent.width - addButton.width - 8
                placeholder: qsTr("نیا کیشیئر")
                icon: "user"
                onAccepted: page.add()
            }
            AppButton {
                id: addButton
                objectName: "cashiersAdd"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                primary: true
                iconName: "plus"
                text: qsTr("کیشیئر شامل کریں")
                onClicked: page.add()
            }
        }

        MessageLine {
            objectName: "cashiersMessage"
            width: parent.width
            text: App.models.lock.message
            icon: "alert"
            danger: true
        }

        AppText {
            visible: App.models.lock.cashiers.length === 0
            text: qsTr("ابھی کوئی کیشیئر نہیں۔")
            color: Theme.muted
        }

        Repeater {
            model: App.models.lock.cashiers
            Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "cashierRow_" + index
                width: body.width
                height: rowBody.implicitHeight + 20
                radius: 14
                color: Theme.soft
                border.width: 1
                border.color: Theme.line

                Flow {
                    id: rowBody
                    x: 12
                    y: 10
                    width: parent.width - 24
                    spacing: 8
                    AppText {
                        text: row.modelData.name
                        bold: true
                        height: 40
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.NoWrap
                    }
                    Pill {
                        objectName: "cashierPinState_" + row.index
                        y: 6
                        icon: row.modelData.hasPin ? "lock" : ""
                        text: row.modelData.hasPin ? qsTr("پن رکھا ہے") : qsTr("پن نہیں")
                        textColor: row.modelData.hasPin ? Theme.okText : Theme.muted
                    }
                    AppField {
                        id: pinField
                        objectName: "cashierPin_" + row.index
                        width: 150
                        topPadding: 0
                        bottomPadding: 0
                        placeholder: qsTr("نیا پن")
                        ltr: true
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData
                        onAccepted: page.setPin(row.modelData.id, pinField)
                    }
                    AppButton {
                        objectName: "cashierSetPin_" + row.index
                        chip: true
                        iconName: "lock"
                        text: qsTr("پن رکھیں")
                        onClicked: page.setPin(row.modelData.id, pinField)
                    }
                    AppButton {
                        objectName: "cashierClearPin_" + row.index
                        visible: row.modelData.hasPin
                        chip: true
                        text: qsTr("پن ہٹائیں")
                        onClicked: App.models.lock.setPin(row.modelData.id, "")
                    }
                    AppButton {
                        objectName: "cashierRemove_" + row.index
                        chip: true
                        iconName: "trash"
                        textColor: Theme.badText
                        text: qsTr("ہٹائیں")
                        onClicked: App.models.lock.removeCashier(row.modelData.id)
                    }
                }
            }
        }

        Flow {
            width: parent.width
            spacing: 8
            AppText {
                text: qsTr("خود بند ہو، اتنی دیر کچھ نہ ہو تو")
                color: Theme.muted
                height: 36
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.NoWrap
            }
            Repeater {
                model: App.models.lock.idleChoices
                AppButton {
                    required property int modelData
                    objectName: "idle_" + modelData
                    chip: true
                    on: App.models.lock.idleMinutes === modelData
                    textColor: on ? Theme.accentText : Theme.ink
                    text: modelData === 0 ? qsTr("کبھی نہیں") : qsTr("%1 منٹ").arg(modelData)
                    onClicked: App.models.lock.idleMinutes = modelData
                }
            }
        }

        AppButton {
            objectName: "cashiersLockNow"
            visible: App.models.lock.canLock
            iconName: "lock"
            text: App.models.help.tip(qsTr("ٹِل بند کریں"), "lock")
            onClicked: App.models.lock.lock()
        }
    }

    function add() {
        if (App.models.lock.addCashier(newName.text)) newName.text = ""
    }

    function setPin(id, field) {
        if (App.models.lock.setPin(id, field.text)) field.text = ""
    }
}
