// The till's installer hand-off, run for real under Wine: starts PROGRAM with PARAMETERS
// through the Windows shell, then ends with exit code 0 as the till does; on a refusal it
// prints the reason and ends with 1.
//   launch_installer.exe PROGRAM PARAMETERS
// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdio>
#include <cstdlib>

#include "core/platform/windows/wide_text.h"
#include "core/update/installer_launch.h"
#include "core/update/update_error.h"

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count != 3) {
        std::fprintf(stderr, "usage: launch_installer.exe PROGRAM PARAMETERS\n");
        return 2;
    }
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
