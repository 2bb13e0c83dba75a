/*
 * Pins how loosely typed JSON values are read as numbers and how numbers are written back as text
 * or JSON.
 */
#include "core/sales/field_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quendrix {
namespace {

TEST(FieldValues, JsonNumbers) {
    EXPECT_EQ(jsonNumber(Json(120.5)), 120.5);
    EXPECT_EQ(jsonNumber(Json("120.00")), 120);
    // Blank text counts as 0, while text that is no number gives nullopt, so the two stay apart.
    EXPECT_EQ(jsonNumber(Json("")), 0);
    EXPECT_EQ(jsonNumber(Json("x")), std::nullopt);
    EXPECT_EQ(jsonNumber(Json(nullptr)), std::nullopt);
    EXPECT_EQ(jsonNumber(Json(true)), std::nullopt);
    EXPECT_EQ(jsonNumberOr(Json{{"rate", "16"}}, "rate", 0), 16);
    // The fallback covers a field that does not read as well as a missing one.
    EXPECT_EQ(jsonNumberOr(Json{{"rate", "x"}}, "rate", 0), 0);
    EXPECT_EQ(jsonNumberOr(Json::object(), "rate", 3), 3);
}

TEST(FieldValues, ShortestTextAndJsonNumbers) {
    EXPECT_EQ(shortestNumberText(3), "3");
    EXPECT_EQ(shortestNumberText(-0.0), "0");
    EXPECT_EQ(shortestNumberText(1.25), "1.25");
    EXPECT_EQ(shortestNumberText(0.1 + 0.2), "0.30000000000000004");
    // Never an exponent, which a field would refuse: a lakh is 100000, not 1e+05.
    EXPECT_EQ(shortestNumberText(100000), "100000");
    EXPECT_EQ(shortestNumberText(1e21), "1000000000000000000000");
    EXPECT_EQ(shortestNumberText(0.0000001), "0.0000001");
    EXPECT_EQ(numberJson(2).dump(), "2");
    EXPECT_EQ(numberJson(-0.0).dump(), "0");
    EXPECT_EQ(numberJson(539.99).dump(), "539.99");
    // JSON allows an exponent, so numberJson may write one where shortestNumberText must not.
    EXPECT_EQ(numberJson(1e20).dump(), "1e+20");
}

}  // namespace
}  // namespace quendrix
