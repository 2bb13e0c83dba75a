/*
 * Lays a receipt's texts out as a column of blocks measured in the target device's pixels, then
 * paints them in one go or across pages. The constructor fixes each block's font, top and height,
 * and paint works from those, so a layout fits a device of the resolution it was built for. The
 * PDF writer needs the total height first, to make a page as long as the receipt. The printer
 * route keeps the page the printer has and breaks between blocks.
 */
#include "app/models/receipt_layout.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextOption>
#include <algorithm>

namespace quendrix {
namespace {

constexpr double kMmPerInch = 25.4;
// Distances are in millimetres and scale with the device: 2 mm is about 47 px at 600 dpi.
constexpr double kPadMm = 2.0;
constexpr double kRowGapMm = 0.8;
constexpr double kColumnGapMm = 3.0;

// Alignments are meant as printed (left is left), whatever the text's direction.
QTextOption option(int align, Qt::LayoutDirection direction) {
    // Without AlignAbsolute Qt swaps left and right for right-to-left text, and an Urdu label
    // aligned right would land on the left.
    QTextOption o{Qt::Alignment(align) | Qt::AlignAbsolute};
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    o.setTextDirection(direction);
    return o;
}

}  // namespace

ReceiptLayout::ReceiptLayout(const ReceiptText& text, QPaintDevice& device, double widthMm) {
    m_dpi = device.logicalDpiY();
    const double mm = device.logicalDpiX() / kMmPerInch;
    m_width = widthMm * mm;
    const Qt::LayoutDirection dir = text.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // Start and end sides of the receipt's own direction.
    const int start = text.rightToLeft ? Qt::AlignRight : Qt::AlignLeft;

    // Names in the other script (an Urdu product on an English receipt) take the bundled
    // font of that script, never whatever the system would fall back to.
    QFont base;
    base.setFamilies({text.fontFamily, QStringLiteral("Noto Naskh Arabic"),
                      QStringLiteral("Plus Jakarta Sans")});
    // 12 px at 96 to the inch is 9 pt, which makes small text 8.1 pt and the heading 11.25 pt.
    base.setPointSizeF(kReceiptTextPx * 72.0 / 96.0);  // 12 CSS px
    QFont bold = base;
    bold.setBold(true);
    QFont small = base;
    small.setPointSizeF(base.pointSizeF() * 0.9);
    QFont heading = bold;
    heading.setPointSizeF(base.pointSizeF() * 1.25);

    double y = kPadMm * mm;
    // Appends a block at y and moves y past it, so the order of the calls is the printed order.
    const auto add = [&](const QString& t, const QFont& font, int align,
                         Qt::LayoutDirection direction, const QString& side = QString()) {
        Block b;
        b.text = t;
        b.side = side;
        b.font = font;
        b.align = align | Qt::AlignTop;
        b.direction = direction;
        b.top = y;
        const QFontMetricsF fm(font, &device);
        double textWidth = m_width;
        double sideHeight = 0;
        if (!side.isEmpty()) {
            const double sideWidth = fm.horizontalAdvance(side);
            // The label gets what the amount and the gap leave, but at least a third. On 72 mm, a
            // 20 mm amount leaves 49 mm; a 50 mm one would leave 19, so the label is given 24.
            textWidth = std::max(m_width / 3, m_width - sideWidth - kColumnGapMm * mm);
            sideHeight = fm.height();
        }
        const QRectF box = fm.boundingRect(QRectF(0, 0, textWidth, 1e6), b.align | Qt::TextWordWrap,
                                           t.isEmpty() ? " " : t);
        // At least one line high, so an empty text passed to add still takes up a line.
        b.height = std::max({box.height(), sideHeight, fm.height()});
        y += b.height + kRowGapMm * mm;
        m_blocks.push_back(b);
    };

    // For optional lines: an empty one adds neither a block nor a gap.
    const auto addIfAny = [&](const QString& t, const QFont& font, int align) {
        if (!t.isEmpty()) add(t, font, align, dir);
    };
    add(text.heading, heading, Qt::AlignHCenter, dir);
    addIfAny(text.copyLine, bold, Qt::AlignHCenter);
    for (const QString& line : text.shopLines) addIfAny(line, base, Qt::AlignHCenter);
    add(text.numberLine, base, Qt::AlignLeft, Qt::LeftToRight);
    addIfAny(text.customerLine, base, start);
    y += kRowGapMm * mm;
    for (const auto& row : text.rows) {
        add(row.label, row.bold ? bold : base, start, dir, row.amount);
        // add has already put a gap after the label, so it is taken back before the detail is
        // placed.
        if (!row.detail.isEmpty()) {
            // Under its item, closer to it than to the next one.
            y -= kRowGapMm * mm;
            add(row.detail, small, start, dir);
        }
    }
    y += kRowGapMm * mm;
    addIfAny(text.discountLine, base, start);
    add(text.totalLine, bold, start, dir);
    for (const QString& line : text.paymentLines) addIfAny(line, base, start);
    addIfAny(text.creditLine, base, start);
    y += kRowGapMm * mm;
    add(text.thanks, base, Qt::AlignHCenter, dir);
    m_height = y + kPadMm * mm;
}

QString receiptFontFamily(bool rightToLeft) {
    return rightToLeft ? QStringLiteral("Noto Naskh Arabic") : QStringLiteral("Plus Jakarta Sans");
}

// The order matters: the layout reads the resolution, the page size needs the layout's height, and
// the page must be sized before painting begins. begin fails when the file cannot be opened.
bool writeReceiptPdf(const ReceiptText& text, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Velmora"));
    const ReceiptLayout layout(text, writer);
    writer.setPageSize(QPageSize(QSizeF(kReceiptWidthMm, layout.heightMm()), QPageSize::Millimeter,
                                 QStringLiteral("Receipt"), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    painter.fillRect(QRectF(0, 0, writer.width(), writer.height()), Qt::white);
    layout.paint(painter);
    return painter.end();
}

bool printReceipt(const ReceiptText& text, QPrinter& printer) {
    const ReceiptLayout layout(text, printer);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double pageHeight = printer.pageRect(QPrinter::DevicePixel).height();
    layout.paint(painter, pageHeight, [&] { return printer.newPage(); });
    return painter.end();
}

// Pixels back to millimetres: at 600 dpi, 2362 px is about 100 mm.
double ReceiptLayout::heightMm() const { return m_height / (m_dpi / kMmPerInch); }

void ReceiptLayout::paint(QPainter& painter, double pageHeightPx,
                          const std::function<bool()>& newPage) const {
    painter.save();
    painter.setPen(Qt::black);
    double offset = 0;
    for (const Block& b : m_blocks) {
        // offset is where the current page starts within the receipt. With pages 1000 px high, a
        // block at 980 that is 40 high would end at 1020, so a new page starts, offset becomes 980
        // and the block is painted at 0.
        if (pageHeightPx > 0 && newPage && b.top + b.height - offset > pageHeightPx &&
            b.top > offset) {
            if (!newPage()) break;
            offset = b.top;
        }
        painter.setFont(b.font);
        const double top = b.top - offset;
        if (b.side.isEmpty()) {
            painter.drawText(QRectF(0, top, m_width, b.height), b.text,
                             option(b.align, b.direction));
            continue;
        }
        // A row: the item at the start side, its amount at the end side.
        const QFontMetricsF fm(b.font, painter.device());
        // One pixel more than measured, since the wrap mode may break a text anywhere when its box
        // is too narrow.
        const double sideWidth = fm.horizontalAdvance(b.side) + 1;
        const double gap = kColumnGapMm * m_dpi / kMmPerInch;
        const double textWidth = std::max(m_width / 3, m_width - sideWidth - gap);
        const bool rtl = b.direction == Qt::RightToLeft;
        const QRectF textRect(rtl ? m_width - textWidth : 0, top, textWidth, b.height);
        const QRectF sideRect(rtl ? 0 : m_width - sideWidth, top, sideWidth, b.height);
        painter.drawText(textRect, b.text, option(b.align, b.direction));
        painter.drawText(
            sideRect, b.side,
            option((rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop, Qt::LeftToRight));
    }
    painter.restore();
}

}  // namespace quendrix
