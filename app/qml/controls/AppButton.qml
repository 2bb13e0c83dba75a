import QtQuick
import QtQuick.Controls
import Quendrix

// A button: an optional icon and a label in a row. Variants: `primary` (gradient),
// `big` (full width, large), `chip` (rounded), `chip` with `iconOnly`.
AbstractButton {
    id: control
    property string iconName
    property real iconSize: 18
    property bool spinning: false
    property bool primary: false
    property bool big: false
    property bool chip: false
    property bool iconOnly: false
    // Marked as the current choice (tabs, dock).
    property bool on: false
    property string tooltip
    property color textColor: primary ? "white" : Theme.ink
    property real fontScale: big ? 1.15 : (chip ? 0.9 : 1)
    property bool hideLabel: false
    // The label's font; a label in the other script than the page's sets its own.
    property string fontFamily: Theme.font

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, big ? 52 : 36)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    topPadding: big ? 15 : (chip ? 7 : 8)
    bottomPadding: topPadding
    leftPadding: big ? 15 : (chip ? (iconOnly ? 7 : 12) : 14)
    rightPadding: leftPadding
    Accessible.name: text.length ? text : tooltip

    transform: Translate {
        y: control.hovered && control.enabled && !Theme.reducedMotion ? -1 : 0
        Behavior on y { NumberAnimation { duration: Theme.ms(150) } }
    }
    // A disabled button shows the plain pointer.
    HoverHandler { cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    ToolTip.visible: tooltip.length > 0 && hovered
    ToolTip.text: tooltip
    ToolTip.delay: 500

    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight
        Row {
            id: contentRow
            anchors.centerIn: parent
            spacing: 6
            Icon {
                visible: control.iconName.length > 0
                name: control.iconName
                size: control.iconSize
                color: control.textColor
                spinning: control.spinning
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                visible: !control.iconOnly && !control.hideLabel && control.text.length > 0
                text: control.text
                font.family: control.fontFamily
                color: control.textColor
                scale: control.fontScale
                bold: control.big
                wrapMode: Text.NoWrap
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        radius: control.chip ? height / 2 : (control.big ? 14 : 12)
        color: Theme.card
        border.width: control.primary ? 0 : 1
        border.color: control.hovered && control.enabled ? Theme.p1 : Theme.line
        gradient: control.primary ? primaryGradient : null
        Behavior on border.color { ColorAnimation { duration: Theme.ms(150) } }
        // The primary button's soft glow of the first accent.
        SoftShadow {
            visible: control.primary
            filled: control.opacity < 1
            anchors.fill: parent
            z: -1
            radius: parent.radius
            color: Theme.p1
            strength: 0.1
            spread: 10
            offsetY: 4
        }
        Gradient {
            id: primaryGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.p1 }
            GradientStop { position: 1; color: Theme.p2 }
        }
    }
}
