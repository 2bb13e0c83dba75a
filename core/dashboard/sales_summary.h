// The home screen's sales figures: today's sales, bills and credit and the last days'
// totals, computed from sale records. Pure; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "core/store/local_store.h"

namespace quendrix {

struct DayEntry {
    std::string key;        // the day's date key
    std::int64_t date = 0;  // the local midnight at which the day begins, Unix ms
    double total = 0;       // the day's sales
    int count = 0;          // the day's bills
};

struct SalesSummary {
    double todayTotal = 0;
    int todayCount = 0;
    double todayDue = 0;
    std::vector<DayEntry> week;  // oldest first, today last
    double best = 1;             // the largest day total, never below 1
};

// Whether a sale is voided (a `voided_at` time, or status "void"): it counts in no figure.
bool isVoidedSale(const Json& sale);

// Two places by plain rounding: ties go toward positive infinity, no correction added.
double roundPlain(double value);

// The figures of `sales` at `now` over `days` calendar days ending today. Voided sales,
// unreadable times and days outside the chart count nowhere; a return subtracts its
// total but counts as no bill and adds no credit.
SalesSummary salesSummary(std::span<const Json> sales, std::int64_t now = nowMillis(),
                          int days = 7);

}  // namespace quendrix
