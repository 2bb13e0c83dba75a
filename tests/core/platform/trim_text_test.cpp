/*
 * Checks which characters trimText strips from the two ends of UTF-8 text.
 */
#include "core/platform/trim_text.h"

#include <gtest/gtest.h>

namespace quendrix {
namespace {

TEST(TrimText, RemovesWebWhiteSpaceOnly) {
    EXPECT_EQ(trimText(" \t\n 123 \r\n"), "123");
    // The literals are split because a hex escape takes in every hex digit after it: \xBF followed
    // directly by abc would be read as one number.
    EXPECT_EQ(trimText("\xEF\xBB\xBF"
                       "abc"
                       "\xE2\x80\xA8"),
              "abc");
    EXPECT_EQ(trimText("\xE2\x80\x8B"
                       "x"),
              "\xE2\x80\x8B"
              "x");  // zero-width space is no space
    EXPECT_EQ(trimText("دودھ "), "دودھ");
}

}  // namespace
}  // namespace quendrix
