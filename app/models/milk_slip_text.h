// A milk slip (route sheet, month bill) as the receipt layout prints it. UI thread.
#pragma once

#include <QString>
#include <functional>

#include "app/models/receipt_layout.h"
#include "core/milk/milk_slips.h"

namespace quendrix {

ReceiptText milkSlipText(const MilkSlip& slip, bool rightToLeft);

// Writes `text` as the PDF <documents folder>/<name>.pdf, then tells `report` what to
// show: the text of the table ("PDF saved", or the failure: `failed`) and the path.
void saveSlipPdf(
    const ReceiptText& text, const QString& name,
    const std::function<void(const QString& urdu, const QString& path, bool failed)>& report);

}  // namespace quendrix
