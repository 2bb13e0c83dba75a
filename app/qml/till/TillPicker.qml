import QtQuick
import QtQuick.Controls
import Quendrix

// A drop-down choice in the till's colours and the language's font.
ComboBox {
    id: picker
    font.family: Theme.font
    font.pixelSize: Theme.base
    implicitHeight: 42
    contentItem: AppText {
        leftPadding: 12
        rightPadding: picker.indicator.width + 8
        text: picker.displayText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        horizontalAlignment: Text.AlignLeft
    }
    indicator: PickerArrow { objectName: "pickerArrow"; control: picker }
    background: Rectangle {
        radius: 11
        color: Theme.soft
        border.width: 1
        border.color: picker.activeFocus ? Theme.p1 : Theme.line
    }
    delegate: ItemDelegate {
        width: picker.width
        highlighted: picker.highlightedIndex === index
        contentItem: AppText {
            text: modelData
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        background: Rectangle {
            color: highlighted ? Theme.hover : Theme.card
        }
    }
    popup.background: Rectangle {
        color: Theme.card
        border.color: Theme.line
        radius: 10
    }
}
