/*
 * Reads a typed amount or code character by character and either returns it in plain ASCII or
 * refuses the whole text. nextToken() turns each character into a digit or a mark;
 * readTypedNumber() sorts the digits into groups and a fraction, checks the grouping, trims zeros
 * and converts, while readTypedDigits() takes digits alone and keeps them all.
 */
#include "core/text/typed_number.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "core/platform/script_digits.h"
#include "core/platform/trim_text.h"

namespace quendrix {

namespace {

enum class Kind { Digit, Point, Comma, ArabicComma };

struct Token {
    Kind kind;
    char digit = 0;  // '0'..'9' for a digit of any script
};

// The next character of `s` as a token (its length in `length`), or nullopt for a
// character that has no place in a number.
std::optional<Token> nextToken(std::string_view s, std::size_t& length) {
    if (const auto d = digitAt(s)) {
        length = d->length;
        return Token{Kind::Digit, d->ascii};
    }
    // Needs a non-empty s. The lengths set from here on stay within s, so the caller may remove
    // that many bytes even when the character is refused.
    const auto c = static_cast<unsigned char>(s[0]);
    length = 1;
    if (c == '.') return Token{Kind::Point};
    if (c == ',') return Token{Kind::Comma};
    if (s.size() < 2) return std::nullopt;
    const auto c1 = static_cast<unsigned char>(s[1]);
    length = 2;
    // U+066B (Arabic decimal separator), U+066C (Arabic thousands separator).
    if (c == 0xD9 && c1 == 0xAB) return Token{Kind::Point};
    if (c == 0xD9 && c1 == 0xAC) return Token{Kind::ArabicComma};
    return std::nullopt;
}

// Whether the groups of a whole part written with grouping marks stand where Western
// (1,250,000) or South Asian (12,50,000) writing puts them.
bool groupsInPlace(const std::vector<std::string>& groups) {
    if (groups.size() < 2 || groups.back().size() != 3) return false;
    const std::size_t first = groups.front().size();
    bool western = first >= 1 && first <= 3;
    bool southAsian = first >= 1 && first <= 2;
    // The loop covers just the middle groups: in 12,50,000 that is 50, which rules out Western and
    // leaves South Asian. 1,250 has no middle group and passes as both.
    for (std::size_t i = 1; i + 1 < groups.size(); ++i) {
        western = western && groups[i].size() == 3;
        southAsian = southAsian && groups[i].size() == 2;
    }
    return western || southAsian;
}

}  // namespace

std::optional<TypedNumber> readTypedNumber(std::string_view text, CommaRule comma) {
    text = trimText(text);
    if (text.empty()) return TypedNumber{"0", 0, true};

    std::vector<std::string> groups(1);  // digit runs of the whole part
    std::string fraction;
    bool point = false;
    std::optional<Kind> groupMark;
    while (!text.empty()) {
        std::size_t length = 0;
        std::optional<Token> token = nextToken(text, length);
        text.remove_prefix(length);
        if (!token) return std::nullopt;
        Kind kind = token->kind;
        // Once the comma counts as a point, the check for a second point covers it too, so 1,5,2
        // is refused like 1.5.2.
        if (comma == CommaRule::DecimalPoint && kind == Kind::Comma) kind = Kind::Point;
        if (comma == CommaRule::DecimalPoint && kind == Kind::ArabicComma) return std::nullopt;
        switch (kind) {
            case Kind::Digit:
                (point ? fraction : groups.back()).push_back(token->digit);
                break;
            case Kind::Point:
                if (point) return std::nullopt;
                point = true;
                break;
            case Kind::Comma:
            case Kind::ArabicComma:
                if (point || (groupMark && *groupMark != kind)) return std::nullopt;
                groupMark = kind;
                // Each mark opens a new, empty group. Two marks in a row leave one empty, so
                // 1,,250 fails the size checks in groupsInPlace().
                groups.emplace_back();
                break;
        }
    }
    if (groupMark && !groupsInPlace(groups)) return std::nullopt;

    std::string whole;
    for (const std::string& g : groups) whole += g;
    if (whole.empty() && fraction.empty()) return std::nullopt;  // "." alone

    const std::size_t firstDigit = whole.find_first_not_of('0');
    // An empty or all-zero whole part becomes a single 0: .5 gives 0.5, and 007 gives 7.
    whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
    // 500 becomes 5. For an empty or all-zero fraction find_last_not_of() gives npos, and npos + 1
    // wraps to 0, so everything is erased and no point is written.
    fraction.erase(fraction.find_last_not_of('0') + 1);

    TypedNumber number;
    number.plain = fraction.empty() ? whole : whole + "." + fraction;
    const char* end = number.plain.data() + number.plain.size();
    const auto [ptr, ec] = std::from_chars(number.plain.data(), end, number.value);
    if (ec != std::errc() || ptr != end || !std::isfinite(number.value)) return std::nullopt;
    return number;
}

std::optional<std::string> readTypedDigits(std::string_view text) {
    text = trimText(text);
    std::string digits;
    while (!text.empty()) {
        std::size_t length = 0;
        const std::optional<Token> token = nextToken(text, length);
        if (!token || token->kind != Kind::Digit) return std::nullopt;
        digits.push_back(token->digit);
        text.remove_prefix(length);
    }
    // Blank input is refused here, unlike in readTypedNumber(), where it counts as 0.
    if (digits.empty()) return std::nullopt;
    return digits;
}

}  // namespace quendrix
