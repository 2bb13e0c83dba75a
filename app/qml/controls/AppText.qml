import QtQuick
import Quendrix

// Text in the language's font and the ink colour. `scale` is relative to the base size.
Text {
    property real scale: 1
    property bool bold: false
    color: Theme.ink
    font.family: Theme.font
    font.pixelSize: Math.round(Theme.base * scale)
    font.weight: bold ? Font.Bold : Font.Normal
    textFormat: Text.PlainText
    // Follow the layout direction, not the text's own script (an Urdu name in English).
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.Wrap
    elide: Text.ElideNone
    Behavior on color { ColorAnimation { duration: Theme.ms(300) } }
}
