import QtQuick
import Quendrix

// A fully rounded status pill: an optional dot or icon, then the text.
Rectangle {
    id: pill
    property string text
    property string icon
    property bool dot: false
    property color dotColor: Theme.muted
    property bool halo: false
    property color textColor: Theme.ink
    property color fill: Theme.soft
    property color edge: Theme.line

    radius: height / 2
    color: fill
    border.width: 1
    border.color: edge
    implicitHeight: row.implicitHeight + 8
    implicitWidth: row.implicitWidth + 22

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Item {
            visible: pill.dot
            width: 8
            height: 8
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                visible: pill.halo
                anchors.centerIn: parent
                width: 14
                height: 14
                radius: 7
                color: Theme.alpha(pill.dotColor, 0.2)
            }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: pill.dotColor
            }
        }
        Icon {
            visible: pill.icon.length > 0
            name: pill.icon
            size: 14
            color: pill.textColor
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: pill.text
            color: pill.textColor
            scale: 0.82
            wrapMode: Text.NoWrap
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
