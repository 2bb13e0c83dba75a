/*
 * Checks how findUpdate turns a list of endpoints into an update, no update or an error. Each test
 * scripts a FakeTransport with one answer per URL, passes it to findUpdate with settings, and
 * looks at the result and at the requests the transport recorded. Endpoints are tried in order: a
 * usable manifest or a 204 ends the search, and other outcomes move on to the next one. Nothing is
 * downloaded here beyond the manifest, and signatures are just placeholder text.
 */
#include "core/update/update_check.h"

#include <gtest/gtest.h>

#include "core/update/update_error.h"
#include "update_test_support.h"

namespace quendrix {
namespace {

using testing::FakeTransport;

constexpr const char* kEndpoint = "https://site.test/downloads/update.json";

// Leaves the target at its default, which is the Windows one that manifest() offers. The public
// key stays unset too, as finding an update does not need it.
UpdateSettings settings(std::vector<std::string> endpoints = {kEndpoint}) {
    UpdateSettings s;
    s.endpoints = std::move(endpoints);
    s.currentVersion = "1.3.1";
    return s;
}

// extra is pasted in as raw JSON after the notes, so it has to bring its own leading comma, as in
// ,"pub_date":"soon".
std::string manifest(const std::string& version, const std::string& extra = "") {
    return R"({"version":")" + version + R"(","notes":"n")" + extra +
           R"(,"platforms":{"windows-x86_64-nsis":{"url":"https://site.test/a.exe","signature":"S"}}})";
}

// Gives the error message as text. "no failure" stands for both an update found and none, so tests
// that care which one call findUpdate themselves.
std::string failure(const UpdateSettings& s, FakeTransport& transport) {
    try {
        findUpdate(s, transport);
    } catch (const UpdateError& error) {
        return error.what();
    }
    return "no failure";
}

TEST(UpdateCheck, OnlyAStrictlyGreaterVersionIsAnUpdate) {
    struct Case {
        std::string version;
        bool update;
    };
    // Against 1.3.1, the release candidate 1.3.1-rc.1 is lower, while 1.3.1+hotfix is higher
    // because build metadata counts. A pre-release of a higher version, 2.0.0-beta, is offered
    // like any other, and 1.10.0 shows that 10 beats 3 as a number.
    const Case cases[] = {{"1.3.1", false},       {"1.3.0", false},     {"0.9.9", false},
                          {"1.3.1-rc.1", false},  {"1.3.2", true},      {"v1.3.2", true},
                          {"1.3.1+hotfix", true}, {"2.0.0-beta", true}, {"1.10.0", true}};
    for (const auto& c : cases) {
        FakeTransport transport;
        transport.answer(kEndpoint, {200, manifest(c.version)});
        const auto found = findUpdate(settings(), transport);
        EXPECT_EQ(found.has_value(), c.update) << c.version;
        if (found) {
            EXPECT_EQ(found->manifest.version, c.version);  // as written, "v" kept
            EXPECT_EQ(found->currentVersion, "1.3.1");
            EXPECT_EQ(found->package.url, "https://site.test/a.exe");
        }
    }
}

TEST(UpdateCheck, NoContentMeansNoUpdate) {
    FakeTransport transport;
    transport.answer(kEndpoint, {204, ""});
    EXPECT_FALSE(findUpdate(settings(), transport));
}

TEST(UpdateCheck, RequestCarriesTheUpdatersUserAgent) {
    FakeTransport transport;
    transport.answer(kEndpoint, {204, ""});
    // The caller's headers come first and the User-Agent follows, built from the version that is
    // installed.
    findUpdate(settings(), transport, {{"X-Shop", "1"}});
    const auto requests = transport.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].headers,
              (HttpHeaders{{"X-Shop", "1"}, {"User-Agent", "quendrix-updater/1.3.1"}}));
}

TEST(UpdateCheck, PlainHttpIsRefusedBeforeAnyRequest) {
    for (const char* endpoint : {"http://site.test/downloads/update.json", "ftp://site.test/u",
                                 "site.test/downloads/update.json", "https://"}) {
        FakeTransport transport;
        EXPECT_EQ(failure(settings({endpoint}), transport),
                  "The configured updater endpoint must use a secure protocol like `https`.")
            << endpoint;
        EXPECT_TRUE(transport.requests().empty());
    }
    FakeTransport transport;
    // The scheme is compared without regard to case.
    transport.answer("HTTPS://site.test/u", {204, ""});
    EXPECT_FALSE(findUpdate(settings({"HTTPS://site.test/u"}), transport));
}

TEST(UpdateCheck, FailuresAreRememberedAndTheNextEndpointTried) {
    const std::string a = "https://a.test/update.json";
    const std::string b = "https://b.test/update.json";
    const std::string c = "https://c.test/update.json";
    {
        FakeTransport transport;  // a is down, b gives a bad manifest, c a good one
        // Status 0 with an error text stands for a connection that never gave a response; that
        // text is what gets remembered.
        transport.answer(a, {0, "", {}, {}, "Failed to connect to a.test port 443"});
        transport.answer(b, {200, manifest("1.3.2", R"(,"pub_date":"soon")")});
        transport.answer(c, {200, manifest("1.3.2")});
        // A good answer wipes out the earlier failures: all three endpoints were asked, and
        // neither error is reported.
        const auto found = findUpdate(settings({a, b, c}), transport);
        ASSERT_TRUE(found);
        EXPECT_EQ(transport.requests().size(), 3u);
    }
    {
        FakeTransport transport;  // the last remembered error is the one reported
        transport.answer(a, {200, manifest("1.3.2", R"(,"pub_date":"soon")")});
        transport.answer(b, {0, "", {}, {}, "Failed to connect to b.test port 443"});
        // The 500 adds no error of its own, so what b left behind is still the one reported; it
        // had already replaced the bad date from a.
        transport.answer(c, {500, "oops"});
        EXPECT_EQ(failure(settings({a, b, c}), transport), "Failed to connect to b.test port 443");
    }
    {
        FakeTransport transport;
        transport.answer(a, {200, manifest("1.3.2", R"(,"pub_date":"soon")")});
        EXPECT_EQ(failure(settings({a}), transport),
                  "the `pub_date` field of the update response is not an RFC 3339 time: soon");
    }
    {
        FakeTransport transport;  // statuses alone leave no error to report
        transport.answer(a, {404, "missing"});
        // A redirect counts here as one more status without a manifest, not as a place to go on
        // to.
        transport.answer(b, {302, ""});
        EXPECT_EQ(failure(settings({a, b}), transport),
                  "Could not fetch a valid release JSON from the remote");
    }
    {
        FakeTransport transport;  // 204 on the first endpoint ends the check
        transport.answer(a, {204, ""});
        // b offers a far newer version, yet it is never asked.
        transport.answer(b, {200, manifest("9.0.0")});
        EXPECT_FALSE(findUpdate(settings({a, b}), transport));
        EXPECT_EQ(transport.requests().size(), 1u);
    }
}

TEST(UpdateCheck, PlatformChoiceComesBeforeTheVersionCompare) {
    FakeTransport transport;
    // 1.3.1 is the installed version and would mean no update, so getting an error proves that the
    // platform is looked up first. The message also shows the search order, with the specific key
    // before the general one.
    transport.answer(
        kEndpoint,
        {200, R"({"version":"1.3.1","platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})"});
    EXPECT_EQ(failure(settings(), transport),
              "None of the fallback platforms `[\"windows-x86_64-nsis\", \"windows-x86_64\"]` "
              "were found in the response `platforms` object");
    // Without a "platforms" object, url and signature are expected at the top level, and here the
    // url is absent.
    transport.answer(kEndpoint, {200, R"({"version":"1.3.2","signature":"s"})"});
    EXPECT_EQ(failure(settings(), transport),
              "the `url` field was not set on the updater response");
}

TEST(UpdateCheck, TheTargetIsAParameter) {
    FakeTransport transport;
    transport.answer(kEndpoint, {200, R"({"version":"1.3.2","platforms":{
        "linux-x86_64":{"url":"https://site.test/linux","signature":"L"},
        "windows-x86_64":{"url":"https://site.test/win","signature":"W"}}})"});
    auto s = settings();
    // The manifest has no "linux-x86_64-deb" entry, so the choice falls back to "linux-x86_64".
    s.target = {"linux", "x86_64", "deb"};
    EXPECT_EQ(findUpdate(s, transport)->package.url, "https://site.test/linux");
    // Resets the target to its default members, which pick the Windows entry from the same
    // manifest.
    s.target = {};
    EXPECT_EQ(findUpdate(s, transport)->package.url, "https://site.test/win");
}

TEST(UpdateCheck, PlaceholdersAreReplaced) {
    const UpdateTarget target{"windows", "x86_64", "nsis"};
    EXPECT_EQ(replaceEndpointPlaceholders("https://s/{{target}}/{{arch}}/{{bundle_type}}/"
                                          "{{current_version}}?v={{current_version}}",
                                          "1.3.1", target),
              "https://s/windows/x86_64/nsis/1.3.1?v=1.3.1");
    // Braces may arrive percent-encoded, %7B for { and %7D for }, and both spellings are replaced.
    // A placeholder may also occur more than once, as above.
    EXPECT_EQ(replaceEndpointPlaceholders("https://s/%7B%7Btarget%7D%7D-%7B%7Barch%7D%7D/"
                                          "%7B%7Bbundle_type%7D%7D/%7B%7Bcurrent_version%7D%7D",
                                          "1.3.1", target),
              "https://s/windows-x86_64/nsis/1.3.1");
    EXPECT_EQ(replaceEndpointPlaceholders("https://s/downloads/update.json", "1.3.1", target),
              "https://s/downloads/update.json");

    FakeTransport transport;
    // The answer is set for the finished URL, since findUpdate fills in the placeholders before it
    // sends the request.
    transport.answer("https://s/windows/1.3.1.json", {204, ""});
    findUpdate(settings({"https://s/{{target}}/{{current_version}}.json"}), transport);
    EXPECT_EQ(transport.requests().at(0).url, "https://s/windows/1.3.1.json");
}

TEST(UpdateCheck, DefaultSettingsUseTheBuildSettings) {
    const UpdateSettings s = defaultUpdateSettings();
    ASSERT_EQ(s.endpoints.size(), 1u);
    // "/downloads/update.json" is 22 characters long. Only this ending is compared, so the host
    // may vary with the build settings.
    EXPECT_EQ(s.endpoints[0].substr(s.endpoints[0].size() - 22), "/downloads/update.json");
    EXPECT_TRUE(isHttpsUrl(s.endpoints[0]));
    // A fixed text, so it has to change together with the version in the build settings.
    EXPECT_EQ(s.currentVersion, "1.3.1");
    EXPECT_EQ(s.publicKey.size(), 152u);
    EXPECT_EQ(s.installMode, InstallMode::Passive);
    EXPECT_TRUE(s.installerArgs.empty());
    EXPECT_EQ(s.target.os + "-" + s.target.arch + "-" + s.target.installer, "windows-x86_64-nsis");
}

}  // namespace
}  // namespace quendrix
