/*
 * Checks the JSON made from a double by its dumped text, which shows the kind as well as the
 * value: an integer 2 dumps as 2, a double as 2.0.
 */
#include "core/store/json_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quendrix {
namespace {

TEST(NumberJson, WholeNumbersBecomeIntegersWithinTheExactRange) {
    const std::pair<double, const char*> cases[] = {
        {2.0, "2"},
        {-3.0, "-3"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {9007199254740991.0, "9007199254740991"},       // 2^53 - 1: still exact
        {9007199254740992.0, "9.007199254740992e+15"},  // beyond: kept a double
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(numberJson(value).dump(), text) << value;
    EXPECT_TRUE(numberJson(2.0).is_number_integer());
}

}  // namespace
}  // namespace quendrix
