/*
 * Wraps the Win32 calls needed around start-up, converting text between UTF-8 and UTF-16 at the
 * boundary; the functions share no state.
 */
#include "core/platform/windows/process_start.h"

// windows.h must come before the other Win32 headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "core/platform/windows/wide_text.h"

namespace quendrix::win {

std::vector<std::string> startArguments() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    if (!args) return out;
    // Index 0 is the program name, so a command line with two arguments gives a count of 3 and
    // returns entries 1 and 2.
    for (int i = 1; i < count; ++i) out.push_back(toUtf8(args[i]));
    LocalFree(args);
    return out;
}

unsigned errorBoxFlags(bool rightToLeft) {
    unsigned flags = MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST;
    if (rightToLeft) flags |= MB_RTLREADING | MB_RIGHT;
    return flags;
}

bool showErrorBox(const std::string& title, const std::string& text, bool rightToLeft) {
    return MessageBoxW(nullptr, toWide(text).c_str(), toWide(title).c_str(),
                       errorBoxFlags(rightToLeft)) > 0;
}

void allowForegroundHandOver() { AllowSetForegroundWindow(ASFW_ANY); }

}  // namespace quendrix::win
