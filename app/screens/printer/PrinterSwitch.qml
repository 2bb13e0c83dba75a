import QtQuick
import QtQuick.Controls
import Quendrix

// An on/off setting: a sliding switch at the start side and its label. Space or Enter
// toggles it when it has the focus.
AbstractButton {
    id: control
    checkable: true
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5
    implicitHeight: Math.max(track.height, label.implicitHeight) + 8
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    // toggle() alone does not tell the watchers; a key press must, as Space does.
    Keys.onReturnPressed: { toggle(); toggled() }
    Keys.onEnterPressed: { toggle(); toggled() }

    HoverHandler { cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    contentItem: Item {
        implicitHeight: Math.max(track.height, label.implicitHeight)
        Rectangle {
            id: track
            anchors.left: parent.left
            width: 40
            height: 22
            radius: 11
            anchors.verticalCenter: parent.verticalCenter
            color: control.checked ? Theme.p1 : Theme.alpha(Theme.muted, 0.35)
            border.width: control.activeFocus ? 2 : 0
            border.color: Theme.alpha(Theme.p1, 0.4)
            Behavior on color { ColorAnimation { duration: Theme.ms(150) } }
            Rectangle {
                width: 18
                height: 18
                radius: 9
                y: 2
                color: "white"
                // The knob goes to the end side when on: right, or left in Urdu.
                x: control.checked !== Theme.rtl ? track.width - width - 2 : 2
                Behavior on x { NumberAnimation { duration: Theme.ms(150) } }
            }
        }
        AppText {
            id: label
            anchors.left: track.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
        }
    }
    background: Item {}
}
