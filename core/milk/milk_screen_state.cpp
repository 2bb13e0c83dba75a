/*
 * Keeps the editable state of the milk screen between reads of the store. The setters change only
 * the day or a filter and report whether it moved; loadRound then rebuilds the rows and refills
 * the quantity texts, which are keyed by row id. Typing touches those texts alone, and saveRow
 * turns one back into a number and records it under the current day. Rows and day have to belong
 * together, so a changed day or filter needs loadRound before the next saveRow.
 */
#include "core/milk/milk_screen_state.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/milk/milk_days.h"

namespace quendrix {

MilkScreenState::MilkScreenState(std::string day) : m_day(std::move(day)) {}

bool MilkScreenState::setDay(std::string day) {
    if (day == m_day) return false;
    m_day = std::move(day);
    return true;
}

bool MilkScreenState::setRouteFilter(std::string routeId) {
    if (routeId == m_routeFilter) return false;
    m_routeFilter = std::move(routeId);
    return true;
}

bool MilkScreenState::setShiftFilter(std::string shift) {
    if (shift == m_shiftFilter) return false;
    m_shiftFilter = std::move(shift);
    return true;
}

bool MilkScreenState::shiftDay(int step, std::string_view today) {
    // Qualified because the member of the same name hides the free function here.
    std::optional<std::string> next = quendrix::shiftDay(m_day, step);
    if (!next) next = quendrix::shiftDay(today, step);
    if (!next) return false;
    return setDay(std::move(*next));
}

void MilkScreenState::loadRound(LocalStore& store, std::string_view locale) {
    // Both reads finish before a member changes, so an exception from either leaves the old
    // routes, rows and typed texts as they were.
    std::vector<MilkRoute> routes = loadRoutes(store, locale);
    std::optional<std::string_view> route, shift;
    if (!m_routeFilter.empty()) route = m_routeFilter;
    if (!m_shiftFilter.empty()) shift = m_shiftFilter;
    std::vector<RoundRow> rows = buildRound(store, m_day, route, shift, locale);

    m_routes = std::move(routes);
    m_rows = std::move(rows);
    m_quantityTexts.clear();
    for (const RoundRow& row : m_rows) m_quantityTexts[row.id] = formatQuantity(row.quantity);
}

std::string MilkScreenState::quantityText(const std::string& rowId) const {
    auto it = m_quantityTexts.find(rowId);
    return it == m_quantityTexts.end() ? std::string() : it->second;
}

void MilkScreenState::setQuantityText(const std::string& rowId, std::string text) {
    m_quantityTexts[rowId] = std::move(text);
}

bool MilkScreenState::quantityRefused(const std::string& rowId) const {
    return !typedQuantity(quantityText(rowId));
}

bool MilkScreenState::quantityChanged(const std::string& rowId) const {
    const auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                  [&](const RoundRow& r) { return r.id == rowId; });
    // A row that is not in the loaded round has nothing to compare with and counts as unchanged.
    if (row == m_rows.end()) return false;
    const std::optional<double> typed = typedQuantity(quantityText(rowId));
    // Numbers are compared, not texts, so another spelling of the same quantity is no change; the
    // tolerance absorbs binary rounding.
    return !typed || std::abs(*typed - row->quantity) > 1e-9;
}

RecordedDelivery MilkScreenState::saveRow(LocalStore& store, std::size_t index,
                                          std::optional<double> given) {
    if (index >= m_rows.size()) throw std::out_of_range("no such row in the milk round");
    const RoundRow& row = m_rows[index];
    double quantity = saveQuantity(given, quantityText(row.id));
    return recordDelivery(store, row.sub, m_day, quantity);
}

std::string stepQuantityText(std::string_view typed, int direction) {
    constexpr double kStep = 0.25;
    double value = 0;
    try {
        value = saveQuantity(std::nullopt, typed);
    } catch (const MilkQuantityError&) {
        value = 0;
    }
    // A value off the grid goes to the grid line on that side first, as number fields do.
    const double steps = value / kStep;
    // From 1.1 steps is 4.4: up gives 4 + 1 = 5, so 1.25, and down gives 5 - 1 = 4, so 1. The 1e-9
    // lets a value a hair off a grid line count as on it; without it 2.9999999999 steps would go
    // up to 3 and seem not to move.
    double n = direction > 0 ? std::floor(steps + 1e-9) + 1 : std::ceil(steps - 1e-9) - 1;
    return formatQuantity(std::max(0.0, n * kStep));
}

std::string telLink(std::string_view phone) {
    std::string link = "tel:";
    for (char c : phone) {
        if ((c >= '0' && c <= '9') || c == '+') link.push_back(c);
    }
    // A lone "+" gives no link either. "+1 (20) 3" becomes "tel:+1203".
    return link.find_first_of("0123456789") == std::string::npos ? std::string() : link;
}

}  // namespace quendrix
