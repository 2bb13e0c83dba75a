/*
 * Edits printer settings as a form kept apart from the stored ones. load copies the stored values
 * into the form, the setters change the form alone, and save checks it, writes it and reads it
 * back. Setters of printer fields work on a copy and pass it to setForm, which announces the
 * change; the receipt options sit in a second pair of copies but share the same signal. Test
 * prints and drawer tests use the checked form, so settings can be tried before they are saved.
 */
#include "app/screens/printer/printer_model.h"

#include <QVariantMap>

#include "app/controller/language.h"
#include "app/controller/printer_preferences.h"
#include "app/models/receipt_printer.h"
#include "core/print/printer_choices.h"
#include "core/print/printer_error.h"

namespace quendrix {
namespace {

const char* const kSaved = "سیٹنگ محفوظ ہو گئی";
const char* const kPrinting = "رسید پرنٹ ہو رہی ہے…";
const char* const kTestSent = "ٹیسٹ پرنٹ بھیج دیا";
const char* const kDrawerSent = "دراز کو کھلنے کا اشارہ بھیج دیا";
const char* const kDots = "نقطے";
const char* const kMillimetres = "ملی میٹر";
const char* const kCouldNotStore = "سیٹنگ محفوظ نہیں ہو سکی";

const char* kindLabel(PrinterKind kind) {
    switch (kind) {
        case PrinterKind::Network:
            return "نیٹ ورک پرنٹر";
        case PrinterKind::Device:
            return "سیریل یا USB پرنٹر";
        case PrinterKind::Queue:
            return "ونڈوز پرنٹر";
        // Leaves the switch for the label below. With no default case, a compiler that checks enum
        // switches can point out a kind added later.
        case PrinterKind::Dialog:
            break;
    }
    return "پرنٹ ڈائیلاگ";
}

QString kindKey(PrinterKind kind) {
    const std::string_view name = printerKindName(kind);
    // A string_view need not end in a zero byte, so the length goes along.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

PrinterModel::PrinterModel(Preferences& preferences, Language& language, ReceiptPrinter& receipt,
                           QObject* parent)
    : QObject(parent), m_preferences(preferences), m_language(language), m_receipt(receipt) {
    // Paper labels are put together here from translated words, so a language switch makes the
    // list out of date.
    connect(&m_language, &Language::changed, this, &PrinterModel::papersChanged);
}

void PrinterModel::load() {
    m_stored = readPrinterSettings(m_preferences);
    // The form is overwritten as well as the stored copy, so loading drops unsaved edits.
    m_receiptStored = m_receiptForm = m_receipt.receiptOptions();
    setForm(m_stored, true);
}

void PrinterModel::setForm(const PrinterSettings& form, bool findPrinters) {
    m_form = form;
    // The printer list depends on the kind alone, so edits to other fields keep the list already
    // found.
    if (findPrinters) {
        m_choices.clear();
        for (const std::string& choice : printerChoices(m_form.kind))
            m_choices << QString::fromStdString(choice);
    }
    Q_EMIT formChanged();
}

QVariantList PrinterModel::kinds() const {
    QVariantList list;
    for (PrinterKind kind : availablePrinterKinds()) {
        list << QVariantMap{{QStringLiteral("key"), kindKey(kind)},
                            {QStringLiteral("label"), QString::fromUtf8(kindLabel(kind))}};
    }
    return list;
}

QString PrinterModel::kind() const { return kindKey(m_form.kind); }

void PrinterModel::setKind(const QString& kind) {
    const auto parsed = parsePrinterKind(kind.toStdString());
    // An unknown key or the current kind ends here, which keeps the typed address from being
    // cleared below.
    if (!parsed || *parsed == m_form.kind) return;
    PrinterSettings form = m_form;
    form.kind = *parsed;
    // An address means something else to another kind; the stored one comes back with it.
    form.address = *parsed == m_stored.kind ? m_stored.address : std::string();
    // Keeps the rule setDrawer also holds: the drawer can be on only for a direct printer.
    if (!form.direct()) form.drawer = false;
    setForm(form, true);
}

void PrinterModel::setAddress(const QString& address) {
    if (address.toStdString() == m_form.address) return;
    PrinterSettings form = m_form;
    form.address = address.toStdString();
    setForm(form);
}

QVariantList PrinterModel::papers() const {
    QVariantList list;
    for (int dots : kPaperDots) {
        const QString label = QString::number(dots) + QLatin1Char(' ') +
                              m_language.tr(QString::fromUtf8(kDots)) + QStringLiteral(" · ") +
                              QString::number(dots / 8) + QLatin1Char(' ') +
                              m_language.tr(QString::fromUtf8(kMillimetres));
        list << QVariantMap{{QStringLiteral("dots"), dots}, {QStringLiteral("label"), label}};
    }
    return list;
}

void PrinterModel::setPaperDots(int dots) {
    if (!isPaperDots(dots) || dots == m_form.paperDots) return;
    PrinterSettings form = m_form;
    form.paperDots = dots;
    setForm(form);
}

void PrinterModel::setDrawer(bool on) {
    // Switching off is allowed for every kind; switching on needs a direct printer.
    if (on == m_form.drawer || (on && !m_form.direct())) return;
    PrinterSettings form = m_form;
    form.drawer = on;
    setForm(form);
}

void PrinterModel::setAutoPrint(bool on) {
    if (on == m_form.autoPrint) return;
    PrinterSettings form = m_form;
    form.autoPrint = on;
    setForm(form);
}

void PrinterModel::setDetailedReceipt(bool on) {
    if (on == m_receiptForm.detailed) return;
    m_receiptForm.detailed = on;
    Q_EMIT formChanged();
}

void PrinterModel::setUrduItemNames(bool on) {
    if (on == m_receiptForm.urduItemNames) return;
    m_receiptForm.urduItemNames = on;
    Q_EMIT formChanged();
}

std::optional<PrinterSettings> PrinterModel::checkedForm() {
    try {
        // Only a PrinterError becomes a message and an empty result; other exceptions pass on to
        // the caller.
        return checkedPrinterSettings(m_form);
    } catch (const PrinterError& e) {
        Q_EMIT failed(QString::fromStdString(e.text()));
        return std::nullopt;
    }
}

bool PrinterModel::save() {
    Q_EMIT started();
    const auto checked = checkedForm();
    if (!checked) return false;
    // The || tries the receipt options only once the printer settings are written. On a failure
    // the form keeps what was typed.
    if (!writePrinterSettings(m_preferences, *checked) ||
        !m_receipt.setReceiptOptions(m_receiptForm)) {
        Q_EMIT failed(QString::fromUtf8(kCouldNotStore));
        return false;
    }
    // Read back so that the form shows what the store now holds, and later kind changes compare
    // with the new address.
    m_stored = readPrinterSettings(m_preferences);
    m_receiptStored = m_receiptForm = m_receipt.receiptOptions();
    setForm(m_stored);
    Q_EMIT noted(QString::fromUtf8(kSaved));
    return true;
}

void PrinterModel::testPrint() { runTest(false); }

void PrinterModel::testDrawer() { runTest(true); }

void PrinterModel::runTest(bool drawer) {
    // One test at a time: a second press returns before started is sent.
    if (m_busy) return;
    Q_EMIT started();
    const auto checked = checkedForm();
    // A form that fails its check has already sent its message; a printer that is not direct ends
    // here without a test.
    if (!checked || !checked->direct()) return;
    // Set before the printer is called, so that done clears it even if it runs at once.
    m_busy = true;
    Q_EMIT busyChanged();
    if (!drawer) Q_EMIT noted(QString::fromUtf8(kPrinting));
    const auto done = [this, drawer](std::exception_ptr error) {
        // Cleared before the signals, so a listener that starts another test is not turned away.
        // The note is for success alone, while testFinished carries either outcome.
        m_busy = false;
        Q_EMIT busyChanged();
        if (!error) Q_EMIT noted(QString::fromUtf8(drawer ? kDrawerSent : kTestSent));
        Q_EMIT testFinished(error);
    };
    if (drawer)
        m_receipt.kickDrawer(*checked, done);
    else
        m_receipt.printTest(*checked, done);
}

}  // namespace quendrix
