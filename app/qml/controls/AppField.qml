import QtQuick
import QtQuick.Controls
import Quendrix

// A labelled text field with an optional icon at the start side and a focus ring.
Column {
    id: field
    property alias label: caption.text
    property alias text: input.text
    property alias placeholder: input.placeholderText
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias input: input
    property string icon
    // Written left to right whatever the language (logins, codes, numbers).
    property bool ltr: false
    signal accepted()
    signal editingFinished()
    // Every key pressed in the input, before the input takes it.
    signal keyPressed(var event)

    spacing: 4
    topPadding: 8
    bottomPadding: 8

    AppText {
        id: caption
        visible: text.length > 0
        width: parent.width
        color: Theme.muted
        scale: 0.9
    }

    TextField {
        id: input
        width: parent.width
        color: Theme.ink
        placeholderTextColor: Theme.muted
        font.family: field.ltr ? Theme.latinFont : Theme.font
        font.pixelSize: Theme.base
        // Logins, codes and numbers are written left to right, also in Urdu.
        horizontalAlignment: TextInput.AlignLeft
        LayoutMirroring.enabled: field.ltr ? false : Theme.rtl
        // 9 by 11 for a plain field; a field with an icon inside has 11 and 40.
        topPadding: field.icon.length ? 11 : 9
        bottomPadding: topPadding
        leftPadding: field.icon.length ? 40 : 11
        rightPadding: field.icon.length ? 40 : 11
        selectByMouse: true
        onAccepted: field.accepted()
        onEditingFinished: field.editingFinished()
        Keys.onPressed: (event) => field.keyPressed(event)
        background: Rectangle {
            radius: 11
            color: Theme.soft
            border.width: 1
            border.color: input.activeFocus ? Theme.p1 : Theme.line
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 14
                color: "transparent"
                border.width: 3
                border.color: Theme.alpha(Theme.p1, 0.2)
                visible: input.activeFocus
            }
        }
        Icon {
            visible: field.icon.length > 0
            name: field.icon
            size: 18
            color: Theme.muted
            anchors.verticalCenter: parent.verticalCenter
            // At the start side of the page, whatever the field's own direction.
            x: Theme.rtl ? parent.width - 12 - width : 12
        }
    }
}
