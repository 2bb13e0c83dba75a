// Stands in for an installer under Wine: writes the arguments it was started with, one per
// line in UTF-8, to the file named by its first argument, then ends.
// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fstream>

#include "core/platform/windows/wide_text.h"

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 2) return 3;
    const std::wstring target = args[1];
    const std::wstring partial = target + L".part";
    {
        std::ofstream out(partial.c_str(), std::ios::binary);
        for (int i = 2; i < count; ++i) out << quendrix::win::toUtf8(args[i]) << "\n";
    }
    // Renamed at the end so the test never reads a half-written file.
    MoveFileW(partial.c_str(), target.c_str());
    LocalFree(args);
    return 0;
}
