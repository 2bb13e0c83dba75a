#include "core/sales/document_number.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/store/error_log.h"
#include "core/store/record_fields.h"
#include "core/sync/device_link.h"

namespace quendrix {

namespace {

// The largest counter taken as it is: every whole number up to it is exact in a double,
// as the server and other readers of the JSON see it.
constexpr std::int64_t kMaxCounter = 9'007'199'254'740'991;  // 2^53 - 1

// The stored counter when it is a whole number from 0 to kMaxCounter; nullopt for
// anything else (text, a fraction, a negative or too large number, null, ...).
std::optional<std::int64_t> validCounter(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(kMaxCounter)) return static_cast<std::int64_t>(n);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= 0 && n <= kMaxCounter) return n;
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double n = value.get<double>();
        if (std::isfinite(n) && n >= 0 && n <= static_cast<double>(kMaxCounter) &&
            n == std::floor(n))
            return static_cast<std::int64_t>(n);
    }
    return std::nullopt;
}

// The counter part of `number` when it starts with `head` and goes on with digits alone.
std::optional<std::int64_t> counterOf(const Json& number, const std::string& head) {
    if (!number.is_string()) return std::nullopt;
    const auto& text = number.get_ref<const std::string&>();
    if (text.size() <= head.size() || text.compare(0, head.size(), head) != 0) return std::nullopt;
    std::int64_t n = 0;
    for (std::size_t i = head.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9' || n > (kMaxCounter - (c - '0')) / 10) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The highest counter among the numbers starting with `head` that the device holds: the
// sales' own numbers, and their payments' numbers.
std::int64_t highestStoredCounter(LocalStore& store, const std::string& head) {
    std::int64_t highest = 0;
    const auto consider = [&](const Json& record) {
        if (!record.is_object()) return;
        const auto it = record.find("number");
        if (it == record.end()) return;
        if (const auto n = counterOf(*it, head); n && *n > highest) highest = *n;
    };
    for (const Json& sale : store.all("sale")) {
        consider(sale);
        if (const auto payments = sale.find("payments");
            payments != sale.end() && payments->is_array())
            for (const Json& payment : *payments) consider(payment);
    }
    return highest;
}

// The counter zero-filled to six digits after `head`; more digits from 1000000 on.
std::string documentNumber(const std::string& head, std::int64_t counter) {
    std::string digits = std::to_string(counter);
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    return head + digits;
}

}  // namespace

std::string devicePrefix(LocalStore& store) { return storedDevicePrefix(store); }

std::string nextDocumentNumber(LocalStore& store, std::string_view prefix) {
    return nextDocumentNumber(store, prefix, devicePrefix(store));
}

std::string nextDocumentNumber(LocalStore& store, std::string_view prefix,
                               const std::string& device) {
    const std::string head = std::string(prefix) + "-" + device + "-";
    const std::string key = "counter:" + std::string(prefix);
    const Json stored = getSetting(store, key, Json(0)).value_or(Json(0));
    std::int64_t last = 0;
    if (const auto counter = validCounter(stored)) {
        last = *counter;
    } else {
        // A counter that is no whole number would give a malformed or repeated number
        // ("INV-D00-0000-4"): go on after the highest number this device already holds.
        last = highestStoredCounter(store, head);
        logError(
            store,
            key + " held " + stored.dump() + ", not a whole number of 0 or more; the next number " +
                (last > 0 ? "follows " + documentNumber(head, last) + ", the highest on the device"
                          : "is the first, as the device holds no " + head + " number"));
    }
    // Past the last exact number there is none left to give that could not repeat.
    if (last >= kMaxCounter) throw StoreError("document numbers of " + head + " are used up");
    const std::int64_t next = last + 1;
    putSetting(store, key, next);
    return documentNumber(head, next);
}

bool isOwnSaleNumber(std::string_view number, std::string_view devicePrefix) {
    for (const std::string_view kind : {std::string_view("INV-"), std::string_view("RET-")}) {
        if (number.size() > kind.size() + devicePrefix.size() + 1 &&
            number.substr(0, kind.size()) == kind &&
            number.substr(kind.size(), devicePrefix.size()) == devicePrefix &&
            number[kind.size() + devicePrefix.size()] == '-')
            return true;
    }
    return false;
}

}  // namespace quendrix
