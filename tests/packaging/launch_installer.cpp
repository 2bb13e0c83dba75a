// The till's installer hand-off, run for real under Wine: starts PROGRAM with PARAMETERS
// through the Windows shell, then ends with exit code 0 as the till does; on a refusal it
// prints the reason and ends with 1. With --wait (tests only) it waits for the installer
// instead and ends with the installer's exit code.
//   launch_installer.exe PROGRAM PARAMETERS [--wait]
// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/platform/windows/wide_text.h"
#include "core/update/installer_launch.h"
#include "core/update/update_error.h"

namespace {

int runAndWait(const std::wstring& program, const std::wstring& parameters) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOW;
    if (!ShellExecuteExW(&info) || !info.hProcess) return 100;
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 101;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count != 3 && !(count == 4 && std::wstring(args[3]) == L"--wait")) {
        std::fprintf(stderr, "usage: launch_installer.exe PROGRAM PARAMETERS [--wait]\n");
        return 2;
    }
    if (count == 4) return runAndWait(args[1], args[2]);
    const quendrix::InstallerCommand command{quendrix::win::toUtf8(args[1]),
                                             quendrix::win::toUtf8(args[2])};
    LocalFree(args);
    try {
        quendrix::startInstaller(command);
    } catch (const quendrix::UpdateError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::_Exit(0);
}
