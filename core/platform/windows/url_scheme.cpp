/*
 * Writes, reads back and removes the per-user URL scheme in the registry. Registration makes four
 * writes through setValue, which creates missing keys and throws on the first failure, leaving the
 * earlier values in place.
 */
#include "core/platform/windows/url_scheme.h"

#include <windows.h>

#include <stdexcept>

#include "core/platform/windows/wide_text.h"

namespace quendrix::win {
namespace {

constexpr const wchar_t* kSchemeKey = L"Software\\Classes\\quendrix";

void setValue(const std::wstring& subKey, const wchar_t* name, const std::wstring& value) {
    const std::wstring path = std::wstring(kSchemeKey) + subKey;
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error("the registry key HKCU\\" + toUtf8(path) +
                                 " could not be written");
    }
}

}  // namespace

void registerUrlScheme(const std::wstring& programPath) {
    setValue(L"", nullptr, L"URL:Quendrix");
    setValue(L"", L"URL Protocol", L"");
    setValue(L"\\DefaultIcon", nullptr, L"\"" + programPath + L"\",0");
    // The quotes keep a program path with spaces in one piece; the shell puts the opened link in
    // place of %1.
    setValue(L"\\shell\\open\\command", nullptr, L"\"" + programPath + L"\" \"%1\"");
}

std::wstring registeredUrlCommand() {
    const std::wstring path = std::wstring(kSchemeKey) + L"\\shell\\open\\command";
    wchar_t buffer[2048];
    DWORD size = sizeof buffer;
    // A command that does not fit the buffer with its null also gives empty text.
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS) {
        return {};
    }
    return buffer;
}

void unregisterUrlScheme() { RegDeleteTreeW(HKEY_CURRENT_USER, kSchemeKey); }

}  // namespace quendrix::win
