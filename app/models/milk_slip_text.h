// A milk slip (route sheet, month bill) as the receipt layout prints it. UI thread.
#pragma once

#include <QString>
#include <functional>

#include "app/models/receipt_layout.h"
#include "core/milk/milk_slips.h"

namespace quendrix {

ReceiptText milkSlipText(const MilkSlip& slip, bool rightToLeft);

class Language;

// Writes `text` as the PDF <documents folder>/<name>.pdf, then tells `report` what to
// show: "PDF saved" and the path, or the failure (`failed`).
void saveSlipPdf(const ReceiptText& text, const QString& name, const Language& language,
                 const std::function<void(const QString& message, bool failed)>& report);

}  // namespace quendrix
