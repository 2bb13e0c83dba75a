#include "core/dashboard/sales_summary.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/platform/civil_days.h"
#include "core/platform/local_time.h"
#include "core/store/record_fields.h"
#include "core/store/stored_time.h"

namespace quendrix {
namespace {

// The fields the figures read, found in one pass over the record.
struct SaleFields {
    const Json* voidedAt = nullptr;
    const Json* status = nullptr;
    const Json* soldAt = nullptr;
    const Json* kind = nullptr;
    const Json* grandTotal = nullptr;
    const Json* dueTotal = nullptr;
};

SaleFields fieldsOf(const Json& sale) {
    SaleFields f;
    for (const auto& [name, value] : sale.get_ref<const Json::object_t&>()) {
        const std::string_view key = name;
        if (key == "sold_at") {
            f.soldAt = &value;
        } else if (key == "grand_total") {
            f.grandTotal = &value;
        } else if (key == "due_total") {
            f.dueTotal = &value;
        } else if (key == "kind") {
            f.kind = &value;
        } else if (key == "status") {
            f.status = &value;
        } else if (key == "voided_at") {
            f.voidedAt = &value;
        }
    }
    return f;
}

bool isText(const Json* value, std::string_view text) {
    return value && value->is_string() && value->get_ref<const std::string&>() == text;
}

bool isVoided(const SaleFields& f) {
    return (f.voidedAt && holdsValue(*f.voidedAt)) || isText(f.status, "void");
}

// The local offset from UTC at an instant, from the C library's local time.
std::int64_t offsetAt(std::int64_t instant) {
    const LocalDateTime t = toLocal(instant);
    const std::int64_t asUtc =
        ((daysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60'000 +
        t.second * 1000LL + t.millisecond;
    return asUtc - instant;
}

// Sales come mostly in runs of the same day: remember the last day's span so that the
// C library's local time is asked once per day, not once per sale. A day with a change
// of offset inside it is never remembered, so every instant there is asked for itself.
class DayFinder {
  public:
    const std::string& keyOf(std::int64_t instant) {
        if (m_valid && instant >= m_start && instant < m_end) return m_key;
        m_key = localDay(instant);
        const LocalDateTime t = toLocal(instant);
        m_start = fromLocal(t.year, t.month, t.day);
        m_end = fromLocal(t.year, t.month, t.day + 1);
        m_valid = instant >= m_start && instant < m_end && offsetAt(m_start) == offsetAt(m_end - 1);
        return m_key;
    }

  private:
    bool m_valid = false;
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
    std::string m_key;
};

}  // namespace

bool isVoidedSale(const Json& sale) { return sale.is_object() && isVoided(fieldsOf(sale)); }

double roundPlain(double value) {
    const double scaled = value * 100;
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5) whole += 1;
    return whole / 100 + 0.0;  // never a negative zero
}

SalesSummary salesSummary(std::span<const Json> sales, std::int64_t now, int days) {
    SalesSummary summary;
    const std::string today = localDay(now);
    const LocalDateTime local = toLocal(now);

    std::unordered_map<std::string, std::size_t> dayIndex;
    summary.week.reserve(static_cast<std::size_t>(std::max(days, 0)));
    for (int i = days - 1; i >= 0; --i) {
        // mktime normalises day numbers below 1 into the months and years before.
        DayEntry entry;
        entry.date = fromLocal(local.year, local.month, local.day - i);
        entry.key = localDay(entry.date);
        dayIndex.emplace(entry.key, summary.week.size());
        summary.week.push_back(std::move(entry));
    }

    DayFinder dayFinder;
    for (const Json& sale : sales) {
        if (!sale.is_object()) continue;
        const SaleFields f = fieldsOf(sale);
        if (isVoided(f)) continue;
        const auto soldAt = f.soldAt ? readStoredTime(*f.soldAt) : std::nullopt;
        if (!soldAt) continue;
        const std::string& day = dayFinder.keyOf(*soldAt);
        const bool isReturn = isText(f.kind, "return");
        const double amount =
            (isReturn ? -1 : 1) * (f.grandTotal ? jsonNumber(*f.grandTotal).value_or(0) : 0);
        if (auto it = dayIndex.find(day); it != dayIndex.end()) {
            DayEntry& entry = summary.week[it->second];
            entry.total += amount;
            if (!isReturn) ++entry.count;
        }
        if (day == today) {
            summary.todayTotal += amount;
            if (!isReturn) {
                ++summary.todayCount;
                if (f.dueTotal) summary.todayDue += jsonNumber(*f.dueTotal).value_or(0);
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
