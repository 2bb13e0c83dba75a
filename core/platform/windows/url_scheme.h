// Per-user registration of the till's own URL scheme (quendrix://) so pairing links open it.
// Windows only; any thread.
#pragma once

#include <string>

namespace quendrix::win {

// Writes HKEY_CURRENT_USER\Software\Classes\quendrix: "URL:Quendrix" with "URL Protocol",
// the program's icon and the command `"<program>" "%1"`. No administrator rights needed.
// Throws std::runtime_error naming the key that could not be written.
void registerUrlScheme(const std::wstring& programPath);

// The command registered for the scheme, or empty text when it is not registered.
std::wstring registeredUrlCommand();

// Removes the registration (for the uninstaller and tests); absent keys are fine.
void unregisterUrlScheme();

}  // namespace quendrix::win
