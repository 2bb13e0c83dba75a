/*
 * Turns record values into doubles under one strict rule for text: trim, check the form, and only
 * then convert with from_chars. readNumber puts JSON numbers and blank text on top of that, and
 * numberField a fallback. Text beyond the range of a double still yields a value, so a caller that
 * needs a finite number has to check for it.
 */
#include "core/milk/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace quendrix {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// from_chars also takes "inf", "nan" and hex forms; only plain decimals pass here.
bool isPlainDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    // Digits before and after the point count together, so either side may be empty but "." alone
    // is refused.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
    }
    // Anything left over, such as the unit in "12kg", refuses the whole text.
    return i == s.size();
}

}  // namespace

std::optional<double> parseDecimalText(std::string_view text) {
    std::string_view s = trimmed(text);
    if (!isPlainDecimal(s)) return std::nullopt;
    // from_chars takes a leading minus but no plus.
    if (s.front() == '+') s.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, the way a reader of text does.
        bool negative = s.front() == '-';
        std::size_t e = s.find_first_of("eE");
        // "1e999" has no minus after the e and gives infinity; "-1e-999" has one and gives -0.0.
        bool hugeExponent =
            e != std::string_view::npos && s.substr(e + 1).find('-') == std::string_view::npos;
        if (hugeExponent || e == std::string_view::npos) return negative ? -HUGE_VAL : HUGE_VAL;
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<double> readNumber(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // Tested before parsing, because parseDecimalText refuses a blank text.
        if (trimmed(text).empty()) return 0.0;
        return parseDecimalText(text);
    }
    return std::nullopt;
}

double numberField(const Json& record, std::string_view field, double fallback) {
    if (!record.is_object()) return fallback;
    auto it = record.find(field);
    if (it == record.end()) return fallback;
    // A blank text has already become 0 here, so it does not bring in the fallback.
    return readNumber(*it).value_or(fallback);
}

}  // namespace quendrix
