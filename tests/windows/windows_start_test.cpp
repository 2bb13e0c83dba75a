// A Windows user named in Urdu starts the till, run for real under Wine: the data folder
// under a profile path in Urdu, the command line read from its wide form, and the error
// box of a failed start showing its text whole. The test starts itself again as the "till"
// with an Urdu profile and Urdu arguments, and reads back what that start saw.
// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
// clang-format on

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/paths.h"
#include "core/platform/windows/process_start.h"
#include "core/platform/windows/wide_text.h"
#include "core/update/windows_args.h"
#include "tests/windows/win_check.h"

namespace {

using quendrix::wincheck::check;

using quendrix::win::toUtf8;
using quendrix::win::toWide;

const std::wstring kUser = L"\u0639\u0645\u0631\u0627\u0646 \u062e\u0627\u0646";  // عمران خان
const std::vector<std::string> kArguments = {
    "quendrix://localhost/?pair=ABCD-1234", "--data-dir",
    toUtf8(L"C:\\\u0688\u06cc\u0679\u0627 \u0641\u0648\u0644\u0688\u0631\\"),  // C:\ڈیٹا فولڈر\  .
    toUtf8(L"\u0627\u0631\u062f\u0648 \u0645\u062a\u0646"),                    // اردو متن
};

std::filesystem::path selfPath() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path);
}

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The "till": what a start of the program sees, written to `report` one item a line.
int runAsTill(const std::filesystem::path& report, int argc, char** argv) {
    std::ofstream out(report, std::ios::binary);
    // What the narrow argv makes of the same command line (the ANSI code page), for the log.
    for (int i = 3; i < argc; ++i) std::printf("narrow argv: %s\n", argv[i]);
    const std::vector<std::string> args = quendrix::win::startArguments();
    // args[0] and [1] are the test's own "--till <report>".
    for (std::size_t i = 2; i < args.size(); ++i) out << "arg " << args[i] << "\n";
    const std::filesystem::path folder = quendrix::appDataDir();
    const std::string folderText = quendrix::pathToUtf8(folder);
    out << "folder " << folderText << "\n";
    std::error_code error;
    std::filesystem::create_directories(quendrix::pathFromUtf8(folderText), error);
    out << "created " << (error ? error.message() : "yes") << "\n";
    const std::string store = quendrix::pathToUtf8(quendrix::defaultStorePath());
    {
        std::ofstream file(quendrix::pathFromUtf8(store), std::ios::binary);
        file << "store";
    }
    out << "store " << (std::filesystem::exists(folder / L"business-pos.db") ? "yes" : "no")
        << "\n";
    return 0;
}

// The environment of this process with LOCALAPPDATA and USERPROFILE under `profile`.
std::wstring environmentWithProfile(const std::filesystem::path& profile) {
    std::wstring block;
    wchar_t* env = GetEnvironmentStringsW();
    for (const wchar_t* entry = env; *entry; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        if (_wcsnicmp(entry, L"LOCALAPPDATA=", 13) == 0 ||
            _wcsnicmp(entry, L"USERPROFILE=", 12) == 0)
            continue;
        block += text + L'\0';
    }
    FreeEnvironmentStringsW(env);
    block += L"LOCALAPPDATA=" + (profile / L"AppData" / L"Local").wstring() + L'\0';
    block += L"USERPROFILE=" + profile.wstring() + L'\0';
    block += L'\0';
    return block;
}

void testUrduProfileStartsTheTill() {
    const std::filesystem::path here = selfPath().parent_path();
    const std::filesystem::path profile = here / L"users" / kUser;
    std::filesystem::remove_all(here / L"users");
    std::filesystem::create_directories(profile / L"AppData" / L"Local");
    const std::filesystem::path report = here / L"till-start-report.txt";
    std::filesystem::remove(report);

    // The ANSI code page cannot spell the user's name: a narrow path would lose it.
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, kUser.c_str(), -1, nullptr, 0, nullptr,
                        &lossy);
    std::printf("ANSI code page %u %s the profile name\n", GetACP(),
                lossy ? "cannot spell" : "spells");

    std::vector<std::string> args = {"--till", toUtf8(report.wstring())};
    args.insert(args.end(), kArguments.begin(), kArguments.end());
    std::wstring command =
        L"\"" + selfPath().wstring() + L"\" " + toWide(quendrix::joinWindowsArguments(args, false));
    std::wstring environment = environmentWithProfile(profile);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                       environment.data(), nullptr, &startup, &process);
    check(started, "the till starts from a wide command line");
    if (!started) return;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    check(code == 0, "the till's start ended well, code " + std::to_string(code));

    const std::vector<std::string> lines = readLines(report);
    std::vector<std::string> expected;
    for (const std::string& a : kArguments) expected.push_back("arg " + a);
    const std::filesystem::path folder =
        profile / L"AppData" / L"Local" / L"com.quendrix.pos.desktop";
    expected.push_back("folder " + toUtf8(folder.wstring()));
    expected.push_back("created yes");
    expected.push_back("store yes");
    check(lines == expected, "every argument and the data folder kept every character");
    for (std::size_t i = 0; i < lines.size() && i < expected.size(); ++i)
        if (lines[i] != expected[i])
            std::printf("  got %s\n  not %s\n", lines[i].c_str(), expected[i].c_str());
    check(std::filesystem::exists(folder / L"business-pos.db"),
          "the store file sits in the Urdu profile's data folder");
    std::filesystem::remove_all(here / L"users");
    std::filesystem::remove(report);
}

void testErrorBoxFlags() {
    const unsigned rtl = quendrix::win::errorBoxFlags(true);
    const unsigned ltr = quendrix::win::errorBoxFlags(false);
    check((rtl & MB_RTLREADING) && (rtl & MB_RIGHT), "an Urdu box reads right to left");
    check(!(ltr & MB_RTLREADING) && !(ltr & MB_RIGHT), "an English box reads left to right");
    check((rtl & MB_ICONERROR) && (ltr & MB_ICONERROR), "both carry the error icon");
}

BOOL CALLBACK collectText(HWND window, LPARAM into) {
    wchar_t text[1024];
    GetWindowTextW(window, text, 1024);
    reinterpret_cast<std::vector<std::wstring>*>(into)->push_back(text);
    return TRUE;
}

// Shown on a desktop (the test runs under a virtual display when there is one): the box
// holds the Urdu title and text whole. Without a desktop, the call returns at once.
void testErrorBoxShowsUrduWhole() {
    const std::string title = toUtf8(L"\u0648\u06cc\u0644\u0645\u0648\u0631\u0627");  // ویلمورا
    const std::string text = toUtf8(
                                 L"\u0648\u06cc\u0644\u0645\u0648\u0631\u0627 "
                                 L"\u0634\u0631\u0648\u0639 \u0646\u06c1\u06cc\u06ba "
                                 L"\u06c1\u0648 \u0633\u06a9\u0627\u06d4\n\n") +
                             toUtf8(L"C:\\users\\") + toUtf8(kUser);
    std::atomic<bool> returned{false};
    bool shown = false;
    std::thread box([&] {
        shown = quendrix::win::showErrorBox(title, text, true);
        returned = true;
    });
    HWND window = nullptr;
    for (int i = 0; i < 100 && !window && !returned; ++i) {
        Sleep(50);
        window = FindWindowW(L"#32770", nullptr);
    }
    if (!window) {
        box.join();
        check(!shown, "without a desktop the box reports that it was not shown");
        std::printf("no desktop: the box's text was not read\n");
        return;
    }
    wchar_t shownTitle[256];
    GetWindowTextW(window, shownTitle, 256);
    check(toUtf8(shownTitle) == title, "the box's title is the Urdu name whole");
    std::vector<std::wstring> texts;
    EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(&texts));
    bool found = false;
    for (const std::wstring& t : texts) found = found || toUtf8(t) == text;
    check(found, "the box shows the Urdu text whole");
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    box.join();
    check(shown, "the box was shown and closed");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = quendrix::win::startArguments();
    if (args.size() >= 2 && args[0] == "--till")
        return runAsTill(quendrix::pathFromUtf8(args[1]), argc, argv);

    return quendrix::wincheck::runAll({{"urdu profile", testUrduProfileStartsTheTill},
                                        {"error box flags", testErrorBoxFlags},
                                        {"error box text", testErrorBoxShowsUrduWhole}});
}
