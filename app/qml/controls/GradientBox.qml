import QtQuick
import Quendrix

// A rounded box filled with a linear gradient at a CSS angle (0 = upwards, 90 = to the
// right). `stops` is a list of [position, color]. Painted on a canvas, so any angle and
// the rounded corners draw on every scene-graph backend.
Canvas {
    id: box
    property real angle: 135
    property var stops: [[0, Theme.p1], [1, Theme.p3]]
    property real radius: 0
    // Corners to round, for a box that is one side of a card.
    property bool roundTopLeft: true
    property bool roundTopRight: true
    property bool roundBottomLeft: true
    property bool roundBottomRight: true

    onStopsChanged: requestPaint()
    onAngleChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onRoundTopLeftChanged: requestPaint()
    onRoundTopRightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const a = angle * Math.PI / 180;
        const dx = Math.sin(a), dy = -Math.cos(a);
        const half = (Math.abs(width * dx) + Math.abs(height * dy)) / 2;
        const cx = width / 2, cy = height / 2;
        const g = ctx.createLinearGradient(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
        for (let i = 0; i < stops.length; ++i) g.addColorStop(stops[i][0], stops[i][1]);
        ctx.fillStyle = g;
        const r = Math.min(radius, width / 2, height / 2);
        const tl = roundTopLeft ? r : 0, tr = roundTopRight ? r : 0;
        const bl = roundBottomLeft ? r : 0, br = roundBottomRight ? r : 0;
        ctx.beginPath();
        ctx.moveTo(tl, 0);
        ctx.lineTo(width - tr, 0);
        if (tr) ctx.arcTo(width, 0, width, tr, tr); else ctx.lineTo(width, 0);
        ctx.lineTo(width, height - br);
        if (br) ctx.arcTo(width, height, width - br, height, br); else ctx.lineTo(width, height);
        ctx.lineTo(bl, height);
        if (bl) ctx.arcTo(0, height, 0, height - bl, bl); else ctx.lineTo(0, height);
        ctx.lineTo(0, tl);
        if (tl) ctx.arcTo(0, 0, tl, 0, tl); else ctx.lineTo(0, 0);
        ctx.closePath();
        ctx.fill();
    }
}
