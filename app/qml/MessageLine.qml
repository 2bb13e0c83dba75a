import QtQuick
import Quendrix

// The note line (information) or, with `danger`, the error line; hidden when empty.
Rectangle {
    id: line
    property string text
    property string icon
    property bool danger: false

    visible: text.length > 0
    height: visible ? row.implicitHeight + 18 : 0
    radius: 12
    color: danger ? Theme.alpha(Theme.bad, 0.08) : Theme.card
    border.width: 1
    border.color: danger ? Theme.alpha(Theme.bad, 0.25) : Theme.line

    Row {
        id: row
        x: 14
        width: parent.width - 28
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Icon {
            name: line.icon
            size: 16
            color: line.danger ? Theme.badText : Theme.muted
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            objectName: line.objectName + "Text"
            text: line.text
            width: row.width - 24
            color: line.danger ? Theme.badText : Theme.muted
        }
    }
}
