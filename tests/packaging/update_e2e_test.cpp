// The whole way of an update: the installer built here is released as 1.3.2 by
// quendrix-release and served by velmora-site over HTTPS; the till's update facility finds,
// downloads, verifies and prepares it; the till's Windows launcher, run under Wine, starts it
// with the passive update parameters; it installs over 1.3.1 and starts the till again.
#include <gtest/gtest.h>

#include "core/net/curl_transport.h"
#include "core/update/update_error.h"
#include "core/update/update_facility.h"
#include "installer_fixture.h"
#include "tests/site/site_process.h"

namespace quendrix {
namespace {

using namespace testing;

using UpdateEndToEndTest = InstallerFixture;

// The facility's starter callback is where the real installation begins: it hands the prepared
// command to the launcher under Wine. What follows checks the facility's side first, then what the
// installer left behind.
TEST_F(UpdateEndToEndTest, AnnouncedInstallerIsInstalledAndTheTillStartsAgain) {
    if (!haveMinisign()) GTEST_SKIP() << "the minisign tool is not installed";
    // The installed version has to agree with currentVersion below and be older than the release,
    // or there would be nothing to install over.
    installQuietly("1.3.1");

    TempDir served;
    // Started before the release is made, because the site's address goes into the manifest
    // through --base-url.
    SiteProcess site({"--cert", (updateTestData() / "site-test-cert.pem").string(), "--key",
                      (updateTestData() / "site-test-key.pem").string(), "--updates",
                      served.path().string()});
    const RunResult released = runProgram(
        {QUENDRIX_RELEASE_PATH, "--version", "1.3.2", "--notes", "نئے بل", "--secret-key",
         (updateTestData() / "dev-update.key").string(), "--public-key",
         (updateTestData() / "dev-update.pub").string(), "--base-url", site.url() + "/downloads",
         "--out", served.path().string(), installer("1.3.2").string()});
    ASSERT_EQ(released.exitCode, 0) << released.output;

    UpdateSettings settings;
    settings.endpoints = {site.url() + "/downloads/update.json"};
    settings.publicKey = devPublicKeyText();
    settings.currentVersion = "1.3.1";
    CurlTransportOptions options;
    options.caBundle = (updateTestData() / "site-test-cert.pem").string();
    // The till was started with these; the new version must get them back.
    const std::vector<std::string> tillArgs = {"--lang", "ur PK", "/x"};
    UpdateFacility facility(settings, makeCurlTransport(options), tillArgs);
    TempDir temp;
    facility.setTempParent(temp.path());
    std::vector<PreparedInstall> started;
    // Stays -1 if the launcher never runs, so the later check for 0 cannot pass by default.
    int launcherExit = -1;
    // The facility works with host paths, so the program path is converted for Wine. The
    // parameters go over as one string, which leaves their quoting for the installer to read.
    facility.setInstallerStarter([&](const PreparedInstall& prepared) {
        started.push_back(prepared);
        launcherExit =
            m_wine
                ->run({Wine::windowsPath(windowsProgram("launch_installer")),
                       Wine::windowsPath(prepared.command.program), prepared.command.parameters})
                .exitCode;
    });
    int exits = 0;
    // Counted instead of carried out, since a real exit would end the test; exactly one is
    // expected.
    facility.setProcessExit([&] { ++exits; });

    const auto record = facility.hostUpdateCheck();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->version, "1.3.2");
    EXPECT_EQ(record->notes, "نئے بل");
    std::vector<Json> events;
    try {
        // Does in one call what the release tool's tests do in separate download and install
        // steps.
        facility.hostUpdateDownloadAndInstall(
            record->handle, [&](const DownloadEvent& e) { events.push_back(e.toJson()); });
    } catch (const UpdateError& error) {
        FAIL() << error.what();
    }

    ASSERT_EQ(started.size(), 1u);
    const PreparedInstall& prepared = started[0];
    EXPECT_EQ(prepared.kind, InstallerKind::Nsis);
    EXPECT_TRUE(readFile(prepared.installer) == readFile(installer("1.3.2")))
        << "the prepared installer is not the one released";
    EXPECT_EQ(prepared.command.program, prepared.installer.string());
    EXPECT_EQ(prepared.command.parameters, "/P /UPDATE /R /ARGS --lang \"ur PK\" \"/x\"");
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front()["data"]["contentLength"], fs::file_size(installer("1.3.2")));
    EXPECT_EQ(events.back()["event"], "Finished");
    EXPECT_EQ(launcherExit, 0);
    EXPECT_EQ(exits, 1);

    ASSERT_TRUE(waitFor([&] { return fs::exists(m_dataDir / "started.txt"); }))
        << "the installed till was not started again";
    const auto lines = readLines(m_dataDir / "started.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], exeWindowsPath());
    // The arguments have passed through the launcher, the installer and the new till's command
    // line, and must come out as they went in: ur PK still one argument, /x without its quotes.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), tillArgs);
    // The installed file and the uninstall entry are checked separately, as the installer must
    // bring both from 1.3.1 to 1.3.2.
    EXPECT_EQ(readFile(m_installDir / "version.txt"), "1.3.2");
    EXPECT_EQ(m_wine->regValue(kUninstallKey, "DisplayVersion"), "1.3.2");
}

}  // namespace
}  // namespace quendrix
