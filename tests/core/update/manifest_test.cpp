/*
 * Feeds update responses as JSON text to parseManifest, picks a package from the result with
 * choosePackage, and compares the fields or the exact error text. Parsing refuses a malformed
 * document, but a missing package shows only when one is chosen, so a manifest can parse and still
 * offer nothing to install. The target yields a list of platform keys, tried from the most
 * specific to the general one. A manifest without platforms uses the url, signature and size at
 * its top level.
 */
#include "core/update/manifest.h"

#include <gtest/gtest.h>

#include "core/update/update_error.h"

namespace quendrix {
namespace {

// Only parses, so faults that choosePackage finds do not show here. "accepted" equals none of the
// expected messages, which makes a document wrongly let through fail its case.
std::string messageOf(std::string_view body) {
    try {
        parseManifest(body);
    } catch (const UpdateError& error) {
        return error.what();
    }
    return "accepted";
}

// The version text keeps its leading "v" while semver holds the parsed value without it. Keys the
// parser has no field for, such as android and extra, stay readable through raw.
TEST(Manifest, ReadsTheDocumentAndKeepsItWhole) {
    const auto m = parseManifest(R"({
        "version": "v1.3.2", "notes": "Faster bills", "pub_date": "2026-12-30T05:00:00Z",
        "platforms": {
            "windows-x86_64-nsis": {"url": "https://x/a.exe", "signature": "S1"},
            "windows-x86_64": {"url": "https://x/b.zip", "signature": "S2"}},
        "android": {"versionCode": 42}, "extra": [1, 2]})");
    EXPECT_EQ(m.version, "v1.3.2");
    EXPECT_EQ(m.semver, *parseSemVer("1.3.2"));
    EXPECT_EQ(m.notes, "Faster bills");
    EXPECT_EQ(m.pubDate, "2026-12-30T05:00:00Z");
    ASSERT_TRUE(m.platforms);
    EXPECT_EQ(m.platforms->size(), 2u);
    EXPECT_EQ(m.raw["android"]["versionCode"], 42);
    EXPECT_EQ(m.raw["extra"].size(), 2u);
}

// A null counts as absent: notes is null here, pub_date and platforms are missing, and all three
// come out empty.
TEST(Manifest, OptionalFieldsMayBeAbsentOrNull) {
    const auto m = parseManifest(R"({"version":"1.3.2","notes":null,"url":"https://x/a.exe",
                                     "signature":"S"})");
    EXPECT_FALSE(m.notes);
    EXPECT_FALSE(m.pubDate);
    EXPECT_FALSE(m.platforms);
    EXPECT_EQ(m.url, "https://x/a.exe");
}

TEST(Manifest, InvalidDocumentsNameTheirFault) {
    struct Case {
        const char* body;
        const char* message;
    };
    // The number 1.3 fails for its type, the text "1.3" because a semantic version needs three
    // parts. February 30 has the right form but is no real day, so the calendar is checked too.
    // Platform entries are checked during parsing, before any target is known. A size must be a
    // whole number above zero, hence the same message for "1000" as text, -1, 10.5 and 0.
    const Case cases[] = {
        {"<html>", "the update response is not valid JSON"},
        {"[1]", "the update response is not a JSON object"},
        {R"({"notes":"x"})", "the `version` field was not set on the updater response"},
        {R"({"version":1.3})", "the `version` field of the update response must be text"},
        {R"({"version":"1.3"})",
         "the `version` field of the update response is not a semantic version: 1.3"},
        {R"({"version":"1.3.2","pub_date":"yesterday"})",
         "the `pub_date` field of the update response is not an RFC 3339 time: yesterday"},
        {R"({"version":"1.3.2","pub_date":"2026-02-30T00:00:00Z"})",
         "the `pub_date` field of the update response is not an RFC 3339 time: "
         "2026-02-30T00:00:00Z"},
        {R"({"version":"1.3.2","notes":5})",
         "the `notes` field of the update response must be text"},
        {R"({"version":"1.3.2","platforms":[]})",
         "the `platforms` field of the update response must be an object"},
        {R"({"version":"1.3.2","platforms":{"windows-x86_64":{"url":"https://x"}}})",
         "the platform entry `windows-x86_64` has no `signature` field"},
        {R"({"version":"1.3.2","platforms":{"windows-x86_64":"https://x"}})",
         "the platform entry `windows-x86_64` of the update response is not an object"},
        {R"({"version":"1.3.2","platforms":{"windows-x86_64":{"url":"u","signature":"s",
            "size":"1000"}}})",
         "the `size` field of the platform entry `windows-x86_64` must be a whole number of "
         "bytes"},
        {R"({"version":"1.3.2","url":"u","signature":"s","size":-1})",
         "the `size` field of the update response must be a whole number of bytes"},
        {R"({"version":"1.3.2","url":"u","signature":"s","size":10.5})",
         "the `size` field of the update response must be a whole number of bytes"},
        {R"({"version":"1.3.2","url":"u","signature":"s","size":0})",
         "the `size` field of the update response must be a whole number of bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(messageOf(c.body), c.message) << c.body;
}

// A default target means windows, x86_64 and nsis. The order of the list is the order of
// preference, so the key that names the installer type comes before the one that does not.
TEST(Manifest, PlatformKeysFollowTheTarget) {
    EXPECT_EQ(platformKeys(UpdateTarget{}),
              (std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"}));
    EXPECT_EQ(platformKeys(UpdateTarget{"linux", "aarch64", "deb"}),
              (std::vector<std::string>{"linux-aarch64-deb", "linux-aarch64"}));
}

// The general key is written first in this document, yet the nsis entry wins: the order of the
// platform keys decides, not the order in the response.
TEST(Manifest, ChoosesTheFirstPresentPlatformKey) {
    const auto both = parseManifest(R"({"version":"1.3.2","platforms":{
        "windows-x86_64":{"url":"https://x/second","signature":"S2"},
        "windows-x86_64-nsis":{"url":"https://x/first","signature":"S1"}}})");
    EXPECT_EQ(choosePackage(both, {}).url, "https://x/first");
    // Without an nsis entry the choice falls back to windows-x86_64, and the entry for another
    // system is passed over.
    const auto second = parseManifest(R"({"version":"1.3.2","platforms":{
        "darwin-aarch64":{"url":"https://x/mac","signature":"S0"},
        "windows-x86_64":{"url":"https://x/second","signature":"S2"}}})");
    const auto chosen = choosePackage(second, {});
    EXPECT_EQ(chosen.url, "https://x/second");
    EXPECT_EQ(chosen.signature, "S2");
}

TEST(Manifest, APackageSizeGoesWithTheChosenPackage) {
    const auto platforms = parseManifest(R"({"version":"1.3.2","platforms":{
        "windows-x86_64-nsis":{"url":"https://x/a.exe","signature":"S1","size":123456},
        "windows-x86_64":{"url":"https://x/b.zip","signature":"S2"}}})");
    EXPECT_EQ(choosePackage(platforms, {}).size, 123456u);
    // An msi target finds no windows-x86_64-msi entry and falls back to windows-x86_64, which has
    // no size. The result stays empty and does not borrow 123456 from the nsis entry.
    EXPECT_EQ(choosePackage(platforms, {"windows", "x86_64", "msi"}).size, std::nullopt);
    const auto top =
        parseManifest(R"({"version":"1.3.2","url":"https://x/a.exe","signature":"S","size":77})");
    EXPECT_EQ(choosePackage(top, {}).size, 77u);
    // A null size is accepted and means the same as none, unlike the size 0 refused above.
    const auto none =
        parseManifest(R"({"version":"1.3.2","url":"https://x/a.exe","signature":"S","size":null})");
    EXPECT_EQ(choosePackage(none, {}).size, std::nullopt);
}

TEST(Manifest, MissingPackageGivesTheChecksMessages) {
    // Parsing happens inside the try as well, so a document refused too early would show up as a
    // different message.
    const auto fail = [](std::string_view body) {
        try {
            choosePackage(parseManifest(body), {});
        } catch (const UpdateError& error) {
            return std::string(error.what());
        }
        return std::string("chosen");
    };
    // The document parses, as its linux entry is complete, but neither key of the default target
    // is in it. The message lists the keys in the order they were tried.
    EXPECT_EQ(
        fail(R"({"version":"1.3.2","platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})"),
        "None of the fallback platforms `[\"windows-x86_64-nsis\", \"windows-x86_64\"]` "
        "were found in the response `platforms` object");
    EXPECT_EQ(fail(R"({"version":"1.3.2","signature":"s"})"),
              "the `url` field was not set on the updater response");
    EXPECT_EQ(fail(R"({"version":"1.3.2","url":"https://x/a.exe"})"),
              "the `signature` field was not set on the updater response");
    // The same document with both fields present is chosen, so the two refusals above come from
    // the missing field alone.
    EXPECT_EQ(fail(R"({"version":"1.3.2","url":"https://x/a.exe","signature":"s"})"), "chosen");
}

}  // namespace
}  // namespace quendrix
