#include "core/dashboard/sales_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "core/dashboard/stored_time.h"
#include "core/platform/local_time.h"

namespace quendrix {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

double numberFromText(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::fixed | std::chars_format::scientific);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

bool isVoided(const Json& sale) {
    if (auto it = sale.find("voided_at"); it != sale.end()) {
        if (!it->is_null() && !(it->is_string() && it->get_ref<const std::string&>().empty())) {
            return true;
        }
    }
    auto status = sale.find("status");
    return status != sale.end() && status->is_string() && *status == "void";
}

const Json& fieldOf(const Json& record, const char* name) {
    static const Json kAbsent;
    auto it = record.find(name);
    return it == record.end() ? kAbsent : *it;
}

}  // namespace

double amountOf(const Json& value) {
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        number = numberFromText(value.get_ref<const std::string&>());
    }
    return std::isfinite(number) ? number : 0;
}

double roundPlain(double value) {
    const double scaled = value * 100;
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5) whole += 1;
    return whole / 100 + 0.0;  // never a negative zero
}

SalesSummary salesSummary(std::span<const Json> sales, std::int64_t now, int days) {
    SalesSummary summary;
    const std::string today = dateKey(now);
    const LocalDateTime local = toLocal(now);

    std::unordered_map<std::string, std::size_t> dayIndex;
    summary.week.reserve(static_cast<std::size_t>(std::max(days, 0)));
    for (int i = days - 1; i >= 0; --i) {
        // mktime normalises day numbers below 1 into the months and years before.
        DayEntry entry;
        entry.date = fromLocal(local.year, local.month, local.day - i);
        entry.key = dateKey(entry.date);
        dayIndex.emplace(entry.key, summary.week.size());
        summary.week.push_back(std::move(entry));
    }

    for (const Json& sale : sales) {
        if (!sale.is_object() || isVoided(sale)) continue;
        const auto soldAt = readStoredTime(fieldOf(sale, "sold_at"));
        if (!soldAt) continue;
        const std::string day = dateKey(*soldAt);
        const Json& kind = fieldOf(sale, "kind");
        const bool isReturn = kind.is_string() && kind == "return";
        const double amount = (isReturn ? -1 : 1) * amountOf(fieldOf(sale, "grand_total"));
        if (auto it = dayIndex.find(day); it != dayIndex.end()) {
            DayEntry& entry = summary.week[it->second];
            entry.total += amount;
            if (!isReturn) ++entry.count;
        }
        if (day == today) {
            summary.todayTotal += amount;
            if (!isReturn) {
                ++summary.todayCount;
                summary.todayDue += amountOf(fieldOf(sale, "due_total"));
            }
        }
    }

    summary.todayTotal = roundPlain(summary.todayTotal);
    summary.todayDue = roundPlain(summary.todayDue);
    summary.best = 1;
    for (DayEntry& entry : summary.week) {
        entry.total = roundPlain(entry.total);
        summary.best = std::max(summary.best, entry.total);
    }
    return summary;
}

}  // namespace quendrix
