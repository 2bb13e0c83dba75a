/*
 * Pins how loosely typed record fields become numbers, texts, keys and flags, and how numbers
 * become text or JSON again. The tests call plain functions on values built in memory, so they
 * need no store and no file. Most run a table of inputs with the expected result beside each, and
 * print the input or its label when a row fails. The number table goes through both jsonNumber on
 * the bare value and jsonNumberOr on a record holding it, so the two must agree on what is a
 * number. The last test feeds written numbers back to the reader.
 */
#include "core/store/record_fields.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "core/store/json_number.h"

namespace quendrix {
namespace {

struct NumberCase {
    const char* what;
    Json value;
    // Empty means the value must be refused, which is not the same as 0: blank text expects 0,
    // while null expects no number at all.
    std::optional<double> number;
};

// Every stored amount and quantity is read here. The rows below the first group are the
// edges where the till's screens once read the same value differently.
TEST(RecordFields, NumbersFromJsonAndDecimalText) {
    // JSON text has no way to write infinity, so this value can only be built in memory.
    const double inf = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        {"number", Json(120.5), 120.5},
        {"negative integer", Json(-3), -3},
        {"decimal text", Json("250.50"), 250.5},
        {"trailing zeros", Json("120.00"), 120},
        {"plus sign", Json("+4"), 4},
        {"minus sign", Json("-1.5"), -1.5},
        {"no whole part", Json(".5"), 0.5},
        {"no fraction", Json("2."), 2},
        {"exponent", Json("1e3"), 1000},
        {"empty text counts as 0", Json(""), 0},
        {"blank text counts as 0", Json(" \t"), 0},
        {"null", Json(), std::nullopt},
        {"flag", Json(true), std::nullopt},
        {"array", Json::array({5}), std::nullopt},
        {"object", Json::object(), std::nullopt},
        {"letters after digits", Json("12abc"), std::nullopt},
        {"word", Json("x"), std::nullopt},
        // Overflow and underflow are no amount: not infinity, not 0.
        {"overflow", Json("1e1300"), std::nullopt},
        {"negative overflow", Json("-1e1300"), std::nullopt},
        {"underflow", Json("1e-400"), std::nullopt},
        {"a large but finite number", Json("1e300"), 1e300},
        {"an infinite JSON number", Json(inf), std::nullopt},
        {"inf", Json("inf"), std::nullopt},
        {"infinity", Json("-infinity"), std::nullopt},
        {"nan", Json("nan"), std::nullopt},
        {"hex", Json("0x10"), std::nullopt},
        {"two signs", Json("+-4"), std::nullopt},
        {"sign alone", Json("-"), std::nullopt},
        {"point alone", Json("."), std::nullopt},
        {"exponent without digits", Json("1e"), std::nullopt},
        {"exponent alone", Json("e5"), std::nullopt},
        {"grouping comma", Json("1,250"), std::nullopt},
        {"blank inside", Json("1 250"), std::nullopt},
        {"Urdu digits (stored numbers are ASCII)", Json("۱۲"), std::nullopt},
        // White space around a number: ASCII blanks and the Unicode ones alike.
        {"ASCII blanks", Json(" \t12\r\n"), 12},
        {"vertical tab and form feed", Json("\v12\f"), 12},
        {"no-break space", Json("\u00a012\u00a0"), 12},
        {"ideographic space", Json("\u300012"), 12},
        {"no-break space alone counts as 0", Json("\u00a0"), 0},
        {"zero-width space is no space", Json("\u200b12"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonNumber(c.value), c.number) << c.what;
        const Json record = {{"amount", c.value}};
        // No row expects -7, so a fallback cannot be mistaken for a number that was read: "12abc"
        // must give -7, blank text 0.
        EXPECT_EQ(jsonNumberOr(record, "amount", -7), c.number.value_or(-7)) << c.what;
    }
    EXPECT_EQ(jsonNumberOr(Json::object(), "amount", 3), 3);
    // A value that is no object has no fields, so the fallback applies, here the default of 0.
    EXPECT_EQ(jsonNumberOr(Json("not a record"), "amount"), 0);
}

TEST(RecordFields, TextsAndIds) {
    const Json record = {{"name", "Ali"}, {"count", 4}, {"none", nullptr}};
    EXPECT_EQ(jsonText(record, "name"), "Ali");
    // A number is not turned into text here, whereas keyText below turns the id 42 into "42".
    EXPECT_EQ(jsonText(record, "count"), "");
    EXPECT_EQ(jsonText(record, "missing"), "");
    EXPECT_EQ(jsonText(Json::array({"Ali"}), "name"), "");
    // An absent key and a value that is no object both read as null, so callers can chain on
    // without checking first.
    EXPECT_TRUE(field(record, "missing").is_null());
    EXPECT_TRUE(field(Json(5), "name").is_null());
    EXPECT_EQ(field(record, "count"), 4);

    const struct {
        Json id;
        std::string text;
    } ids[] = {
        {Json("c-1"), "c-1"},   {Json(42), "42"},     {Json(), ""},   {Json(true), ""},
        {Json::array({1}), ""}, {Json::object(), ""}, {Json(""), ""}, {Json(4.5), "4.5"},
    };
    // Texts and numbers can be keys. Null, flags, arrays and objects give the empty text, the same
    // as an empty id.
    for (const auto& c : ids) EXPECT_EQ(keyText(c.id), c.text) << c.id.dump();
}

TEST(RecordFields, FlagsAndMarks) {
    EXPECT_TRUE(isActive(Json::object()));
    EXPECT_TRUE(isActive(Json{{"is_active", true}}));
    EXPECT_TRUE(isActive(Json{{"is_active", nullptr}}));
    // Only a literal false switches a record off; 0, null and an absent field leave it active.
    EXPECT_TRUE(isActive(Json{{"is_active", 0}}));
    EXPECT_FALSE(isActive(Json{{"is_active", false}}));

    // Null, false and empty text count as no mark. The number 0 does count as one, unlike in a
    // plain truth test.
    const struct {
        Json mark;
        bool set;
    } marks[] = {
        {Json(), false},    {Json(false), false},       {Json(""), false},
        {Json(true), true}, {Json("2024-05-01"), true}, {Json(0), true},
    };
    for (const auto& c : marks) {
        EXPECT_EQ(holdsValue(c.mark), c.set) << c.mark.dump();
        EXPECT_EQ(isDeleted(Json{{"deleted_at", c.mark}}), c.set) << c.mark.dump();
    }
    EXPECT_FALSE(isDeleted(Json::object()));
}

TEST(RecordFields, ShortestTextAndJsonNumbers) {
    EXPECT_EQ(shortestNumberText(3), "3");
    EXPECT_EQ(shortestNumberText(-0.0), "0");
    EXPECT_EQ(shortestNumberText(1.25), "1.25");
    // All 17 digits are needed here: 0.3 would read back as a different double.
    EXPECT_EQ(shortestNumberText(0.1 + 0.2), "0.30000000000000004");
    // Never an exponent, which a field would refuse: a lakh is 100000, not 1e+05.
    EXPECT_EQ(shortestNumberText(100000), "100000");
    EXPECT_EQ(shortestNumberText(1e21), "1000000000000000000000");
    EXPECT_EQ(shortestNumberText(0.0000001), "0.0000001");
    EXPECT_EQ(numberJson(2).dump(), "2");
    EXPECT_EQ(numberJson(-0.0).dump(), "0");
    EXPECT_EQ(numberJson(539.99).dump(), "539.99");
    // 1e20 is beyond the 64-bit integers, so it stays a floating-point number and dumps with an
    // exponent, while the whole number 2 dumps without a fraction.
    EXPECT_EQ(numberJson(1e20).dump(), "1e+20");
    // What the till writes, it reads back as the same number.
    for (const double v : {0.5, 1250.0, 0.30000000000000004, 1e20})
        EXPECT_EQ(jsonNumber(Json(shortestNumberText(v))), v) << v;
}

}  // namespace
}  // namespace quendrix
