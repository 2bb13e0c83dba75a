#include "core/text/decimal_text.h"

#include <algorithm>
#include <cstddef>

namespace quendrix {

namespace {

struct Parts {
    std::string_view whole;
    std::string_view fraction;
};

Parts split(std::string_view plain) {
    const std::size_t point = plain.find('.');
    if (point == std::string_view::npos) return {plain, {}};
    return {plain.substr(0, point), plain.substr(point + 1)};
}

// Adds 1 at the last digit of `digits` (most significant first), growing it when needed.
void addOneAtEnd(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string decimalSum(const std::vector<std::string_view>& plainTexts, int places) {
    std::size_t wholeWidth = 1, fractionWidth = 0;
    for (std::string_view text : plainTexts) {
        const Parts p = split(text);
        wholeWidth = std::max(wholeWidth, p.whole.size());
        fractionWidth = std::max(fractionWidth, p.fraction.size());
    }
    // Room for every carry: a sum of n numbers has at most as many more whole digits as n.
    wholeWidth += std::to_string(plainTexts.size()).size();
    // Every number aligned at the point, as one run of digits, summed column by column.
    const std::size_t width = wholeWidth + fractionWidth;
    std::string sum(width, '0');
    for (std::string_view text : plainTexts) {
        const Parts p = split(text);
        std::string digits(wholeWidth - p.whole.size(), '0');
        digits.append(p.whole);
        digits.append(p.fraction);
        digits.append(fractionWidth - p.fraction.size(), '0');
        int carry = 0;
        for (std::size_t i = width; i-- > 0;) {
            const int d = (sum[i] - '0') + (digits[i] - '0') + carry;
            sum[i] = static_cast<char>('0' + d % 10);
            carry = d / 10;
        }
    }

    const std::size_t kept = std::min<std::size_t>(fractionWidth, std::max(places, 0));
    const bool roundUp = kept < fractionWidth && sum[wholeWidth + kept] >= '5';
    sum.resize(wholeWidth + kept);
    if (roundUp) {
        const std::size_t before = sum.size();
        addOneAtEnd(sum);
        wholeWidth += sum.size() - before;
    }

    std::string whole = sum.substr(0, wholeWidth);
    std::string fraction = sum.substr(wholeWidth);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? whole : whole + "." + fraction;
}

}  // namespace quendrix
