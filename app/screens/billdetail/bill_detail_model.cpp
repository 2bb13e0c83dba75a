/*
 * Holds one stored bill for the page and turns typed quantities into a return against it. openBill
 * sets m_sale, then reload derives from it the earlier returns, what can still go back and the
 * refund choices; the getters format those members, some with further store reads, and are empty
 * until a bill is open. chosenLines and refund gather what was entered, and returnRefusal,
 * returnTotal and recordReturn all work from that pair. billChanged follows a newly read bill,
 * linesChanged a typed quantity or refund choice, and a language change sends both.
 */
#include "app/screens/billdetail/bill_detail_model.h"

#include <QVariantMap>
#include <algorithm>

#include "app/controller/failure_text.h"
#include "app/controller/language.h"
#include "app/models/home_dates.h"
#include "app/models/receipt_printer.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/money.h"
#include "core/store/json_number.h"
#include "core/store/record_fields.h"
#include "core/store/stored_time.h"
#include "core/text/typed_number.h"

namespace quendrix {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString amountOf(const Json& record, const char* name) {
    return qs(formatAmount(field(record, name)));
}

}  // namespace

BillDetailModel::BillDetailModel(LocalStore& store, Language* language, ReceiptPrinter* printer,
                                 QObject* parent)
    : QObject(parent), m_store(store), m_language(language), m_printer(printer) {
    // The language may be null; the texts then stay in Urdu. The getters translate on each read,
    // so sending the signals is enough and nothing is read into the model again. Typed quantities
    // survive, because lines() returns them from m_returnQuantities.
    if (m_language) {
        connect(m_language, &Language::changed, this, [this] {
            Q_EMIT billChanged();
            Q_EMIT linesChanged();
        });
    }
}

QString BillDetailModel::tr(const QString& urdu) const {
    return m_language ? m_language->tr(urdu) : urdu;
}

bool BillDetailModel::openBill(const QString& saleId) {
    std::optional<Json> sale = m_store.get("sale", Json(saleId.toStdString()));
    // Leaving before m_sale is touched keeps the bill that was open, with its typed quantities.
    if (!sale) return false;
    m_sale = std::move(sale);
    reload();
    return true;
}

// Needs m_sale to be set, as it is dereferenced unchecked. Runs after opening a bill and after
// recording a return, so the returnable quantities take the new return in and the typed ones are
// cleared.
void BillDetailModel::reload() {
    m_earlierReturns = earlierReturns(m_store, *m_sale);
    m_returnable = returnableLines(*m_sale, m_earlierReturns);
    // One text per returnable line, in the same order: chosenLines and lines() use one index for
    // both vectors.
    m_returnQuantities.assign(m_returnable.size(), QString());
    m_choices.clear();
    for (const Json& m : m_store.all("payment_method")) {
        // A method without the is_active field counts as active; only an explicit false hides it.
        if (m.contains("is_active") && m["is_active"] == false) continue;
        m_choices.push_back({keyText(m.value("id", Json())), jsonText(m, "name")});
    }
    // Cash first: most refunds go back from the drawer.
    std::stable_partition(m_choices.begin(), m_choices.end(), [&](const Choice& c) {
        // A Choice keeps only id and name, so the kind is looked up again by id. The partition is
        // stable: card, cash, bank becomes cash, card, bank.
        const auto method = m_store.get("payment_method", Json(c.id));
        return method && jsonText(*method, "kind") == "cash";
    });
    // Added after the partition, so credit stays last. A walk-in bill has no customer whose credit
    // could take the refund. The name is kept in Urdu and translated in refundChoices.
    if (!keyText(field(*m_sale, "customer_id")).empty())
        m_choices.push_back({"", "ادھار میں واپسی"});
    m_refundIndex = 0;
    Q_EMIT billChanged();
    Q_EMIT linesChanged();
}

QString BillDetailModel::number() const {
    return m_sale ? qs(jsonText(*m_sale, "number")) : QString();
}

bool BillDetailModel::isReturn() const { return m_sale && jsonText(*m_sale, "kind") == "return"; }

QString BillDetailModel::kind() const {
    if (!m_sale) return {};
    return tr(isReturn() ? QStringLiteral("واپسی") : QStringLiteral("فروخت"));
}

QString BillDetailModel::time() const {
    if (!m_sale) return {};
    const auto at = readStoredTime(field(*m_sale, "sold_at"));
    const QString locale = m_language ? m_language->locale() : QStringLiteral("ur-PK");
    return at ? home::formatDateTime(home::localDateTime(*at), locale) : QString();
}

QString BillDetailModel::customer() const {
    if (!m_sale) return {};
    const std::string id = keyText(field(*m_sale, "customer_id"));
    if (id.empty()) return tr(QStringLiteral("عام گاہک"));
    const auto c = m_store.get("customer", Json(id));
    // The bill can name a customer the store does not have; the bare id is shown then.
    if (!c) return qs(id);
    // The name isolated in its own direction, so an Urdu name and a phone number keep their
    // order in either language.
    const std::string phone = jsonText(*c, "phone");
    return qs("\u2068" + jsonText(*c, "name") + "\u2069" + (phone.empty() ? "" : " – " + phone));
}

QString BillDetailModel::total() const {
    return m_sale ? amountOf(*m_sale, "grand_total") : QString();
}
QString BillDetailModel::paid() const {
    return m_sale ? amountOf(*m_sale, "paid_total") : QString();
}
QString BillDetailModel::due() const { return m_sale ? amountOf(*m_sale, "due_total") : QString(); }
QString BillDetailModel::note() const {
    if (!m_sale) return {};
    const std::string note = jsonText(*m_sale, "note");
    // A return's note is the fixed form naming its bill: said in the chosen language.
    const std::string prefix = returnNote("");
    // rfind from position 0 is a starts-with test. What follows the prefix is the part passed to
    // returnNote, and it is kept as it stands while the label is translated.
    if (isReturn() && note.rfind(prefix, 0) == 0)
        return tr(QStringLiteral("اصل بل")) + QStringLiteral(": ") + qs(note.substr(prefix.size()));
    return qs(note);
}

QString BillDetailModel::customerCredit() const {
    if (!m_sale) return {};
    const std::string id = keyText(field(*m_sale, "customer_id"));
    if (id.empty()) return {};
    // The namespace is needed: inside the class the plain name means this method, which takes no
    // arguments.
    return qs(formatAmount(quendrix::customerCredit(m_store, id)));
}

QVariantList BillDetailModel::lines() const {
    QVariantList list;
    if (!m_sale) return list;
    const Json& items = field(*m_sale, "items");
    // Item and returnable line are paired by position. The second bound keeps items[i] in range
    // should the two lengths differ.
    for (std::size_t i = 0; i < m_returnable.size() && i < items.size(); ++i) {
        const ReturnableLine& r = m_returnable[i];
        QVariantMap row;
        row[QStringLiteral("name")] = qs(r.name);
        row[QStringLiteral("quantity")] = qs(shortestNumberText(r.sold));
        row[QStringLiteral("price")] = amountOf(items[i], "unit_price");
        row[QStringLiteral("total")] = amountOf(items[i], "line_total");
        row[QStringLiteral("returnable")] = qs(shortestNumberText(r.returnable));
        row[QStringLiteral("returnQuantity")] = m_returnQuantities[i];
        list.push_back(row);
    }
    return list;
}

QVariantList BillDetailModel::returnRefused() const {
    QVariantList list;
    for (const QString& typed : m_returnQuantities)
        list.push_back(!readTypedNumber(typed.toStdString()).has_value());
    return list;
}

QVariantList BillDetailModel::payments() const {
    QVariantList list;
    if (!m_sale) return list;
    for (const Json& p : field(*m_sale, "payments")) {
        // Looked up at each read, so the name is the method's present one. A method no longer
        // found leaves the name empty, and the payment is still listed.
        const auto method = m_store.get("payment_method", p.value("payment_method_id", Json()));
        QVariantMap row;
        row[QStringLiteral("number")] = qs(jsonText(p, "number"));
        row[QStringLiteral("method")] = method ? tr(qs(jsonText(*method, "name"))) : QString();
        row[QStringLiteral("amount")] = amountOf(p, "amount");
        list.push_back(row);
    }
    return list;
}

QVariantList BillDetailModel::refundChoices() const {
    QVariantList list;
    for (const Choice& c : m_choices) {
        QVariantMap row;
        row[QStringLiteral("id")] = qs(c.id);
        row[QStringLiteral("name")] = tr(qs(c.name));
        list.push_back(row);
    }
    return list;
}

void BillDetailModel::setRefundIndex(int index) {
    // Choosing the same entry again sends no signal, so a control that writes its value back
    // cannot start a loop.
    if (index < 0 || index >= static_cast<int>(m_choices.size()) || index == m_refundIndex) return;
    m_refundIndex = index;
    Q_EMIT linesChanged();
}

// The gate for the whole return: an original sale, somewhere for the refund to go, and at least
// one line with something left. returnRefusal, returnTotal and recordReturn all test it first.
bool BillDetailModel::canReturn() const {
    if (!m_sale || isReturn() || m_choices.empty()) return false;
    return std::any_of(m_returnable.begin(), m_returnable.end(),
                       [](const ReturnableLine& r) { return r.returnable > 0; });
}

void BillDetailModel::setReturnQuantity(int row, const QString& text) {
    if (row < 0 || row >= static_cast<int>(m_returnQuantities.size())) return;
    m_returnQuantities[static_cast<std::size_t>(row)] = text;
    Q_EMIT linesChanged();
}

// Turns the typed texts into return lines. With "2", "0" and "-1" typed, the first line is chosen
// with 2, the second is left out and the third sets refused. Callers must check refused before
// using the result, since it still holds the good lines.
std::vector<ReturnLine> BillDetailModel::chosenLines(bool& refused) const {
    refused = false;
    std::vector<ReturnLine> chosen;
    for (std::size_t i = 0; i < m_returnQuantities.size(); ++i) {
        const auto typed = readTypedNumber(m_returnQuantities[i].toStdString());
        if (!typed || typed->value < 0) {
            refused = true;
            continue;
        }
        if (typed->value > 0) chosen.push_back({m_returnable[i].itemIndex, typed->value});
    }
    return chosen;
}

Refund BillDetailModel::refund() const {
    Refund r;
    // With credit chosen, whose id is "", or with no valid index, paymentMethodId is left as
    // Refund makes it.
    if (m_refundIndex >= 0 && m_refundIndex < static_cast<int>(m_choices.size()) &&
        !m_choices[static_cast<std::size_t>(m_refundIndex)].id.empty())
        r.paymentMethodId = m_choices[static_cast<std::size_t>(m_refundIndex)].id;
    return r;
}

// Finds the reason by trying: the request is built with the arguments returnTotal uses and then
// dropped, as only a thrown rule matters here. Nothing typed is not a refusal and gives an empty
// text.
QString BillDetailModel::returnRefusal() const {
    if (!canReturn()) return {};
    bool refused = false;
    const auto chosen = chosenLines(refused);
    if (refused) return tr(QStringLiteral("نمبر درست لکھیں"));
    if (chosen.empty()) return {};
    try {
        makeReturnRequest(*m_sale, m_earlierReturns, chosen, refund());
        return {};
    } catch (const BusinessRuleError& e) {
        // Caught ahead of std::exception so the broken rule's own text reaches the page. Other
        // errors show nothing while typing.
        return tr(QString::fromUtf8(e.what()));
    } catch (const std::exception&) {
        return {};
    }
}

// Prices the return from the request's own lines, with their discount and tax rate, not from the
// typed quantity times the price. It is empty whenever returnRefusal has a reason to give.
QString BillDetailModel::returnTotal() const {
    if (!canReturn()) return {};
    bool refused = false;
    const auto chosen = chosenLines(refused);
    if (refused || chosen.empty()) return {};
    try {
        const SaleRequest request = makeReturnRequest(*m_sale, m_earlierReturns, chosen, refund());
        std::vector<BillLine> amounts;
        for (const SaleLine& s : request.lines)
            amounts.push_back({s.quantity, s.unitPrice, s.discount, s.taxRate});
        return qs(formatAmount(billTotals(amounts).grandTotal));
    } catch (const std::exception&) {
        return {};
    }
}

void BillDetailModel::reprint() {
    if (m_sale && m_printer) m_printer->printBill(*m_sale);
}

bool BillDetailModel::recordReturn() {
    if (!canReturn()) return false;
    bool refused = false;
    const auto chosen = chosenLines(refused);
    if (refused) {
        // Sent untranslated, since failed carries the Urdu text; returnRefusal translates the same
        // words because the page shows them directly.
        Q_EMIT failed(QStringLiteral("نمبر درست لکھیں"));
        return false;
    }
    try {
        // The return is recorded before anything is printed or announced, so a refused one leaves
        // no receipt. reload comes next, so listeners to returned already find the reduced
        // quantities.
        const Json back = quendrix::recordReturn(m_store, *m_sale, chosen, refund());
        reload();
        if (m_printer) m_printer->printBill(back);
        Q_EMIT returned(qs(jsonText(back, "number")));
        return true;
    } catch (...) {
        // current_exception is only set inside the handler, so the text must be made here.
        Q_EMIT failed(failureText(std::current_exception(), m_language));
        return false;
    }
}

}  // namespace quendrix
