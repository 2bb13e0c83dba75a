import QtQuick
import Quendrix

// A named glyph of the icon set, `size` pixels square, stroked in `color`.
// An unknown name draws nothing but keeps its size. Never mirrored.
Item {
    id: icon
    property string name
    property real size: 20
    property color color: Theme.ink
    // Turns once a second while true (the busy sync icon).
    property bool spinning: false

    // Decoration only: assistive technology reads the label beside it.
    Accessible.ignored: true
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    IconGlyph {
        id: glyph
        anchors.fill: parent
        name: icon.name
        color: icon.color
        RotationAnimation on rotation {
            running: icon.spinning && !Theme.reducedMotion
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            onRunningChanged: if (!running) glyph.rotation = 0
        }
    }
}
