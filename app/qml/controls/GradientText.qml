import QtQuick
import Quendrix

// One line of text filled with a gradient from the first to the third accent.
// Painted on a canvas so it draws on every scene-graph backend.
Canvas {
    id: canvas
    property string text
    property real pixelSize: Theme.base
    property int weight: Font.ExtraBold
    property real letterSpacing: 0
    property color from: Theme.p1
    property color to: Theme.p3

    Text {
        id: probe
        visible: false
        text: canvas.text
        textFormat: Text.PlainText
        font.family: Theme.font
        font.pixelSize: canvas.pixelSize
        font.weight: canvas.weight
        font.letterSpacing: canvas.letterSpacing
    }
    implicitWidth: Math.ceil(probe.implicitWidth) + 4
    implicitHeight: Math.ceil(probe.implicitHeight * 1.2)
    width: implicitWidth
    height: implicitHeight

    onTextChanged: requestPaint()
    onFromChanged: requestPaint()
    onWidthChanged: requestPaint()
    onPixelSizeChanged: requestPaint()
    Connections {
        target: Theme
        function onFontChanged() { canvas.requestPaint() }
    }
    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const g = ctx.createLinearGradient(0, 0, width, 0);
        g.addColorStop(0, from);
        g.addColorStop(1, to);
        ctx.fillStyle = g;
        const w = weight >= Font.ExtraBold ? 800 : (weight >= Font.Bold ? 700 : 400);
        ctx.font = w + " " + pixelSize + "px \"" + Theme.font + "\"";
        ctx.textBaseline = "middle";
        // "start" would be the right edge in a right-to-left window, drawing the text
        // beyond the canvas.
        ctx.textAlign = "left";
        ctx.fillText(text, 2, height / 2);
    }
}
