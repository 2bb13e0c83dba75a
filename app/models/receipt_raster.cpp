/*
 * Lays the receipt text out at the printer's resolution, paints it in grey and cuts the grey at a
 * threshold to one bit a dot. The layout is first measured against a one-pixel image, because the
 * strip's height is known only once the text is laid out. monoImage turns the finished bitmap back
 * into a QImage.
 */
#include "app/models/receipt_raster.h"

#include <QPainter>
#include <cmath>
#include <cstring>

namespace quendrix {
namespace {

constexpr double kMetresPerInch = 0.0254;

QImage printerImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // 203 / 0.0254 rounds to 7992 dots a metre.
    const int dotsPerMetre = static_cast<int>(std::lround(kPrinterDpi / kMetresPerInch));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    return image;
}

}  // namespace

QImage renderReceiptGrey(const ReceiptText& text, int dots, int fineness) {
    // 576 dots make 576 * 25.4 / 203, about 72.07 mm.
    const double widthMm = dots * 25.4 / kPrinterDpi;
    QImage measure = printerImage(1, 1);
    const ReceiptLayout layout(text, measure, widthMm);
    // Rounded up so that a part dot at the foot keeps its row, and at least 1 because QPainter
    // cannot paint on an empty image.
    const int height =
        std::max(1, static_cast<int>(std::ceil(layout.heightMm() * kPrinterDpi / 25.4)));
    fineness = std::max(1, fineness);
    QImage image = printerImage(dots * fineness, height * fineness);
    QPainter painter(&image);
    painter.scale(fineness, fineness);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    layout.paint(painter);
    painter.end();
    return image;
}

MonoBitmap toMonoBitmap(const QImage& image, int threshold) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    MonoBitmap picture(grey.width(), grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (row[x] < threshold) picture.setBlack(x, y);
    }
    return picture;
}

MonoBitmap rasterReceipt(const ReceiptText& text, int dots) {
    return toMonoBitmap(renderReceiptGrey(text, dots));
}

QImage monoImage(const MonoBitmap& picture) {
    QImage image(picture.width, picture.height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Both keep the leftmost dot in the high bit, colour 1 black.
    const auto rowBytes = static_cast<std::size_t>(picture.rowBytes());
    // QImage pads its rows to 4 bytes while the bitmap's rows lie rowBytes apart, so they are
    // copied one by one.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.bits.data() + y * rowBytes, rowBytes);
    return image;
}

}  // namespace quendrix
