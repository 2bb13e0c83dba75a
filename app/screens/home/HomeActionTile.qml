import QtQuick
import QtQuick.Controls
import Quendrix

// A quick-action tile: a large icon above its label.
AbstractButton {
    id: tile
    property string iconName
    property bool spinning: false
    // A second, smaller line under the label; empty: none.
    property string detail
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.55
    implicitHeight: detail.length > 0 ? 100 : 84
    Accessible.name: text

    contentItem: Column {
        spacing: 6
        topPadding: 4
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tile.iconName
            size: 26
            color: Theme.p1
            spinning: tile.spinning
        }
        AppText {
            width: parent.width
            text: tile.text
            horizontalAlignment: Text.AlignHCenter
            scale: 0.9
            bold: true
        }
        AppText {
            objectName: tile.objectName + "Detail"
            visible: tile.detail.length > 0
            width: parent.width
            text: tile.detail
            horizontalAlignment: Text.AlignHCenter
            color: Theme.muted
            scale: 0.75
        }
    }

    background: Rectangle {
        radius: 16
        color: tile.hovered && tile.enabled ? Theme.hover : Theme.soft
        border.width: 1
        border.color: tile.hovered && tile.enabled ? Theme.p1 : Theme.line
        Behavior on color { ColorAnimation { duration: Theme.ms(150) } }
    }
}
