/*
 * Holds the till's keys as one constant table and hands it out in three shapes: the full list for
 * the overlay, the sequences of one action for a Shortcut, and a label with its key caption for a
 * tooltip. The lookups by action share one linear search, so an unknown name ends in an empty
 * answer, or in the bare label, instead of an error. The only state that changes is whether the
 * overlay is shown.
 */
#include "app/screens/help/help_model.h"

#include <QVariantMap>
#include <array>

namespace quendrix {

namespace {

struct KeyRow {
    // The name the lookups search by; the first match wins, so it must be unique in the table.
    const char* action;
    // Qt's portable key sequences, for Shortcut; none for keys a field handles itself.
    std::array<const char*, 3> sequences;
    const char* keys;  // as the keyboard writes them
    const char* text;  // the Urdu source text
};

// In the order a cashier meets them.
constexpr KeyRow kRows[] = {
    {"help", {"F1"}, "F1", "یہ مدد کھولیں"},
    {"till", {"F2"}, "F2", "بل کھولیں، تلاش کے خانے میں"},
    {"results", {}, "↑ ↓", "تلاش کے نتیجوں میں اوپر یا نیچے"},
    {"add", {}, "Enter", "نمایاں نتیجہ بل میں ڈالیں"},
    {"quantity", {}, "+ −", "چنی ہوئی چیز کی تعداد بڑھائیں یا گھٹائیں"},
    {"remove", {}, "Delete", "چنی ہوئی چیز ہٹائیں"},
    {"price", {"F3"}, "F3", "چنی ہوئی چیز کی قیمت"},
    {"select", {"Ctrl+Up", "Ctrl+Down"}, "Ctrl+↑ Ctrl+↓", "دوسری چیز چنیں"},
    {"confirm", {}, "Enter", "خانے میں: درج کریں اور واپس تلاش پر"},
    {"received", {"F4"}, "F4", "وصول رقم"},
    {"discount", {"F5"}, "F5", "بل پر رعایت"},
    {"customer", {"F6"}, "F6", "گاہک چنیں، نام یا فون لکھ کر"},
    {"save", {"F9", "Ctrl+Return", "Ctrl+Enter"}, "F9 · Ctrl+Enter", "بل محفوظ کریں"},
    {"receivedSave", {}, "Enter", "وصول رقم میں: بل محفوظ کریں"},
    {"print", {"F10"}, "F10", "بل محفوظ کر کے پرنٹ کریں"},
    {"hold", {"F7"}, "F7", "بل روکیں اور اگلا بل شروع کریں"},
    {"escape", {}, "Esc", "بند کریں، تلاش خالی کریں یا بل صاف کریں"},
    {"customers", {"F8"}, "F8", "گاہک اور ان کا ادھار"},
    {"shift", {"F12"}, "F12", "شفٹ کھولیں یا بند کریں"},
    {"shiftDone", {}, "Enter", "شفٹ میں: رقم لکھ کر شفٹ کھولیں یا بند کریں"},
    {"shiftPrint", {"Ctrl+P"}, "Ctrl+P", "شفٹ میں: رپورٹ پرنٹ کریں"},
    {"lock", {"Ctrl+L"}, "Ctrl+L", "ٹِل بند کریں اور کیشیئر بدلیں"},
};

// The pointer leads into the constant table, so it stays valid for the program's whole run; null
// means no such action.
const KeyRow* rowOf(const QString& action) {
    for (const KeyRow& row : kRows)
        if (action == QLatin1String(row.action)) return &row;
    return nullptr;
}

}  // namespace

HelpModel::HelpModel(QObject* parent) : QObject(parent) {}

void HelpModel::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

QVariantList HelpModel::keys() const {
    QVariantList list;
    for (const KeyRow& row : kRows) {
        list.append(QVariantMap{{QStringLiteral("action"), QString::fromLatin1(row.action)},
                                {QStringLiteral("keys"), QString::fromUtf8(row.keys)},
                                {QStringLiteral("text"), QString::fromUtf8(row.text)}});
    }
    return list;
}

// For "help" the array holds F1 and two null slots, which the loop skips, so the list has one
// entry.
QStringList HelpModel::sequences(const QString& action) const {
    QStringList list;
    if (const KeyRow* row = rowOf(action))
        for (const char* sequence : row->sequences)
            if (sequence) list.append(QString::fromLatin1(sequence));
    return list;
}

QString HelpModel::keysOf(const QString& action) const {
    const KeyRow* row = rowOf(action);
    return row ? QString::fromUtf8(row->keys) : QString();
}

QString HelpModel::tip(const QString& label, const QString& action) const {
    const QString keys = keysOf(action);
    if (keys.isEmpty()) return label;
    // The invisible marks U+2066 and U+2069 wrap the keys in a left-to-right isolate; without them
    // the right-to-left text around "F9 · Ctrl+Enter" could reorder its parts.
    return label + QStringLiteral(" (\u2066") + keys + QStringLiteral("\u2069)");
}

}  // namespace quendrix
