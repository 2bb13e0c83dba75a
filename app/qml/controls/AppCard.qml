import QtQuick
import Quendrix

// A card: card colour, line border, radius 20, padding 16.
Rectangle {
    default property alias content: inner.data
    property real padding: 16
    color: Theme.card
    radius: 20
    border.width: 1
    border.color: Theme.line
    implicitHeight: inner.childrenRect.height + 2 * padding
    SoftShadow {
        anchors.fill: parent
        z: -1
        radius: parent.radius
        strength: 0.02
        spread: 12
        offsetY: 4
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: parent.padding
    }
}
