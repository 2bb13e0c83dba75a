#include "core/sales/lower_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

TEST(LowerText, LowersEveryScriptTheSameWayInAnyLanguage) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"SUGAR 1KG", "sugar 1kg"},
        {"", ""},
        {"ÇAY", "çay"},
        {"ΣΟΦΙΑ", "σοφια"},
        // Not the Turkish rule: a dotted capital I keeps its dot as a combining mark.
        {"İ", "i\u0307"},
        {"I", "i"},
        {"دودھ Milk", "دودھ milk"},
        {"۱۲۳ ABC", "۱۲۳ abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(lowerText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace quendrix
