/*
 * Checks the command line that starts a Windows installer, from the quoting of one argument up to
 * the finished program and parameter string. The NSIS and msiexec builders turn an install mode
 * and the application's arguments into a parameter list, joinParameters makes one string of it,
 * and installerCommand adds the program to run. The tests compare text only and launch nothing.
 */
#include "core/update/installer_command.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/update/windows_args.h"

namespace quendrix {
namespace {

// Quotes are added for empty text, spaces, tabs and double quotes. Backslashes are doubled only
// before a quote: the last one in the Program Files path would otherwise escape the closing quote.
TEST(WindowsArgs, QuotesOnlyWhatNeedsIt) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"C:\\Program Files\\Quendrix\\", "\"C:\\Program Files\\Quendrix\\\\\""},
        {"C:\\no\\spaces\\", "C:\\no\\spaces\\"},  // backslashes alone are literal
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},  // a\"b: the backslash doubled, the quote escaped
        {"\\\\server\\share", "\\\\server\\share"},
        {"quendrix://localhost/?pair=AB CD", "\"quendrix://localhost/?pair=AB CD\""},
        {"اردو متن", "\"اردو متن\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteWindowsArgument(c.in), c.out) << c.in;
}

// With true as second argument, text starting with a slash is quoted too. An application argument
// "/S" thus stays apart from the installer's own /S, which Quiet mode uses below.
TEST(WindowsArgs, SlashesAreQuotedForTheInstaller) {
    EXPECT_EQ(quoteWindowsArgument("/S"), "/S");
    EXPECT_EQ(quoteWindowsArgument("/S", true), "\"/S\"");
    EXPECT_EQ(quoteWindowsArgument("--lang=ur", true), "--lang=ur");
    EXPECT_EQ(joinWindowsArguments({"a", "b c", ""}), "a \"b c\" \"\"");
}

// Application arguments follow /ARGS and get the slash quoting, whereas the fourth parameter's
// /NCRC is passed as it is. BasicUi leaves out /R.
TEST(InstallerCommand, NsisParametersPerMode) {
    const std::vector<std::string> args = {"--lang", "ur PK", "/S"};
    EXPECT_EQ(joinParameters(nsisParameters(InstallMode::Passive, args)),
              "/P /UPDATE /R /ARGS --lang \"ur PK\" \"/S\"");
    EXPECT_EQ(joinParameters(nsisParameters(InstallMode::Quiet, {})), "/S /UPDATE /R /ARGS");
    EXPECT_EQ(joinParameters(nsisParameters(InstallMode::BasicUi, {"x"})), "/UPDATE /ARGS x");
    EXPECT_EQ(joinParameters(nsisParameters(InstallMode::Passive, {}, {"/NCRC"})),
              "/P /UPDATE /R /ARGS /NCRC");
}

// LAUNCHAPPARGS puts quotes around arguments that are already quoted, so the inner quotes are
// doubled: --lang "ur PK" becomes "--lang ""ur PK""". The elements come back quoted, so joining
// must not quote them again.
TEST(InstallerCommand, MsiexecParametersPerMode) {
    const std::string path = "C:\\Users\\Shop Owner\\AppData\\Local\\Temp\\q\\Quendrix.msi";
    EXPECT_EQ(
        msiexecParameters(InstallMode::Passive, path, {"--lang", "ur PK"}),
        (std::vector<std::string>{"/i", "\"" + path + "\"", "/passive", "/promptrestart",
                                  "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS=\"--lang \"\"ur PK\"\"\""}));
    EXPECT_EQ(joinParameters(msiexecParameters(InstallMode::Quiet, "C:\\q.msi", {})),
              "/i C:\\q.msi /quiet /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
    EXPECT_EQ(msiexecParameters(InstallMode::BasicUi, "C:\\q.msi", {})[2], "/qb+");
}

TEST(InstallerCommand, MsiexecComesFromSystemRoot) {
    const char* saved = std::getenv("SYSTEMROOT");
    // Copied before setenv, because changing the variable may invalidate the pointer from getenv.
    const std::string keep = saved ? saved : "";
    setenv("SYSTEMROOT", "C:\\Windows", 1);
    EXPECT_EQ(msiexecPath(), "C:\\Windows\\System32\\msiexec.exe");
    const auto msi = installerCommand(InstallerKind::Msi, "C:\\q.msi", InstallMode::Passive, {});
    EXPECT_EQ(msi.program, "C:\\Windows\\System32\\msiexec.exe");
    // The 21 characters are "/i " (3), the path (8), a space, "/passive" (8) and a space.
    EXPECT_EQ(msi.parameters.substr(0, 21), "/i C:\\q.msi /passive ");
    unsetenv("SYSTEMROOT");
    EXPECT_EQ(msiexecPath(), "msiexec.exe");
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved) setenv("SYSTEMROOT", keep.c_str(), 1);

    const auto nsis = installerCommand(InstallerKind::Nsis, "C:\\q.exe", InstallMode::Passive, {});
    EXPECT_EQ(nsis.program, "C:\\q.exe");
    EXPECT_EQ(nsis.parameters, "/P /UPDATE /R /ARGS");
}

}  // namespace
}  // namespace quendrix
