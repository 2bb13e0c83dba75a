/*
 * Converts printer and receipt settings to and from separate text preferences. Reading replaces a
 * missing or unusable kind or paper width with a default, and a flag is on only for the exact text
 * "1". Writing goes field by field and stops at the first failure, so after a false result the
 * earlier fields may already hold new values.
 */
#include "app/controller/printer_preferences.h"

#include "app/controller/preferences.h"

namespace quendrix {
namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

bool flag(const Preferences& prefs, const char* name) {
    return prefs.value(key(name)).value_or(QString()) == QStringLiteral("1");
}

QString one(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

PrinterSettings readPrinterSettings(const Preferences& prefs) {
    PrinterSettings s;
    const auto kind =
        parsePrinterKind(prefs.value(key(kPrinterKindKey)).value_or(QString()).toStdString());
    // A missing or unknown kind name becomes Dialog.
    s.kind = kind.value_or(PrinterKind::Dialog);
    s.address = prefs.value(key(kPrinterAddressKey)).value_or(QString()).toStdString();
    bool ok = false;
    const int dots = prefs.value(key(kPrinterPaperKey)).value_or(QString()).toInt(&ok);
    // Text that is no number makes toInt() return 0 with ok false, and a number must also pass
    // isPaperDots().
    s.paperDots = ok && isPaperDots(dots) ? dots : kDefaultPaperDots;
    s.drawer = flag(prefs, kPrinterDrawerKey);
    s.autoPrint = flag(prefs, kPrinterAutoPrintKey);
    return s;
}

bool writePrinterSettings(Preferences& prefs, const PrinterSettings& s) {
    // The length goes along with data(), so the name need not end in a null character. The &&
    // chain fixes the order: kind, address, paper, drawer, automatic printing.
    return prefs.setValue(
               key(kPrinterKindKey),
               QString::fromLatin1(printerKindName(s.kind).data(),
                                   static_cast<qsizetype>(printerKindName(s.kind).size()))) &&
           prefs.setValue(key(kPrinterAddressKey), QString::fromStdString(s.address)) &&
           prefs.setValue(key(kPrinterPaperKey), QString::number(s.paperDots)) &&
           prefs.setValue(key(kPrinterDrawerKey), one(s.drawer)) &&
           prefs.setValue(key(kPrinterAutoPrintKey), one(s.autoPrint));
}

ReceiptOptions readReceiptOptions(const Preferences& prefs) {
    ReceiptOptions o;
    o.detailed = flag(prefs, kReceiptDetailedKey);
    o.urduItemNames = flag(prefs, kReceiptUrduNamesKey);
    return o;
}

bool writeReceiptOptions(Preferences& prefs, const ReceiptOptions& o) {
    // The second flag is not attempted when the first could not be written.
    return prefs.setValue(key(kReceiptDetailedKey), one(o.detailed)) &&
           prefs.setValue(key(kReceiptUrduNamesKey), one(o.urduItemNames));
}

}  // namespace quendrix
