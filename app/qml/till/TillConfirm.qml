import QtQuick
import QtQuick.Controls
import Quendrix

// The till's own modal question: a message, a button that confirms and one that does not.
// Enter confirms; Escape, the × or a click outside cancels.
Popup {
    id: prompt
    property string message
    property string confirmText
    signal confirmed()

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 3)
    width: Math.min(440, parent.width - 32)
    padding: 20
    onOpened: okButton.forceActiveFocus()

    Overlay.modal: Rectangle {
        color: Theme.alpha("#020617", Theme.dark ? 0.6 : 0.35)
    }

    background: Rectangle {
        radius: 20
        color: Theme.card
        border.width: 1
        border.color: Theme.line
    }

    contentItem: Column {
        spacing: 16
        LayoutMirroring.enabled: Theme.rtl
        LayoutMirroring.childrenInherit: true
        Keys.onReturnPressed: okButton.clicked()
        Keys.onEnterPressed: okButton.clicked()
        AppText {
            objectName: prompt.objectName + "Message"
            width: parent.width
            text: prompt.message
            bold: true
        }
        Row {
            spacing: 10
            AppButton {
                id: okButton
                objectName: prompt.objectName + "Ok"
                primary: true
                iconName: "check"
                text: prompt.confirmText
                onClicked: {
                    prompt.close()
                    prompt.confirmed()
                }
            }
            AppButton {
                objectName: prompt.objectName + "Cancel"
                text: "×"
                onClicked: prompt.close()
            }
        }
    }
}
