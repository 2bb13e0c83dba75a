// Hands a prepared installer to the system. Only Windows can run it; elsewhere the step
// refuses. Any thread.
#pragma once

#include "core/update/installer_command.h"

namespace quendrix {

// The message of the refusal on systems other than Windows.
inline constexpr const char* kInstallWindowsOnly =
    "Installing updates is supported on Windows only.";

// True where startInstaller can run an installer (Windows).
bool installSupported();

// Starts the installer through the shell's "open" verb with a shown window and returns once
// it runs. Throws UpdateError with the shell's reason, or kInstallWindowsOnly elsewhere.
void startInstaller(const InstallerCommand& command);

}  // namespace quendrix
