#include "core/sales/text_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quendrix {
namespace {

TEST(FindTextTest, AnswersAsStringFindAtEveryPlaceAndLength) {
    struct Case {
        std::string haystack, needle;
        std::size_t from;
    };
    const std::string long40(40, 'a');
    const Case cases[] = {
        {"", "", 0},
        {"abc", "", 3},
        {"abc", "", 4},
        {"abc", "c", 2},
        {"abc", "abcd", 0},
        {"abc", "b", 5},
        {long40 + "b", "ab", 0},
        {long40 + "b", "ab", 40},
        {long40, "aa", 39},
        {"xy" + long40, "ya", 0},
        {"دودھ اور چائے", "چائے", 0},
        {"دودھ اور چائے", "ودھ", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findText(c.haystack, c.needle, c.from),
                  std::string_view(c.haystack).find(c.needle, c.from))
            << c.haystack << " / " << c.needle << " from " << c.from;
    }
}

// Matches across every offset of the blocks compared at once, near the end of the text,
// overlapping and repeated, over a small alphabet so that they are many.
TEST(FindTextTest, AgreesWithStringFindOnRandomTexts) {
    std::mt19937 rng(5);
    for (int round = 0; round < 3000; ++round) {
        std::string haystack(rng() % 200, ' ');
        for (char& c : haystack) c = "abc\xd8"[rng() % 4];
        std::string needle(1 + rng() % 6, ' ');
        for (char& c : needle) c = "abc\xd8"[rng() % 4];
        const std::size_t from = haystack.empty() ? 0 : rng() % (haystack.size() + 2);
        ASSERT_EQ(findText(haystack, needle, from), std::string_view(haystack).find(needle, from))
            << haystack << " / " << needle << " from " << from;
    }
}

}  // namespace
}  // namespace quendrix
