/*
 * Asks the shell for the user's local application-data folder, created if absent, and appends the
 * application's own subfolder, which is only named here and not created.
 */
#include "core/platform/windows/known_folders.h"

// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <stdexcept>

namespace quendrix::win {

std::filesystem::path localAppDataFolder() {
    PWSTR path = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path);
    if (FAILED(result) || !path) {
        if (path) CoTaskMemFree(path);
        throw std::runtime_error("the local application-data folder could not be found");
    }
    // The path is copied before the shell's buffer, owned by the caller, is freed.
    std::filesystem::path folder(path);
    CoTaskMemFree(path);
    return folder;
}

std::filesystem::path appDataFolder() { return localAppDataFolder() / L"com.quendrix.pos.desktop"; }

}  // namespace quendrix::win
