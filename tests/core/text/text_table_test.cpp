#include "core/text/text_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/build_config.h"
#include "core/text/translate.h"

namespace quendrix {
namespace {

struct ExpectedRow {
    int number = 0;
    std::string source;
    std::string english;
};

std::string withDomain(std::string text) {
    const std::string mark = "{domain}";
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
        text.replace(at, mark.size(), websiteDomain());
    }
    return text;
}

// The texts as the screens' designers wrote them, kept apart from the code's table.
std::vector<ExpectedRow> expectedRows() {
    std::ifstream in(std::string(build::kSourceDir) + "/tests/core/text/texts.tsv");
    std::vector<ExpectedRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ExpectedRow row;
        std::string number;
        std::getline(fields, number, '\t');
        std::getline(fields, row.source, '\t');
        std::getline(fields, row.english, '\t');
        row.number = std::stoi(number);
        row.source = withDomain(row.source);
        row.english = withDomain(row.english);
        rows.push_back(row);
    }
    return rows;
}

TEST(TextTable, MatchesTheWrittenTextsRowByRow) {
    const auto expected = expectedRows();
    const auto& table = textTable();
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(expected[i].number));
        EXPECT_EQ(expected[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(table[i].source, expected[i].source);
        EXPECT_EQ(table[i].english, expected[i].english);
    }
}

TEST(TextTable, HasNoSourceTextTwice) {
    std::set<std::string> keys;
    for (const auto& entry : textTable()) keys.insert(entry.source);
    EXPECT_EQ(keys.size(), textTable().size());
}

TEST(TextTable, EveryUrduTextRoundTripsToItsEnglish) {
    for (const auto& row : expectedRows()) {
        SCOPED_TRACE("row " + std::to_string(row.number));
        EXPECT_EQ(translate(row.source, "en"), row.english);
        EXPECT_EQ(translate(row.source, "ur"), row.source);
    }
}

TEST(TextTable, KeepsPunctuationLetterForLetter) {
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

TEST(HostOfUrl, TakesTheHostAlone) {
    struct Case {
        const char* url;
        const char* host;
    };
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
    EXPECT_EQ(englishText("nothing"), nullptr);
}

}  // namespace
}  // namespace quendrix
