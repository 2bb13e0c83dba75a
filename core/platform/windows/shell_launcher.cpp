/*
 * Opens a program through the shell and turns a refusal into an exception with readable text.
 * launchInstaller takes the number from shellOpen, treats 32 or less as a failure and lets
 * shellExecuteMessage word it, which asks systemMessage for the codes that are also Win32 errors.
 */
#include "core/platform/windows/shell_launcher.h"

// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "core/platform/windows/wide_text.h"

namespace quendrix::win {
namespace {

std::string systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer through the cast
    // argument, and LocalFree must release it. IGNORE_INSERTS leaves placeholders as they are,
    // since no values are given for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length && text ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    // System messages usually end in a line break, which would split the text they are put into.
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.pop_back();
    }
    if (message.empty()) return "system error " + std::to_string(code);
    return toUtf8(message);
}

}  // namespace

std::intptr_t shellOpen(const std::string& program, const std::string& parameters) {
    const std::wstring file = toWide(program);
    const std::wstring params = toWide(parameters);
    HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(),
                                     params.empty() ? nullptr : params.c_str(), nullptr, SW_SHOW);
    // The HINSTANCE is no module handle, only a number to compare with 32.
    return reinterpret_cast<std::intptr_t>(result);
}

std::string shellExecuteMessage(std::intptr_t code) {
    switch (code) {
        case 0:
            return "the system is out of memory or resources";
        case 2:
        case 3:
        case 5:
        case 8:
        case 11:
            return systemMessage(static_cast<DWORD>(code));
        case 26:
            return "a sharing violation occurred";
        case 27:
        case 31:
            return "no application is associated with the installer";
        case 28:
        case 29:
        case 30:
            return "the DDE transaction failed";
        case 32:
            return "the specified DLL was not found";
        default:
            return "ShellExecuteW failed with code " + std::to_string(code);
    }
}

void launchInstaller(const std::string& program, const std::string& parameters) {
    const std::intptr_t code = shellOpen(program, parameters);
    if (code <= 32) throw std::runtime_error(shellExecuteMessage(code));
}

}  // namespace quendrix::win
