// The NSIS installer compiled by makensis over a staged folder and run under Wine: what it
// puts where, the restart after an update with the till's own arguments, and an uninstall
// that keeps the till's data folder.
#include <gtest/gtest.h>

#include "core/update/installer_command.h"
#include "installer_fixture.h"

namespace quendrix {
namespace {

using namespace testing;
using namespace std::string_literals;

using InstallerTest = InstallerFixture;

// Installs, updates and removes staged program folders under Wine and checks the files, shortcut
// and registry values that result. The fixture clears the default install folder, the data folder,
// the shortcut and the registry keys first, so a test that needs an installed till installs it
// itself. Updates go through launch_installer with a parameter line, mostly built by
// nsisParameters and joinParameters. A restarted till is recognised by started.txt in the data
// folder, which holds the program's path and then one argument per line. The last test exercises
// the build recipe alone, without Wine.
TEST_F(InstallerTest, QuietInstallPutsProgramShortcutAndSchemeInPlace) {
    installQuietly("1.3.1");
    EXPECT_EQ(readFile(m_installDir / "version.txt"), "1.3.1");
    EXPECT_EQ(readFile(m_installDir / "qml" / "QtQuick" / "qmldir"), "module QtQuick\n");
    EXPECT_TRUE(fs::exists(m_installDir / "uninstall.exe"));
    EXPECT_TRUE(fs::exists(m_shortcut));

    const std::string exe = exeWindowsPath();
    const std::string scheme = kSchemeKey;
    EXPECT_EQ(m_wine->regValue(scheme, ""), "URL:Quendrix");
    EXPECT_EQ(m_wine->regValue(scheme, "URL Protocol"), "");
    EXPECT_EQ(m_wine->regValue(scheme + "\\DefaultIcon", ""), "\"" + exe + "\",0");
    EXPECT_EQ(m_wine->regValue(scheme + "\\shell\\open\\command", ""), "\"" + exe + "\" \"%1\"");

    const std::string uninstall = kUninstallKey;
    EXPECT_EQ(m_wine->regValue(uninstall, "DisplayName"), "Quendrix");
    EXPECT_EQ(m_wine->regValue(uninstall, "DisplayVersion"), "1.3.1");
    EXPECT_EQ(m_wine->regValue(uninstall, "QuietUninstallString"),
              "\"" + m_wine->driveCPath(m_installDir / "uninstall.exe") + "\" /S");

    // Without /R nothing is started.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(m_dataDir / "started.txt"));
}

// Starting from 1.3.1, the first round goes up to 1.3.2 and the second goes back to 1.3.1, so both
// rounds replace a different version.
TEST_F(InstallerTest, UpdateStartsTheTillAgainWithItsOwnArguments) {
    // Quoted by the updater's own rules: blanks, a quote, an empty one, a leading "/", a
    // trailing backslash, an apostrophe and a letter outside ASCII.
    const std::vector<std::string> args = {"--lang", "ur PK", "/x",        "a\"b",
                                           "",       "don't", "C:\\dir\\", "é"};
    struct Case {
        InstallMode mode;
        const char* version;
    };
    installQuietly("1.3.1");
    for (const Case c : {Case{InstallMode::Passive, "1.3.2"}, Case{InstallMode::Quiet, "1.3.1"}}) {
        SCOPED_TRACE(c.version);
        // The file of the round before would end the wait below at once. In the first round there
        // is none, which fs::remove accepts.
        fs::remove(m_dataDir / "started.txt");
        const std::string parameters = joinParameters(nsisParameters(c.mode, args));
        // Without --wait the launcher ends once the shell has started the installer. Its 0 says
        // nothing about the install itself, hence the wait for started.txt.
        ASSERT_EQ(launch(installer(c.version), parameters), 0);
        ASSERT_TRUE(waitFor([&] { return fs::exists(m_dataDir / "started.txt"); }))
            << "the till was not started again after " << parameters;
        const auto lines = readLines(m_dataDir / "started.txt");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], exeWindowsPath());
        // The first line is the program's path, so the eight arguments are compared from the
        // second line on. The empty argument shows up as an empty line, which readLines keeps.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), args);
        EXPECT_EQ(readFile(m_installDir / "version.txt"), c.version);
        // Nothing of the version before lingers.
        EXPECT_EQ(fs::exists(m_installDir / "qml" / "only-1.3.1.qml"), c.version == "1.3.1"s);
        // The s suffix makes this a comparison of text; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(fs::exists(m_installDir / "qml" / "only-1.3.2.qml"), c.version == "1.3.2"s);
        EXPECT_EQ(m_wine->regValue(kUninstallKey, "DisplayVersion"), c.version);
        EXPECT_EQ(m_wine->regValue(std::string(kSchemeKey) + "\\shell\\open\\command", ""),
                  "\"" + exeWindowsPath() + "\" \"%1\"");
    }
}

TEST_F(InstallerTest, AnUpdateGoesWhereTheTillWasInstalled) {
    const fs::path shop = m_wine->unixPath("C:\\Shop\\Quendrix");
    // The fixture clears just the default folder, so this test removes its own before and after.
    fs::remove_all(shop.parent_path());
    // NSIS wants /D= as the last parameter and without quotes.
    const RunResult first = m_wine->run(
        {Wine::windowsPath(installer("1.3.1")), "/S", "/D=" + m_wine->driveCPath(shop)});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(fs::exists(shop / "Quendrix.exe"));

    // No folder is passed this time: the installer has to find C:\Shop\Quendrix from what the
    // first install left behind.
    const std::string parameters = joinParameters(nsisParameters(InstallMode::Passive, {"-x"}));
    ASSERT_EQ(launch(installer("1.3.2"), parameters), 0);
    ASSERT_TRUE(waitFor([&] { return fs::exists(m_dataDir / "started.txt"); }));
    EXPECT_EQ(readLines(m_dataDir / "started.txt"),
              (std::vector<std::string>{m_wine->driveCPath(shop / "Quendrix.exe"), "-x"}));
    EXPECT_EQ(readFile(shop / "version.txt"), "1.3.2");
    // The default folder must not appear, or the update would have made a second copy beside the
    // shop's.
    EXPECT_FALSE(fs::exists(m_installDir));
    EXPECT_EQ(m_wine->regValue(std::string(kSchemeKey) + "\\shell\\open\\command", ""),
              "\"" + m_wine->driveCPath(shop / "Quendrix.exe") + "\" \"%1\"");
    fs::remove_all(shop.parent_path());
}

TEST_F(InstallerTest, AnUpdateWaitsForTheTillToLetGoOfItsProgram) {
    installQuietly("1.3.1");
    // The till that started the update is still ending and holds its program file.
    std::thread ending([&] { m_wine->run({exeWindowsPath(), "--linger", "3000"}); });
    // Gives the lingering till time to start and take hold of its file. If the installer ran
    // first, it would find the file free and the test would prove nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // With --wait the launcher returns the installer's own exit code, so the check below is about
    // the finished install and not just its start.
    const RunResult r = m_wine->run({Wine::windowsPath(windowsProgram("launch_installer")),
                                     Wine::windowsPath(installer("1.3.2")),
                                     "/S /UPDATE /R /ARGS --lang en", "--wait"});
    // Nothing between the thread's start and this join may return early: destroying a thread that
    // is still joinable ends the whole process.
    ending.join();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // makeStage appends the version to the program's bytes, so the two programs differ.
    // EXPECT_TRUE keeps a mismatch from printing both binaries.
    EXPECT_TRUE(readFile(m_installDir / "Quendrix.exe") ==
                readFile(workDir() / "stage-1.3.2" / "Quendrix.exe"))
        << "the program of 1.3.1 was not replaced";
    EXPECT_EQ(readFile(m_installDir / "version.txt"), "1.3.2");
    ASSERT_TRUE(waitFor([&] { return fs::exists(m_dataDir / "started.txt"); }));
    const auto lines = readLines(m_dataDir / "started.txt");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"--lang", "en"}));
}

TEST_F(InstallerTest, AnArgumentThatNsisWouldReadAsItsInstallFolderIsRefused) {
    // NSIS's own scan of the command line knows no backslash escapes: it would take the
    // "/D=" inside this quoted argument as the install folder.
    installQuietly("1.3.1");
    const fs::path evil = m_wine->unixPath("C:\\evil");
    fs::remove_all(evil);
    const std::string parameters =
        joinParameters(nsisParameters(InstallMode::Passive, {"x\" /D=C:\\evil"}));
    // Pins the exact line. The inner quote is escaped, but a blank and /D= still follow it, which
    // is what NSIS's scan would pick up.
    ASSERT_EQ(parameters, "/P /UPDATE /R /ARGS \"x\\\" /D=C:\\evil\"");
    const RunResult r = m_wine->run({Wine::windowsPath(windowsProgram("launch_installer")),
                                     Wine::windowsPath(installer("1.3.2")), parameters, "--wait"});
    // The installer's own exit code, handed on by --wait; NSIS uses 2 for an install aborted by
    // its script. The checks below show that it stopped before it wrote files or started the till.
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_FALSE(fs::exists(evil));
    EXPECT_EQ(readFile(m_installDir / "version.txt"), "1.3.1");
    EXPECT_FALSE(fs::exists(m_dataDir / "started.txt"));
}

TEST_F(InstallerTest, UninstallRemovesTheProgramAndKeepsTheDataFolder) {
    installQuietly("1.3.1");
    // The quiet install does not start the till, so the data folder has to be made by hand.
    fs::create_directories(m_dataDir);
    writeFile(m_dataDir / "business-pos.db", "the shop's records");

    uninstallQuietly();
    EXPECT_FALSE(fs::exists(m_shortcut));
    EXPECT_FALSE(m_wine->keyExists(kSchemeKey));
    EXPECT_FALSE(m_wine->keyExists(kUninstallKey));
    EXPECT_EQ(readFile(m_dataDir / "business-pos.db"), "the shop's records");

    // A reinstall finds the records where they were.
    installQuietly("1.3.2");
    EXPECT_EQ(readFile(m_dataDir / "business-pos.db"), "the shop's records");
}

TEST_F(InstallerTest, UninstallLeavesASchemeThatAnotherProgramTookOver) {
    installQuietly("1.3.1");
    const std::string command = std::string(kSchemeKey) + "\\shell\\open\\command";
    const std::string other = "\"C:\\Other\\Quendrix.exe\" \"%1\"";
    // /ve addresses the key's default value and /f overwrites it without asking, so the command
    // written by the install now names another program.
    ASSERT_EQ(m_wine->run({"reg", "add", command, "/ve", "/d", other, "/f"}).exitCode, 0);
    uninstallQuietly();
    // The uninstaller may remove the scheme just while its command is its own. The key outlives
    // this test; SetUp deletes it before the next.
    EXPECT_EQ(m_wine->regValue(command, ""), other);
}

// A plain TEST, so the fixture's skip for absent Wine tools does not apply. Each case breaks one
// rule of the recipe and names a part of the message it must give.
TEST(InstallerRecipeTest, RefusesWhatCannotBeInstalled) {
    const fs::path stage = workDir() / "stage-refused";
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* version;
        const char* message;
    };
    const Case cases[] = {
        {"no program", {"version.txt"}, "1.3.2", "holds no Quendrix.exe"},
        {"short version", {"Quendrix.exe"}, "1.3", "1.3 is not a version like 1.3.2"},
        {"uninstaller staged",
         {"Quendrix.exe", "uninstall.exe"},
         "1.3.2",
         "must not hold uninstall.exe"},
    };
    for (const auto& c : cases) {
        // Files of the case before would change the outcome: version.txt from the first case must
        // not be in the stage of the second.
        fs::remove_all(stage);
        fs::create_directories(stage);
        for (const auto& file : c.files) writeFile(stage / file, "MZ");
        const fs::path output = workDir() / "refused-setup.exe";
        // A file left by an earlier run would make the last check fail even though the recipe
        // refused.
        fs::remove(output);
        const RunResult r = makeInstaller(stage, c.version, output);
        EXPECT_NE(r.exitCode, 0) << c.what;
        // CMake wraps its messages: compare with the blanks folded.
        std::string folded;
        // Turns a run of blanks and line breaks into one blank and drops those at the start: "1.3
        // is", a line break and two blanks, then "not" becomes "1.3 is not".
        for (char ch : r.output) {
            const bool blank = ch == ' ' || ch == '\n';
            if (!blank || (!folded.empty() && folded.back() != ' '))
                folded.push_back(blank ? ' ' : ch);
        }
        EXPECT_NE(folded.find(c.message), std::string::npos) << c.what << ": " << r.output;
        EXPECT_FALSE(fs::exists(output)) << c.what;
    }
}

}  // namespace
}  // namespace quendrix
