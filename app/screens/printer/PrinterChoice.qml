import QtQuick
import Quendrix

// A row of chips of which one is chosen: the connection kind, the paper width, a printer
// found. `model` holds {value, label}; `chosen(value)` tells the pick.
Flow {
    id: choice
    property var model: []
    property var value
    property string namePrefix
    property bool ltr: false
    signal chosen(var value)
    spacing: 8

    Repeater {
        model: choice.model
        delegate: AppButton {
            required property var modelData
            objectName: choice.namePrefix + modelData.value
            chip: true
            on: modelData.value === choice.value
            iconName: on ? "check" : ""
            text: modelData.label
            fontFamily: choice.ltr ? Theme.latinFont : Theme.font
            textColor: on ? Theme.p1 : Theme.ink
            onClicked: choice.chosen(modelData.value)
        }
    }
}
