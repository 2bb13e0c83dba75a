#include "core/sales/field_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quendrix {

namespace {

// Length of the white space character that starts `s`, or 0 when it starts with none.
std::size_t leadingSpace(std::string_view s) {
    if (s.empty()) return 0;
    const auto c = static_cast<unsigned char>(s[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (s.size() >= 2 && c == 0xC2 && static_cast<unsigned char>(s[1]) == 0xA0) return 2;
    if (s.size() < 3) return 0;
    const auto c1 = static_cast<unsigned char>(s[1]);
    const auto c2 = static_cast<unsigned char>(s[2]);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;  // U+1680
    if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
        return 3;                                         // U+2000-200A, 2028/9, 202F
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;  // U+3000
    if (c == 0xEF && c1 == 0xBB && c2 == 0xBF) return 3;  // U+FEFF
    return 0;
}

// Length of the white space character that ends `s`, or 0.
std::size_t trailingSpace(std::string_view s) {
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
        const auto tail = s.substr(s.size() - len);
        if (leadingSpace(tail) == len) return len;
    }
    return 0;
}

}  // namespace

std::string_view trimText(std::string_view text) {
    while (const auto n = leadingSpace(text)) text.remove_prefix(n);
    while (const auto n = trailingSpace(text)) text.remove_suffix(n);
    return text;
}

std::optional<double> parseDecimal(std::string_view text) {
    text = trimText(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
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
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> fieldNumber(std::string_view text) {
    if (trimText(text).empty()) return std::nullopt;
    return parseDecimal(text).value_or(0);
}

std::optional<double> jsonNumber(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (trimText(s).empty()) return 0.0;
        return parseDecimal(s);
    }
    return std::nullopt;
}

double jsonNumberOr(const Json& record, std::string_view field, double fallback) {
    if (!record.is_object()) return fallback;
    const auto it = record.find(field);
    if (it == record.end()) return fallback;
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
    return key.dump();
}

std::string shortestNumberText(double value) {
    if (value == 0) return "0";  // also -0
    std::array<char, 32> buf{};
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    if (ec != std::errc()) return "0";
    return std::string(buf.data(), ptr);
}

}  // namespace quendrix
