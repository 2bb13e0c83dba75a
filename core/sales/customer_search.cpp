/*
 * Filters a customer list by typed text in one linear pass and returns positions, so the list
 * stays with the caller. The typed text is trimmed, lower-cased and reduced to its digits once
 * before the loop; each customer is tried by name first and by phone only when the name did not
 * match.
 */
#include "core/sales/customer_search.h"

#include <optional>
#include <string>

#include "core/platform/script_digits.h"
#include "core/platform/trim_text.h"
#include "core/sales/lower_text.h"
#include "core/store/record_fields.h"

namespace quendrix {

namespace {

// The digits of a phone-like text as 0 to 9; nullopt when the text holds anything but
// digits and the marks people put between them, or no digit at all.
std::optional<std::string> phoneDigits(std::string_view text) {
    std::string digits;
    // The loop header has no step: a digit may take several bytes, so the index moves by its
    // length, and by one for a separator.
    for (std::size_t i = 0; i < text.size();) {
        if (const auto d = digitAt(text.substr(i))) {
            digits.push_back(d->ascii);
            i += d->length;
            continue;
        }
        const char c = text[i++];
        if (c != ' ' && c != '-' && c != '+' && c != '(' && c != ')' && c != '.')
            return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    return digits;
}

}  // namespace

std::vector<std::size_t> matchCustomers(const std::vector<CustomerEntry>& customers,
                                        std::string_view typed) {
    const std::string_view text = trimText(typed);
    std::vector<std::size_t> found;
    const std::string lower = lowerText(text);
    const std::optional<std::string> digits = phoneDigits(text);
    for (std::size_t i = 0; i < customers.size(); ++i) {
        const CustomerEntry& c = customers[i];
        bool match = text.empty() || lowerText(c.name).find(lower) != std::string::npos;
        if (!match && c.phone) {
            const auto phone = phoneDigits(*c.phone);
            // Typed text with letters has no digit form and is compared with the phone only as
            // written.
            match = c.phone->find(text) != std::string::npos ||
                    (digits && phone && phone->find(*digits) != std::string::npos);
        }
        if (match) found.push_back(i);
    }
    return found;
}

}  // namespace quendrix
