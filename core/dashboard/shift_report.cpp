/*
 * Turns the sales stored on this device into one shift's figures, then lays such figures out as
 * the rows of a printed slip. shiftFigures walks the sales, books each one as a bill or a return,
 * and adds its payments to the entry that methodOf finds or creates. Returns are summed as
 * positive amounts in fields of their own; the minus sign appears only in expectedCash and on the
 * slip. shiftReportSlip reads no store, only the figures handed to it, so the same figures can be
 * printed again later.
 */
#include "core/dashboard/shift_report.h"

#include <algorithm>

#include "core/dashboard/sales_summary.h"
#include "core/store/stored_time.h"
#include "core/sales/cash_payment.h"
#include "core/sales/document_number.h"
#include "core/store/record_fields.h"
#include "core/sales/money.h"
#include "core/text/translate.h"

namespace quendrix {
namespace {

// Looks the method up by the text of its id and appends a new entry when there is none, which
// gives the list its order of first use. The reference points into the vector, so it holds only
// until a later call appends; use it at once and don't keep it.
MethodTakings& methodOf(LocalStore& store, std::vector<MethodTakings>& methods,
                        const Json& methodId) {
    const std::string id = keyText(methodId);
    auto it = std::find_if(methods.begin(), methods.end(),
                           [&](const MethodTakings& m) { return m.methodId == id; });
    if (it != methods.end()) return *it;
    MethodTakings m;
    m.methodId = id;
    m.name = id;
    // Only a string or a number is tried as a store key. Any other id, such as the null of a
    // payment without one, keeps its text as its name.
    if (methodId.is_string() || methodId.is_number()) {
        if (const auto method = store.get("payment_method", methodId)) {
            const std::string name = jsonText(*method, "name");
            if (!name.empty()) m.name = name;
        }
    }
    m.cash = isCashMethod(store, methodId);
    methods.push_back(std::move(m));
    return methods.back();
}

}  // namespace

ShiftFigures shiftFigures(LocalStore& store, std::int64_t from, std::optional<std::int64_t> to) {
    const std::string prefix = devicePrefix(store);
    ShiftFigures f;
    for (const Json& sale : store.listByIndex("sale", "sold_at", Order::Ascending)) {
        const std::optional<std::int64_t> at = readStoredTime(sale.value("sold_at", Json()));
        // A sale whose time does not read is left out, as it can't be placed in the span. With
        // `from` 1000 and `to` 2000, sales at 1000 and 2000 are in and one at 2001 is out.
        if (!at || *at < from || (to && *at > *to)) continue;
        if (!isOwnSaleNumber(jsonText(sale, "number"), prefix) || isVoidedSale(sale)) continue;
        const bool isReturn = jsonText(sale, "kind") == "return";
        const double total = jsonNumberOr(sale, "grand_total", 0);
        const double due = jsonNumberOr(sale, "due_total", 0);
        if (isReturn) {
            ++f.returns;
            f.returnsTotal += total;
            f.creditReturned += due;
        } else {
            ++f.bills;
            f.billsTotal += total;
            f.creditGiven += due;
        }
        const auto payments = sale.find("payments");
        // The sale's total and credit are already booked above, so a sale without a payments list
        // still counts as a bill or a return.
        if (payments == sale.end() || !payments->is_array()) continue;
        for (const Json& payment : *payments) {
            if (!payment.is_object()) continue;
            const double amount = jsonNumberOr(payment, "amount", 0);
            // Written as a negation so that NaN is skipped along with zero and negative amounts.
            // The test stands before methodOf, so a method that moved no money gets no entry.
            if (!(amount > 0)) continue;
            MethodTakings& m =
                methodOf(store, f.methods, payment.value("payment_method_id", Json()));
            (isReturn ? m.refunded : m.taken) += amount;
            if (m.cash) (isReturn ? f.cashRefunded : f.cashTaken) += amount;
        }
    }
    // Rounded once after the loop, because sums of doubles drift: 0.1 + 0.2 gives
    // 0.30000000000000004. The list holds pointers so that the fields themselves are changed.
    for (double* sum : {&f.billsTotal, &f.returnsTotal, &f.creditGiven, &f.creditReturned,
                        &f.cashTaken, &f.cashRefunded})
        *sum = roundMoney(*sum);
    for (MethodTakings& m : f.methods) {
        m.taken = roundMoney(m.taken);
        m.refunded = roundMoney(m.refunded);
    }
    return f;
}

// An opening of 1000 with 500 taken and 120 refunded gives 1380. Credit and payments by other
// methods never pass through the drawer, so they have no part here.
double expectedCash(double openingCash, const ShiftFigures& figures) {
    return roundMoney(openingCash + figures.cashTaken - figures.cashRefunded);
}

MilkSlip shiftReportSlip(const ShiftReportInput& in, std::string_view language) {
    const auto tr = [&](std::string_view text) { return translate(text, language); };
    const auto amount = [](double value) { return formatAmount(value); };
    const ShiftFigures& f = in.figures;
    MilkSlip slip;
    slip.heading =
        in.businessName.empty() ? tr("شفٹ کی رپورٹ") : in.businessName + " · " + tr("شفٹ کی رپورٹ");
    slip.subheading = in.closedText.empty() ? in.openedText : in.openedText + " – " + in.closedText;
    auto& rows = slip.rows;
    rows.push_back({tr("بلوں کی تعداد"), std::to_string(f.bills)});
    rows.push_back({tr("بلوں کی رقم"), amount(f.billsTotal)});
    rows.push_back({tr("واپسیوں کی تعداد"), std::to_string(f.returns)});
    rows.push_back({tr("واپسیوں کی رقم"), amount(f.returnsTotal)});
    rows.push_back({tr("ادائیگی کے طریقے سے وصولی"), "", true});
    for (const MethodTakings& m : f.methods) {
        // Stored names may be the table's Urdu ("نقد"), shown in the language like the till's.
        const std::string name = tr(m.name);
        // The two rows are independent: a method used only for refunds prints just its refund row.
        if (m.taken != 0) rows.push_back({name, amount(m.taken)});
        if (m.refunded != 0) rows.push_back({name + " · " + tr("واپسی"), "-" + amount(m.refunded)});
    }
    if (f.methods.empty()) rows.push_back({tr("کوئی ادائیگی نہیں"), ""});
    rows.push_back({tr("ادھار دیا"), amount(f.creditGiven)});
    if (f.creditReturned != 0) rows.push_back({tr("ادھار میں واپسی"), amount(f.creditReturned)});
    rows.push_back({tr("دراز کا حساب"), "", true});
    rows.push_back({tr("شروع میں نقد"), amount(in.openingCash)});
    rows.push_back({tr("نقد وصولی"), amount(f.cashTaken)});
    rows.push_back({tr("نقد واپسی"), "-" + amount(f.cashRefunded)});
    const double expected = expectedCash(in.openingCash, f);
    rows.push_back({tr("دراز میں متوقع نقد"), amount(expected), true});
    if (in.countedCash) {
        rows.push_back({tr("گنی ہوئی نقد"), amount(*in.countedCash)});
        // A count of 1350 against 1380 expected gives -30. The sign is written separately and the
        // amount formatted without it, as in the refund rows.
        const double difference = roundMoney(*in.countedCash - expected);
        slip.totalLine = tr("فرق") + ": " + (difference < 0 ? "-" : "") +
                         amount(difference < 0 ? -difference : difference);
    } else {
        slip.totalLine = tr("شفٹ کھلی ہے");
    }
    return slip;
}

}  // namespace quendrix
