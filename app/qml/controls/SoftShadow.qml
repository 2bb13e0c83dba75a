import QtQuick
import Quendrix

// A soft shadow under a rounded box: a few widening, fading rounded rectangles (no blur
// effect is needed, so it draws on every backend). Put it behind the box. Under an opaque
// box each is drawn as a ring reaching just under the box's edge: the box hides the rest,
// and the software renderer then blends a thin band instead of the box's whole area again
// whenever the box is repainted.
Item {
    id: shadow
    property real radius: 20
    property color color: Theme.dark ? "#000000" : "#0f172a"
    property real strength: 0.06
    property real spread: 18
    property real offsetY: 8
    // Whole rectangles, for a box that shows what is under it (a disabled button at half
    // opacity); rings are enough under an opaque one.
    property bool filled: false
    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real grow: shadow.spread * (index + 1) / 4
            x: -grow / 2
            y: -grow / 2 + shadow.offsetY
            width: shadow.width + grow
            height: shadow.height + grow
            radius: shadow.radius + grow / 2
            readonly property color shade: Theme.alpha(shadow.color,
                                                       shadow.strength * (Theme.dark ? 2 : 1) / (index + 1))
            color: shadow.filled ? shade : "transparent"
            // Wide enough that the ring's inner edge, shifted by the offset and with its
            // smaller corners, stays 2 px inside the box (beyond the box's antialiased edge).
            border.width: shadow.filled ? 0 : Math.min(grow / 2 + Math.abs(shadow.offsetY) + 2,
                                                       Math.min(width, height) / 2)
            border.color: shade
        }
    }
}
