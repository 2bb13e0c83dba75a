/*
 * Pins decimalSum with one table of rows: decimal strings go in, and the sum must come back as
 * plain digits without trailing zeros or an exponent, rounded half up.
 */
#include "core/text/decimal_text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace quendrix {
namespace {

TEST(DecimalText, SumsWithoutBinaryNoiseAndRoundsToThePlacesAsked) {
    struct Case {
        std::vector<std::string_view> texts;
        int places;
        const char* sum;
    };
    // The sum 9.9995 carries at three places to 10.000, written "10". The largest int as places
    // must not add zeros or overflow.
    const Case cases[] = {
        {{"1.1", "2.2"}, 3, "3.3"},  // 3.3000000000000003 in doubles
        {{"0.1", "0.2"}, 3, "0.3"},
        {{}, 3, "0"},
        {{"0", ""}, 3, "0"},
        {{"1250", "0.5", "7"}, 3, "1257.5"},
        {{"0.0004"}, 3, "0"},
        {{"0.0005"}, 3, "0.001"},
        {{"1.2345", "1"}, 3, "2.235"},  // half up
        {{"9.9995"}, 3, "10"},
        {{"999", "1"}, 3, "1000"},
        {{"99999999999999999999", "1"}, 3, "100000000000000000000"},
        {{"5", "5", "5", "5", "5", "5", "5", "5", "5", "5", "5", "5"}, 3, "60"},
        {{"2.125", "1"}, 0, "3"},
        {{"2.5", "1"}, 2147483647, "3.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(decimalSum(c.texts, c.places), c.sum) << c.sum;
}

}  // namespace
}  // namespace quendrix
