/*
 * Turns loosely typed JSON fields into text, numbers and flags without throwing on a missing or
 * mistyped field. The readers that take a record go through field, so each has only to decide what
 * null means to it. Number text must pass a plain decimal grammar before it is converted.
 */
#include "core/store/record_fields.h"

#include <charconv>
#include <cmath>

#include "core/platform/trim_text.h"

namespace quendrix {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// from_chars also takes "inf", "nan" and hex forms; only plain decimals pass here.
bool isPlainDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts the digits on both sides of the point together, so ".5" and "2." pass while "-" and
    // "." fail.
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

const Json& field(const Json& record, std::string_view name) {
    // Lives as long as the program, so the reference returned on a miss stays valid; on a hit it
    // points into the record and must not outlive it.
    static const Json kNull;
    if (!record.is_object()) return kNull;
    const auto it = record.find(name);
    return it == record.end() ? kNull : *it;
}

std::string jsonText(const Json& record, std::string_view name) {
    const Json& value = field(record, name);
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string keyText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    return {};
}

std::optional<double> parseDecimal(std::string_view text) {
    text = trimText(text);
    if (!isPlainDecimal(text)) return std::nullopt;
    // from_chars takes a leading minus but no plus. The check above has ruled out empty text, so
    // front() has a character to read.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Out of range either way (overflow or underflow) is no amount.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> jsonNumber(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // Must come before parseDecimal, which refuses blank text: through jsonNumberOr a field of
        // " " gives 0, not the fallback.
        if (trimText(text).empty()) return 0.0;
        return parseDecimal(text);
    }
    return std::nullopt;
}

double jsonNumberOr(const Json& record, std::string_view name, double fallback) {
    return jsonNumber(field(record, name)).value_or(fallback);
}

bool isActive(const Json& record) {
    const Json& value = field(record, "is_active");
    return !(value.is_boolean() && !value.get<bool>());
}

bool holdsValue(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) return !value.get_ref<const std::string&>().empty();
    // Numbers, arrays and objects land here, so 0 counts as a value.
    return true;
}

bool isDeleted(const Json& record) { return holdsValue(field(record, "deleted_at")); }

}  // namespace quendrix
