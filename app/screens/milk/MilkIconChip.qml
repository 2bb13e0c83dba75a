import QtQuick
import QtQuick.Controls
import Quendrix

// A round chip holding one icon that may be turned (the day chips turn the "up" arrow).
AbstractButton {
    id: chip
    property string iconName
    property real iconSize: 18
    property real iconRotation: 0
    property string tooltip

    implicitWidth: 36
    implicitHeight: 36
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: tooltip
    ToolTip.visible: tooltip.length > 0 && hovered
    ToolTip.text: tooltip
    ToolTip.delay: 500

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: chip.iconName
            size: chip.iconSize
            rotation: chip.iconRotation
        }
    }
    background: Rectangle {
        radius: height / 2
        color: Theme.card
        border.width: 1
        border.color: chip.hovered ? Theme.p1 : Theme.line
        Behavior on border.color { ColorAnimation { duration: Theme.ms(150) } }
    }
}
