import QtQuick
import QtQuick.Shapes
import Quendrix

// A dashed rounded border over its parent (the look of a skipped row).
Shape {
    id: frame
    property real radius: 16
    property color color: Theme.line
    readonly property real r: radius
    readonly property real w: width - 0.5
    readonly property real h: height - 0.5

    ShapePath {
        strokeColor: frame.color
        strokeWidth: 1
        strokeStyle: ShapePath.DashLine
        dashPattern: [4, 3]
        fillColor: "transparent"
        startX: frame.r
        startY: 0.5
        PathLine { x: frame.w - frame.r; y: 0.5 }
        PathArc { x: frame.w; y: frame.r; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: frame.w; y: frame.h - frame.r }
        PathArc { x: frame.w - frame.r; y: frame.h; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: frame.r; y: frame.h }
        PathArc { x: 0.5; y: frame.h - frame.r; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: 0.5; y: frame.r }
        PathArc { x: frame.r; y: 0.5; radiusX: frame.r; radiusY: frame.r }
    }
}
