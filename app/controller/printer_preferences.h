// The receipt printer's settings in the device's own key-value storage (preferences.ini,
// beside the store and never synced). UI thread only.
#pragma once

#include "core/print/printer_settings.h"
#include "core/sales/receipt.h"

namespace quendrix {

class Preferences;

// The keys, under the storage's own group.
inline constexpr const char* kPrinterKindKey = "printer_kind";
inline constexpr const char* kPrinterAddressKey = "printer_address";
inline constexpr const char* kPrinterPaperKey = "printer_paper";
inline constexpr const char* kPrinterDrawerKey = "printer_drawer";
inline constexpr const char* kPrinterAutoPrintKey = "printer_auto_print";
inline constexpr const char* kReceiptDetailedKey = "receipt_detailed";
inline constexpr const char* kReceiptUrduNamesKey = "receipt_urdu_names";

// What is stored; a missing or unreadable value takes its default (the print dialog,
// 576 dots, drawer and auto-print off), so a damaged file never stops a print.
PrinterSettings readPrinterSettings(const Preferences& prefs);
// False when the storage could not be written.
bool writePrinterSettings(Preferences& prefs, const PrinterSettings& settings);

// The receipt's settings; missing or unreadable values are off.
ReceiptOptions readReceiptOptions(const Preferences& prefs);
bool writeReceiptOptions(Preferences& prefs, const ReceiptOptions& options);

}  // namespace quendrix
