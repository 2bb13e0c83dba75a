/*
 * Turns the device's cashiers into JSON and back, edits them, and decides whether a typed PIN is
 * accepted. Edits work on a CashierBook the caller holds in memory and do not save it, so a
 * change, including a counted wrong try, outlasts a restart only once writeCashierBook has run.
 * setCashierPin and checkCashierPin share wrongTries and waitUntil: a wrong PIN raises the count
 * and may start a wait, while an accepted or newly set PIN clears both.
 */
#include "core/cashier/cashier_book.h"

#include <algorithm>
#include <stdexcept>

#include "core/platform/device_file.h"
#include "core/platform/trim_text.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/lower_text.h"
#include "core/store/device_file.h"
#include "core/store/record_id.h"
#include "core/text/typed_number.h"

namespace quendrix {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view kCashierBookFile = "cashiers.json";

constexpr std::int64_t kFirstWaitSeconds = 30;
constexpr std::int64_t kLongestWaitSeconds = 300;

// Required text: a missing field and one of another type throw alike, with the field's name in the
// message.
std::string textOf(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        throw std::invalid_argument(std::string("cashiers: ") + name);
    return it->get<std::string>();
}

// Optional number: only a missing field gives `fallback`. A field that is present but null, text
// or a fraction throws.
std::int64_t integerOf(const Json& object, const char* name, std::int64_t fallback) {
    const auto it = object.find(name);
    if (it == object.end()) return fallback;
    if (!it->is_number_integer()) throw std::invalid_argument(std::string("cashiers: ") + name);
    return it->get<std::int64_t>();
}

// Lookup for the callers that need an existing cashier: findCashier's nullptr becomes
// std::invalid_argument here.
Cashier& cashierOf(CashierBook& book, std::string_view id) {
    Cashier* cashier = findCashier(book, id);
    if (!cashier) throw std::invalid_argument("no cashier " + std::string(id));
    return *cashier;
}

// The wait after the wrong try numbered `wrongTries`: none for the free ones, then 30 s
// doubling with each further wrong try, at most 5 minutes.
std::int64_t waitAfter(int wrongTries) {
    if (wrongTries < kFreeTries) return 0;
    std::int64_t wait = kFirstWaitSeconds;
    // The third wrong try waits 30 s, the fourth 60, then 120 and 240; the seventh doubles to 480
    // and is cut to 300 below. Stopping once the limit is reached also keeps a very large count
    // from overflowing `wait`.
    for (int i = kFreeTries; i < wrongTries && wait < kLongestWaitSeconds; ++i) wait *= 2;
    return std::min(wait, kLongestWaitSeconds);
}

// Rounds up, so that the seconds shown never end before the wait does: 1001 ms left gives (1001 +
// 999) / 1000 = 2.
std::int64_t secondsUntil(std::int64_t untilMs, std::int64_t nowMs) {
    return std::max<std::int64_t>(1, (untilMs - nowMs + 999) / 1000);
}

}  // namespace

Json cashierBookJson(const CashierBook& book) {
    Json cashiers = Json::array();
    for (const Cashier& c : book.cashiers) {
        // A cashier without a PIN is written as null, which cashierBookFromJson reads back as no
        // PIN. The iterations go with each hash because pinMatches must repeat the count the hash
        // was made with, even after kPinIterations changes.
        Json pin = c.pin ? Json{{"kind", "pbkdf2-sha256"},
                                {"salt", c.pin->salt},
                                {"hash", c.pin->hash},
                                {"iterations", c.pin->iterations}}
                         : Json(nullptr);
        cashiers.push_back({{"id", c.id},
                            {"name", c.name},
                            {"pin", pin},
                            {"wrong_tries", c.wrongTries},
                            {"wait_until", c.waitUntil}});
    }
    return {{"version", 1}, {"idle_minutes", book.idleMinutes}, {"cashiers", cashiers}};
}

// Fills a local book and returns it only when every check has passed, so a bad entry anywhere in
// the list rejects the whole file.
CashierBook cashierBookFromJson(const Json& json) {
    if (!json.is_object() || json.value("version", Json()) != Json(1))
        throw std::invalid_argument("cashiers: not a file of this form");
    CashierBook book;
    // A missing idle_minutes keeps the book's default of 5, which is itself one of kIdleChoices
    // and passes the check below.
    book.idleMinutes = static_cast<int>(integerOf(json, "idle_minutes", book.idleMinutes));
    if (std::find(std::begin(kIdleChoices), std::end(kIdleChoices), book.idleMinutes) ==
        std::end(kIdleChoices))
        throw std::invalid_argument("cashiers: idle_minutes");
    const auto list = json.find("cashiers");
    if (list == json.end() || !list->is_array()) throw std::invalid_argument("cashiers: list");
    for (const Json& c : *list) {
        if (!c.is_object()) throw std::invalid_argument("cashiers: a cashier");
        Cashier cashier;
        cashier.id = textOf(c, "id");
        cashier.name = textOf(c, "name");
        const auto pin = c.find("pin");
        if (pin != c.end() && !pin->is_null()) {
            if (!pin->is_object() || pin->value("kind", "") != "pbkdf2-sha256")
                throw std::invalid_argument("cashiers: pin");
            // A PIN without iterations loads with 0, which pinMatches answers with false.
            cashier.pin = PinHash{textOf(*pin, "salt"), textOf(*pin, "hash"),
                                  static_cast<int>(integerOf(*pin, "iterations", 0))};
        }
        cashier.wrongTries = static_cast<int>(integerOf(c, "wrong_tries", 0));
        cashier.waitUntil = integerOf(c, "wait_until", 0);
        book.cashiers.push_back(std::move(cashier));
    }
    return book;
}

fs::path cashierBookPath(const LocalStore& store) {
    return deviceFilePath(store, kCashierBookFile);
}

CashierBook readCashierBook(const LocalStore& store) {
    CashierBook book;
    // `book` is assigned only after the whole file has parsed; when cashierBookFromJson throws, it
    // is still the empty book.
    readDeviceFile(store, kCashierBookFile,
                   [&](const Json& json) { book = cashierBookFromJson(json); });
    return book;
}

void writeCashierBook(const LocalStore& store, const CashierBook& book) {
    writeDeviceFile(store, kCashierBookFile, cashierBookJson(book));
}

// The pointer leads into the book's vector: adding or removing a cashier can leave it dangling.
Cashier* findCashier(CashierBook& book, std::string_view id) {
    for (Cashier& c : book.cashiers)
        if (c.id == id) return &c;
    return nullptr;
}

// Compares lower-cased names, so "Ali" and " ali " count as the same cashier. The returned
// reference points into the vector and holds only until the next add or remove.
const Cashier& addCashier(CashierBook& book, std::string_view name) {
    const std::string trimmed(trimText(name));
    if (trimmed.empty()) throw BusinessRuleError(kCashierNameNeededText);
    const std::string lower = lowerText(trimmed);
    for (const Cashier& c : book.cashiers)
        if (lowerText(c.name) == lower) throw BusinessRuleError(kCashierNameTakenText);
    Cashier cashier;
    cashier.id = newRecordId();
    cashier.name = trimmed;
    book.cashiers.push_back(std::move(cashier));
    return book.cashiers.back();
}

void removeCashier(CashierBook& book, std::string_view id) {
    std::erase_if(book.cashiers, [&](const Cashier& c) { return c.id == id; });
}

// A refused text throws before anything is assigned, so the cashier keeps the old PIN, count and
// wait.
void setCashierPin(CashierBook& book, std::string_view id, std::string_view typed) {
    Cashier& cashier = cashierOf(book, id);
    if (trimText(typed).empty()) {
        cashier.pin.reset();
    } else {
        // The length is checked on the digits readTypedDigits returns, not on the typed text, and
        // the same digits are hashed. checkCashierPin reads its input through the same function,
        // so both sides compare the same form.
        const std::optional<std::string> digits = readTypedDigits(typed);
        if (!digits || digits->size() < 4 || digits->size() > 8)
            throw BusinessRuleError(kPinFormText);
        cashier.pin = hashPin(*digits);
    }
    // Setting or removing a PIN also ends a running wait, which lets the owner help a cashier who
    // is locked out.
    cashier.wrongTries = 0;
    cashier.waitUntil = 0;
}

void setIdleMinutes(CashierBook& book, int minutes) {
    if (std::find(std::begin(kIdleChoices), std::end(kIdleChoices), minutes) ==
        std::end(kIdleChoices))
        throw std::invalid_argument("idle minutes " + std::to_string(minutes));
    book.idleMinutes = minutes;
}

PinCheck checkCashierPin(CashierBook& book, std::string_view id, std::string_view typed,
                         std::int64_t nowMs) {
    Cashier& cashier = cashierOf(book, id);
    if (!cashier.pin) return {PinCheck::Outcome::Accepted};
    // Checked before the PIN is read: during a wait even the right PIN is turned away, and the try
    // does not add to wrongTries or lengthen the wait.
    if (nowMs < cashier.waitUntil)
        return {PinCheck::Outcome::Waiting, secondsUntil(cashier.waitUntil, nowMs)};
    const std::optional<std::string> digits = readTypedDigits(typed);
    // Text that does not read as digits falls through and counts as a wrong try.
    if (digits && pinMatches(*cashier.pin, *digits)) {
        cashier.wrongTries = 0;
        cashier.waitUntil = 0;
        return {PinCheck::Outcome::Accepted};
    }
    // The count stays when a wait runs out, so the next wrong PIN starts a longer wait rather than
    // a new set of free tries.
    ++cashier.wrongTries;
    const std::int64_t wait = waitAfter(cashier.wrongTries);
    // waitUntil is in milliseconds and the wait in seconds: a fourth wrong try at 1,000,000 waits
    // 60 s, until 1,060,000.
    cashier.waitUntil = wait > 0 ? nowMs + wait * 1000 : 0;
    return {PinCheck::Outcome::Refused, wait};
}

bool anyPin(const CashierBook& book) {
    return std::any_of(book.cashiers.begin(), book.cashiers.end(),
                       [](const Cashier& c) { return c.pin.has_value(); });
}

// Without a PIN in the book the till does not lock, whatever the idle time. The limit itself
// counts as due: with 5 minutes, 300,000 ms locks.
bool idleLockDue(const CashierBook& book, std::int64_t idleMs) {
    return anyPin(book) && book.idleMinutes > 0 &&
           idleMs >= static_cast<std::int64_t>(book.idleMinutes) * 60'000;
}

}  // namespace quendrix
