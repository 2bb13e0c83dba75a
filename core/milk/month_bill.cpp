/*
 * Builds milk bills for one month from the stored deliveries. Both entry points check the month,
 * read the four record sets in one transaction, index customers, variants and products by id, and
 * turn each undeleted delivery of the month into a line. finish must run after the last line is
 * added, because it sorts the lines and computes the totals. Bills hold copies of the texts and
 * numbers, so they stay valid after the records are gone.
 */
#include "core/milk/month_bill.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/milk/locale_collator.h"
#include "core/milk/milk_days.h"
#include "core/milk/milk_records.h"
#include "core/sales/money.h"
#include "core/store/record_fields.h"

namespace quendrix {

using milk_internal::ById;
using milk_internal::indexById;
using milk_internal::kNoName;
using milk_internal::lookup;
using milk_internal::nonEmptyText;
using milk_internal::productLabel;

namespace {

// Owns the records for the length of one call. The ById maps point into these vectors, so they
// must stay unchanged while a map is in use.
struct MilkRecords {
    std::vector<Json> deliveries, customers, variants, products;
};

MilkRecords readMilkRecords(LocalStore& store) {
    MilkRecords r;
    // One snapshot, so a page applied by a sync meanwhile shows wholly or not at all.
    store.readTransaction([&] {
        r.deliveries = store.getAllByIndex("other", "entity", kMilkDelivery);
        r.customers = store.all("customer");
        r.variants = store.all("product_variant");
        r.products = store.all("product");
    });
    return r;
}

void requireMonth(std::string_view month) {
    if (!isMonthText(month)) throw std::invalid_argument("not a month: " + std::string(month));
}

MilkBillLine lineOf(const Json& delivery, const ById& variants, const ById& products) {
    MilkBillLine line;
    line.day = datePart(field(delivery, "delivery_date")).value_or("");
    line.shift = keyText(field(delivery, "shift"));
    line.product = productLabel(field(delivery, "variant_id"), variants, products);
    line.skipped = keyText(field(delivery, "status")) == "skipped";
    // A skipped day is billed as 0 even when its record still carries a quantity.
    const double quantity = line.skipped ? 0 : jsonNumberOr(delivery, "quantity");
    // Negative, infinite and NaN quantities become 0; a single NaN would otherwise make the whole
    // month's sum NaN.
    line.quantity = std::isfinite(quantity) && quantity > 0 ? quantity : 0;
    // A rate that is not finite is treated as no rate. A rate of 0 is still a rate: the line gets
    // an amount of 0 and is not counted in linesWithoutRate.
    if (auto rate = jsonNumber(field(delivery, "rate")); rate && std::isfinite(*rate)) {
        line.rate = *rate;
        // Rounded line by line, so the month's amount is the sum of the amounts the bill shows.
        line.amount = roundMoney(line.quantity * *rate);
    }
    return line;
}

MilkMonthBill billOf(std::string customerId, std::string_view month, const ById& customers) {
    MilkMonthBill bill;
    bill.month = std::string(month);
    if (const Json* customer = lookup(customers, Json(customerId))) {
        bill.customer = keyText(field(*customer, "name"));
        bill.phone = nonEmptyText(field(*customer, "phone"));
        bill.address = nonEmptyText(field(*customer, "address"));
    }
    if (bill.customer.empty()) bill.customer = kNoName;
    // Moved last, since the lookup above still needs the id.
    bill.customerId = std::move(customerId);
    return bill;
}

void finish(MilkMonthBill& bill) {
    // YYYY-MM-DD texts sort as dates do. Shifts other than "morning" tie with each other, and the
    // stable sort leaves tied lines in the order they were read.
    std::stable_sort(bill.lines.begin(), bill.lines.end(),
                     [](const MilkBillLine& a, const MilkBillLine& b) {
                         if (a.day != b.day) return a.day < b.day;
                         return a.shift == "morning" && b.shift != "morning";
                     });
    double quantity = 0;
    double amount = 0;
    for (const MilkBillLine& line : bill.lines) {
        quantity += line.quantity;
        if (line.amount) amount += *line.amount;
        // Skipped lines have quantity 0 and so are not counted here, with or without a rate.
        if (!line.rate && line.quantity > 0) ++bill.linesWithoutRate;
    }
    bill.quantity = milk_internal::roundQuantity(quantity);
    bill.amount = roundMoney(amount);
}

bool inMonth(const Json& delivery, std::string_view month) {
    if (isDeleted(delivery)) return false;
    std::optional<std::string> day = datePart(field(delivery, "delivery_date"));
    // The whole date must be real, not just its month: 2024-02-30 belongs to no month, while
    // 2024-02-29 belongs to 2024-02.
    return day && dayNumber(*day) && std::string_view(*day).substr(0, 7) == month;
}

}  // namespace

bool isMonthText(std::string_view month) {
    // Adding the first day lets dayNumber judge the month: 2024-13 becomes 2024-13-01, which is no
    // date.
    return month.size() == 7 && dayNumber(std::string(month) + "-01").has_value();
}

MilkMonthBill monthlyMilkBill(LocalStore& store, std::string_view customerId,
                              std::string_view month) {
    requireMonth(month);
    const MilkRecords records = readMilkRecords(store);
    const ById variants = indexById(records.variants);
    const ById products = indexById(records.products);
    // The customer index is a temporary that lasts until the end of this statement; billOf copies
    // the fields out, so nothing points into it afterwards.
    MilkMonthBill bill = billOf(std::string(customerId), month, indexById(records.customers));
    for (const Json& d : records.deliveries) {
        if (!inMonth(d, month) || keyText(field(d, "customer_id")) != customerId) continue;
        bill.lines.push_back(lineOf(d, variants, products));
    }
    finish(bill);
    return bill;
}

std::vector<MilkMonthBill> monthlyMilkBills(LocalStore& store, std::string_view month,
                                            std::string_view locale) {
    requireMonth(month);
    const MilkRecords records = readMilkRecords(store);
    const ById customers = indexById(records.customers);
    const ById variants = indexById(records.variants);
    const ById products = indexById(records.products);
    std::vector<MilkMonthBill> bills;
    std::unordered_map<std::string, std::size_t> byCustomer;
    for (const Json& d : records.deliveries) {
        if (!inMonth(d, month)) continue;
        std::string customerId = keyText(field(d, "customer_id"));
        // A new customer is mapped to the position its bill is about to take. Positions are kept
        // rather than pointers because push_back may move the bills.
        auto [it, added] = byCustomer.try_emplace(customerId, bills.size());
        // An id without a customer record still gets its bill, under the placeholder name, so its
        // deliveries are not lost from the list.
        if (added) bills.push_back(billOf(customerId, month, customers));
        bills[it->second].lines.push_back(lineOf(d, variants, products));
    }
    for (MilkMonthBill& bill : bills) finish(bill);
    LocaleCollator collator(locale);
    // From here the positions in byCustomer no longer hold. Customers with equal names stay in the
    // order of their first delivery read.
    std::stable_sort(bills.begin(), bills.end(),
                     [&](const MilkMonthBill& a, const MilkMonthBill& b) {
                         return collator.compare(a.customer, b.customer) < 0;
                     });
    return bills;
}

}  // namespace quendrix
