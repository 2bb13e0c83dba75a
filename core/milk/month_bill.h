// A household's milk for one calendar month, read from the deliveries stored on this
// device: each recorded day with its quantity and stored rate, and the month's quantity
// and amount. Functions over a store connection; call them on the thread that owns it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/milk/schedule.h"
#include "core/store/local_store.h"

namespace quendrix {

struct MilkBillLine {
    std::string day;    // YYYY-MM-DD
    std::string shift;  // "morning" or "evening", as stored
    std::string product;
    double quantity = 0;           // 0 on a skipped day
    std::optional<double> rate;    // the delivery's stored rate; none when it has none
    std::optional<double> amount;  // quantity × rate, rounded as money; none without a rate
    bool skipped = false;
};

struct MilkMonthBill {
    std::string customerId;
    std::string customer;  // "—" when the customer is unknown or has no name
    std::optional<std::string> phone;
    std::optional<std::string> address;
    std::string month;  // YYYY-MM
    // By day, the morning before the evening.
    std::vector<MilkBillLine> lines;
    double quantity = 0;  // the month's quantity, rounded to 3 decimals
    double amount = 0;    // the sum of the lines' amounts
    // Lines with a quantity above 0 and no rate: the amount leaves them out, and a bill
    // must say so rather than show them as free.
    int linesWithoutRate = 0;
};

// Whether `month` is a real calendar month written YYYY-MM.
bool isMonthText(std::string_view month);

// The month's bill of customer `customerId`: every undeleted delivery of that customer
// dated in `month`. A month with no deliveries gives a bill without lines. Throws
// std::invalid_argument when `month` is not YYYY-MM.
MilkMonthBill monthlyMilkBill(LocalStore& store, std::string_view customerId,
                              std::string_view month);

// The bills of every customer with a delivery in `month`, by customer name in the
// collation of `locale`.
std::vector<MilkMonthBill> monthlyMilkBills(LocalStore& store, std::string_view month,
                                            std::string_view locale = kDefaultMilkLocale);

}  // namespace quendrix
