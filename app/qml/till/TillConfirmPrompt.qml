import QtQuick
import QtQuick.Controls
import Quendrix

// The till's modal yes-or-no question: a title, a button that does it and one that does
// not. Enter confirms; Escape or a click outside leaves things as they are.
Popup {
    id: prompt
    property string title
    property string confirmText
    property string confirmIcon: "check"
    signal confirmed()

    function ask() { open() }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 3)
    width: Math.min(420, parent.width - 32)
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
        spacing: 14
        LayoutMirroring.enabled: Theme.rtl
        LayoutMirroring.childrenInherit: true
        AppText {
            width: parent.width
            text: prompt.title
            bold: true
            scale: 1.1
        }
        Row {
            spacing: 10
            AppButton {
                id: okButton
                objectName: prompt.objectName + "Ok"
                primary: true
                iconName: prompt.confirmIcon
                text: prompt.confirmText
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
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
