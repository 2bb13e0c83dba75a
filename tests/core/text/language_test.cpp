/*
 * Checks the choice of interface language and the cookie that stores it. readLanguage takes the
 * cookie text and an optional stored value, and a table of named rows fixes which one wins. A
 * further test feeds the output of languageCookie back into readLanguage, so the written and the
 * read format cannot drift apart.
 */
#include "core/text/language.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quendrix {
namespace {

// A nullopt in stored means there is no value, while an empty string is a value with nothing in
// it; both must end in "ur".
struct LanguageCase {
    const char* name;
    const char* cookie;
    std::optional<std::string> stored;
    const char* expected;
};

class ReadLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(ReadLanguage, ChoosesCookieThenStoredValueThenUrdu) {
    const auto& c = GetParam();
    EXPECT_EQ(readLanguage(c.cookie, c.stored), c.expected);
}

// The two sources are judged differently: "fr" is skipped in a cookie but returned unchanged when
// stored. The lambda makes each row's name part of the test name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLanguage,
    testing::Values(
        LanguageCase{"NothingStored", "", std::nullopt, "ur"},
        LanguageCase{"StorageUnreadable", "theme=dark", std::nullopt, "ur"},
        LanguageCase{"EmptyStoredValue", "", std::string(""), "ur"},
        LanguageCase{"CookieBeatsStored", "bp_lang=en", std::string("ur"), "en"},
        LanguageCase{"CookieUrduBeatsStoredEnglish", "bp_lang=ur", std::string("en"), "ur"},
        LanguageCase{"CookieValueIsCutToTwoLetters", "bp_lang=english", std::nullopt, "en"},
        LanguageCase{"UnknownCookieIsPassedOver", "bp_lang=fr", std::string("en"), "en"},
        LanguageCase{"UnknownCookieAndNothingStored", "bp_lang=fr", std::nullopt, "ur"},
        LanguageCase{"StoredValueAsItIs", "", std::string("fr"), "fr"},
        LanguageCase{"CookieAfterOthersAndBlanks", "a=1;   bp_lang=en; b=2", std::nullopt, "en"},
        LanguageCase{"CookieAfterSemicolonWithoutBlank", "a=1;bp_lang=en", std::nullopt, "en"},
        LanguageCase{"FirstFittingCookieCounts", "bp_lang=en; bp_lang=ur", std::nullopt, "en"},
        LanguageCase{"UnfitCookieBeforeFittingOne", "bp_lang=xx; bp_lang=ur", std::nullopt, "ur"},
        LanguageCase{"NameMustStandAlone", "xbp_lang=en; old_bp_lang=en", std::string("ur"), "ur"},
        LanguageCase{"ValueInsideAnotherCookieIsNoCookie", "note=bp_lang=en", std::nullopt, "ur"},
        LanguageCase{"LeadingBlankAtStartIsNoCookie", " bp_lang=en", std::nullopt, "ur"},
        LanguageCase{"CaseMatters", "BP_LANG=en; bp_lang=EN", std::nullopt, "ur"},
        LanguageCase{"EmptyCookieValue", "bp_lang=", std::string("en"), "en"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// Five years of 365 days are 5 * 365 * 86400 = 157680000 seconds.
TEST(LanguageCookie, IsWrittenForFiveYearsOnTheWholeSite) {
    EXPECT_EQ(languageCookie("en"), "bp_lang=en; path=/; max-age=157680000; SameSite=Lax");
    EXPECT_EQ(languageCookie("ur"), "bp_lang=ur; path=/; max-age=157680000; SameSite=Lax");
    // What is written is read back first.
    EXPECT_EQ(readLanguage(languageCookie("en"), std::string("ur")), "en");
}

TEST(LanguageDirection, OnlyUrduIsRightToLeft) {
    EXPECT_TRUE(isRightToLeft("ur"));
    EXPECT_FALSE(isRightToLeft("en"));
    EXPECT_FALSE(isRightToLeft("fr"));
    EXPECT_FALSE(isRightToLeft(""));
}

}  // namespace
}  // namespace quendrix
