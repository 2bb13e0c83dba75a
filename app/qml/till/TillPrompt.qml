import QtQuick
import QtQuick.Controls
import Quendrix

// The till's own modal text prompt: a title, one field, a check to confirm; Escape or a
// click outside cancels.
Popup {
    id: prompt
    property string title
    signal done(string value)
    signal cancelled()

    function ask() {
        field.text = ""
        confirmed = false
        open()
    }
    property bool confirmed: false

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 3)
    width: Math.min(420, parent.width - 32)
    padding: 20
    onOpened: field.forceActiveFocus()
    onClosed: if (!confirmed) prompt.cancelled()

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
        TextField {
            id: field
            objectName: prompt.objectName + "Field"
            width: parent.width
            color: Theme.ink
            font.family: Theme.font
            font.pixelSize: Theme.base
            horizontalAlignment: TextInput.AlignLeft
            selectByMouse: true
            padding: 11
            background: Rectangle {
                radius: 11
                color: Theme.soft
                border.width: 1
                border.color: field.activeFocus ? Theme.p1 : Theme.line
            }
            Keys.onReturnPressed: okButton.clicked()
            Keys.onEnterPressed: okButton.clicked()
        }
        Row {
            spacing: 10
            AppButton {
                id: okButton
                objectName: prompt.objectName + "Ok"
                primary: true
                iconName: "check"
                text: prompt.title
                hideLabel: true
                onClicked: {
                    prompt.confirmed = true
                    const value = field.text
                    prompt.close()
                    prompt.done(value)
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
