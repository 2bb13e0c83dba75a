/*
 * Turns loosely typed JSON values into numbers and text without throwing on a wrong type: the
 * readers answer with nullopt, a fallback or empty text. Numbers in text form go through
 * parseDecimal, and shortestNumberText writes a finite double in a form that parseDecimal reads
 * back.
 */
#include "core/sales/field_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quendrix {

std::optional<double> parseDecimal(std::string_view text) {
    text = trimText(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would pass as -5 once the plus is gone.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    // from_chars also reads "inf", "nan" and hex-free forms only; refuse the words.
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return std::nullopt;
    }
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12-3" yields 12 with ptr short of
    // the end and is refused.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> jsonNumber(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        // Checked first because parseDecimal refuses blank text.
        if (trimText(s).empty()) return 0.0;
        return parseDecimal(s);
    }
    return std::nullopt;
}

double jsonNumberOr(const Json& record, std::string_view field, double fallback) {
    if (!record.is_object()) return fallback;
    const auto it = record.find(field);
    if (it == record.end()) return fallback;
    // The fallback also covers a null or unreadable value, but blank text gives 0.
    return jsonNumber(*it).value_or(fallback);
}

std::string jsonText(const Json& record, std::string_view field) {
    if (!record.is_object()) return {};
    const auto it = record.find(field);
    if (it == record.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

std::string keyText(const Json& key) {
    if (key.is_string()) return key.get<std::string>();
    if (key.is_null()) return {};
    // A number key 7 becomes "7", the same text as the string key "7".
    return key.dump();
}

std::string shortestNumberText(double value) {
    if (value == 0) return "0";  // also -0
    // Fixed notation: the shortest text alone would write 100000 as "1e+05", which no
    // person types and the field reader refuses. The largest double takes 309 digits.
    std::array<char, 400> buf{};
    const auto [ptr, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf.data(), ptr);
}

}  // namespace quendrix
