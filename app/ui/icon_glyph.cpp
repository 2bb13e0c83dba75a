/*
 * Draws a named icon by taking its bundled SVG text, writing the wanted colour into it and
 * rendering the result over the item's whole area. A change of name or colour asks for a repaint,
 * and paint() builds the coloured text anew each time. The source texts sit in one cache shared by
 * all items.
 */
#include "app/ui/icon_glyph.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

namespace quendrix {

namespace {

// The npm files, as bundled; read once per name.
const QByteArray& sourceSvg(const QString& name) {
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        QByteArray text;
        // A name with a slash is not opened, which keeps the lookup inside the icons folder.
        if (!name.isEmpty() && !name.contains(QLatin1Char('/'))) {
            QFile f(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
            if (f.open(QIODevice::ReadOnly)) text = f.readAll();
        }
        // Empty text is stored too, so an unknown name is looked for only once.
        it = cache.insert(name, text);
    }
    return *it;
}

}  // namespace

IconGlyph::IconGlyph(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setMipmap(true);
}

void IconGlyph::setName(const QString& name) {
    if (name == m_name) return;
    m_name = name;
    Q_EMIT nameChanged();
    update();
}

void IconGlyph::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

bool IconGlyph::known() const { return !sourceSvg(m_name).isEmpty(); }

QByteArray IconGlyph::glyphSvg(const QString& name, const QColor& color) {
    // This is a copy, so the replacements below leave the cached source ready for other colours.
    QByteArray svg = sourceSvg(name);
    if (svg.isEmpty()) return svg;
    // The hex form has no alpha, which goes into stroke-opacity instead: red at alpha 128 gives
    // "#ff0000" and an opacity of about 0.5.
    const QByteArray rgb = color.name(QColor::HexRgb).toLatin1();
    svg.replace("stroke=\"currentColor\"", "stroke=\"" + rgb + "\" stroke-opacity=\"" +
                                               QByteArray::number(color.alphaF()) + "\"");
    svg.replace("stroke-width=\"1.5\"", "stroke-width=\"1.6\"");
    return svg;
}

void IconGlyph::paint(QPainter* painter) {
    const QByteArray svg = glyphSvg(m_name, m_color);
    if (svg.isEmpty()) return;
    QSvgRenderer renderer(svg);
    painter->setRenderHint(QPainter::Antialiasing);
    renderer.render(painter, QRectF(0, 0, width(), height()));
}

}  // namespace quendrix
