#include "core/net/json_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quendrix {
namespace {

TEST(JsonText, WritesWhatTheWebsiteExpects) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        Json value;
        std::string text;
    } cases[] = {
        {Json(12.5), "12.5"},
        {Json(0.1), "0.1"},
        {Json(100.0), "100"},  // shortest round trip: no ".0"
        {Json(0.1 + 0.2), "0.30000000000000004"},
        {Json(nan), "null"},
        {Json(-inf), "null"},
        {Json(7), "7"},
        {Json(-3), "-3"},
        {Json(true), "true"},
        {Json(), "null"},
        {Json("دودھ"), "\"دودھ\""},
        {Json("a\"b\n"), "\"a\\\"b\\n\""},
        {Json::array({1, 2.5, "x"}), "[1,2.5,\"x\"]"},
        // Field order as written, compact.
        {Json{{"b", 1}, {"a", Json::array()}}, "{\"b\":1,\"a\":[]}"},
        {Json{{"rate", inf}}, "{\"rate\":null}"},
        // A text that is not UTF-8 is sent with the replacement character, never refused.
        {Json(std::string("a\xff")), "\"a\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) EXPECT_EQ(toJsonText(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace quendrix
