import QtQuick
import Quendrix

// The page background with its two soft glows (first accent top right, third accent
// bottom left, the same in both directions).
Rectangle {
    color: Theme.bg
    Behavior on color { ColorAnimation { duration: Theme.ms(300) } }

    Canvas {
        id: glow
        anchors.fill: parent
        property bool dark: Theme.dark
        onDarkChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            function ellipse(cx, cy, rx, ry, c, a) {
                ctx.save();
                ctx.translate(cx, cy);
                ctx.scale(rx / ry, 1);
                const g = ctx.createRadialGradient(0, 0, 0, 0, 0, ry);
                g.addColorStop(0, Qt.rgba(c.r, c.g, c.b, a));
                g.addColorStop(0.6, Qt.rgba(c.r, c.g, c.b, 0));
                ctx.fillStyle = g;
                ctx.fillRect(-ry, -ry, 2 * ry, 2 * ry);
                ctx.restore();
            }
            ellipse(width, -0.1 * height, 400, 200, Theme.p1, 0.12);
            ellipse(-0.1 * width, 1.1 * height, 300, 200, Theme.p3, 0.08);
        }
    }
}
