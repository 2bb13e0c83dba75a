// Names sort as a reader of the language expects, not by their bytes: the milk round's
// houses and the month's bills are listed in this order.
#include "core/milk/locale_collator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quendrix {
namespace {

std::vector<std::string> sorted(const LocaleCollator& collator, std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return collator.compare(a, b) < 0;
    });
    return names;
}

TEST(LocaleCollator, SortsByTheAlphabetNotByTheBytes) {
    const struct {
        const char* locale;
        std::vector<std::string> names;
        std::vector<std::string> order;
    } cases[] = {
        // The Urdu letters added to the Arabic ones (پ ٹ چ ڈ) sit beside their kin; by code
        // point they would all come after ی's neighbours.
        {"ur-PK",
         {"جمیل", "ٹیپو", "تنویر", "پرویز", "بشیر", "ڈار", "دلدار", "چاند"},
         {"بشیر", "پرویز", "تنویر", "ٹیپو", "جمیل", "چاند", "دلدار", "ڈار"}},
        // Capitals do not go first.
        {"en-PK", {"cherry", "Banana", "apple", "Apple"}, {"apple", "Apple", "Banana", "cherry"}},
        // A tag ICU does not know falls back to its root order, which still knows both.
        {"not a tag!", {"zeb", "Adam"}, {"Adam", "zeb"}},
    };
    for (const auto& c : cases) {
        const LocaleCollator collator(c.locale);
        EXPECT_EQ(sorted(collator, c.names), c.order) << c.locale;
    }
}

TEST(LocaleCollator, OnlyTheSameTextIsEqual) {
    const LocaleCollator collator("ur-PK");
    EXPECT_EQ(collator.compare("دودھ", "دودھ"), 0);
    EXPECT_NE(collator.compare("a", "A"), 0);
    EXPECT_LT(collator.compare("", "ا"), 0);
    EXPECT_GT(collator.compare("ب", "ا"), 0);
}

}  // namespace
}  // namespace quendrix
