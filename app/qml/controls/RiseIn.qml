import QtQuick
import Quendrix

// Fades `target` in from 14 pixels lower, once, when started (`running: true`).
// Give the target `transform: Translate { id: lift }` and pass it as `lift`.
ParallelAnimation {
    id: rise
    property Item target
    property Translate lift
    property int duration: 450
    NumberAnimation {
        target: rise.target
        property: "opacity"
        from: 0
        to: 1
        duration: Theme.ms(rise.duration)
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        target: rise.lift
        property: "y"
        from: 14
        to: 0
        duration: Theme.ms(rise.duration)
        easing.type: Easing.OutCubic
    }
}
