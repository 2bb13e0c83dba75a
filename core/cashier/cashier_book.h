// The cashiers of this device and its lock: who may sign in at the till, each with an
// optional PIN (kept only as a salted hash), the tries left before a wait, and how long
// the till may stand idle before it locks. The book is the device's own: it lives in
// "cashiers.json" beside the store, never in a synced table, and is never pushed.
// Call from the thread that owns the till (the UI thread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cashier/pin_hash.h"
#include "core/platform/json.h"
#include "core/store/local_store.h"

namespace quendrix {

struct Cashier {
    std::string id;    // a record id made on this device
    std::string name;  // as the owner typed it, blanks at the ends removed
    std::optional<PinHash> pin;
    int wrongTries = 0;          // since the last accepted PIN
    std::int64_t waitUntil = 0;  // ms since the epoch; no try is taken before it
};

struct CashierBook {
    int idleMinutes = kDefaultIdleMinutes;  // 0: never locks by itself
    std::vector<Cashier> cashiers;          // in the order they were added

    static constexpr int kDefaultIdleMinutes = 5;
};

// The idle times the owner may choose, in minutes (0: never).
inline constexpr int kIdleChoices[] = {0, 1, 2, 5, 10, 15, 30};

// The file's form; fromJson throws std::invalid_argument for anything that is not it.
Json cashierBookJson(const CashierBook& book);
CashierBook cashierBookFromJson(const Json& json);

// "cashiers.json" beside the store file.
std::filesystem::path cashierBookPath(const LocalStore& store);
// The book; an empty one when the file is missing. A file that does not read is moved aside
// (".damaged") and the error log says so; the till is then open, as before any cashier.
CashierBook readCashierBook(const LocalStore& store);
// Writes the file whole or not at all. Throws std::runtime_error when it cannot.
void writeCashierBook(const LocalStore& store, const CashierBook& book);

// The cashier of that id, or nullptr.
Cashier* findCashier(CashierBook& book, std::string_view id);

// Adds a cashier under `name`. Throws BusinessRuleError (Urdu text) for a name of blanks
// alone or one the book already has (letter case and blanks at the ends aside).
const Cashier& addCashier(CashierBook& book, std::string_view name);
// Removes the cashier; no-op when the id is unknown.
void removeCashier(CashierBook& book, std::string_view id);
// Gives the cashier the PIN typed in `typed` (4 to 8 digits of any script, blanks at the
// ends aside), or takes the PIN away when `typed` is blank. Throws BusinessRuleError for
// another text, and std::invalid_argument for an unknown id.
void setCashierPin(CashierBook& book, std::string_view id, std::string_view typed);
// Sets the idle time; a value outside kIdleChoices throws std::invalid_argument.
void setIdleMinutes(CashierBook& book, int minutes);

// What a PIN typed on the lock screen came to.
struct PinCheck {
    enum class Outcome { Accepted, Refused, Waiting } outcome;
    // Refused or Waiting: seconds before the next try is taken (0: try again now).
    std::int64_t waitSeconds = 0;
};

// Tries `typed` as the cashier's PIN at `nowMs`. A cashier without a PIN is accepted as is.
// While a wait runs nothing is compared (Waiting). After kFreeTries wrong PINs in a row each
// further wrong one starts a wait, 30 s doubling to at most 5 minutes; an accepted PIN
// forgets them. The book changes (write it after). Throws std::invalid_argument for an
// unknown id.
PinCheck checkCashierPin(CashierBook& book, std::string_view id, std::string_view typed,
                         std::int64_t nowMs);
inline constexpr int kFreeTries = 3;

// Whether a cashier has a PIN: the till then locks at start and after the idle time.
bool anyPin(const CashierBook& book);
// Whether the till, idle for `idleMs`, locks now.
bool idleLockDue(const CashierBook& book, std::int64_t idleMs);

// The texts of the refusals above.
inline constexpr const char* kCashierNameNeededText = "کیشیئر کا نام لکھیں۔";
inline constexpr const char* kCashierNameTakenText = "اس نام کا کیشیئر پہلے سے موجود ہے۔";
inline constexpr const char* kPinFormText = "پن 4 سے 8 ہندسوں کا ہوتا ہے۔";
inline constexpr const char* kPinWrongText = "پن درست نہیں۔";
inline constexpr const char* kPinWaitText = "بہت زیادہ غلط پن۔ %1 سیکنڈ بعد دوبارہ کوشش کریں۔";

}  // namespace quendrix
