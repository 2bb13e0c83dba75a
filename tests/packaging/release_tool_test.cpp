// quendrix-release against the till's own update check: the manifest and packages it writes
// are served by velmora-site over HTTPS and found, downloaded and verified by the update
// facility; re-signed or changed packages are refused; a refused release publishes nothing.
#include <gtest/gtest.h>

#include "core/net/curl_transport.h"
#include "core/update/minisign.h"
#include "core/update/rfc3339.h"
#include "core/update/update_error.h"
#include "core/update/update_facility.h"
#include "packaging_support.h"
#include "tests/site/site_process.h"

namespace quendrix {
namespace {

using namespace testing;

// The length 4 is given because the literal ends in a NUL byte, which would otherwise cut the
// string short. With the filler the file is 200,004 bytes. It has to start with MZ: the tool
// refuses an .exe without installer content, as the fake-setup.exe case below shows.
const std::string kExe = std::string("MZ\x90\x00", 4) + std::string(200'000, 'x');
const std::string kMsi =
    std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(9000, 'm');

// Builds the command line without a package, so callers append their package paths and any further
// options. The public key stays dev-update.pub whatever secretKey is, which lets a test pair it
// with a key that is absent or does not match.
std::vector<std::string> releaseCommand(const std::string& version, const fs::path& out,
                                        const std::string& baseUrl,
                                        const std::string& secretKey = "dev-update.key") {
    return {QUENDRIX_RELEASE_PATH,
            "--version",
            version,
            "--notes",
            "نئے بل",
            "--secret-key",
            (updateTestData() / secretKey).string(),
            "--public-key",
            (updateTestData() / "dev-update.pub").string(),
            "--base-url",
            baseUrl,
            "--out",
            out.string()};
}

// Packages go from m_packages through the release tool into m_served, which the site serves, and
// the till's facility prepares them under m_installs. The site is not started in SetUp, because
// the test of refused releases needs no server.
class ReleaseToolTest : public ::testing::Test {
  protected:
    // A skip here also keeps the test body from running, so the tests can take signing for
    // granted.
    void SetUp() override {
        if (!haveMinisign()) GTEST_SKIP() << "the minisign tool is not installed";
        writeFile(m_packages.path() / "quendrix-1.3.2-setup.exe", kExe);
        // The package inside the archive has a name of its own, and its content differs from the
        // archive's bytes, so a test can tell whether the till unpacked it.
        writeFile(m_packages.path() / "quendrix-1.3.2.msi.zip",
                  makeZip({{"Quendrix_1.3.2_x64.msi", kMsi}}));
    }

    // Must run before downloads(), release() and facility(), which use m_site or m_transport; both
    // are null until then.
    void startSite() {
        m_site = std::make_unique<SiteProcess>(
            std::vector<std::string>{"--cert", (updateTestData() / "site-test-cert.pem").string(),
                                     "--key", (updateTestData() / "site-test-key.pem").string(),
                                     "--updates", m_served.path().string()});
        ASSERT_EQ(m_site->url().rfind("https://", 0), 0u) << m_site->url();
        CurlTransportOptions options;
        // The site's own certificate serves as the CA bundle, so the HTTPS connection is verified
        // without a public authority.
        options.caBundle = (updateTestData() / "site-test-cert.pem").string();
        m_transport = makeCurlTransport(options);
    }

    std::string downloads() const { return m_site->url() + "/downloads"; }

    // Releases with downloads() as the base address, so the manifest's links lead to the running
    // site even when out is a folder it does not serve. Options and package paths in extra follow
    // the fixed ones.
    RunResult release(const std::string& version, const fs::path& out,
                      std::vector<std::string> extra = {}) {
        auto command = releaseCommand(version, out, downloads());
        command.insert(command.end(), extra.begin(), extra.end());
        return runProgram(command);
    }

    // Makes a till at 1.3.1, so a release of 1.3.2 counts as newer. Starting an installer is only
    // recorded in m_started and the process exit does nothing, or a successful update would end
    // the test program. The callback holds this, so the facility must not outlive the fixture.
    std::unique_ptr<UpdateFacility> facility(const std::string& installerKind = "nsis") {
        UpdateSettings settings;
        settings.endpoints = {m_site->url() + "/downloads/update.json"};
        settings.publicKey = devPublicKeyText();
        settings.currentVersion = "1.3.1";
        settings.target.installer = installerKind;
        auto made = std::make_unique<UpdateFacility>(settings, m_transport,
                                                     std::vector<std::string>{"--lang", "ur PK"});
        made->setTempParent(m_installs.path());
        made->setInstallerStarter([this](const PreparedInstall& p) { m_started.push_back(p); });
        made->setProcessExit([] {});
        return made;
    }

    // Check, download with its events, verify and prepare; the message of a refusal.
    std::string update(UpdateFacility& facility) {
        const auto record = facility.hostUpdateCheck();
        if (!record) return "no update";
        // Cleared on each run, unlike m_started, which goes on growing over several facilities in
        // one test.
        m_events.clear();
        try {
            // The download yields a handle, and the install takes it together with the record's
            // handle. An UpdateError from either step becomes the returned text; one from the
            // check above lies outside the try and fails the test.
            const UpdateHandle bytes = facility.hostUpdateDownload(
                record->handle, [this](const DownloadEvent& e) { m_events.push_back(e.toJson()); });
            facility.hostUpdateInstall(record->handle, bytes);
        } catch (const UpdateError& error) {
            return error.what();
        }
        return "prepared";
    }

    TempDir m_packages;
    // Both the tool's output folder and the site's --updates folder, so a release is online as
    // soon as it is written. Declared before m_site, it is destroyed after the process that reads
    // from it.
    TempDir m_served;
    TempDir m_installs;
    std::unique_ptr<SiteProcess> m_site;
    std::shared_ptr<HttpTransport> m_transport;
    std::vector<PreparedInstall> m_started;
    std::vector<Json> m_events;
};

TEST_F(ReleaseToolTest, ItsReleaseIsFoundDownloadedAndVerifiedByTheTill) {
    startSite();
    const Json android = {{"versionCode", 132},
                          {"versionName", "1.3.2"},
                          {"url", "https://velmora.example/quendrix-1.3.2.apk"},
                          {"sha256", std::string(64, 'a')},
                          {"certSha256", "AB:CD"}};
    writeFile(m_packages.path() / "android.json", android.dump());
    // Two packages of different kinds in one release: the installer gets the NSIS key and the
    // archive the plain Windows key, so neither displaces the other.
    const RunResult made = release("1.3.2", m_served.path(),
                                   {"--android", (m_packages.path() / "android.json").string(),
                                    (m_packages.path() / "quendrix-1.3.2-setup.exe").string(),
                                    (m_packages.path() / "quendrix-1.3.2.msi.zip").string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const Json manifest = Json::parse(readFile(m_served.path() / "update.json"));
    EXPECT_EQ(manifest["version"], "1.3.2");
    EXPECT_EQ(manifest["notes"], "نئے بل");
    EXPECT_TRUE(isRfc3339(manifest["pub_date"].get<std::string>())) << manifest["pub_date"];
    // The Android record is carried into the manifest unchanged, with no field added or dropped.
    EXPECT_EQ(manifest["android"], android);
    struct Entry {
        const char* key;
        const char* file;
    };
    for (const Entry e : {Entry{"windows-x86_64-nsis", "quendrix-1.3.2-setup.exe"},
                          Entry{"windows-x86_64", "quendrix-1.3.2.msi.zip"}}) {
        SCOPED_TRACE(e.key);
        const Json& entry = manifest["platforms"][e.key];
        EXPECT_EQ(entry["url"], downloads() + "/" + e.file);
        const auto signature = parseMinisignSignature(entry["signature"].get<std::string>());
        std::string signedFor;
        // The version stands in the signature's trusted comment, which minisign signs too. That
        // lets the till notice a genuine signature put under another version's manifest.
        EXPECT_TRUE(signedVersion(signature.trustedComment, signedFor));
        EXPECT_EQ(signedFor, "1.3.2");
        EXPECT_NE(signature.trustedComment.find(std::string("file:") + e.file), std::string::npos);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not 200 KB of
        // package bytes.
        EXPECT_TRUE(readFile(m_served.path() / e.file) == readFile(m_packages.path() / e.file))
            << "the served package differs from the one released";
        EXPECT_EQ(entry["size"], readFile(m_packages.path() / e.file).size());
    }

    // The NSIS build of the till takes the installer itself.
    auto nsis = facility();
    ASSERT_EQ(update(*nsis), "prepared");
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].kind, InstallerKind::Nsis);
    EXPECT_TRUE(readFile(m_started[0].installer) == kExe) << "not the released installer";
    // Only the argument with a space is quoted: --lang stays bare, while ur PK needs quotes to
    // reach the new till as one argument.
    EXPECT_EQ(m_started[0].command.parameters, "/P /UPDATE /R /ARGS --lang \"ur PK\"");
    // Three is the least for a whole download: an opening event with the length, here 200,004, at
    // least one in between, and the closing Finished.
    ASSERT_GE(m_events.size(), 3u);
    EXPECT_EQ(m_events.front()["data"]["contentLength"], kExe.size());
    EXPECT_EQ(m_events.back()["event"], "Finished");

    // A build without an entry of its own falls back to the plain Windows key: the archive.
    auto msi = facility("msi");
    ASSERT_EQ(update(*msi), "prepared");
    // Two, because the NSIS run above left its entry in the same vector.
    ASSERT_EQ(m_started.size(), 2u);
    EXPECT_EQ(m_started[1].kind, InstallerKind::Msi);
    EXPECT_TRUE(readFile(m_started[1].installer) == kMsi) << "not the archive's package";
}

// With no archive in the release, the installer is entered under the plain key as well, so a till
// without an entry of its own still finds an update.
TEST_F(ReleaseToolTest, OneInstallerServesBothPlatformKeys) {
    startSite();
    writeFile(m_packages.path() / "notes.txt", "Faster bills.\nNew receipt.\n");
    // The command already holds --notes, yet the text of --notes-file is what reaches the
    // manifest. The leading v of the version is kept there, and the till still takes it as newer
    // than 1.3.1.
    const RunResult made = release("v1.3.2", m_served.path(),
                                   {"--notes-file", (m_packages.path() / "notes.txt").string(),
                                    (m_packages.path() / "quendrix-1.3.2-setup.exe").string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const Json manifest = Json::parse(readFile(m_served.path() / "update.json"));
    EXPECT_EQ(manifest["version"], "v1.3.2");
    // The line break inside the notes stays; the one at the end of the file is dropped.
    EXPECT_EQ(manifest["notes"], "Faster bills.\nNew receipt.");
    EXPECT_EQ(manifest["platforms"]["windows-x86_64"],
              manifest["platforms"]["windows-x86_64-nsis"]);
    EXPECT_FALSE(manifest.contains("android"));
    auto plain = facility("msi");
    EXPECT_EQ(update(*plain), "prepared");
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_TRUE(readFile(m_started[0].installer) == kExe) << "not the released installer";
}

TEST_F(ReleaseToolTest, ResignedOrChangedPackagesAreRefused) {
    startSite();
    const std::string exe = (m_packages.path() / "quendrix-1.3.2-setup.exe").string();
    // The same installer signed once more, for another version, in another folder.
    TempDir other;
    // The file name still says 1.3.2, but the version signed is the one from --version. This
    // folder is not served; only its signature is used.
    ASSERT_EQ(release("1.3.3", other.path(), {exe}).exitCode, 0);
    const Json resigned = Json::parse(readFile(other.path() / "update.json"));

    // tamper gets the parsed manifest of a fresh release and may change it, or change the served
    // package on disk instead.
    struct Case {
        const char* what;
        std::function<void(Json&)> tamper;
        std::string message;
    };
    const Case cases[] = {
        {"signature of 1.3.3 under a manifest of 1.3.2",
         [&](Json& m) {
             // The package bytes are the same in both releases, so this signature does fit the
             // file. Only the comparison of versions can refuse it.
             m["platforms"]["windows-x86_64-nsis"]["signature"] =
                 resigned["platforms"]["windows-x86_64-nsis"]["signature"];
         },
         "The update was signed for version 1.3.3 but the update endpoint announced version "
         "1.3.2. The endpoint response may have been tampered with to force installing a "
         "different release."},
        {"manifest of 1.3.3 made from the release of 1.3.2",
         [](Json& m) { m["version"] = "1.3.3"; },
         "The update was signed for version 1.3.2 but the update endpoint announced version "
         "1.3.3. The endpoint response may have been tampered with to force installing a "
         "different release."},
        {"package changed after signing",
         [&](Json&) {
             std::string changed = kExe;
             // Flipping one bit turns the last x into y and keeps the length at 200,004, so the
             // size still agrees and the refusal must come from the signature.
             changed.back() ^= 0x01;
             writeFile(m_served.path() / "quendrix-1.3.2-setup.exe", changed);
         },
         "The signature verification failed"},
        {"package longer than the release says",
         [&](Json&) { writeFile(m_served.path() / "quendrix-1.3.2-setup.exe", kExe + "!"); },
         cutoffMessage(HttpCutoff::TooLarge)},
    };
    // Each round releases again first, which overwrites the manifest and package the round before
    // had changed. Otherwise a later case could be refused for an earlier one's reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(release("1.3.2", m_served.path(), {exe}).exitCode, 0);
        Json manifest = Json::parse(readFile(m_served.path() / "update.json"));
        c.tamper(manifest);
        writeFile(m_served.path() / "update.json", manifest.dump());
        auto till = facility();
        EXPECT_EQ(update(*till), c.message);
    }
    // Holds over all four rounds: no installer was started, and no refused download left anything
    // in the temporary folder.
    EXPECT_TRUE(m_started.empty());
    EXPECT_TRUE(fs::is_empty(m_installs.path()));
}

// No site runs here, since the tool takes the base address only as text to put in the manifest.
TEST_F(ReleaseToolTest, ARefusedReleasePublishesNothing) {
    const std::string exe = (m_packages.path() / "quendrix-1.3.2-setup.exe").string();
    writeFile(m_packages.path() / "fake-setup.exe", "<html>not an installer</html>");
    writeFile(m_packages.path() / "notes.txt", "text");
    const std::string base = "https://velmora.example/downloads";
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::string message;
    };
    // Takes the command by value, so plain stays without a package and can serve several cases,
    // one of them as it is.
    auto with = [&](std::vector<std::string> command, std::vector<std::string> extra) {
        command.insert(command.end(), extra.begin(), extra.end());
        return command;
    };
    TempDir out;
    const auto plain = releaseCommand("1.3.2", out.path(), base);
    const Case cases[] = {
        {"plain http", with(releaseCommand("1.3.2", out.path(), "http://velmora.example"), {exe}),
         "the base address must be https"},
        {"not a version", with(releaseCommand("1.3", out.path(), base), {exe}),
         "the version is not a semantic version: 1.3"},
        {"no package", plain, "no package given"},
        {"unknown kind", with(plain, {(m_packages.path() / "notes.txt").string()}),
         "not a Windows package"},
        {"exe that is no installer", with(plain, {(m_packages.path() / "fake-setup.exe").string()}),
         "does not hold what its name says (.exe)"},
        {"two installers", with(plain, {exe, exe}), "two packages for windows-x86_64-nsis"},
        {"date without time", with(plain, {"--pub-date", "2026-12-30", exe}),
         "the date is not RFC 3339: 2026-12-30"},
        {"missing secret key", with(releaseCommand("1.3.2", out.path(), base, "absent.key"), {exe}),
         "no such secret key file"},
        {"key the till does not trust",
         with(releaseCommand("1.3.2", out.path(), base, "other.key"), {exe}),
         "does not verify with the release public key (The signature was created with a "
         "different key than the one provided)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew before each run, so every case proves by itself that the earlier manifest
        // survives a refusal, including the last one, where the keys turn out not to match.
        writeFile(out.path() / "update.json", "the release before");
        const RunResult r = runProgram(c.command);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(readFile(out.path() / "update.json"), "the release before");
    }
}

}  // namespace
}  // namespace quendrix
