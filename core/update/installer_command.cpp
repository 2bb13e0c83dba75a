/*
 * Builds the program and the parameter line that start an installer. installerCommand picks the
 * route: an NSIS package is itself the program, while an MSI package becomes an argument of the
 * msiexec found by msiexecPath. Both parameter builders quote the restart arguments themselves and
 * return a list, which joinParameters turns into one line without any further quoting.
 */
#include "core/update/installer_command.h"

#include <cstdlib>

#include "core/update/windows_args.h"

namespace quendrix {

std::vector<std::string> nsisParameters(InstallMode mode,
                                        const std::vector<std::string>& restartArgs,
                                        const std::vector<std::string>& extraArgs) {
    std::vector<std::string> parameters;
    if (mode == InstallMode::Passive) parameters.push_back("/P");
    if (mode == InstallMode::Quiet) parameters.push_back("/S");
    parameters.push_back("/UPDATE");
    if (mode != InstallMode::BasicUi) parameters.push_back("/R");
    parameters.push_back("/ARGS");
    for (const auto& arg : restartArgs) parameters.push_back(quoteWindowsArgument(arg, true));
    // Extra arguments go in unquoted and unchecked, so one that holds a space must arrive already
    // quoted.
    parameters.insert(parameters.end(), extraArgs.begin(), extraArgs.end());
    return parameters;
}

std::vector<std::string> msiexecParameters(InstallMode mode, const std::string& packagePath,
                                           const std::vector<std::string>& restartArgs,
                                           const std::vector<std::string>& extraArgs) {
    std::vector<std::string> parameters = {"/i", quoteWindowsArgument(packagePath)};
    switch (mode) {
        case InstallMode::Passive:
            parameters.push_back("/passive");
            break;
        case InstallMode::Quiet:
            parameters.push_back("/quiet");
            break;
        case InstallMode::BasicUi:
            parameters.push_back("/qb+");
            break;
    }
    parameters.push_back("/promptrestart");
    parameters.insert(parameters.end(), extraArgs.begin(), extraArgs.end());
    parameters.push_back("AUTOLAUNCHAPP=True");
    std::string launchArgs;
    // The joined text sits inside the quoted property value below, so its own quotes are doubled:
    // "a b" turns into ""a b"" and the parameter reads LAUNCHAPPARGS="""a b""".
    for (char c : joinWindowsArguments(restartArgs)) {
        launchArgs.push_back(c);
        if (c == '"') launchArgs.push_back('"');
    }
    parameters.push_back("LAUNCHAPPARGS=\"" + launchArgs + "\"");
    return parameters;
}

std::string msiexecPath() {
    const char* root = std::getenv("SYSTEMROOT");
    // An empty value counts as unset; this also keeps back() below from being called on an empty
    // string.
    if (!root || !*root) return "msiexec.exe";
    std::string path = root;
    // Adds a separator only where the root lacks one: C:\Windows gives
    // C:\Windows\System32\msiexec.exe.
    if (path.back() != '\\' && path.back() != '/') path.push_back('\\');
    return path + "System32\\msiexec.exe";
}

InstallerCommand installerCommand(InstallerKind kind, const std::string& installerPath,
                                  InstallMode mode, const std::vector<std::string>& restartArgs,
                                  const std::vector<std::string>& extraArgs) {
    if (kind == InstallerKind::Nsis) {
        return {installerPath, joinParameters(nsisParameters(mode, restartArgs, extraArgs))};
    }
    return {msiexecPath(),
            joinParameters(msiexecParameters(mode, installerPath, restartArgs, extraArgs))};
}

std::string joinParameters(const std::vector<std::string>& parameters) {
    std::string line;
    for (const auto& parameter : parameters) {
        if (!line.empty()) line.push_back(' ');
        line += parameter;
    }
    return line;
}

}  // namespace quendrix
