/*
 * Checks that digitAt recognises a digit at the start of a text in ASCII or either Arabic script
 * form, and that asciiDigits rewrites such digits and leaves other bytes alone.
 */
#include "core/platform/script_digits.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

TEST(ScriptDigits, ReadsTheThreeScriptsAndNothingElse) {
    const struct {
        std::string text;
        char ascii;  // 0: no digit
        // Counted in UTF-8 bytes, not characters: 1 for ASCII, 2 for the other scripts.
        std::size_t length;
    } cases[] = {
        {"7", '7', 1},  {"0x", '0', 1},     {"۰", '0', 2},  // U+06F0
        {"۹", '9', 2},  {"٠", '0', 2},      {"٩", '9', 2},  // U+0660, U+0669
        {"", 0, 0},     {"a", 0, 0},        {"٫", 0, 0},    // the Arabic point
        {"\xDB", 0, 0}, {"\xDB\xBA", 0, 0}, {"\xD9\xAA", 0, 0},
    };
    // The escaped cases are a lead byte without its second byte, then U+06FA and U+066A, the code
    // points just after each script's nine.
    for (const auto& c : cases) {
        const auto d = digitAt(c.text);
        if (c.ascii == 0) {
            EXPECT_FALSE(d) << c.text;
        } else {
            ASSERT_TRUE(d) << c.text;
            EXPECT_EQ(d->ascii, c.ascii) << c.text;
            EXPECT_EQ(d->length, c.length) << c.text;
        }
    }
}

TEST(ScriptDigits, WritesDigitsAsAsciiAndKeepsTheRest) {
    EXPECT_EQ(asciiDigits("۱۹۲.۱۶۸.۱.۵۰:۹۱۰۰"), "192.168.1.50:9100");
    EXPECT_EQ(asciiDigits("٠٣٠٠-١٢٣"), "0300-123");
    EXPECT_EQ(asciiDigits("printer-۲ ok"), "printer-2 ok");
    EXPECT_EQ(asciiDigits("دودھ"), "دودھ");
    EXPECT_EQ(asciiDigits("\xDB"), "\xDB");  // a cut character stays as it was
    EXPECT_EQ(asciiDigits(""), "");
}

}  // namespace
}  // namespace quendrix
