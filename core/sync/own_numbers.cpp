/*
 * Reads document numbers out of a record and moves the stored counters up to those that carry this
 * device's prefix. A record's own number and those of its payments go through one strict parser,
 * and what it accepts goes on to a step that can raise a counter but not lower it. Replaying a
 * record is therefore harmless, and the order of records does not matter.
 */
#include "core/sync/own_numbers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quendrix {
namespace {

constexpr std::array<std::string_view, 3> kPrefixes = {"INV", "RET", "PAY"};
constexpr std::size_t kMaxDigits = 18;  // stays within a 64-bit counter

struct OwnNumber {
    std::string_view prefix;
    std::int64_t counter = 0;
};

std::optional<OwnNumber> ownNumber(const Json& value, std::string_view devicePrefix) {
    if (!value.is_string()) return std::nullopt;
    const std::string_view text = value.get_ref<const std::string&>();
    for (std::string_view prefix : kPrefixes) {
        // Index of the first digit: with device prefix "A1", "INV-A1-42" gives 3 + 1 + 2 + 1 = 7.
        const std::size_t head = prefix.size() + 1 + devicePrefix.size() + 1;
        // Must come before the indexing below: it keeps `head - 1` inside the text and leaves 1 to
        // 18 digits.
        if (text.size() <= head || text.size() > head + kMaxDigits) continue;
        if (text.substr(0, prefix.size()) != prefix || text[prefix.size()] != '-' ||
            text.substr(prefix.size() + 1, devicePrefix.size()) != devicePrefix ||
            text[head - 1] != '-') {
            continue;
        }
        std::int64_t counter = 0;
        for (char c : text.substr(head)) {
            // No other prefix could match this text any more, so the search ends here.
            if (c < '0' || c > '9') return std::nullopt;
            counter = counter * 10 + (c - '0');
        }
        return OwnNumber{prefix, counter};
    }
    return std::nullopt;
}

}  // namespace

void raiseCounter(LocalStore& store, std::string_view prefix, std::int64_t counter) {
    const std::string key = "counter:" + std::string(prefix);
    std::optional<Json> stored;
    try {
        stored = getSetting(store, key);
    } catch (const DamagedRecordError&) {
        return;  // reported at start; the numbering says so itself
    }
    // An absent counter passes this check and is created below; a negative or non-integer one
    // stays untouched.
    if (stored && !(stored->is_number_integer() && stored->get<std::int64_t>() >= 0)) return;
    if (stored && stored->get<std::int64_t>() >= counter) return;
    putSetting(store, key, counter);
}

void raiseCountersPast(LocalStore& store, const Json& record, std::string_view devicePrefix) {
    if (!record.is_object()) return;
    if (auto number = record.find("number"); number != record.end()) {
        if (auto own = ownNumber(*number, devicePrefix))
            raiseCounter(store, own->prefix, own->counter);
    }
    const auto payments = record.find("payments");
    if (payments == record.end() || !payments->is_array()) return;
    for (const Json& payment : *payments) {
        if (!payment.is_object()) continue;
        if (auto number = payment.find("number"); number != payment.end()) {
            if (auto own = ownNumber(*number, devicePrefix)) {
                raiseCounter(store, own->prefix, own->counter);
            }
        }
    }
}

}  // namespace quendrix
