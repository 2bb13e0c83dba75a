// The Windows layer run for real under Wine: the shell launcher and its messages, argument
// quoting read back by CommandLineToArgvW, DPAPI, the per-user URL scheme and known folders.
// A small harness of its own: GoogleTest is not cross-built here.
// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform/windows/dpapi.h"
#include "core/platform/windows/known_folders.h"
#include "core/platform/windows/shell_launcher.h"
#include "core/platform/windows/system_proxy.h"
#include "core/platform/windows/url_scheme.h"
#include "core/platform/windows/wide_text.h"
#include "core/update/installer_command.h"
#include "core/update/installer_launch.h"
#include "core/update/update_error.h"
#include "core/update/windows_args.h"
#include "tests/windows/win_check.h"

namespace {

using quendrix::wintest::check;

// Helper programs and output files are looked for beside the test program, so the current
// directory does not matter.
std::filesystem::path selfFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// Gives the arguments a started program would see for `line`. CommandLineToArgvW reads the first
// word by the simpler rules for a program name, so a placeholder goes in front and the result is
// collected from index 1.
std::vector<std::string> splitLikeWindows(const std::string& line) {
    int count = 0;
    const std::wstring full = L"program.exe " + quendrix::win::toWide(line);
    wchar_t** args = CommandLineToArgvW(full.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) out.push_back(quendrix::win::toUtf8(args[i]));
    // The pointer array and its strings are one block, so the texts are copied out before this
    // single call frees them.
    LocalFree(args);
    return out;
}

// Binary mode keeps a stray carriage return visible in the comparison. A file that cannot be
// opened gives an empty list, which then fails the caller's check instead of throwing.
std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Joins awkward arguments and has Windows split them again. Backslashes are special to the parser
// only before a quote: the folder with a blank needs quotes, so its last backslash must be doubled
// or it would escape the closing quote. The empty text must survive as an argument of its own, and
// "/S" is there for the slash setting.
void testQuotingRoundTrip() {
    const std::vector<std::string> args = {"plain",
                                           "",
                                           "two words",
                                           "tab\there",
                                           "C:\\Program Files\\Quendrix\\",
                                           "trailing\\",
                                           "say \"hi\"",
                                           "a\\\"b",
                                           "a\\\\\"b",
                                           "\\\\server\\share\\",
                                           "\"",
                                           "\\",
                                           "\\\"",
                                           "quendrix://localhost/?pair=ABCD-1234",
                                           "--lang=ur",
                                           "/S",
                                           "اردو متن",
                                           "new\nline"};
    // Quoting an argument that starts with a slash may change the command line but not what the
    // parser returns, so both settings must give the same list.
    for (bool slash : {false, true}) {
        const auto back = splitLikeWindows(quendrix::joinWindowsArguments(args, slash));
        check(back == args,
              "quoted arguments read back unchanged (quoteSlash=" + std::to_string(slash) + ")");
    }
    // What the installer hands to the restarted program after "/ARGS".
    const auto nsis = quendrix::nsisParameters(quendrix::InstallMode::Passive, args);
    // The first four parameters are "/P", "/UPDATE", "/R" and "/ARGS", the same four that
    // testRealInstallerStarts expects; what follows must be the restart arguments. The offset has
    // to change together with that prefix.
    std::vector<std::string> tail(nsis.begin() + 4, nsis.end());
    check(splitLikeWindows(quendrix::joinParameters(tail)) == args,
          "NSIS restart arguments read back unchanged");
}

// ShellExecuteW reports failure with a value of 32 or less. These checks pin the exact texts for
// the codes with wording of their own, and the fallback with the bare number for a code such as 4.
void testShellMessages() {
    check(quendrix::win::shellExecuteMessage(0) == "the system is out of memory or resources",
          "message for 0");
    check(quendrix::win::shellExecuteMessage(26) == "a sharing violation occurred", "26");
    check(
        quendrix::win::shellExecuteMessage(27) == "no application is associated with the installer",
        "27");
    check(
        quendrix::win::shellExecuteMessage(31) == "no application is associated with the installer",
        "31");
    for (int code : {28, 29, 30}) {
        check(quendrix::win::shellExecuteMessage(code) == "the DDE transaction failed",
              "code " + std::to_string(code));
    }
    check(quendrix::win::shellExecuteMessage(32) == "the specified DLL was not found", "32");
    check(quendrix::win::shellExecuteMessage(4) == "ShellExecuteW failed with code 4", "4");
    // These codes take their text from the system, so only its shape is checked. The fallback
    // names ShellExecuteW, so finding that name would mean no system text was found, and a line
    // break would mean the ending of the system's message was left on.
    for (int code : {2, 3, 5, 8, 11}) {
        const std::string message = quendrix::win::shellExecuteMessage(code);
        check(!message.empty() && message.find("ShellExecuteW") == std::string::npos &&
                  message.find('\n') == std::string::npos,
              "system text for " + std::to_string(code) + ": " + message);
    }
}

// Tries the same missing file at two levels: shellOpen must return the raw code 2, file not found,
// and startInstaller must turn it into an UpdateError with the matching message.
void testMissingInstaller() {
    const auto missing = selfFolder() / "no-such-installer.exe";
    const std::intptr_t code = quendrix::win::shellOpen(missing.string(), "/P /UPDATE");
    check(code == 2, "a missing installer gives 2, got " + std::to_string(code));
    try {
        quendrix::startInstaller({missing.string(), "/P /UPDATE /R /ARGS"});
        // Reached only when startInstaller returns normally. check() counts the failure without
        // throwing, so the handler below does not run as well.
        check(false, "a missing installer is refused");
    } catch (const quendrix::UpdateError& error) {
        check(error.what() == quendrix::win::shellExecuteMessage(2),
              std::string("the refusal carries the system text: ") + error.what());
    }
    check(quendrix::installSupported(), "installing is supported on Windows");
}

// Starts a real second program through the launcher and compares the arguments it wrote down. Its
// first argument names the output file and is not written, so the expected list begins at "/P".
void testRealInstallerStarts() {
    const auto folder = selfFolder();
    const auto output = folder / "fake-installer-args.txt";
    // A file left by an earlier run would end the wait below at once and be compared in place of
    // the new one.
    std::filesystem::remove(output);
    const std::vector<std::string> restart = {"--lang", "ur PK", "/S", "C:\\Data Folder\\"};
    const quendrix::InstallerCommand command = quendrix::installerCommand(
        quendrix::InstallerKind::Nsis, (folder / "fake_installer.exe").string(),
        quendrix::InstallMode::Passive, restart);
    // The path is quoted because the folder may hold blanks; command.parameters is already one
    // joined string and must not be quoted again.
    quendrix::startInstaller({command.program, quendrix::quoteWindowsArgument(output.string()) +
                                                   " " + command.parameters});
    // Waits up to 200 times 50 ms, 10 s in all. The helper renames its file into place when
    // finished, so once the name exists the content is complete.
    for (int i = 0; i < 200 && !std::filesystem::exists(output); ++i) Sleep(50);
    const auto lines = readLines(output);
    const std::vector<std::string> expected = {"/P",     "/UPDATE", "/R", "/ARGS",
                                               "--lang", "ur PK",   "/S", "C:\\Data Folder\\"};
    check(lines == expected, "the installer received /P /UPDATE /R /ARGS and the arguments");
    std::filesystem::remove(output);
}

void testMsiexecPath() {
    const char* root = std::getenv("SYSTEMROOT");
    // The null test comes first because a std::string must not be built from a null pointer.
    check(root && quendrix::msiexecPath() == std::string(root) + "\\System32\\msiexec.exe",
          "msiexec under SYSTEMROOT: " + quendrix::msiexecPath());
}

void testDpapi() {
    const std::string secret =
        "token-1|abcdef\x00\xff"
        "end";
    const std::string blob = quendrix::win::dpapiProtect(secret);
    check(blob.find("abcdef") == std::string::npos, "the protected form hides the secret");
    check(quendrix::win::dpapiUnprotect(blob) == secret, "DPAPI round trip");
    check(quendrix::win::dpapiUnprotect(quendrix::win::dpapiProtect("")).empty(), "empty secret");
    // Something that is no DPAPI blob at all (a token stored in the clear) does not open.
    for (const std::string& bad : {std::string("token-1|abcdef"), blob.substr(0, 20)}) {
        // Covers two inputs, plain text and a real blob cut to its first 20 bytes. Only
        // std::runtime_error counts as a refusal; another exception leaves the test and is
        // reported by runTests.
        bool refused = false;
        try {
            quendrix::win::dpapiUnprotect(bad);
        } catch (const std::runtime_error&) {
            refused = true;
        }
        check(refused, "a blob that is not DPAPI's is refused");
    }
}

void testUrlScheme() {
    // The blank in "Shop Owner" makes the quotes around the program matter: without them the
    // command could be split inside the path.
    const std::wstring program =
        L"C:\\Users\\Shop Owner\\AppData\\Local\\Programs\\Quendrix\\quendrix.exe";
    // Clears what an earlier run may have left, so the check for "no scheme" starts from a known
    // state.
    quendrix::win::unregisterUrlScheme();
    check(quendrix::win::registeredUrlCommand().empty(), "no scheme before registration");
    quendrix::win::registerUrlScheme(program);
    check(quendrix::win::registeredUrlCommand() == L"\"" + program + L"\" \"%1\"",
          "the open command holds the program and the link");
    wchar_t value[16];
    DWORD size = sizeof value;
    // Windows treats the key as a URL scheme only if this value exists, so presence is what counts
    // and the text is not compared. `size` is in bytes, 32 for 16 wide characters.
    check(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\quendrix", L"URL Protocol",
                       RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS,
          "URL Protocol value present");
    quendrix::win::registerUrlScheme(program);  // again: overwrites, no failure
    quendrix::win::unregisterUrlScheme();
    check(quendrix::win::registeredUrlCommand().empty(), "scheme removed");
}

void testKnownFolders() {
    const auto folder = quendrix::win::localAppDataFolder();
    check(!folder.empty() && std::filesystem::is_directory(folder),
          "local application-data folder exists: " + folder.string());
    check(quendrix::win::appDataFolder() == folder / "com.quendrix.pos.desktop",
          "the till's folder sits under it");
    if (const wchar_t* env = _wgetenv(L"LOCALAPPDATA")) {
        // equivalent() asks whether both paths lead to the same folder, so a difference in
        // spelling or case does not fail the check.
        check(std::filesystem::equivalent(folder, std::filesystem::path(env)),
              "the same as %LOCALAPPDATA%");
    }
}

// Writes one value under the current user's Internet Settings. RegCreateKeyExW opens the key or
// creates it when absent, as it may be in a new Wine prefix. `size` counts bytes, not characters.
void setInternetSetting(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0, nullptr,
                    0, KEY_SET_VALUE, nullptr, &key, nullptr);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

// The stored size includes the closing zero: "<local>" has 7 characters, so (7 + 1) * 2 = 16 bytes
// are written.
void setInternetText(const wchar_t* name, const std::wstring& value) {
    setInternetSetting(name, REG_SZ, value.c_str(),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Writes the user's real proxy settings and reads them back through the code under test. Each step
// builds on the registry state left by the one before, so the order matters.
void testSystemProxy() {
    const DWORD off = 0;
    setInternetSetting(L"ProxyEnable", REG_DWORD, &off, sizeof off);
    check(!quendrix::win::readSystemProxySettings().enabled, "a switched-off proxy is off");
    const DWORD on = 1;
    setInternetSetting(L"ProxyEnable", REG_DWORD, &on, sizeof on);
    setInternetText(L"ProxyServer", L"http=10.9.9.9:80;https=10.1.1.1:3128");
    setInternetText(L"ProxyOverride", L"*.velmora.pk;<local>");
    const auto settings = quendrix::win::readSystemProxySettings();
    check(settings.enabled, "the proxy is on");
    check(settings.servers == "http=10.9.9.9:80;https=10.1.1.1:3128", "the proxy list is read");
    check(settings.bypass == "*.velmora.pk;<local>", "the bypass list is read");
    // Leaves the proxy switched off for whatever runs next under this user; the two texts stay
    // stored. A failed check above does not skip this, because check() only counts.
    setInternetSetting(L"ProxyEnable", REG_DWORD, &off, sizeof off);
}

}  // namespace

int main() {
    return quendrix::wintest::runTests({{"quoting", testQuotingRoundTrip},
                                        {"shell messages", testShellMessages},
                                        {"missing installer", testMissingInstaller},
                                        {"installer starts", testRealInstallerStarts},
                                        {"msiexec path", testMsiexecPath},
                                        {"dpapi", testDpapi},
                                        {"url scheme", testUrlScheme},
                                        {"known folders", testKnownFolders},
                                        {"system proxy", testSystemProxy}});
}
