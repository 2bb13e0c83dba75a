// The receipt as a receipt printer takes it: the one receipt layout drawn at the printer's
// 203 dpi on a strip as many dots wide as its head, then cut to black and white without
// dithering. UI thread (fonts).
#pragma once

#include <QImage>

#include "app/models/receipt_layout.h"
#include "core/print/mono_bitmap.h"

namespace quendrix {

inline constexpr int kPrinterDpi = 203;
// Grey darker than this prints black. Well above the middle: antialiasing draws the thin
// joins and tails of Naskh in light grey, and keeping them whole matters more than a
// slightly heavier stroke.
inline constexpr int kInkThreshold = 192;

// The layout drawn in grey (antialiased), `dots` wide and as tall as the receipt, one pixel
// a dot; `fineness` > 1 draws the same layout with that many pixels a dot each way (to see
// what the printer's dots leave out).
QImage renderReceiptGrey(const ReceiptText& text, int dots, int fineness = 1);
// Every pixel darker than `threshold` black, the rest white.
MonoBitmap toMonoBitmap(const QImage& image, int threshold = kInkThreshold);
// The receipt's picture for the printer.
MonoBitmap rasterReceipt(const ReceiptText& text, int dots);
// A 1-bit image of the picture (black on white), for PNG files and comparisons.
QImage monoImage(const MonoBitmap& picture);

}  // namespace quendrix
