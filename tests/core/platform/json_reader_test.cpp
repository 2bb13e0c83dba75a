#include "core/platform/json_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/platform/json_text.h"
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

// Texts changed at random from a few that hold every kind of token, each given to `check`
// until it has failed five times. A fixed seed, so a failure repeats.
void forEachAlteredText(const std::function<bool(const std::string&)>& check) {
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
        if (!check(text)) ++differing;
    }
}

// Both readers give the same answer, down to each value's kind, for every altered text.
TEST(JsonReader, ReadsEveryAlteredTextAsTheLibraryDoes) {
    forEachAlteredText([](const std::string& text) {
        const Json expected = Json::parse(text, nullptr, false);
        const std::optional<Json> read = readJson(text);
        const bool same = expected.is_discarded() ? !read.has_value()
                                                  : read && testing::sameJson(*read, expected);
        if (!same)
            ADD_FAILURE() << "read otherwise than the library: " << ::testing::PrintToString(text);
        return same;
    });
}

struct KeptObject {
    const Json* object;
    std::string text;
};

// Every object of `value` whose text `read` kept, by its path ("" for the whole value, then
// "/name" or "/index" for each step in).
void keptObjects(const JsonWithText& read, const Json& value, const std::string& at,
                 std::map<std::string, KeptObject>& kept) {
    if (value.is_object()) {
        if (const auto text = read.storedTextOf(value))
            kept.insert_or_assign(at, KeptObject{&value, std::string(*text)});
        for (auto it = value.begin(); it != value.end(); ++it)
            keptObjects(read, it.value(), at + "/" + it.key(), kept);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            keptObjects(read, value[i], at + "/" + std::to_string(i), kept);
    }
}

std::map<std::string, KeptObject> keptObjects(const JsonWithText& read) {
    std::map<std::string, KeptObject> kept;
    keptObjects(read, read.value(), "", kept);
    return kept;
}

// A kept text is exactly what the store's writer makes of its object, so a record stored from
// it is the record stored from its tree; an object the writer would write otherwise in any
// byte (a blank, an escape or a number of another form, a repeated key) keeps none.
TEST(JsonReader, KeepsAnObjectsTextOnlyWhereTheStoreWouldWriteThoseBytes) {
    const struct {
        std::string text;
        std::vector<std::string> kept;
        std::vector<std::string> notKept;
    } cases[] = {
        {R"({"name":"چاول","name_ur":"دودھ ۱۲۵۰","price":"1,250","active":true,"tax":null})",
         {""},
         {}},
        {R"({"e":"q\"b\\n\nt\tb\bf\fr\r\u0001\u001f"})", {""}, {}},
        {"{\"del\":\"\x7f\"}", {""}, {}},
        {R"({"a":"\u007f"})", {}, {""}},
        {R"({"a":"\u001F"})", {}, {""}},
        {R"({"a":"\u0041"})", {}, {""}},
        {R"({"a":"\/"})", {}, {""}},
        {R"({"a":"\u00e9"})", {}, {""}},
        {R"({"a":"\ud83d\ude00"})", {}, {""}},
        {R"({"a":"\u0008"})", {}, {""}},
        {"{}", {""}, {}},
        {"{ }", {}, {""}},
        {R"({"a" :1})", {}, {""}},
        {R"({"a":1 })", {}, {""}},
        {R"({"a":[1, 2]})", {}, {""}},
        {R"({"n":[0,1,-1,0.1,-0.0,100.0,1e+21,5e-324,0.30000000000000004]})", {""}, {}},
        {R"({"n":[18446744073709551615,-9223372036854775808,1.7976931348623157e+308]})", {""}, {}},
        {R"({"n":-0})", {}, {""}},
        {R"({"n":1e21})", {}, {""}},
        {R"({"n":100})", {""}, {}},
        {R"({"n":100.50})", {}, {""}},
        {R"({"n":1E2})", {}, {""}},
        {R"({"n":1.5e300})", {}, {""}},
        {R"({"n":0.10})", {}, {""}},
        {R"({"n":18446744073709551616})", {}, {""}},
        {R"({"n":-9223372036854775809})", {}, {""}},
        {R"({"a":null,"b":[[],[1,[true,false]],{"c":[]}],"d":{"e":{}}})",
         {"", "/b/2", "/d", "/d/e"},
         {}},
        {R"({"ok":{"x":1},"odd":{"y" : 2},"list":[{"z":3},{ }]})",
         {"/ok", "/list/0"},
         {"", "/odd", "/list/1"}},
        // A repeated key: the tree is not the text, and the values it overwrote are gone.
        {R"({"a":{"x":1},"a":{"y":2},"b":{"z":3}})", {}, {"", "/a"}},
        {R"({"changes":[{"entity":"product","id":"p-1","version":3,"deleted":false,)"
         R"("data":{"name":"Tea","sku":"T-1","d":{"k":1,"k":2}}}],"cursor":3})",
         {},
         {"", "/changes/0", "/changes/0/data", "/changes/0/data/d"}},
        {R"({"changes":[{"entity":"product","id":"p-1","version":3,"deleted":false,)"
         R"("data":{"name":"Tea","sku":"T-1"}}],"cursor":3,"has_more":false})",
         {"", "/changes/0", "/changes/0/data"},
         {}},
    };
    for (const auto& c : cases) {
        const std::optional<JsonWithText> read = readJsonWithText(c.text);
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_TRUE(testing::sameJson(read->value(), Json::parse(c.text))) << c.text;
        const auto kept = keptObjects(*read);
        for (const auto& [at, object] : kept)
            EXPECT_EQ(object.text, toJsonText(*object.object, kStoredJsonForm)) << c.text << at;
        for (const std::string& at : c.kept) EXPECT_TRUE(kept.count(at)) << c.text << " at " << at;
        for (const std::string& at : c.notKept)
            EXPECT_FALSE(kept.count(at)) << c.text << " at " << at;
    }
    EXPECT_FALSE(readJsonWithText(R"({"a":1)").has_value());
    EXPECT_FALSE(readJsonWithText("").has_value());
}

// A kept text belongs to the object read: a copy of it, another object or a value that is no
// object has none, while the read moved elsewhere still answers for its own.
TEST(JsonReader, AKeptTextAnswersOnlyForTheObjectRead) {
    std::optional<JsonWithText> read = readJsonWithText(R"({"data":{"name":"Tea"},"n":1})");
    ASSERT_TRUE(read.has_value());
    const JsonWithText moved = std::move(*read);
    const Json& data = moved.value()["data"];
    EXPECT_EQ(moved.storedTextOf(data).value_or(""), R"({"name":"Tea"})");
    const Json copy = data;
    EXPECT_FALSE(moved.storedTextOf(copy).has_value());
    EXPECT_FALSE(moved.storedTextOf(Json{{"name", "Tea"}}).has_value());
    EXPECT_FALSE(moved.storedTextOf(moved.value()["n"]).has_value());
    EXPECT_FALSE(JsonWithText(Json{{"a", 1}}).storedTextOf(Json{{"a", 1}}).has_value());
}

// Over texts altered at random, whatever is kept is the writer's own text of its object.
TEST(JsonReader, EveryKeptTextOfAnAlteredTextIsTheWritersText) {
    forEachAlteredText([](const std::string& text) {
        const std::optional<JsonWithText> read = readJsonWithText(text);
        if (read.has_value() != readJson(text).has_value()) {
            ADD_FAILURE() << "read otherwise than readJson: " << ::testing::PrintToString(text);
            return false;
        }
        if (!read) return true;
        for (const auto& [at, kept] : keptObjects(*read)) {
            if (kept.text != toJsonText(*kept.object, kStoredJsonForm)) {
                ADD_FAILURE() << "kept otherwise than written: " << ::testing::PrintToString(text)
                              << " at " << at;
                return false;
            }
        }
        return true;
    });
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
