/*
 * Works out what can still be returned from a bill, builds the return as a sale request of kind
 * "return", and derives customer credit from the stored sales. A return is tied to its bill by the
 * text of its note, and the earlier returns found that way limit both quantities and money. The
 * forms that take a store look those returns up and pass them to the forms that work on given
 * data. recordReturn runs lookup, check and recording in one transaction, so prefer it to calling
 * the steps separately.
 */
#include "core/sales/returns.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "core/sales/business_rule_error.h"
#include "core/sales/money.h"
#include "core/store/record_fields.h"

namespace quendrix {
namespace {

// A sale without an item array counts as having no items. The static empty array gives the
// returned reference something lasting to point to.
const Json& itemsOf(const Json& sale) {
    static const Json kNone = Json::array();
    const auto it = sale.find("items");
    return it != sale.end() && it->is_array() ? *it : kNone;
}

bool isReturn(const Json& sale) { return jsonText(sale, "kind") == "return"; }

// Quantities agree to a thousandth: 0.1 + 0.2 of a kilo is 0.3.
constexpr double kQuantityEpsilon = 1e-6;

// The values are given by position, so their order must match the fields of BillLine. No bill
// discount is passed because a return carries its share of it inside the line discounts.
BillTotals totalsOf(const std::vector<SaleLine>& lines) {
    std::vector<BillLine> amounts;
    for (const SaleLine& s : lines)
        amounts.push_back({s.quantity, s.unitPrice, s.discount, s.taxRate});
    return billTotals(amounts);
}

}  // namespace

// This text is the link between a return and its bill. Changing the wording would stop
// earlierReturns from finding returns already stored, and their goods could be returned again.
std::string returnNote(const std::string& billNumber) { return "Return of " + billNumber; }

std::vector<Json> earlierReturns(LocalStore& store, const Json& sale) {
    std::vector<Json> found;
    const std::string number = jsonText(sale, "number");
    // A bill without a number has nothing to match a note against, so no returns are claimed for
    // it.
    if (number.empty()) return found;
    for (Json& other : store.all("sale"))
        if (isReturn(other) && jsonText(other, "note") == returnNote(number))
            found.push_back(std::move(other));
    return found;
}

std::vector<ReturnableLine> returnableLines(LocalStore& store, const Json& sale) {
    return returnableLines(sale, earlierReturns(store, sale));
}

SaleRequest makeReturnRequest(LocalStore& store, const Json& sale,
                              const std::vector<ReturnLine>& lines, const Refund& refund) {
    return makeReturnRequest(sale, earlierReturns(store, sale), lines, refund);
}

// Gives one entry per bill item in the same order, so an index into the result is also an index
// into the items. makeReturnRequest relies on this.
std::vector<ReturnableLine> returnableLines(const Json& sale, const std::vector<Json>& earlier) {
    std::map<std::string, double> returned;  // per variant
    for (const Json& other : earlier)
        for (const Json& item : itemsOf(other))
            returned[jsonText(item, "variant_id")] += jsonNumberOr(item, "quantity");
    std::vector<ReturnableLine> lines;
    const Json& items = itemsOf(sale);
    for (std::size_t i = 0; i < items.size(); ++i) {
        ReturnableLine line;
        line.itemIndex = i;
        line.variantId = jsonText(items[i], "variant_id");
        line.name = jsonText(items[i], "name");
        line.sold = jsonNumberOr(items[i], "quantity");
        // Two lines of one variant: earlier returns are counted against the first first.
        double& left = returned[line.variantId];
        // Take one variant sold as lines of 2 and 3, with 4 returned earlier. The first line takes
        // 2 and leaves 2; the second takes those 2, so 0 and 1 remain returnable. `left` is a
        // reference into the map, which is how the rest carries over to the next line.
        line.returned = std::min(left, line.sold);
        left -= line.returned;
        line.returnable = std::max(0.0, line.sold - line.returned);
        lines.push_back(std::move(line));
    }
    return lines;
}

SaleRequest makeReturnRequest(const Json& sale, const std::vector<Json>& earlier,
                              const std::vector<ReturnLine>& chosen, const Refund& refund) {
    if (isReturn(sale)) throw BusinessRuleError(kReturnOfReturnMessage);
    const std::vector<ReturnableLine> lines = returnableLines(sale, earlier);
    const Json& items = itemsOf(sale);

    // The bill discount is shared over the lines by their totals.
    double lineDiscounts = 0;
    double goods = 0;
    for (const Json& item : items) {
        lineDiscounts += jsonNumberOr(item, "discount");
        goods += jsonNumberOr(item, "line_total");
    }
    // discount_total covers line and bill discounts together. With 30 in all and 10 on the lines,
    // 20 was given on the bill as a whole; the floor of 0 keeps a rounding difference from
    // becoming a surcharge.
    const double billDiscount = std::max(0.0, jsonNumberOr(sale, "discount_total") - lineDiscounts);

    SaleRequest request;
    request.kind = "return";
    request.note = returnNote(jsonText(sale, "number"));
    const std::string customer = keyText(sale.value("customer_id", Json()));
    if (!customer.empty()) request.customerId = customer;

    // Choices for the same line are added up before they are checked; tested one by one, two
    // requests for 1 piece could each pass with just 1 left. The map also puts the return's lines
    // in bill order.
    std::map<std::size_t, double> asked;
    for (const ReturnLine& r : chosen) {
        if (!std::isfinite(r.quantity) || r.quantity < 0)
            throw std::invalid_argument("return: a quantity is not a number of 0 or more");
        if (r.itemIndex >= lines.size()) throw std::out_of_range("return: no such bill line");
        asked[r.itemIndex] += r.quantity;
    }
    for (const auto& [index, quantity] : asked) {
        // A line chosen with quantity 0 is allowed and simply skipped. If nothing else was chosen,
        // the request is refused below.
        if (quantity <= 0) continue;
        const ReturnableLine& line = lines[index];
        if (quantity > line.returnable + kQuantityEpsilon)
            throw BusinessRuleError(kReturnTooManyMessage);
        const Json& item = items[index];
        const double share = line.sold > 0 ? quantity / line.sold : 0;
        const double lineTotal = jsonNumberOr(item, "line_total");
        SaleLine s;
        s.variantId = line.variantId;
        s.name = line.name;
        s.quantity = quantity;
        s.unitPrice = jsonNumberOr(item, "unit_price");
        s.taxRate = jsonNumberOr(item, "tax_rate");
        s.discount = jsonNumberOr(item, "discount") * share;
        // Say 1 of 4 pieces comes back, a share of 0.25. A line discount of 20 gives 5, and a bill
        // discount of 20 on a line worth 300 of 400 gives 20 × 0.75 × 0.25 = 3.75, so the return
        // line is discounted by 8.75.
        if (goods > 0) s.discount += billDiscount * (lineTotal / goods) * share;
        request.lines.push_back(std::move(s));
    }
    if (request.lines.empty()) throw BusinessRuleError(kNothingToReturnMessage);

    // Each return is rounded on its own: the returns of a bill never give back more than it
    // charged, so a cent left over by rounding comes off the last line.
    double left = jsonNumberOr(sale, "grand_total");
    for (const Json& other : earlier) left -= jsonNumberOr(other, "grand_total");
    // Three pieces sold for 20 come back singly at 6.67 when rounded to cents. After two returns
    // 6.66 is left, so the third is 0.01 over, and that goes onto its last line as a discount.
    const double over = totalsOf(request.lines).grandTotal - roundMoney(left);
    if (over > 0) request.lines.back().discount += over;

    if (refund.paymentMethodId) {
        // The totals are taken again because the step above may have changed the last line. Paying
        // the full amount out leaves nothing due on the return.
        request.payments.push_back({*refund.paymentMethodId, totalsOf(request.lines).grandTotal});
    } else if (!request.customerId) {
        // With no refund method the amount is set against the customer's credit, which needs a
        // customer on the bill.
        throw BusinessRuleError(kCreditNeedsCustomerMessage);
    }
    return request;
}

Json recordReturn(LocalStore& store, const Json& sale, const std::vector<ReturnLine>& lines,
                  const Refund& refund) {
    Json recorded;
    // The check of what is left and the record are one write: a second till connection
    // cannot return the same goods in between.
    store.transaction({"meta", "sale", "outbox"}, [&] {
        // The earlier returns are read inside this transaction, and recordSale opens its own over
        // the same tables within it. Reading them before it would let another return slip in after
        // the check.
        recorded = recordSale(store, makeReturnRequest(store, sale, lines, refund));
    });
    return recorded;
}

std::unordered_map<std::string, double> creditByCustomer(LocalStore& store) {
    std::unordered_map<std::string, double> credit;
    for (const Json& sale : store.all("sale")) {
        const std::string customer = keyText(sale.value("customer_id", Json()));
        if (customer.empty()) continue;
        // Bills add what they left due and returns take off what they gave back as credit: 500 due
        // and a return of 200 leave 300. Sales without a customer are passed over.
        credit[customer] += (isReturn(sale) ? -1 : 1) * jsonNumberOr(sale, "due_total");
    }
    // Rounded once after adding up, so that floating-point remainders do not show as a debt.
    for (auto& [customer, amount] : credit) amount = roundMoney(amount);
    return credit;
}

// Goes through all sales for a single customer; when several balances are needed, call
// creditByCustomer once. A customer with no sales has a credit of 0.
double customerCredit(LocalStore& store, const std::string& customerId) {
    const auto credit = creditByCustomer(store);
    const auto it = credit.find(customerId);
    return it == credit.end() ? 0 : it->second;
}

}  // namespace quendrix
