/*
 * Runs compareUtf16 over pairs of UTF-8 texts, in both argument orders, and checks that equal
 * texts give zero.
 */
#include "core/store/utf16_collation.h"

#include <gtest/gtest.h>

namespace quendrix::store {
namespace {

struct Pair {
    const char* lower;
    const char* higher;
};

class Utf16OrderTest : public ::testing::TestWithParam<Pair> {};

TEST_P(Utf16OrderTest, SortsByUtf16CodeUnits) {
    EXPECT_LT(compareUtf16(GetParam().lower, GetParam().higher), 0);
    EXPECT_GT(compareUtf16(GetParam().higher, GetParam().lower), 0);
}

// Byte order would get some of these wrong: U+10000 starts with byte F0, above the EE of U+E000,
// but its first UTF-16 unit is D800, below E000. The last pair shares the high surrogate D83D and
// is decided by the low one, DE00 against DE01.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16OrderTest,
    ::testing::Values(Pair{"", "a"}, Pair{"Zed", "adam"}, Pair{"adam", "احمد"}, Pair{"ab", "abc"},
                      Pair{"a\xC3\xA9", "a\xE0\xA4\x85"},        // é < अ
                      Pair{"\xED\x9F\xBF", "\xF0\x90\x80\x80"},  // U+D7FF < U+10000
                      Pair{"\xF0\x90\x80\x80", "\xEE\x80\x80"},  // U+10000 < U+E000
                      Pair{"\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF"},  // U+10FFFF < U+FFFF
                      Pair{"x\xF0\x9F\x98\x80", "x\xEF\xBC\xA1"},
                      Pair{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"}));

TEST(Utf16Order, EqualTextsCompareEqual) {
    EXPECT_EQ(compareUtf16("", ""), 0);
    EXPECT_EQ(compareUtf16("چائے", "چائے"), 0);
}

}  // namespace
}  // namespace quendrix::store
