// What the milk screen shows and keeps while the interface runs: the day, the two
// filters, the routes, the round's rows and the text in each row's quantity field.
// Plain data over a store; used on the UI thread that owns the store connection.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/milk/delivery.h"
#include "core/milk/schedule.h"
#include "core/store/local_store.h"

namespace quendrix {

class MilkScreenState {
  public:
    // `day` is the local date when the interface starts; it does not follow midnight.
    explicit MilkScreenState(std::string day);

    const std::string& day() const { return m_day; }
    const std::string& routeFilter() const { return m_routeFilter; }
    const std::string& shiftFilter() const { return m_shiftFilter; }
    // Each returns whether the value changed; the caller then reloads the round.
    bool setDay(std::string day);
    bool setRouteFilter(std::string routeId);  // "" for all routes
    bool setShiftFilter(std::string shift);    // "", "morning" or "evening"
    // Moves the day by `step` calendar days; from an empty or broken day field it
    // moves from `today`.
    bool shiftDay(int step, std::string_view today);

    // Reloads routes and rows for the day and filters; typed texts are replaced by
    // each row's quantity.
    void loadRound(LocalStore& store, std::string_view locale = kDefaultMilkLocale);

    const std::vector<MilkRoute>& routes() const { return m_routes; }
    const std::vector<RoundRow>& rows() const { return m_rows; }
    RoundSummary summary() const { return summarizeRound(m_rows); }

    // The text in the quantity field of the row with `rowId` ("" when none).
    std::string quantityText(const std::string& rowId) const;
    void setQuantityText(const std::string& rowId, std::string text);
    // Whether that text is refused (typedQuantity): the field is marked, its Save is off.
    bool quantityRefused(const std::string& rowId) const;
    // Whether the field no longer holds the row's quantity (another number, or a refused
    // text): the change is not saved until Save or Enter.
    bool quantityChanged(const std::string& rowId) const;

    // Records row `index` with `given`, or with its typed text when none is given.
    // Throws MilkQuantityError("مقدار درست لکھیں") for a bad quantity, StoreError when
    // the store fails; nothing is stored then and the typed text stays. Does not reload.
    RecordedDelivery saveRow(LocalStore& store, std::size_t index,
                             std::optional<double> given = std::nullopt);

  private:
    std::string m_day;
    std::string m_routeFilter;
    std::string m_shiftFilter;
    std::vector<MilkRoute> m_routes;
    std::vector<RoundRow> m_rows;
    std::map<std::string, std::string> m_quantityTexts;
};

// The quantity field's up (+1) or down (-1) step: to the next multiple of 0.25 in that
// direction, never below 0. A text that is not a number steps from 0.
std::string stepQuantityText(std::string_view typed, int direction);

// "tel:" and the phone with everything but digits and "+" left out; "" when no digit is
// left (a phone of spaces calls nobody, so no call is offered).
std::string telLink(std::string_view phone);

}  // namespace quendrix
