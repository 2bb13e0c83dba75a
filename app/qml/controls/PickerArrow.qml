import QtQuick
import QtQuick.Shapes
import Quendrix

// The small chevron of a selector at its end side, in the muted colour that keeps its
// contrast on the field in both schemes; the icon set has none pointing down.
Shape {
    id: arrow
    required property Item control
    x: control.mirrored ? 14 : control.width - width - 14
    y: (control.height - height) / 2
    width: 10
    height: 6
    ShapePath {
        strokeColor: Theme.muted
        strokeWidth: 1.6
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        startX: 1
        startY: 1
        PathLine { x: 5; y: 5 }
        PathLine { x: 9; y: 1 }
    }
}
