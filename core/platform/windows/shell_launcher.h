// Starts a downloaded installer through the Windows shell ("open" verb, shown window) and
// names the shell's failures. Windows only; any thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quendrix::win {

// ShellExecuteW(nullptr, "open", program, parameters, nullptr, SW_SHOW); its returned value,
// greater than 32 on success.
std::intptr_t shellOpen(const std::string& program, const std::string& parameters);

// The message for a returned value of 32 or less: the fixed texts for the shell's own codes,
// the system's text for 2, 3, 5, 8 and 11, and "ShellExecuteW failed with code N" otherwise.
std::string shellExecuteMessage(std::intptr_t code);

// Starts the installer; throws std::runtime_error with shellExecuteMessage() when the shell
// refuses. Returns normally once it has started: the caller then ends the process.
void launchInstaller(const std::string& program, const std::string& parameters);

}  // namespace quendrix::win
