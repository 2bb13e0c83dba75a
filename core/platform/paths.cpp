/*
 * Builds the paths of the per-user folders and converts paths to and from UTF-8. Outside Windows
 * the XDG variable is asked first and HOME second, and both go through the same test, so a
 * relative value counts as unset. The store's path hangs on the data folder, so it fails when that
 * does.
 */
#include "core/platform/paths.h"

#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <cwchar>
#endif

namespace quendrix {
namespace {
constexpr const char* kAppId = "com.quendrix.pos.desktop";

#ifndef _WIN32
// An environment folder counts only when it is an absolute path, as the XDG rules say.
std::filesystem::path absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path p(value);
    // An empty path stands for unset, empty and relative alike, so callers need only test empty().
    return p.is_absolute() ? p : std::filesystem::path();
}

// $NAME when it is set and absolute, else ~/FALLBACK.
std::filesystem::path xdgFolder(const char* name, const char* fallback) {
    std::filesystem::path base = absoluteEnv(name);
    if (!base.empty()) return base;
    const std::filesystem::path home = absoluteEnv("HOME");
    if (home.empty()) throw std::runtime_error(kNoHomeFolderText);
    return home / fallback;
}
#endif
}  // namespace

std::filesystem::path appDataDir() {
#ifdef _WIN32
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    std::filesystem::path base =
        (local && *local) ? std::filesystem::path(local) : std::filesystem::temp_directory_path();
    return base / kAppId;
#else
    return xdgFolder("XDG_DATA_HOME", ".local/share") / kAppId;
#endif
}

std::filesystem::path appConfigDir() {
#ifdef _WIN32
    return appDataDir();
#else
    return xdgFolder("XDG_CONFIG_HOME", ".config") / kAppId;
#endif
}

std::filesystem::path defaultStorePath() { return appDataDir() / "business-pos.db"; }

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    // From a char8_t string the path reads the bytes as UTF-8, whatever the system's narrow
    // encoding is.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace quendrix
