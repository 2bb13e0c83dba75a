/*
 * Runs values through the writer and compares the text, parsed again, with the original, so the
 * writer is judged by what a reader gets back. Non-finite doubles and text that is not UTF-8 are
 * tested apart, as the parser cannot supply them.
 */
#include "core/store/json_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quendrix::store {
namespace {

std::string write(const Json& v) {
    std::string out;
    appendJson(v, out);
    return out;
}

TEST(JsonWriter, ReadsBackAsTheSameValueWithTheSameTypesAndOrder) {
    const Json values = Json::parse(R"([
        {"z":1,"a":2,"m":{"y":[],"b":{}}},
        "quote \" backslash \\ slash / tab \t nl \n cr \r bs \b ff \f",
        "\u0001\u001f\u007f",
        "اردو چائے ✓ 😀 \uffff",
        0, -0, 1, -1, 9223372036854775807, -9223372036854775808, 18446744073709551615,
        0.0, -0.0, 2.0, 0.1, 1e21, 1e-7, 5e-324, 1.7976931348623157e308, 120.5, -3.25e10,
        true, false, null, [1, "a", [null]]
    ])");
    for (const Json& v : values) {
        const std::string text = write(v);
        const Json back = Json::parse(text);
        // The dump catches what equality lets through: -0.0 equals 0.0, and 2 equals 2.0, but
        // their texts differ.
        EXPECT_EQ(back.dump(), v.dump()) << text;
        // Signed and unsigned integers are one kind for JSON; whole and fractional are not.
        EXPECT_EQ(back.is_number_float(), v.is_number_float()) << text;
        EXPECT_EQ(back.is_number_integer(), v.is_number_integer()) << text;
        EXPECT_EQ(back, v) << text;
    }
    // Here the text itself must match, with z still ahead of a and the empty array and object
    // kept.
    EXPECT_EQ(write(values[0]), values[0].dump());
}

TEST(JsonWriter, NonFiniteDoublesBecomeNull) {
    EXPECT_EQ(write(Json(std::numeric_limits<double>::infinity())), "null");
    EXPECT_EQ(write(Json(std::nan(""))), "null");
}

TEST(JsonWriter, RefusesTextThatIsNotUtf8) {
    // Overlong, surrogate, above U+10FFFF, cut short, stray continuation byte.
    const std::vector<std::string> cases = {
        "\xff", "\xc0\xaf",  "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
        "\xc3", "a\xe2\x82", "\x80"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string& bad = cases[i];
        EXPECT_THROW(write(Json(bad)), StoreError) << "case " << i;
        // A field name goes through the same check as a value, so bad bytes cannot slip in as a
        // key.
        Json asKey = Json::object();
        asKey[bad] = 1;
        EXPECT_THROW(write(asKey), StoreError);
    }
}

}  // namespace
}  // namespace quendrix::store
