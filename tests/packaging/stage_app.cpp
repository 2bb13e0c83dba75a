// Stands in for the till in the installer tests: each start writes the program's own path and
// then its arguments, one per line in UTF-8, to started.txt in the till's data folder (which
// it makes, as the till does), then ends. "--linger MS" instead only keeps running (and so
// holds its program file) for MS milliseconds, like a till that is still ending.
// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/platform/windows/known_folders.h"
#include "core/platform/windows/wide_text.h"

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return 3;
    if (count == 3 && std::wstring(args[1]) == L"--linger") {
        Sleep(static_cast<DWORD>(std::wcstoul(args[2], nullptr, 10)));
        return 0;
    }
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
