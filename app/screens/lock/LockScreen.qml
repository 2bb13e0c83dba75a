import QtQuick
import QtQuick.Controls
import Quendrix

// The cashier lock over every working screen: a cashier picks their name (↑ ↓ or a click)
// and types their PIN, Enter opens the till. Ctrl+L locks it. A modal popup, so no key of the
// screen below is taken while it is locked; App.models.lock decides everything.
Item {
    id: lockRoot
    objectName: "lock"
    readonly property bool shown: App.models.lock.locked && App.working

    Shortcut {
        sequences: App.models.help.sequences("lock")
        enabled: App.working && App.models.lock.canLock && !App.models.lock.locked && !App.models.help.shown
        onActivated: App.models.lock.lock()
    }

    onShownChanged: {
        if (shown) {
            App.models.help.shown = false
            pin.text = ""
            overlay.open()
        } else {
            overlay.close()
            if (App.screen === "pos") App.openTill()
        }
    }
    Component.onCompleted: if (shown) overlay.open()

    Popup {
        id: overlay
        objectName: "lockOverlay"
        parent: Overlay.overlay
        modal: true
        focus: true
        closePolicy: Popup.NoAutoClose
        width: parent.width
        height: parent.height
        padding: 0
        onOpened: pin.input.forceActiveFocus()

        Overlay.modal: Rectangle { color: Theme.bg }
        background: Rectangle { color: Theme.bg }

        contentItem: Item {
            LayoutMirroring.enabled: Theme.rtl
            LayoutMirroring.childrenInherit: true

            AppCard {
                id: card
                width: Math.min(460, parent.width - 24)
                anchors.centerIn: parent
                implicitHeight: body.implicitHeight + 2 * padding

                Column {
                    id: body
                    width: parent.width
                    spacing: 12

                    GradientBox {
                        width: 56
                        height: 56
                        radius: 18
                        Icon {
                            anchors.centerIn: parent
                            name: "lock"
                            size: 28
                            color: "white"
                        }
                    }
                    AppText {
                        text: qsTr("ٹِل بند ہے")
                        bold: true
                        scale: 1.2
                        transformOrigin: Theme.rtl ? Item.Right : Item.Left
                    }
                    AppText {
                        width: parent.width
                        text: qsTr("اپنا نام چنیں اور اپنا پن لکھیں۔")
                        color: Theme.muted
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: App.models.lock.cashiers
                            AppButton {
                                required property var modelData
                                required property int index
                                objectName: "lockCashier_" + index
                                chip: true
                                focusPolicy: Qt.NoFocus
                                on: App.models.lock.chosen === index
                                iconName: on ? "check" : "user"
                                textColor: on ? Theme.accentText : Theme.ink
                                text: modelData.name
                                onClicked: {
                                    App.models.lock.chosen = index
                                    pin.input.forceActiveFocus()
                                }
                            }
                        }
                    }
                    AppField {
                        id: pin
                        objectName: "lockPin"
                        width: parent.width
                        label: qsTr("پن")
                        icon: "lock"
                        ltr: true
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                        onAccepted: lockRoot.tryUnlock()
                        onKeyPressed: (event) => {
                            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                                App.models.lock.moveChoice(event.key === Qt.Key_Up ? -1 : 1)
                                event.accepted = true
                            }
                        }
                    }
                    AppText {
                        width: parent.width
                        visible: {
                            const c = App.models.lock.cashiers[App.models.lock.chosen]
                            return c !== undefined && !c.hasPin
                        }
                        text: qsTr("اس کیشیئر کا پن نہیں: Enter دبائیں۔")
                        color: Theme.muted
                        scale: 0.9
                        transformOrigin: Theme.rtl ? Item.Right : Item.Left
                    }
                    MessageLine {
                        objectName: "lockMessage"
                        width: parent.width
                        text: App.models.lock.message
                        icon: "alert"
                        danger: true
                    }
                    AppButton {
                        objectName: "lockUnlock"
                        primary: true
                        big: true
                        width: parent.width
                        iconName: "check"
                        text: qsTr("کھولیں")
                        focusPolicy: Qt.NoFocus
                        onClicked: lockRoot.tryUnlock()
                    }
                }
            }
        }
    }

    function tryUnlock() {
        const typed = pin.text
        pin.text = ""
        App.models.lock.unlock(typed)
        if (App.models.lock.locked) pin.input.forceActiveFocus()
    }
}
