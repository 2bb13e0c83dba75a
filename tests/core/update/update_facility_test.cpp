// The whole facility over a scripted transport: check, handles, download with its events,
// verification of minisign signatures and the installer hand-off.
#include "core/update/update_facility.h"

#include <gtest/gtest.h>

#include "core/update/installer_launch.h"
#include "core/update/update_error.h"
#include "update_test_support.h"

namespace quendrix {
namespace {

using testing::FakeTransport;

constexpr const char* kEndpoint = "https://site.test/downloads/update.json";
constexpr const char* kPackageUrl = "https://site.test/downloads/quendrix-1.3.2-setup.exe";
// 4 + 996 = 1000 bytes, which matches the default Content-Length and the chunk sizes in publish().
const std::string kExe = std::string("MZ\x90\x00", 4) + std::string(996, 'i');

// Holds a facility whose network is scripted, so a test can change an answer between the check and
// the download. SetUp replaces the process exit but not the installer starter: a test that wants
// to reach the hand-off calls captureInstalls() or sets its own starter first.
class UpdateFacilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Signatures are made by the real tool, so all tests in this fixture are skipped without
        // it, even those that install nothing.
        if (!testing::haveMinisign()) GTEST_SKIP() << "the minisign tool is not installed";
        m_transport = std::make_shared<FakeTransport>();
        UpdateSettings settings;
        settings.endpoints = {kEndpoint};
        settings.publicKey = testing::devPublicKeyText();
        settings.currentVersion = "1.3.1";
        // The facility shares m_transport with the fixture, which is why answers set later still
        // reach it.
        m_facility = std::make_unique<UpdateFacility>(settings, m_transport,
                                                      std::vector<std::string>{"--lang", "ur PK"});
        m_facility->setTempParent(m_temp.path());
        m_facility->setProcessExit([this] { ++m_exits; });
    }

    // Signs package for signedFor and announces it as version; the two may differ. A test can
    // replace the package answer afterwards to serve bytes other than the signed ones.
    void publish(const std::string& version, const std::string& package,
                 const std::string& signedFor, HttpHeaders headers = {{"Content-Length", "1000"}}) {
        const std::string signature =
            testing::minisignSign(package, "timestamp:1\tversion:" + signedFor);
        Json manifest = {
            {"version", version},
            {"notes", "Bills print faster"},
            {"pub_date", "2026-12-30T05:00:00Z"},
            {"platforms",
             {{"windows-x86_64-nsis", {{"url", kPackageUrl}, {"signature", signature}}}}}};
        m_transport->answer(kEndpoint, {200, manifest.dump()});
        // The body is delivered in pieces of 333, 333 and 334 bytes, 1000 together, and each piece
        // becomes one Progress event.
        m_transport->answer(kPackageUrl, {200, package, std::move(headers), {333, 333, 334}});
    }

    void captureInstalls() {
        // Records the prepared install in place of running it. With a starter set, the install
        // path can be followed on systems that cannot run the installer.
        m_facility->setInstallerStarter(
            [this](const PreparedInstall& p) { m_started.push_back(p); });
    }

    // Events are not cleared between calls, so m_events gathers those of every attempt in a test.
    std::string installFailure(UpdateHandle handle) {
        try {
            m_facility->hostUpdateDownloadAndInstall(
                handle, [this](const DownloadEvent& e) { m_events.push_back(e.toJson()); });
        } catch (const UpdateError& error) {
            return error.what();
        }
        return "installed";
    }

    testing::TempDir m_temp;
    std::shared_ptr<FakeTransport> m_transport;
    std::unique_ptr<UpdateFacility> m_facility;
    std::vector<PreparedInstall> m_started;
    std::vector<Json> m_events;
    int m_exits = 0;
};

TEST_F(UpdateFacilityTest, CheckGivesTheRecordUnderAHandle) {
    publish("v1.3.2", kExe, "1.3.2");
    const auto record = m_facility->hostUpdateCheck();
    ASSERT_TRUE(record);
    // A valid handle is never 0.
    EXPECT_NE(record->handle, 0u);
    EXPECT_EQ(record->currentVersion, "1.3.1");
    EXPECT_EQ(record->version, "v1.3.2");
    EXPECT_EQ(record->date, "2026-12-30T05:00:00Z");
    EXPECT_EQ(record->notes, "Bills print faster");
    // The manifest is kept as it came, so a caller can also read fields the record has no member
    // for.
    EXPECT_EQ(record->rawJson["platforms"].size(), 1u);
    const Json json = record->toJson();
    EXPECT_EQ(json["version"], "v1.3.2");
    EXPECT_EQ(json["handle"], record->handle);

    const auto second = m_facility->hostUpdateCheck();
    EXPECT_NE(second->handle, record->handle);  // each check keeps its own record
}

TEST_F(UpdateFacilityTest, DownloadVerifyAndHandOver) {
    publish("1.3.2", kExe, "1.3.2");
    captureInstalls();
    const auto record = m_facility->hostUpdateCheck();
    EXPECT_EQ(installFailure(record->handle), "installed");
    // Started, three Progress events and Finished. Index 3 is therefore the last chunk, the one
    // with 334 bytes.
    ASSERT_EQ(m_events.size(), 5u);
    EXPECT_EQ(m_events.front()["data"]["contentLength"], 1000);
    EXPECT_EQ(m_events[3]["data"]["chunkLength"], 334);
    EXPECT_EQ(m_events.back()["event"], "Finished");
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].kind, InstallerKind::Nsis);
    EXPECT_EQ(m_started[0].command.parameters, "/P /UPDATE /R /ARGS --lang \"ur PK\"");
    EXPECT_EQ(testing::readFile(m_started[0].installer), kExe);
    EXPECT_EQ(m_exits, 1);  // the process ends once the installer runs
}

TEST_F(UpdateFacilityTest, FailuresKeepTheUpdateAndInstallNothing) {
    captureInstalls();
    struct Case {
        std::string announced;
        std::string signedFor;
        std::string served;
        std::string message;
    };
    std::string flipped = kExe;
    // Flips one bit in the middle, turning an 'i' into an 'I'. The length stays 1000, so the
    // signature is what has to notice it.
    flipped[500] ^= 0x20;
    // In the first case the bytes are genuine, so the signature holds and the version comparison
    // decides. In the other two the served bytes are not those that were signed, and "<html>"
    // already fails there, before its format is examined.
    const Case cases[] = {
        {"1.3.3", "1.3.2", kExe,
         "The update was signed for version 1.3.2 but the update endpoint announced version "
         "1.3.3. The endpoint response may have been tampered with to force installing a "
         "different release."},
        {"1.3.2", "1.3.2", flipped, "The signature verification failed"},
        {"1.3.2", "1.3.2", "<html>", "The signature verification failed"},
    };
    for (const auto& c : cases) {
        publish(c.announced, kExe, c.signedFor);
        const auto record = m_facility->hostUpdateCheck();
        // Replaces the package after the check, so the record still carries the signature made for
        // kExe.
        m_transport->answer(kPackageUrl, {200, c.served});
        EXPECT_EQ(installFailure(record->handle), c.message);
        // The update stays: a second try reaches the download again.
        m_transport->answer(kPackageUrl, {404, ""});
        // Reaching the 404 shows that the handle still leads to the update; a forgotten one would
        // give the "no longer available" message instead.
        EXPECT_EQ(installFailure(record->handle), "Download request failed with status: 404");
    }
    EXPECT_TRUE(m_started.empty());
    EXPECT_EQ(m_exits, 0);
    // Covers all cases together: no attempt may leave a file or folder behind.
    EXPECT_TRUE(std::filesystem::is_empty(m_temp.path()));
}

TEST_F(UpdateFacilityTest, AStarterThatFailsLeavesNoFiles) {
    publish("1.3.2", kExe, "1.3.2");
    // The starter runs after the package has been written out, so this failure comes at the last
    // step. The files have to be removed again, and the process must go on running.
    m_facility->setInstallerStarter(
        [](const PreparedInstall&) { throw UpdateError("a sharing violation occurred"); });
    const auto record = m_facility->hostUpdateCheck();
    EXPECT_EQ(installFailure(record->handle), "a sharing violation occurred");
    EXPECT_EQ(m_exits, 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_temp.path()));
}

TEST_F(UpdateFacilityTest, TwoStepsAndReleasedHandles) {
    publish("1.3.2", kExe, "1.3.2");
    captureInstalls();
    const auto record = m_facility->hostUpdateCheck();
    // The progress callback may be null. The downloaded bytes get a handle of their own, which the
    // install step takes along with the update's.
    const UpdateHandle bytes = m_facility->hostUpdateDownload(record->handle, nullptr);
    EXPECT_NE(bytes, record->handle);
    m_facility->hostUpdateInstall(record->handle, bytes);
    EXPECT_EQ(m_started.size(), 1u);

    // Installing does not use up the update's handle, so releasing it is still up to the caller.
    m_facility->hostReleaseHandle(record->handle);
    m_facility->hostReleaseHandle(record->handle);  // twice is harmless
    // A number that was never given out is ignored as well.
    m_facility->hostReleaseHandle(9999);
    // After the release the handle no longer leads anywhere, and the message tells the user how to
    // get a new one.
    EXPECT_EQ(installFailure(record->handle),
              "the update is no longer available; check for updates again");
    EXPECT_THROW(m_facility->hostUpdateInstall(bytes, bytes), UpdateError);  // bytes, not an update
}

TEST_F(UpdateFacilityTest, OutsideWindowsInstallingIsRefusedBeforeTheDownload) {
    // Runs only where installers cannot. captureInstalls() is left out on purpose, since replacing
    // the starter would hide the refusal.
    if (installSupported()) GTEST_SKIP() << "this system can run installers";
    publish("1.3.2", kExe, "1.3.2");
    const auto record = m_facility->hostUpdateCheck();
    // Counted after the check, which sends a request itself. An unchanged count then proves that
    // the install attempt sent none.
    const size_t before = m_transport->requests().size();
    EXPECT_EQ(installFailure(record->handle), "Installing updates is supported on Windows only.");
    EXPECT_EQ(m_transport->requests().size(), before);
    EXPECT_TRUE(m_events.empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_temp.path()));
    EXPECT_EQ(m_exits, 0);
}

TEST_F(UpdateFacilityTest, NoNewerVersionKeepsNothing) {
    // The same version as the installed one. The result is empty, so there is no handle to
    // release, and a 204 below gives the same.
    publish("1.3.1", kExe, "1.3.1");
    EXPECT_FALSE(m_facility->hostUpdateCheck());
    m_transport->answer(kEndpoint, {204, ""});
    EXPECT_FALSE(m_facility->hostUpdateCheck());
}

}  // namespace
}  // namespace quendrix
