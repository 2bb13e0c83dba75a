#include "core/platform/json_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/core/platform/same_json.h"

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
    EXPECT_TRUE(testing::sameJson(*read, expected)) << text;
}

// A text of 20 members, so that the reader's check for a repeated key over many runs too.
std::string manyMembers(const std::string& last) {
    std::string text = "{";
    for (int i = 0; i < 20; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + last + "}";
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
        "[\"\xff\"]", "[\"a\nb\"]", "// comment\n1", R"({"a" 1})", R"({1:2})",
        // whole numbers at the edges of their kinds, doubles past the range, below it, and -0
        "[-0,0,-1,1]", "[9223372036854775808,-9223372036854775809,99999999999999999999]",
        "[1e308,1.7976931348623157e308,1.7976931348623159e308,-1e309]",
        "[1e-400,4e-320,-2.2250738585072014e-308,0.1,0.30000000000000004,123456789012345678]",
        "[1E2,1e+2,1e-2,-0.0e0,0.5e-0]", "[1e]", "[1e+]", "[-]", "[-a]", "[0x1]", "[1.5.3]", "[00]",
        "[-01]", "[1 2]", "[tru]", "[nul]", "[truex]", "[True]",
        // every length of UTF-8 and its edges, then forms RFC 3629 does not allow
        "[\"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\"]",
        "[\"\xf0\x90\x80\x80\xf3\xbf\xbf\xbf\xf4\x8f\xbf\xbf\"]", "[\"\xc0\x80\"]",
        "[\"\xc1\xbf\"]", "[\"\xe0\x9f\xbf\"]", "[\"\xed\xa0\x80\"]", "[\"\xf0\x8f\xbf\xbf\"]",
        "[\"\xf4\x90\x80\x80\"]", "[\"\xf5\x80\x80\x80\"]", "[\"\x80\"]", "[\"\xc2\"]",
        "[\"\xe2\x82\"]", "[\"\xe2\x82\x28\"]", "[\"\x1f\"]", "[\"a\tb\"]",
        // escapes at their edges: NUL, upper-case digits, pairs, and the halves of a pair alone
        R"(["\u0000","\u00E9\uD83D\uDE00","\uFFFF","\u007f"])", R"(["\udc00"])",
        R"(["\ud800\u0041"])", R"(["\ud800\\"])", R"(["\ud83d\ude0"])", R"(["\u12G4"])",
        R"(["\u12"])", R"(["\"])", R"(["abc)", R"(["\a"])", R"(["\U0041"])",
        // a long text, so its scan goes eight bytes at a time, with every kind of stop in it
        "[\"" + std::string(37, 'a') + "\\\"" + std::string(9, 'b') + "\xd8\xb9" +
            std::string(8, 'c') + "\"]",
        "[\"" + std::string(40, 'a') + "\x01" + std::string(8, 'b') + "\"]",
        // a byte-order mark opens a text; half of one does not
        "\xef\xbb\xbf{\"a\":1}", "\xef\xbb{\"a\":1}", "\xef",
        " \xef\xbb\xbf"
        "1",
        // a NUL byte where a token would start ends the text, as for the library
        std::string("{\"a\":1}\0garbage", 15), std::string("[1,\0]", 5), std::string("\0", 1),
        std::string("tr\0e", 4),
        // a repeated key among many, at the end and at the start
        manyMembers("\"k3\":\"again\""), manyMembers("\"k19\":{\"x\":[1]}"),
        manyMembers("\"new\":true")));

// Texts changed at random from a few that hold every kind of token, read by both readers: the
// same answer, down to each value's kind, for every one of them. A fixed seed, so a failure
// repeats.
TEST(JsonReader, ReadsEveryAlteredTextAsTheLibraryDoes) {
    const std::vector<std::string> seeds = {
        R"({"changes":[{"entity":"product","id":"p-1","version":3,"deleted":false,"data":{"name":"چاول","x":-12.5e-3,"y":[1,2,{"z":"\u00e9\ud83d\ude00\n"}],"n":null}}],"cursor":3,"has_more":true})",
        "[0,-0,1e400,1e-400,18446744073709551615,18446744073709551616,-9223372036854775808]",
        "\xef\xbb\xbf[\"\\u0000\", true, false, null, {\"a\":{},\"b\":[]}]",
        std::string("{\"a\":1,\"a\":2}\0x", 15)};
    const std::string alphabet = std::string("{}[]\":,.-+eE019 \t\n\\u/bfnrtad") +
                                 "\xc2\xa9\xe0\xa0\xed\xa0\xf0\x90\xf4\x8f\xbf\x80\xff\x01\x7f" +
                                 std::string(1, '\0');
    std::mt19937 random(20261230);
    int differing = 0;
    for (int round = 0; round < 50'000 && differing < 5; ++round) {
        std::string text = seeds[random() % seeds.size()];
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            const std::size_t at = random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1 + random() % 3);
                    break;
                default:
                    if (at < text.size()) text[at] = c;
            }
        }
        const Json expected = Json::parse(text, nullptr, false);
        const std::optional<Json> read = readJson(text);
        const bool same = expected.is_discarded() ? !read.has_value()
                                                  : read && testing::sameJson(*read, expected);
        if (!same) {
            ++differing;
            ADD_FAILURE() << "read otherwise than the library: " << ::testing::PrintToString(text);
        }
    }
}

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
