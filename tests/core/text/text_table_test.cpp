/*
 * Guards the Urdu to English text table and the functions that read it. Some tests walk the
 * entries and check rules that hold for each pair, such as script, placeholders and unique keys;
 * others call translate, englishText and hostOfUrl with fixed inputs. One test scans the QML
 * sources on disk, so a screen text added without its English fails here. The Urdu text itself is
 * the lookup key, so changing a single character of it in a screen or in the table breaks the
 * match.
 */
#include "core/text/text_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/build_config.h"
#include "core/text/translate.h"

namespace quendrix {
namespace {

// The placeholders of a text ("{count}", "%1"), in order of appearance.
std::multiset<std::string> placeholders(const std::string& text) {
    static const std::regex mark(R"(\{[A-Za-z_]+\}|%[0-9])");
    // A multiset keeps repeats, so a text using "%1" twice differs from one using it once, while
    // word order may differ between the languages.
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mark);
         it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    return found;
}

bool hasArabicScript(const std::string& text) {
    // U+0600..U+06FF are encoded with the lead bytes 0xD8..0xDB.
    for (unsigned char c : text) {
        if (c >= 0xD8 && c <= 0xDB) return true;
    }
    return false;
}

TEST(TextTable, EveryKeyIsUrduWithAnEnglishTextAndOccursOnce) {
    std::set<std::string> keys;
    for (const auto& entry : textTable()) {
        SCOPED_TRACE(entry.source);
        // insert reports false in second when the key is already in the set, which is how a
        // repeated key shows up.
        EXPECT_TRUE(keys.insert(entry.source).second) << "key listed twice";
        EXPECT_TRUE(hasArabicScript(entry.source));
        EXPECT_FALSE(entry.english.empty());
        EXPECT_FALSE(hasArabicScript(entry.english));
        EXPECT_EQ(entry.source.find_first_of("\n\t"), std::string::npos);
        EXPECT_EQ(entry.english.find_first_of("\n\t"), std::string::npos);
    }
    // The designed texts are all there.
    EXPECT_GE(keys.size(), 155u);
}

TEST(TextTable, EnglishKeepsEveryPlaceholderOfItsUrdu) {
    for (const auto& entry : textTable()) {
        EXPECT_EQ(placeholders(entry.english), placeholders(entry.source)) << entry.source;
    }
}

TEST(TextTable, EveryKeyTranslatesBothWays) {
    for (const auto& entry : textTable()) {
        SCOPED_TRACE(entry.source);
        EXPECT_EQ(translate(entry.source, "en"), entry.english);
        EXPECT_EQ(translate(entry.source, "ur"), entry.source);
    }
}

TEST(TextTable, KeepsPunctuationLetterForLetter) {
    // The numbers below are positions in the table, so inserting or removing an entry ahead of
    // them shifts the expected texts.
    const auto& table = textTable();
    // Inner quotes, Urdu full stop and comma, and the one-character ellipsis.
    EXPECT_EQ(table[49].english,
              "In phone settings, turn on \"Allow from this source\", then come back and press "
              "\"Update now\" again.");
    EXPECT_EQ(table[44].source, "ڈاؤن لوڈ ہو رہا ہے…");
    EXPECT_EQ(table[44].english, "Downloading…");
    EXPECT_EQ(table[57].source, "کون سا کاروبار کھولیں؟");
    for (const auto& entry : textTable()) {
        EXPECT_EQ(entry.source.find("..."), std::string::npos) << entry.source;
        EXPECT_EQ(entry.english.find("..."), std::string::npos) << entry.english;
    }
}

TEST(TextTable, DomainTextsNameTheWebsiteHost) {
    const std::string domain = hostOfUrl(build::kWebsiteUrl);
    // An empty host would be found in every text, and the checks below would pass without proving
    // anything; hence the stop here.
    ASSERT_FALSE(domain.empty());
    EXPECT_EQ(domain.find('/'), std::string::npos);
    for (const auto& text :
         {oldAppUpdateText(), oldAppUpdateEnglish(), noAccountText(), noAccountEnglish()}) {
        EXPECT_NE(text.find(domain), std::string::npos) << text;
        EXPECT_EQ(text.find("://"), std::string::npos) << text;
    }
    EXPECT_EQ(translate(oldAppUpdateText(), "en"), oldAppUpdateEnglish());
    EXPECT_EQ(translate(noAccountText(), "en"), noAccountEnglish());
}

TEST(TextTable, EveryTextTheScreensWriteHasItsEnglish) {
    namespace fs = std::filesystem;
    // Group 1 is the text between the double quotes, where a backslash takes the next character
    // with it, so an escaped quote does not end the match. The raw string needs its own delimiter
    // "re" because the pattern itself contains a bracket followed by a quote.
    const std::regex text(R"re((?:qsTr|QT_TR_NOOP)\("((?:[^"\\]|\\.)*)"\))re");
    // Counts the matches, so that a pattern or folder that yields no texts fails the test instead
    // of passing it with nothing checked.
    int seen = 0;
    // The shell's QML and each screen's folder.
    for (const char* folder : {"qml", "screens"}) {
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(build::kSourceDir) / "app" / folder)) {
            if (entry.path().extension() != ".qml") continue;
            std::ifstream in(entry.path());
            const std::string qml((std::istreambuf_iterator<char>(in)), {});
            for (std::sregex_iterator it(qml.begin(), qml.end(), text), end; it != end; ++it) {
                ++seen;
                EXPECT_NE(englishText((*it)[1].str()), nullptr)
                    << entry.path().filename() << ": " << (*it)[1].str();
            }
        }
    }
    EXPECT_GT(seen, 100);
}

TEST(TextTable, AddedTextsAreNewKeys) {
    std::set<std::string> keys;
    // Starting from the main table's keys makes the insert below fail both for a key the table
    // already has and for one repeated within printerTexts.
    for (const auto& entry : textTable()) keys.insert(entry.source);
    for (const auto& entry : printerTexts()) {
        EXPECT_TRUE(keys.insert(entry.source).second) << entry.source;
        EXPECT_FALSE(entry.english.empty()) << entry.source;
        EXPECT_EQ(translate(entry.source, "en"), entry.english);
    }
}

TEST(HostOfUrl, TakesTheHostAlone) {
    struct Case {
        const char* url;
        const char* host;
    };
    // Scheme, user part, port, path and query are all dropped. The brackets of an IPv6 host stay,
    // and the colons inside them do not start a port.
    const Case cases[] = {
        {"https://velmora.pk", "velmora.pk"},
        {"https://velmora.pk/", "velmora.pk"},
        {"http://127.0.0.1:8080/app?x=1", "127.0.0.1"},
        {"https://user:pw@shop.example.com:443/#top", "shop.example.com"},
        {"https://[::1]:8443/", "[::1]"},
        {"velmora.pk/path", "velmora.pk"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(hostOfUrl(c.url), c.host) << c.url;
}

TEST(Translate, FollowsTheLanguage) {
    EXPECT_EQ(translate("سنک مکمل", "en"), "Sync complete");
    EXPECT_EQ(translate("سنک مکمل", "ur"), "سنک مکمل");
    // An unknown stored language keeps the Urdu texts.
    EXPECT_EQ(translate("سنک مکمل", "fr"), "سنک مکمل");
    EXPECT_EQ(translate("سنک مکمل", "EN"), "سنک مکمل");
    // Payment method names that happen to be keys are translated.
    EXPECT_EQ(translate("نقد", "en"), "Cash");
    EXPECT_EQ(translate("واپس", "en"), "Change");
}

TEST(Translate, PassesOtherTextsThroughUnchanged) {
    const std::string serverMessage = "The given data was invalid.";
    EXPECT_EQ(translate(serverMessage, "en"), serverMessage);
    EXPECT_EQ(translate(serverMessage, "ur"), serverMessage);
    // Keys are exact: no trimming, no partial matches.
    EXPECT_EQ(translate("سنک مکمل ", "en"), "سنک مکمل ");
    EXPECT_EQ(translate("سنک", "en"), "سنک");
    EXPECT_EQ(translate("", "en"), "");
    // englishText reports an unknown key with a null pointer, whereas translate hands the text
    // back.
    EXPECT_EQ(englishText("nothing"), nullptr);
}

}  // namespace
}  // namespace quendrix
