import QtQuick
import QtQuick.Shapes
import Quendrix

// The row's place in the round: white figures on a sky-to-indigo circle.
Item {
    id: badge
    property int number
    width: 30
    height: 30

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: 30
                y2: 30
                GradientStop { position: 0; color: "#0ea5e9" }
                GradientStop { position: 1; color: "#6366f1" }
            }
            PathAngleArc {
                centerX: 15
                centerY: 15
                radiusX: 15
                radiusY: 15
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
    Text {
        anchors.centerIn: parent
        text: badge.number
        color: "white"
        font.family: Theme.latinFont
        font.pixelSize: 13
        font.weight: Font.Bold
    }
}
