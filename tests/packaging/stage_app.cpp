// Stands in for the till in the installer tests: each start writes the program's own path and
// then its arguments, one per line in UTF-8, to started.txt in the till's data folder (which
// it makes, as the till does), then ends.
// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/platform/windows/known_folders.h"
#include "core/platform/windows/wide_text.h"

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return 3;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);

    const std::filesystem::path folder = quendrix::win::appDataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path target = folder / L"started.txt";
    const std::filesystem::path partial = folder / L"started.txt.part";
    {
        std::ofstream out(partial, std::ios::binary);
        out << quendrix::win::toUtf8(self) << "\n";
        for (int i = 1; i < count; ++i) out << quendrix::win::toUtf8(args[i]) << "\n";
    }
    // Renamed at the end so the test never reads a half-written file.
    MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
    LocalFree(args);
    return 0;
}
