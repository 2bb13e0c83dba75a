/*
 * Reads the proxy switch, the servers and the bypass list from the current user's registry
 * settings. When the switch cannot be read, default settings are returned without looking at the
 * texts; a switch that is off still has them read.
 */
#include "core/platform/windows/system_proxy.h"

#include <windows.h>

#include "core/platform/windows/wide_text.h"

namespace quendrix::win {
namespace {

constexpr const wchar_t* kInternetSettings =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

std::string readText(const wchar_t* name) {
    DWORD bytes = 0;
    // Without a buffer this call only reports the size in bytes.
    if (RegGetValueW(HKEY_CURRENT_USER, kInternetSettings, name, RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t)) {
        return {};
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, kInternetSettings, name, RRF_RT_REG_SZ, nullptr,
                     value.data(), &bytes) != ERROR_SUCCESS) {
        return {};
    }
    // The size counts the terminating null: a:80 needs 10 bytes, five characters, and the cut
    // leaves four.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return toUtf8(value);
}

}  // namespace

SystemProxySettings readSystemProxySettings() {
    SystemProxySettings settings;
    DWORD enabled = 0;
    DWORD size = sizeof enabled;
    if (RegGetValueW(HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", RRF_RT_REG_DWORD,
                     nullptr, &enabled, &size) != ERROR_SUCCESS) {
        return settings;
    }
    settings.enabled = enabled != 0;
    settings.servers = readText(L"ProxyServer");
    settings.bypass = readText(L"ProxyOverride");
    return settings;
}

}  // namespace quendrix::win
