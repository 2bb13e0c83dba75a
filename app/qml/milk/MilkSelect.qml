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
    currentIndex: Math.max(0, indexOfValue(value))
    implicitHeight: 42
    font.family: Theme.font
    font.pixelSize: Theme.base
    onActivated: chosen(currentValue)

    contentItem: AppText {
        leftPadding: 12
        rightPadding: select.indicator.width + 8
        text: select.displayText
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
    indicator: Icon {
        x: select.mirrored ? 12 : select.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        name: "up"
        size: 14
        rotation: 180
        color: Theme.muted
    }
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
