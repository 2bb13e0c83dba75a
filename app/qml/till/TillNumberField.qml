import QtQuick
import QtQuick.Controls
import Quendrix

// A number field of the till: digits left to right, no negatives, any fraction.
TextField {
    id: field
    color: Theme.ink
    placeholderTextColor: Theme.muted
    font.family: Theme.latinFont
    font.pixelSize: Theme.base
    LayoutMirroring.enabled: false
    horizontalAlignment: TextInput.AlignLeft
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    selectByMouse: true
    leftPadding: 8
    rightPadding: 8
    topPadding: 8
    bottomPadding: 8
    implicitWidth: 80
    // Typing replaces what the field shows (a 0, a price) rather than adding to it.
    onActiveFocusChanged: if (activeFocus) selectAll()
    validator: DoubleValidator {
        bottom: 0
        notation: DoubleValidator.StandardNotation
        locale: "C"
    }
    background: Rectangle {
        radius: 10
        color: Theme.soft
        border.width: 1
        border.color: field.activeFocus ? Theme.p1 : Theme.line
    }
}
