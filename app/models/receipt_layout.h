// Paints a receipt 72 mm wide with 12 px text (CSS pixels: 1/96 inch) on any paint device:
// a printer page, a PDF or the picture sent to a receipt printer (which may be narrower).
// UI thread (fonts).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace quendrix {

inline constexpr double kReceiptWidthMm = 72.0;
inline constexpr double kReceiptTextPx = 12.0;

// The receipt's texts as they are printed, top to bottom.
// Empty texts and lists are not printed.
struct ReceiptText {
    QString heading;
    QString copyLine;       // bold, under the heading
    QStringList shopLines;  // centred under the heading
    QString numberLine;     // always left to right
    QString customerLine;
    struct Row {
        QString label;
        QString amount;
        bool bold = false;
        QString detail = {};  // a line of its own under the label
    };
    QVector<Row> rows;
    QString discountLine;
    QString totalLine;  // bold
    QStringList paymentLines;
    QString creditLine;
    QString thanks;
    bool rightToLeft = false;
    QString fontFamily;
};

// The receipt's font in the language's script.
QString receiptFontFamily(bool rightToLeft);

// Writes `text` as a PDF page 72 mm wide and as long as the receipt. False when it cannot.
bool writeReceiptPdf(const ReceiptText& text, const QString& path);
// Paints `text` on a printer the dialog has set up, breaking pages where they end.
bool printReceipt(const ReceiptText& text, QPrinter& printer);

class ReceiptLayout {
  public:
    // Lays the receipt out for `device` (its resolution decides the pixel sizes), `widthMm`
    // wide.
    ReceiptLayout(const ReceiptText& text, QPaintDevice& device, double widthMm = kReceiptWidthMm);

    // Height of the laid-out receipt in millimetres.
    double heightMm() const;
    // Paints from the painter's origin, 72 mm wide; `pageHeightPx` > 0 breaks pages through
    // `newPage` when a line would not fit.
    void paint(QPainter& painter, double pageHeightPx = 0,
               const std::function<bool()>& newPage = {}) const;

  private:
    struct Block {
        QString text;
        QString side;  // the amount of a row; empty otherwise
        QFont font;
        int align = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        double top = 0;
        double height = 0;
    };
    QVector<Block> m_blocks;
    double m_width = 0;
    double m_height = 0;
    double m_dpi = 96;
};

}  // namespace quendrix
