#include "core/sales/field_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quendrix {
namespace {

TEST(FieldValues, FieldNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\xC2\xA0", std::nullopt},
        {"12", 12},
        {" 1.5 ", 1.5},
        {".5", 0.5},
        {"2.", 2},
        {"1e3", 1000},
        {"+4", 4},
        {"-3", -3},
        {"abc", 0},
        {"1,5", 0},
        {"inf", 0},
        {"nan", 0},
        {"1e999", 0},
        {"12abc", 0},
        {"+-1", 0},
        {"\xE2\x80\x83"
         "7\xE3\x80\x80",
         7},
    };
    for (const Case& c : cases) EXPECT_EQ(fieldNumber(c.text), c.value) << c.text;
}

TEST(FieldValues, JsonNumbers) {
    EXPECT_EQ(jsonNumber(Json(120.5)), 120.5);
    EXPECT_EQ(jsonNumber(Json("120.00")), 120);
    EXPECT_EQ(jsonNumber(Json("")), 0);
    EXPECT_EQ(jsonNumber(Json("x")), std::nullopt);
    EXPECT_EQ(jsonNumber(Json(nullptr)), std::nullopt);
    EXPECT_EQ(jsonNumber(Json(true)), std::nullopt);
    EXPECT_EQ(jsonNumberOr(Json{{"rate", "16"}}, "rate", 0), 16);
    EXPECT_EQ(jsonNumberOr(Json{{"rate", "x"}}, "rate", 0), 0);
    EXPECT_EQ(jsonNumberOr(Json::object(), "rate", 3), 3);
}

TEST(FieldValues, ShortestTextAndJsonNumbers) {
    EXPECT_EQ(shortestNumberText(3), "3");
    EXPECT_EQ(shortestNumberText(-0.0), "0");
    EXPECT_EQ(shortestNumberText(1.25), "1.25");
    EXPECT_EQ(shortestNumberText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(numberJson(2).dump(), "2");
    EXPECT_EQ(numberJson(-0.0).dump(), "0");
    EXPECT_EQ(numberJson(539.99).dump(), "539.99");
    EXPECT_EQ(numberJson(1e20).dump(), "1e+20");
}

}  // namespace
}  // namespace quendrix
