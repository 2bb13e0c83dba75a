/*
 * Turns a milk slip into the ReceiptText that bills use too, so slips share the receipt layout,
 * and saves such a text as a PDF in the documents folder.
 */
#include "app/models/milk_slip_text.h"

#include <QDir>
#include <QStandardPaths>


namespace quendrix {

ReceiptText milkSlipText(const MilkSlip& slip, bool rightToLeft) {
    const auto qs = [](const std::string& s) { return QString::fromStdString(s); };
    ReceiptText t;
    t.heading = qs(slip.heading);
    t.numberLine = qs(slip.subheading);
    // Rows carry no detail line, and the receipt fields not set here stay empty, so the layout
    // skips them.
    for (const MilkSlipRow& row : slip.rows)
        t.rows.push_back({qs(row.label), qs(row.side), row.bold});
    t.totalLine = qs(slip.totalLine);
    t.thanks = qs(slip.footer);
    t.rightToLeft = rightToLeft;
    t.fontFamily = receiptFontFamily(rightToLeft);
    return t;
}

void saveSlipPdf(
    const ReceiptText& text, const QString& name,
    const std::function<void(const QString& urdu, const QString& path, bool failed)>& report) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    // mkpath also succeeds when the folder already exists; if it fails, no PDF is tried.
    if (!QDir().mkpath(folder) || !writeReceiptPdf(text, path)) {
        report(QStringLiteral("پی ڈی ایف نہیں بن سکی"), path, true);
        return;
    }
    report(QStringLiteral("پی ڈی ایف محفوظ ہو گئی"), path, false);
}

}  // namespace quendrix
