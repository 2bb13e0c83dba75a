import QtQuick
import QtQuick.Controls
import Quendrix

// A selector in the look of the app's fields; `model` entries carry `value` and `label`.
ComboBox {
    id: select
    // The value of the chosen entry; the selector shows the entry that has it.
    property string value
    signal chosen(string value)

    textRole: "label"
    valueRole: "value"
    // Set, not bound: a choice in the popup replaces any binding of currentIndex, and the
    // entries are rebuilt on a change of language or routes.
    function showValue() { currentIndex = Math.max(0, indexOfValue(value)) }
    onValueChanged: showValue()
    onModelChanged: { showValue(); Qt.callLater(showValue) }
    Component.onCompleted: showValue()
    implicitHeight: 42
    // Wide enough for its longest entry, the paddings and the arrow.
    readonly property real naturalWidth: {
        let widest = 0
        for (const entry of (model || []))
            widest = Math.max(widest, labelMetrics.advanceWidth(entry.label))
        return Math.ceil(widest) + 12 + indicator.width + 8 + 16
    }
    FontMetrics {
        id: labelMetrics
        font.family: Theme.font
        font.pixelSize: Theme.base
    }
    font.family: Theme.font
    font.pixelSize: Theme.base
    onActivated: chosen(currentValue)

    contentItem: AppText {
        leftPadding: 12
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFor(select.displayText)
        rightPadding: select.indicator.width + 8
        text: select.displayText
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    indicator: PickerArrow { objectName: "selectArrow"; control: select }
    background: Rectangle {
        radius: 11
        color: Theme.soft
        border.width: 1
        border.color: select.activeFocus || select.hovered ? Theme.p1 : Theme.line
    }
    delegate: ItemDelegate {
        id: entry
        required property var modelData
        required property int index
        width: select.width
        highlighted: select.highlightedIndex === index
        contentItem: AppText {
            horizontalAlignment: Text.AlignLeft
            font.family: Theme.fontFor(entry.modelData.label)
            text: entry.modelData.label
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: entry.highlighted ? Theme.hover : Theme.card
        }
    }
    popup.background: Rectangle {
        radius: 11
        color: Theme.card
        border.width: 1
        border.color: Theme.line
    }
}
