/*
 * Checks how version texts are parsed and how the parsed versions are ordered. parseSemVer gives
 * an empty optional for text outside the grammar, and compareSemVer takes two parsed values and
 * returns a signed result. The tests share no state. Build metadata takes part in the order here,
 * although the SemVer standard ignores it for precedence, so versions that differ in nothing else
 * are still unequal.
 */
#include "core/update/semver.h"

#include <gtest/gtest.h>

#include <vector>

namespace quendrix {
namespace {

TEST(SemVer, ParsesTheStandardsGrammar) {
    const auto v = parseSemVer("1.3.2-rc.1+build.007");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->major, 1u);
    EXPECT_EQ(v->minor, 3u);
    EXPECT_EQ(v->patch, 2u);
    EXPECT_EQ(v->preRelease, (std::vector<std::string>{"rc", "1"}));
    // Identifiers stay text, so the zeros of "007" survive. A numeric pre-release identifier may
    // not have them: "1.3.2-01" is refused below.
    EXPECT_EQ(v->build, (std::vector<std::string>{"build", "007"}));
    EXPECT_TRUE(parseSemVer("0.0.0"));
    EXPECT_TRUE(parseSemVer("1.0.0-alpha-1.x-y"));
    // 2^64 - 1, the largest value 64 bits hold; one more is refused in the next test.
    EXPECT_TRUE(parseSemVer("18446744073709551615.0.0"));
}

TEST(SemVer, RefusesWhatTheGrammarDoesNot) {
    for (const char* text :
         {"", "1", "1.3", "1.3.2.4", "01.3.2", "1.03.2", "1.3.02", "1.3.2-", "1.3.2+",
          "1.3.2-rc..1", "1.3.2-01", "1.3.2-rc_1", "1.3.2+b@d", " 1.3.2", "1.3.2 ", "v1.3.2",
          "1.-3.2", "18446744073709551616.0.0", "1.3.x"}) {
        EXPECT_FALSE(parseSemVer(text)) << text;
    }
}

TEST(SemVer, StripsEveryLeadingV) {
    EXPECT_EQ(stripLeadingV("v1.3.2"), "1.3.2");
    EXPECT_EQ(stripLeadingV("vv1.3.2"), "1.3.2");
    EXPECT_EQ(stripLeadingV("1.3.2"), "1.3.2");
    // A capital V stays, and the parser refuses a "v" itself, so stripping has to come first.
    EXPECT_EQ(stripLeadingV("V1.3.2"), "V1.3.2");
}

TEST(SemVer, OrdersAsTheStandardsExample) {
    // Each version orders strictly before the next.
    const std::vector<std::string> ordered = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                                              "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                                              "1.0.0-rc.1",  "1.0.0",         "1.0.0+build",
                                              "1.0.1",       "1.2.0",         "1.10.0",
                                              "2.0.0",       "10.0.0"};
    for (size_t i = 0; i < ordered.size(); ++i) {
        for (size_t j = 0; j < ordered.size(); ++j) {
            const auto a = parseSemVer(ordered[i]);
            const auto b = parseSemVer(ordered[j]);
            ASSERT_TRUE(a && b);
            const int c = compareSemVer(*a, *b);
            // Every pair is tried in both directions, 14 x 14 in all, and the result must be
            // exactly -1, 0 or 1.
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(c, expected) << ordered[i] << " vs " << ordered[j];
        }
    }
}

TEST(SemVer, BuildMetadataOrdersOnlyOtherwiseEqualVersions) {
    // Both results are dereferenced unchecked, so pass only texts that parse.
    const auto cmp = [](const char* a, const char* b) {
        return compareSemVer(*parseSemVer(a), *parseSemVer(b));
    };
    EXPECT_LT(cmp("1.3.1", "1.3.1+win"), 0);
    EXPECT_LT(cmp("1.3.1+zzz", "1.3.2"), 0);  // the patch decides first
    EXPECT_EQ(cmp("1.3.1+a.1", "1.3.1+a.1"), 0);
    EXPECT_NE(cmp("1.3.1+a", "1.3.1+b"), 0);
    // Build identifiers may carry leading zeros: equal in value, still not the same version.
    EXPECT_LT(cmp("1.3.1+1", "1.3.1+01"), 0);
    // Value decides first and length breaks a tie, giving 1 < 01 < 2.
    EXPECT_LT(cmp("1.3.1+01", "1.3.1+2"), 0);
    EXPECT_GT(cmp("1.3.1+b.007", "1.3.1+b.7"), 0);
    EXPECT_LT(cmp("1.3.1-rc.1+x", "1.3.1"), 0);
    // Numeric identifiers compare as numbers, not as text.
    EXPECT_LT(cmp("1.0.0-rc.9", "1.0.0-rc.10"), 0);
    EXPECT_LT(cmp("1.0.0-9", "1.0.0-a"), 0);
}

}  // namespace
}  // namespace quendrix
