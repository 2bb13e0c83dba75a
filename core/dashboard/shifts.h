// The till's shifts: opened with the cash in the drawer, closed with the cash counted. They
// are the device's own, kept in "shifts.json" beside the store (never a table, never in the
// outbox). One shift is open at a time; a sale saved with none open is still a sale.
// Call from the thread that owns the store (the UI thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dashboard/shift_report.h"
#include "core/platform/json.h"
#include "core/store/local_store.h"

namespace quendrix {

struct Shift {
    std::string id;
    std::int64_t openedAt = 0;  // Unix ms
    double openingCash = 0;
    std::optional<std::int64_t> closedAt;  // none: open
    double countedCash = 0;
    ShiftFigures figures;  // fixed when closed, so a reprint shows what the close showed

    bool open() const { return !closedAt.has_value(); }
    double expected() const { return expectedCash(openingCash, figures); }
    // Counted − expected: below 0 when cash is short.
    double difference() const;
};

inline constexpr std::string_view kShiftsFile = "shifts.json";

// The file's form; fromJson throws std::invalid_argument for anything that is not it.
Json shiftsJson(const std::vector<Shift>& shifts);
std::vector<Shift> shiftsFromJson(const Json& json);

// Oldest first; the open shift, when there is one, last. None when the file is missing; a
// file that does not read is moved aside and logged.
std::vector<Shift> readShifts(const LocalStore& store);

// The open shift, if any.
std::optional<Shift> currentShift(const LocalStore& store);

// A cash amount as typed ("1,250", "۱۲۵۰", "99.5"). Throws BusinessRuleError with
// kCashRefusedMessage for anything that is not an amount of 0 or more with at most two
// decimals; blank is refused too, so nothing counts as 0 unless 0 is typed.
double readTypedCash(std::string_view text);

// Opens a shift at the clock's now with the typed opening cash and writes the file.
// Throws BusinessRuleError: kShiftAlreadyOpenMessage, kCashRefusedMessage; std::runtime_error
// when the file cannot be written (nothing changes).
Shift openShift(LocalStore& store, std::string_view typedCash);

// Closes the open shift at the clock's now: its figures from the stored sales, the typed
// counted cash; writes the file and returns the closed shift. Throws BusinessRuleError:
// kNoShiftOpenMessage, kCashRefusedMessage; StoreError; std::runtime_error (nothing changes).
Shift closeShift(LocalStore& store, std::string_view typedCounted);

inline constexpr const char* kCashRefusedMessage = "رقم درست لکھیں، جیسے 1,250 یا ۱۲۵۰";
inline constexpr const char* kShiftAlreadyOpenMessage = "ایک شفٹ پہلے سے کھلی ہے";
inline constexpr const char* kNoShiftOpenMessage = "کوئی شفٹ کھلی نہیں";

}  // namespace quendrix
