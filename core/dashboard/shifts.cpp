/*
 * Keeps the shifts as one list in a JSON file that is read and rewritten whole at each opening and
 * closing. openShift and closeShift load the list, test whether its last entry is open, change it
 * in memory and write it back, so a throw before the write leaves the file as it was. Reading is
 * strict: one bad entry refuses the whole list. The sales are consulted only at the close; from
 * then on a shift's figures come from the file.
 */
#include "core/dashboard/shifts.h"

#include <stdexcept>

#include "core/store/stored_time.h"
#include "core/platform/clock.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/money.h"
#include "core/store/device_file.h"
#include "core/store/record_id.h"
#include "core/text/typed_number.h"

namespace quendrix {
namespace {

// Throws for a missing or non-numeric field instead of taking 0, since a made-up 0 would look like
// a real amount. The field's name goes into the message.
double numberOf(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number())
        throw std::invalid_argument(std::string("shift: ") + name);
    return it->get<double>();
}

std::int64_t timeOf(const Json& object, const char* name) {
    const auto it = object.find(name);
    const std::optional<std::int64_t> at = it == object.end() ? std::nullopt : readStoredTime(*it);
    if (!at) throw std::invalid_argument(std::string("shift: ") + name);
    return *at;
}

// The keys must match those read by figuresFromJson; a key renamed on one side only makes the file
// unreadable.
Json figuresJson(const ShiftFigures& f) {
    Json methods = Json::array();
    for (const MethodTakings& m : f.methods)
        methods.push_back({{"payment_method_id", m.methodId},
                           {"name", m.name},
                           {"cash", m.cash},
                           {"taken", m.taken},
                           {"refunded", m.refunded}});
    return {{"bills", f.bills},
            {"bills_total", f.billsTotal},
            {"returns", f.returns},
            {"returns_total", f.returnsTotal},
            {"methods", methods},
            {"credit_given", f.creditGiven},
            {"credit_returned", f.creditReturned},
            {"cash_taken", f.cashTaken},
            {"cash_refunded", f.cashRefunded}};
}

ShiftFigures figuresFromJson(const Json& json) {
    if (!json.is_object()) throw std::invalid_argument("shift: figures");
    ShiftFigures f;
    // JSON numbers are read as doubles here, and the cast drops a fraction: 3.7 would become 3.
    f.bills = static_cast<int>(numberOf(json, "bills"));
    f.billsTotal = numberOf(json, "bills_total");
    f.returns = static_cast<int>(numberOf(json, "returns"));
    f.returnsTotal = numberOf(json, "returns_total");
    f.creditGiven = numberOf(json, "credit_given");
    f.creditReturned = numberOf(json, "credit_returned");
    f.cashTaken = numberOf(json, "cash_taken");
    f.cashRefunded = numberOf(json, "cash_refunded");
    const auto methods = json.find("methods");
    if (methods == json.end() || !methods->is_array())
        throw std::invalid_argument("shift: methods");
    for (const Json& m : *methods) {
        // A missing key yields null, which fails the type tests, so absent and wrongly typed
        // fields are refused alike.
        if (!m.is_object() || !m.value("payment_method_id", Json()).is_string() ||
            !m.value("name", Json()).is_string() || !m.value("cash", Json()).is_boolean())
            throw std::invalid_argument("shift: a method");
        // The braces fill MethodTakings by position, so this order must follow the order of its
        // members.
        f.methods.push_back({m["payment_method_id"].get<std::string>(),
                             m["name"].get<std::string>(), m["cash"].get<bool>(),
                             numberOf(m, "taken"), numberOf(m, "refunded")});
    }
    return f;
}

void writeShifts(const LocalStore& store, const std::vector<Shift>& shifts) {
    writeDeviceFile(store, kShiftsFile, shiftsJson(shifts));
}

}  // namespace

// Rounded again because subtracting doubles can leave a remainder: 0.3 - 0.1 gives
// 0.19999999999999998. On an open shift the count and figures still hold their defaults, so an
// opening of 1000 gives -1000; use it only after the close.
double Shift::difference() const { return roundMoney(countedCash - expected()); }

Json shiftsJson(const std::vector<Shift>& shifts) {
    Json list = Json::array();
    for (const Shift& s : shifts) {
        Json entry = {{"id", s.id},
                      {"opened_at", isoUtc(s.openedAt)},
                      {"opening_cash", s.openingCash},
                      {"closed_at", s.closedAt ? Json(isoUtc(*s.closedAt)) : Json(nullptr)}};
        if (s.closedAt) {
            entry["counted_cash"] = s.countedCash;
            entry["figures"] = figuresJson(s.figures);
        }
        list.push_back(std::move(entry));
    }
    return {{"version", 1}, {"shifts", list}};
}

std::vector<Shift> shiftsFromJson(const Json& json) {
    // The version must equal the one shiftsJson writes, so a change of form needs both places
    // changed together.
    if (!json.is_object() || json.value("version", Json()) != Json(1) ||
        !json.value("shifts", Json()).is_array())
        throw std::invalid_argument("shifts: not a file of this form");
    std::vector<Shift> shifts;
    for (const Json& entry : json["shifts"]) {
        if (!entry.is_object() || !entry.value("id", Json()).is_string())
            throw std::invalid_argument("shifts: an entry");
        Shift s;
        s.id = entry["id"].get<std::string>();
        s.openedAt = timeOf(entry, "opened_at");
        s.openingCash = numberOf(entry, "opening_cash");
        // A missing closing time counts as open, like a null one. Once a time is present, the
        // counted cash and the figures are required.
        if (!entry.value("closed_at", Json()).is_null()) {
            s.closedAt = timeOf(entry, "closed_at");
            s.countedCash = numberOf(entry, "counted_cash");
            s.figures = figuresFromJson(entry.value("figures", Json()));
        }
        // Only the last shift may be open.
        if (!shifts.empty() && shifts.back().open())
            throw std::invalid_argument("shifts: a shift open before another");
        shifts.push_back(std::move(s));
    }
    return shifts;
}

// The list is assigned only after the whole file has parsed, so a throw in shiftsFromJson leaves
// it empty, never half filled.
std::vector<Shift> readShifts(const LocalStore& store) {
    std::vector<Shift> shifts;
    readDeviceFile(store, kShiftsFile, [&](const Json& json) { shifts = shiftsFromJson(json); });
    return shifts;
}

std::optional<Shift> currentShift(const LocalStore& store) {
    std::vector<Shift> shifts = readShifts(store);
    if (shifts.empty() || !shifts.back().open()) return std::nullopt;
    return std::move(shifts.back());
}

double readTypedCash(std::string_view text) {
    const std::optional<TypedNumber> typed = readTypedNumber(text, CommaRule::Grouping);
    if (!typed || typed->blank) throw BusinessRuleError(kCashRefusedMessage);
    const auto point = typed->plain.find('.');
    // Counts the characters after the point: "99.5" has one and passes, "99.505" has three and is
    // refused rather than silently rounded.
    if (point != std::string::npos && typed->plain.size() - point - 1 > 2)
        throw BusinessRuleError(kCashRefusedMessage);
    return roundMoney(typed->value);
}

Shift openShift(LocalStore& store, std::string_view typedCash) {
    std::vector<Shift> shifts = readShifts(store);
    if (!shifts.empty() && shifts.back().open()) throw BusinessRuleError(kShiftAlreadyOpenMessage);
    Shift s;
    // Read before anything is written, so a refused amount opens no shift.
    s.openingCash = readTypedCash(typedCash);
    s.id = newRecordId();
    s.openedAt = nowMillis();
    shifts.push_back(s);
    writeShifts(store, shifts);
    return s;
}

Shift closeShift(LocalStore& store, std::string_view typedCounted) {
    std::vector<Shift> shifts = readShifts(store);
    if (shifts.empty() || !shifts.back().open()) throw BusinessRuleError(kNoShiftOpenMessage);
    const double counted = readTypedCash(typedCounted);
    // A reference into the list, so the edits below are what writeShifts saves; a copy would leave
    // the stored shift open.
    Shift& s = shifts.back();
    // A clock set back below the opening still closes: the span is then the opening alone.
    s.closedAt = std::max(nowMillis(), s.openedAt);
    s.countedCash = counted;
    // Uses the closing time just set, so the figures cover exactly the span that is stored. If
    // reading the sales throws, the file still has the shift open and the close can be tried
    // again.
    s.figures = shiftFigures(store, s.openedAt, s.closedAt);
    writeShifts(store, shifts);
    return s;
}

}  // namespace quendrix
