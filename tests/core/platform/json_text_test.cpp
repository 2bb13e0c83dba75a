// The one JSON writer: the wire's form and the store's, and text that is not UTF-8 refused in
// both, as a value or as a key, however deep.
#include "core/platform/json_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quendrix {
namespace {

std::string stored(const Json& v) { return toJsonText(v, kStoredJsonForm); }

// What the website has always been sent: any change here changes the wire.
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
        {Json(-0.0), "-0"},
        {Json(0.1 + 0.2), "0.30000000000000004"},
        {Json(1e21), "1e+21"},
        {Json(nan), "null"},
        {Json(-inf), "null"},
        {Json(7), "7"},
        {Json(-3), "-3"},
        {Json(18446744073709551615ull), "18446744073709551615"},
        {Json(true), "true"},
        {Json(), "null"},
        {Json("دودھ"), "\"دودھ\""},
        {Json("a\"b\n"), "\"a\\\"b\\n\""},
        {Json(std::string("\0\x1f\x7f", 3)), "\"\\u0000\\u001f\x7f\""},
        {Json::array({1, 2.5, "x"}), "[1,2.5,\"x\"]"},
        // Field order as written, compact.
        {Json{{"b", 1}, {"a", Json::array()}}, "{\"b\":1,\"a\":[]}"},
        {Json{{"rate", inf}}, "{\"rate\":null}"},
    };
    for (const auto& c : cases) EXPECT_EQ(toJsonText(c.value), c.text) << c.text;
}

// Every double is written as its shortest round trip (std::to_chars), whatever path writes it:
// amounts of whole cents, their neighbours one step away, fractions of other kinds, whole
// numbers with their exponent form, and random bit patterns.
TEST(JsonText, DoublesAreTheirShortestRoundTrip) {
    const auto shortest = [](double v, bool markWhole) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string text(buf, r.ptr);
        if (markWhole && text.find_first_of(".eEn") == std::string::npos) text += ".0";
        return text;
    };
    std::vector<double> values = {0.01,
                                  -0.01,
                                  0.1,
                                  0.5,
                                  0.05,
                                  0.99,
                                  1.5,
                                  99.5,
                                  539.99,
                                  71.2,
                                  0.125,
                                  1.333,
                                  0.3,
                                  1e-7,
                                  0.015,
                                  100.0,
                                  1e6,
                                  1e15,
                                  9.5e15,
                                  1e21,
                                  -0.0,
                                  9999999999999.99,
                                  -9999999999999.99,
                                  1e13 - 0.01,
                                  12345678.9,
                                  0.1 + 0.2,
                                  4503599627370495.5};
    std::mt19937_64 random(20231114);
    std::uniform_int_distribution<std::int64_t> cents(-1'000'000'000'000'000,
                                                      1'000'000'000'000'000);
    std::uniform_int_distribution<std::int64_t> small(-100'000'00, 100'000'00);
    for (int i = 0; i < 20000; ++i) {
        for (const std::int64_t n : {cents(random), small(random)}) {
            const double v = static_cast<double>(n) / 100;
            values.push_back(v);
            values.push_back(std::nextafter(v, 0.0));
            values.push_back(std::nextafter(v, 1e300));
            values.push_back(static_cast<double>(n) / 1000);
        }
        const std::uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) values.push_back(any);
    }
    for (const double v : values) {
        ASSERT_EQ(toJsonText(Json(v)), shortest(v, false)) << v;
        ASSERT_EQ(stored(Json(v)), shortest(v, true)) << v;
    }
}

// An object made with its text: the text is the writer's own text of the object, in either
// form, and each kept place cuts out exactly that member; a text that is not UTF-8 is refused.
TEST(JsonText, AnObjectMadeWithItsTextIsWrittenAsTheWriterWritesIt) {
    for (const JsonTextForm form : {JsonTextForm{}, kStoredJsonForm}) {
        std::string text = "[";  // the writer appends to what is there
        JsonObjectWriter outer(text, 4, form, true);
        outer.set("id", "s-\"1\"");
        std::string& lines = outer.beginValue("lines");
        lines.push_back('[');
        JsonObjectWriter line(text, 2, form);
        line.set("name", "چائے\n");
        line.set("price", 99.5);
        line.close();
        lines.push_back(']');
        outer.endValue(Json::array({line.object()}));
        outer.set("total", 100.0);
        outer.set("note", nullptr);
        outer.close();
        const Json& object = outer.object();
        EXPECT_EQ(text, "[" + toJsonText(object, form));
        ASSERT_EQ(outer.members().size(), 4u);
        auto it = object.begin();
        for (const JsonObjectWriter::Member& m : outer.members()) {
            EXPECT_EQ(m.name, it.key());
            const std::string member = text.substr(m.begin, m.end - m.begin);
            EXPECT_EQ(member, "\"" + it.key() + "\":" + toJsonText(it.value(), form));
            EXPECT_EQ(text.substr(m.valueBegin, m.end - m.valueBegin),
                      toJsonText(it.value(), form));
            ++it;
        }
    }
    std::string text;
    JsonObjectWriter writer(text, 1, kStoredJsonForm);
    EXPECT_THROW(writer.set("name", std::string("\xC3\x28")), JsonTextError);
}

// Valid text, as a person types it or a record carries it, goes out byte for byte as the
// JSON library's own writer puts it, in both forms (no doubles here, the forms' one
// difference).
TEST(JsonText, ValidTextIsWrittenAsTheLibraryWritesIt) {
    const std::vector<std::string> texts = {
        "دودھ ۱۲۵۰ روپے",              // Urdu with Urdu digits
        "نان\u200cخطائی",              // a zero-width non-joiner inside a word
        "\u202bRTL\u202c \u200f",      // direction marks
        "😀 \U0010FFFF \uFFFF \u00e9",  // four-byte, the last code point, a noncharacter
        "quote \" backslash \\ slash / tab \t nl \n cr \r bs \b ff \f",
        std::string("nul \0 unit \x1f del \x7f", sizeof "nul \0 unit \x1f del \x7f" - 1),
        "",
    };
    for (const std::string& text : texts) {
        const Json asValue(text);
        Json asKey = Json::object();
        asKey[text] = text;
        for (const Json& v : {asValue, asKey}) {
            EXPECT_EQ(toJsonText(v), v.dump()) << text;
            EXPECT_EQ(stored(v), v.dump()) << text;
            EXPECT_EQ(Json::parse(toJsonText(v)), v) << text;
        }
    }
}

TEST(JsonText, TheStoredFormReadsBackAsTheSameValueWithTheSameTypesAndOrder) {
    const Json values = Json::parse(R"([
        {"z":1,"a":2,"m":{"y":[],"b":{}}},
        "\u0001\u001f\u007f",
        "اردو چائے ✓ 😀 \uffff",
        0, -0, 1, -1, 9223372036854775807, -9223372036854775808, 18446744073709551615,
        0.0, -0.0, 2.0, 0.1, 1e21, 1e-7, 5e-324, 1.7976931348623157e308, 120.5, -3.25e10,
        true, false, null, [1, "a", [null]]
    ])");
    for (const Json& v : values) {
        const std::string text = stored(v);
        const Json back = Json::parse(text);
        EXPECT_EQ(back.dump(), v.dump()) << text;
        // Signed and unsigned integers are one kind for JSON; whole and fractional are not.
        EXPECT_EQ(back.is_number_float(), v.is_number_float()) << text;
        EXPECT_EQ(back.is_number_integer(), v.is_number_integer()) << text;
        EXPECT_EQ(back, v) << text;
    }
    EXPECT_EQ(stored(values[0]), values[0].dump());
    EXPECT_EQ(stored(Json(100.0)), "100.0");
    EXPECT_EQ(stored(Json(std::numeric_limits<double>::infinity())), "null");
    EXPECT_EQ(stored(Json(std::nan(""))), "null");
}

// Nothing is silently changed on its way out: a text that is not UTF-8 stops the write, in
// either form, wherever it sits.
TEST(JsonText, RefusesTextThatIsNotUtf8) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a byte that starts nothing", "\xff"},
        {"a stray continuation byte", "\x80"},
        {"overlong slash", "\xc0\xaf"},
        {"overlong three bytes", "\xe0\x80\xaf"},
        {"a lone high surrogate, as CESU-8", "\xed\xa0\x80"},
        {"a lone low surrogate, as CESU-8", "\xed\xbf\xbf"},
        {"a surrogate pair, as CESU-8", "\xed\xa0\xbd\xed\xb8\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80"},
        {"cut short at the end", "\xd8"},
        {"cut short before an ASCII byte",
         "\xd8"
         "a"},
        {"three bytes cut short", "a\xe2\x82"},
        {"Latin-1 for é", "caf\xe9"},
        {"Urdu, then a broken byte", "دودھ\xff"},
    };
    for (const auto& c : cases) {
        Json asKey = Json::object();
        asKey[c.bytes] = 1;
        const Json deep = Json{{"changes", Json::array({Json{{"name", c.bytes}}})}};
        for (const Json& v : {Json(c.bytes), asKey, deep}) {
            EXPECT_THROW(toJsonText(v), JsonTextError) << c.what;
            EXPECT_THROW(stored(v), JsonTextError) << c.what;
        }
    }
    EXPECT_THROW(toJsonText(Json::binary({1, 2})), JsonTextError);
}

// JSON text can carry a surrogate only as an escape: a pair reads as its one code point and
// is written as UTF-8; a lone one is refused when read, so no record ever holds it.
TEST(JsonText, SurrogateEscapesArePairedOrRefusedWhenRead) {
    EXPECT_EQ(toJsonText(Json::parse(R"("\ud83d\ude00")")), "\"😀\"");
    EXPECT_EQ(toJsonText(Json::parse(R"("\u062f\u0648\u062f\u06be")")), "\"دودھ\"");
    for (const char* lone : {R"("\ud800")", R"("\udc00")", R"("a\ud83d b")", R"("\ude00\ud83d")"})
        EXPECT_TRUE(Json::parse(lone, nullptr, false).is_discarded()) << lone;
}

// A record written with members over its data is, byte for byte, the text of the record
// made by assigning them: in place where the data has that name, after it where it has not,
// in the order given; and a broken text among them is refused like any other.
TEST(JsonText, MembersSetOverAnObjectWriteAsTheObjectWithThemAssigned) {
    const Json id = "p-7";
    const Json version = 12;
    const Json whole = 100.0;
    const struct {
        const char* what;
        Json object;
    } cases[] = {
        {"no such members", Json{{"name", "چائے"}, {"price", 100.0}}},
        {"an id in the middle", Json{{"name", "Tea"}, {"id", "old"}, {"unit", "kg"}}},
        {"both, in the other order",
         Json{{"version", 3}, {"x", nullptr}, {"id", 9}, {"tags", Json::array({1, "a"})}}},
        {"nothing at all", Json::object()},
        {"a nested record", Json{{"lines", Json::array({Json{{"id", "l1"}, {"price", 5.0}}})}}},
    };
    for (const auto& c : cases) {
        Json assigned = c.object;
        assigned["id"] = id;
        assigned["version"] = version;
        assigned["whole"] = whole;
        const JsonMemberOver over[] = {{"id", &id}, {"version", &version}, {"whole", &whole}};
        for (const JsonTextForm form : {JsonTextForm{}, kStoredJsonForm}) {
            std::string text;
            appendJsonTextOver(c.object, over, text, form);
            EXPECT_EQ(text, toJsonText(assigned, form)) << c.what;
            // The same given the object's own text, copied where no member takes a place in it.
            std::string fromText = "[";
            appendJsonTextOver(toJsonText(c.object, form), c.object, over, fromText, form);
            EXPECT_EQ(fromText.front(), '[') << c.what;
            EXPECT_EQ(fromText.substr(1), toJsonText(assigned, form)) << c.what;
        }
    }
    std::string out;
    EXPECT_THROW(appendJsonTextOver(Json::array(), {}, out), JsonTextError);
    const Json broken = std::string("caf\xe9");
    const JsonMemberOver bad[] = {{"name", &broken}};
    EXPECT_THROW(appendJsonTextOver(Json{{"name", "ok"}}, bad, out), JsonTextError);
    EXPECT_THROW(appendJsonTextOver(Json::object(), bad, out), JsonTextError);
}

TEST(JsonText, DeepNestingIsWrittenWhole) {
    Json deep = "دودھ";
    for (int i = 0; i < 2000; ++i) deep = i % 2 ? Json::array({deep}) : Json{{"k", deep}};
    EXPECT_EQ(toJsonText(deep), deep.dump());
    EXPECT_EQ(stored(deep), deep.dump());

    Json broken = std::string("\xff");
    for (int i = 0; i < 2000; ++i) broken = Json::array({1, broken});
    EXPECT_THROW(toJsonText(broken), JsonTextError);
}

}  // namespace
}  // namespace quendrix
