#include "core/platform/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace quendrix {
namespace {

// The reader must take and refuse what Json::parse does and give the same tree: the store
// and the client read what the library alone used to read.
class JsonReaderTest : public ::testing::TestWithParam<std::string> {};

TEST_P(JsonReaderTest, ReadsAsTheLibraryDoes) {
    const std::string& text = GetParam();
    const Json expected = Json::parse(text, nullptr, false);
    const std::optional<Json> read = readJson(text);
    if (expected.is_discarded()) {
        EXPECT_FALSE(read.has_value()) << text;
        return;
    }
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, expected) << text;
    // Same order of keys and the same kinds of number, which equality alone does not show.
    EXPECT_EQ(read->dump(), expected.dump()) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonReaderTest,
    ::testing::Values(
        // whole answers and records
        R"({"changes":[{"entity":"product","id":"p-1","version":3,"deleted":false,"data":{"name":"چاول","sale_price":"120.50","is_active":true,"tax_rate_id":null}}],"cursor":3,"has_more":false})",
        R"({"b":1,"a":{"z":[1,2,{"y":[]}],"x":{}},"c":[[],[[]],{}]})",
        // a repeated key keeps its first place and takes the last value
        R"({"a":1,"b":2,"a":{"c":3},"d":[1,{"e":1,"e":2}]})",
        // numbers of every kind
        R"([0,-0,1,-1,9223372036854775807,-9223372036854775808,18446744073709551615,18446744073709551616,1.5,-0.0,1e300,2.5E-3,100000000000000000000000])",
        // escapes, surrogate pairs, text beyond ASCII
        R"(["a\"b\\c\/d\b\f\n\r\t","\u00e9\u0627\ud83d\ude00","ﷺ"])",
        // bare values and white space
        "true", "false", "null", "\"text\"", "42", " \n\t {\"a\" : [ 1 , 2 ] } \r\n",
        // refused: empty, cut short, trailing text, bad tokens, bad escapes and UTF-8
        "", "   ", "{", "[1,2", R"({"a":1}x)", R"({"a":1} {"b":2})", "[1,]", R"({"a":1,})",
        "{'a':1}", "[01]", "[1.]", "[.5]", "[+1]", "[NaN]", "[1e999]", R"(["\x"])", R"(["\ud800"])",
        "[\"\xff\"]", "[\"a\nb\"]", "// comment\n1", R"({"a" 1})", R"({1:2})"));

TEST(JsonReader, ReadsADeepTreeWithoutRecursion) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "[";
    for (int i = 0; i < 5000; ++i) text += "]";
    const std::optional<Json> read = readJson(text);
    ASSERT_TRUE(read.has_value());
    const Json* at = &*read;
    int depth = 0;
    while (at->is_array() && !at->empty()) {
        at = &(*at)[0];
        ++depth;
    }
    EXPECT_EQ(depth, 4999);
}

}  // namespace
}  // namespace quendrix
