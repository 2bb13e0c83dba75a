import QtQuick
import QtQuick.Controls
import Quendrix

// A number field of the till, written left to right. It takes whatever is typed: the
// bill reads it (Latin or Urdu digits, "1,250", "12,50,000") and says through `refused`
// when it is not a number, which the field shows by its border while keeping the text.
TextField {
    id: field
    property bool refused: false
    color: Theme.ink
    placeholderTextColor: Theme.muted
    font.family: Theme.fontFor(text, Theme.latinFont)  // Urdu digits in the Urdu font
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
    // As tall with Urdu digits (in the taller Urdu font) as with Latin ones: lines stay even.
    implicitHeight: Math.ceil(latinLine.height) + topPadding + bottomPadding
    FontMetrics {
        id: latinLine
        font.family: Theme.latinFont
        font.pixelSize: field.font.pixelSize
    }
    // Typing replaces what the field shows (a 0, a price) rather than adding to it.
    onActiveFocusChanged: if (activeFocus) selectAll()
    background: Rectangle {
        radius: 10
        color: Theme.soft
        border.width: field.refused ? 2 : 1
        border.color: field.refused ? Theme.bad : field.activeFocus ? Theme.p1 : Theme.line
    }
}
