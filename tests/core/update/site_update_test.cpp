// The update facility against velmora-site over HTTPS with a test certificate: the manifest
// and packages are files in a folder the site serves, signed by the minisign tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/net/curl_transport.h"
#include "core/update/update_error.h"
#include "core/update/update_facility.h"
#include "integration/site_process.h"
#include "update_test_support.h"

namespace quendrix {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The explicit length 4 is needed: the literal holds a NUL, and without the length the string
// would end before it. The whole package is 150,004 bytes.
const std::string kExe = std::string("MZ\x90\x00", 4) + std::string(150'000, 'n');
const std::string kMsi =
    std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(9000, 'm');

// Runs the facility against a real site process. A test calls startSite first, since entry() and
// publishPackage() need the site's URL, then publishes a manifest, checks for an update and
// installs it through installFailure(). Installer starts and process exits are recorded in
// m_started and m_exits instead of taking place, so a test can look at what would have run.
class SiteUpdateTest : public ::testing::Test {
  protected:
    // Without the signing tool or the site program the test is skipped before its body runs, so a
    // machine lacking either one reports a skip and not a failure.
    void SetUp() override {
        if (!testing::haveMinisign()) GTEST_SKIP() << "the minisign tool is not installed";
        if (!std::filesystem::exists(testing::siteProgram())) {
            GTEST_SKIP() << "velmora-site is not built: " << testing::siteProgram();
        }
    }

    // Order matters here: the URL is known once the site process exists, and makeFacility() hands
    // on m_transport, which therefore has to be set before it is called.
    void startSite(bool chunked = false) {
        std::vector<std::string> args = {
            "--cert",    (testing::updateTestData() / "site-test-cert.pem").string(),
            "--key",     (testing::updateTestData() / "site-test-key.pem").string(),
            "--updates", m_served.path().string()};
        if (chunked) args.push_back("--chunked-downloads");
        m_site = std::make_unique<testing::SiteProcess>(args);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        ASSERT_EQ(m_site->url().rfind("https://", 0), 0u) << m_site->url();
        CurlTransportOptions options;
        // The site's own certificate doubles as the CA bundle, which lets the client accept a
        // certificate that no public authority issued.
        options.caBundle = (testing::updateTestData() / "site-test-cert.pem").string();
        m_transport = makeCurlTransport(options);
        m_facility = makeFacility(m_site->url() + "/downloads/update.json");
    }

    // Builds a facility for any endpoint, so a test can have a second one beside m_facility. The
    // callbacks capture the fixture, so the facility must not outlive it.
    std::unique_ptr<UpdateFacility> makeFacility(const std::string& endpoint) {
        UpdateSettings settings;
        settings.endpoints = {endpoint};
        settings.publicKey = testing::devPublicKeyText();
        settings.currentVersion = "1.3.1";
        // The argument "ur PK" contains a space on purpose: the command line tests below depend on
        // how it gets quoted.
        auto facility = std::make_unique<UpdateFacility>(
            settings, m_transport, std::vector<std::string>{"--lang", "ur PK"});
        facility->setTempParent(m_installs.path());
        facility->setInstallerStarter([this](const PreparedInstall& p) { m_started.push_back(p); });
        facility->setProcessExit([this] { ++m_exits; });
        return facility;
    }

    // Puts `package` in the served folder as `name` and returns its signature text.
    std::string serve(const std::string& name, const std::string& package,
                      const std::string& signedFor) {
        writeFile(m_served.path() / name, package);
        // The version in this text is what the facility later compares with the announced one. It
        // is passed separately from the manifest's version so that a test can make the two
        // disagree.
        return testing::minisignSign(package, "timestamp:1798606576\tversion:" + signedFor);
    }

    void publish(const Json& manifest) {
        writeFile(m_served.path() / "update.json", manifest.dump());
    }

    // The site offers the served folder under /downloads/, so a file written there as "first.exe"
    // is reached as /downloads/first.exe.
    Json entry(const std::string& name, const std::string& signature) {
        return {{"url", m_site->url() + "/downloads/" + name}, {"signature", signature}};
    }

    // The package is written and signed first because the manifest has to carry the signature. A
    // further call overwrites update.json, so the latest manifest is the one in force.
    void publishPackage(const std::string& version, const std::string& name,
                        const std::string& package, const std::string& signedFor) {
        const std::string signature = serve(name, package, signedFor);
        publish({{"version", version},
                 {"notes", "نئے بل"},
                 {"pub_date", "2026-12-30T05:00:00Z"},
                 {"platforms", {{"windows-x86_64-nsis", entry(name, signature)}}}});
    }

    // Turns the outcome into text: the error message, or "installed". m_events is emptied first
    // and describes the latest call alone, while m_started keeps growing over a test, which is why
    // some tests look at its back().
    std::string installFailure(UpdateHandle handle) {
        m_events.clear();
        try {
            m_facility->hostUpdateDownloadAndInstall(
                handle, [this](const DownloadEvent& e) { m_events.push_back(e.toJson()); });
        } catch (const UpdateError& error) {
            return error.what();
        }
        return "installed";
    }

    // Members are destroyed in reverse order, so the facility and the site process go before the
    // folders they work in. Keep the two folders declared first.
    TempDir m_served;
    TempDir m_installs;
    std::unique_ptr<testing::SiteProcess> m_site;
    std::shared_ptr<HttpTransport> m_transport;
    std::unique_ptr<UpdateFacility> m_facility;
    std::vector<PreparedInstall> m_started;
    std::vector<Json> m_events;
    int m_exits = 0;
};

TEST_F(SiteUpdateTest, VersionsDecideWhetherThereIsAnUpdate) {
    startSite();
    EXPECT_FALSE(m_facility->hostUpdateCheck());  // no manifest yet: 204
    struct Case {
        const char* version;
        bool update;
    };
    // The installed version is 1.3.1. 1.2.9 has the higher patch number but loses on the minor
    // one, and "v1.3.2" counts as newer while the record keeps its "v".
    for (const Case c : {Case{"1.3.1", false}, Case{"1.3.0", false}, Case{"1.2.9", false},
                         Case{"1.3.2", true}, Case{"v1.3.2", true}}) {
        publishPackage(c.version, "quendrix-setup.exe", kExe, "1.3.2");
        const auto record = m_facility->hostUpdateCheck();
        EXPECT_EQ(record.has_value(), c.update) << c.version;
        if (record) {
            EXPECT_EQ(record->version, c.version);
            // Text outside ASCII must come through the JSON and the transfer unchanged.
            EXPECT_EQ(record->notes, "نئے بل");
            EXPECT_EQ(record->date, "2026-12-30T05:00:00Z");
        }
    }
}

TEST_F(SiteUpdateTest, PlatformKeysAndAnInvalidDate) {
    startSite();
    const std::string exeSig = serve("first.exe", kExe, "1.3.2");
    const std::string zipSig =
        serve("second.zip", testing::makeZip({{"setup.exe", kExe}}), "1.3.2");
    // Both keys are present and point to different packages, so the installed file name tells
    // which was chosen: the more specific "windows-x86_64-nsis" wins.
    publish({{"version", "1.3.2"},
             {"platforms",
              {{"windows-x86_64", entry("second.zip", zipSig)},
               {"windows-x86_64-nsis", entry("first.exe", exeSig)}}}});
    auto record = m_facility->hostUpdateCheck();
    ASSERT_TRUE(record);
    EXPECT_EQ(installFailure(record->handle), "installed");
    EXPECT_EQ(m_started.back().installer.filename(), "quendrix-update.exe");  // the bare .exe

    // With the specific key gone, the same check falls back to "windows-x86_64". The new check
    // returns a new handle, so record is assigned again before installing.
    publish(
        {{"version", "1.3.2"}, {"platforms", {{"windows-x86_64", entry("second.zip", zipSig)}}}});
    record = m_facility->hostUpdateCheck();
    EXPECT_EQ(installFailure(record->handle), "installed");
    // A file from an archive keeps its own name, whereas a bare .exe was stored under a fixed one.
    EXPECT_EQ(m_started.back().installer.filename(), "setup.exe");  // from the archive

    // A date without a time is not an RFC 3339 time, and the whole check fails instead of just
    // dropping the date.
    publish({{"version", "1.3.2"},
             {"pub_date", "2026-12-30"},
             {"platforms", {{"windows-x86_64", entry("second.zip", zipSig)}}}});
    try {
        m_facility->hostUpdateCheck();
        FAIL() << "a date without time was accepted";
    } catch (const UpdateError& error) {
        EXPECT_STREQ(error.what(),
                     "the `pub_date` field of the update response is not an RFC 3339 time: "
                     "2026-12-30");
    }
}

TEST_F(SiteUpdateTest, PlainHttpIsRefused) {
    startSite();
    std::string http = m_site->url();
    // Swaps the five characters of "https" for "http" and keeps host and port, so the scheme is
    // the sole difference from an endpoint that works.
    http.replace(0, 5, "http");
    const auto facility = makeFacility(http + "/downloads/update.json");
    try {
        facility->hostUpdateCheck();
        FAIL() << "http accepted";
    } catch (const UpdateError& error) {
        EXPECT_STREQ(error.what(),
                     "The configured updater endpoint must use a secure protocol like `https`.");
    }
}

TEST_F(SiteUpdateTest, BareExeGivesTheNsisParameters) {
    startSite();
    publishPackage("1.3.2", "quendrix-1.3.2-setup.exe", kExe, "1.3.2");
    const auto record = m_facility->hostUpdateCheck();
    ASSERT_TRUE(record);
    EXPECT_EQ(installFailure(record->handle), "installed");
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].kind, InstallerKind::Nsis);
    // The installer must still be on disk after the call has returned, since a real one would be
    // running from there.
    EXPECT_EQ(readFile(m_started[0].installer), kExe);
    EXPECT_EQ(m_started[0].command.program, m_started[0].installer.string());
    // Only the argument with a space gets quotes: --lang stays bare and ur PK becomes "ur PK".
    EXPECT_EQ(m_started[0].command.parameters, "/P /UPDATE /R /ARGS --lang \"ur PK\"");
    EXPECT_EQ(m_exits, 1);

    // Started with the length, then chunks that add up to it, then Finished.
    ASSERT_GE(m_events.size(), 3u);
    EXPECT_EQ(m_events.front()["event"], "Started");
    EXPECT_EQ(m_events.front()["data"]["contentLength"], kExe.size());
    std::uint64_t received = 0;
    // Skips the first and the last event. The size check above ensures that at least one event
    // lies between them.
    for (size_t i = 1; i + 1 < m_events.size(); ++i) {
        EXPECT_EQ(m_events[i]["event"], "Progress");
        received += m_events[i]["data"]["chunkLength"].get<std::uint64_t>();
    }
    EXPECT_EQ(received, kExe.size());
    EXPECT_EQ(m_events.back()["event"], "Finished");
}

TEST_F(SiteUpdateTest, ChunkedDownloadStartsWithoutALength) {
    startSite(true);
    publishPackage("1.3.2", "quendrix-1.3.2-setup.exe", kExe, "1.3.2");
    const auto record = m_facility->hostUpdateCheck();
    EXPECT_EQ(installFailure(record->handle), "installed");
    ASSERT_GE(m_events.size(), 3u);
    // A chunked response has no Content-Length, so the length is reported as null and not as 0.
    // The file must still arrive whole, as the comparison below shows.
    EXPECT_TRUE(m_events.front()["data"]["contentLength"].is_null());
    EXPECT_EQ(readFile(m_started.at(0).installer), kExe);
}

TEST_F(SiteUpdateTest, ZipWithMsiGivesMsiexec) {
    startSite();
    // The manifest lists this package under the "-nsis" key, yet the result is an MSI install: the
    // kind follows from what the archive holds, not from the platform key.
    publishPackage("1.3.2", "quendrix-1.3.2.msi.zip",
                   testing::makeZip({{"Quendrix_1.3.2_x64_en-US.msi", kMsi}}), "1.3.2");
    const auto record = m_facility->hostUpdateCheck();
    EXPECT_EQ(installFailure(record->handle), "installed");
    ASSERT_EQ(m_started.size(), 1u);
    const auto& started = m_started[0];
    EXPECT_EQ(started.kind, InstallerKind::Msi);
    EXPECT_EQ(readFile(started.installer), kMsi);
    EXPECT_EQ(started.command.program, msiexecPath());
    // The whole LAUNCHAPPARGS value is quoted, so quotes inside it are doubled: --lang "ur PK"
    // turns into "--lang ""ur PK""".
    EXPECT_EQ(started.command.parameters, "/i " + started.installer.string() +
                                              " /passive /promptrestart AUTOLAUNCHAPP=True "
                                              "LAUNCHAPPARGS=\"--lang \"\"ur PK\"\"\"");
}

TEST_F(SiteUpdateTest, RefusedPackagesInstallNothing) {
    startSite();
    struct Case {
        std::string name;
        std::string package;
        std::string announced;
        std::string signedFor;
        std::string message;
    };
    // Each package carries a valid signature for its own bytes, so each case gets past that check
    // and fails at a later one: the path of an archive entry, the signed version against the
    // announced one, or the file format. In evil.zip a harmless entry comes first, so looking at
    // the first entry alone would not be enough.
    const Case cases[] = {
        {"evil.zip", testing::makeZip({{"readme.txt", "x"}, {"../evil.exe", kExe}}), "1.3.2",
         "1.3.2", "the update archive holds an unsafe path: ../evil.exe"},
        {"retagged.exe", kExe, "1.3.3", "1.3.2",
         "The update was signed for version 1.3.2 but the update endpoint announced version "
         "1.3.3. The endpoint response may have been tampered with to force installing a "
         "different release."},
        {"page.html", "<html>hello</html>", "1.3.2", "1.3.2", "invalid updater binary format"},
    };
    for (const auto& c : cases) {
        publishPackage(c.announced, c.name, c.package, c.signedFor);
        const auto record = m_facility->hostUpdateCheck();
        ASSERT_TRUE(record);
        EXPECT_EQ(installFailure(record->handle), c.message) << c.name;
    }
    // A package that is announced but missing on the site.
    const std::string signature = testing::minisignSign(kExe, "version:1.3.2");
    publish({{"version", "1.3.2"},
             {"platforms", {{"windows-x86_64-nsis", entry("missing.exe", signature)}}}});
    const auto record = m_facility->hostUpdateCheck();
    EXPECT_EQ(installFailure(record->handle), "Download request failed with status: 404");
    // The status is examined before Started is sent, so a refused request yields no events.
    EXPECT_TRUE(m_events.empty());

    // Covers all the failures above together, as neither m_started nor m_exits is reset between
    // them.
    EXPECT_TRUE(m_started.empty());
    EXPECT_EQ(m_exits, 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_installs.path()));
    // Had "../evil.exe" been unpacked straight into m_installs, it would lie one level up, where
    // the emptiness check above does not look.
    EXPECT_FALSE(std::filesystem::exists(m_installs.path().parent_path() / "evil.exe"));
}

}  // namespace
}  // namespace quendrix
