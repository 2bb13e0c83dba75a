// What the till's start needs from Windows before its window exists: its arguments in full
// (from the wide command line, never through the ANSI code page), the error box of a start
// that failed, and leave for the running till to come to the front. Windows only; any thread.
#pragma once

#include <string>
#include <vector>

namespace quendrix::win {

// The process's arguments after the program name, as UTF-8, split from GetCommandLineW()
// by CommandLineToArgvW. Empty when the system cannot split it.
std::vector<std::string> startArguments();

// The MessageBoxW flags of an error box: right to left reading and alignment for Urdu.
unsigned errorBoxFlags(bool rightToLeft);

// Shows a modal error box with `title` and `text` (UTF-8) and returns once it is closed.
// False when no box could be shown (no desktop to show it on).
bool showErrorBox(const std::string& title, const std::string& text, bool rightToLeft);

// Lets the till that is already running take the foreground when this start hands over
// to it (Windows gives the foreground only to the process the user just started).
void allowForegroundHandOver();

}  // namespace quendrix::win
