/*
 * Passes a prepared command to the Windows shell launcher, or refuses it on other systems; the
 * platform is chosen at compile time.
 */
#include "core/update/installer_launch.h"

#include "core/update/update_error.h"

#ifdef _WIN32
#include <stdexcept>

#include "core/platform/windows/shell_launcher.h"
#endif

namespace quendrix {

#ifdef _WIN32

bool installSupported() { return true; }

void startInstaller(const InstallerCommand& command) {
    try {
        win::launchInstaller(command.program, command.parameters);
    } catch (const std::runtime_error& error) {
        // Keeps the launcher's text; exceptions not derived from std::runtime_error pass through
        // unchanged.
        throw UpdateError(error.what());
    }
}

#else

bool installSupported() { return false; }

void startInstaller(const InstallerCommand&) { throw UpdateError(kInstallWindowsOnly); }

#endif

}  // namespace quendrix
