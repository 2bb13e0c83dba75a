// The command that starts a downloaded installer: which program, with which parameters, for
// the NSIS and the Windows Installer (msiexec) kinds. Pure functions, any thread; standard C++
// only, so the Windows layer builds it too.
#pragma once

#include <string>
#include <vector>

namespace quendrix {

enum class InstallMode { Passive, BasicUi, Quiet };

enum class InstallerKind { Nsis, Msi };

struct InstallerCommand {
    std::string program;     // started through the shell's "open" verb
    std::string parameters;  // joined by single spaces
};

// NSIS: the mode's flag ("/P", "/S", none for basic UI), "/UPDATE", "/R" (not in basic UI),
// "/ARGS" and the restart arguments, each quoted (also when it holds a "/", so the installer
// cannot take it for one of its own flags), then the extra installer arguments.
std::vector<std::string> nsisParameters(InstallMode mode,
                                        const std::vector<std::string>& restartArgs,
                                        const std::vector<std::string>& extraArgs = {});

// msiexec: "/i", the package path (quoted when needed), the mode's flag ("/passive",
// "/quiet", "/qb+"), "/promptrestart", the extra arguments, "AUTOLAUNCHAPP=True" and
// LAUNCHAPPARGS="…" with the restart arguments quoted, joined by spaces and every double
// quote doubled as Windows Installer property values require.
std::vector<std::string> msiexecParameters(InstallMode mode, const std::string& packagePath,
                                           const std::vector<std::string>& restartArgs,
                                           const std::vector<std::string>& extraArgs = {});

// msiexec.exe under %SYSTEMROOT%\System32, or plain "msiexec.exe" without SYSTEMROOT.
std::string msiexecPath();

// The whole command for an installer file of `kind` at `installerPath`.
InstallerCommand installerCommand(InstallerKind kind, const std::string& installerPath,
                                  InstallMode mode, const std::vector<std::string>& restartArgs,
                                  const std::vector<std::string>& extraArgs = {});

std::string joinParameters(const std::vector<std::string>& parameters);

}  // namespace quendrix
