import QtQuick
import Quendrix

// An eased up-and-down drift of 8 pixels: bind an item's y offset to `offset`. It runs only
// while on view: a kept screen under another must not make the window draw every frame.
Item {
    id: motion
    property real offset: 0
    property int period: 6000
    property real phase: 0
    SequentialAnimation on offset {
        running: motion.visible && !Theme.reducedMotion
        loops: Animation.Infinite
        PauseAnimation { duration: motion.period * motion.phase / 2 }
        NumberAnimation { from: 0; to: -8; duration: motion.period / 2; easing.type: Easing.InOutQuad }
        NumberAnimation { from: -8; to: 0; duration: motion.period / 2; easing.type: Easing.InOutQuad }
    }
}
