import QtQuick
import QtQuick.Shapes
import Quendrix

// A rounded box filled with a 135-degree gradient (as CSS draws one: the corners get the
// first and the last colour) and an optional 1 px border. Drawn as a Shape, so the
// software renderer paints it too.
Item {
    id: box
    property real radius: 12
    property color from: Theme.p1
    property color to: Theme.p3
    property color borderColor: "transparent"
    property real borderWidth: 0

    // The gradient line of a CSS 135deg gradient: through the centre towards the lower
    // right, long enough that both corners fall on its ends.
    readonly property real halfLength: (width + height) * Math.SQRT1_2 / 2

    function roundedRect(w, h, r) {
        const o = borderWidth / 2
        r = Math.max(0, Math.min(r, w / 2, h / 2) - o)
        const x0 = o, y0 = o, x1 = w - o, y1 = h - o
        return "M " + (x0 + r) + " " + y0 + " L " + (x1 - r) + " " + y0 +
               " A " + r + " " + r + " 0 0 1 " + x1 + " " + (y0 + r) +
               " L " + x1 + " " + (y1 - r) +
               " A " + r + " " + r + " 0 0 1 " + (x1 - r) + " " + y1 +
               " L " + (x0 + r) + " " + y1 +
               " A " + r + " " + r + " 0 0 1 " + x0 + " " + (y1 - r) +
               " L " + x0 + " " + (y0 + r) +
               " A " + r + " " + r + " 0 0 1 " + (x0 + r) + " " + y0 + " Z"
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: box.borderWidth > 0 ? box.borderWidth : -1
            strokeColor: box.borderColor
            fillGradient: LinearGradient {
                x1: box.width / 2 - box.halfLength * Math.SQRT1_2
                y1: box.height / 2 - box.halfLength * Math.SQRT1_2
                x2: box.width / 2 + box.halfLength * Math.SQRT1_2
                y2: box.height / 2 + box.halfLength * Math.SQRT1_2
                GradientStop { position: 0; color: box.from }
                GradientStop { position: 1; color: box.to }
            }
            PathSvg { path: box.roundedRect(box.width, box.height, box.radius) }
        }
    }
}
