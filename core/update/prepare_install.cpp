#include "core/update/prepare_install.h"

#include <fstream>
#include <system_error>

#include "core/update/package_kind.h"
#include "core/update/private_temp_dir.h"
#include "core/update/update_error.h"
#include "core/update/zip_extract.h"

namespace quendrix {
namespace {

std::filesystem::path writeInstaller(const std::filesystem::path& folder, std::string_view bytes,
                                     const char* extension) {
    const auto path = folder / (std::string("quendrix-update") + extension);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw UpdateError("the update package could not be written to the temporary folder");
    return path;
}

}  // namespace

PreparedInstall prepareInstall(std::string_view bytes, InstallMode mode,
                               const std::vector<std::string>& restartArgs,
                               const std::vector<std::string>& extraArgs,
                               const std::filesystem::path& tempParent) {
    const PackageKind kind = detectPackageKind(bytes);
    if (kind == PackageKind::Unknown) throw UpdateError("invalid updater binary format");

    PreparedInstall prepared;
    prepared.folder = makePrivateTempDir(tempParent);
    try {
        if (kind == PackageKind::Zip) {
            const auto found = extractInstaller(bytes, prepared.folder);
            if (!found) throw UpdateError("binary for the current target not found in the archive");
            prepared.installer = found->path;
            prepared.kind = found->kind;
        } else if (kind == PackageKind::Nsis) {
            prepared.installer = writeInstaller(prepared.folder, bytes, ".exe");
            prepared.kind = InstallerKind::Nsis;
        } else {
            prepared.installer = writeInstaller(prepared.folder, bytes, ".msi");
            prepared.kind = InstallerKind::Msi;
        }
    } catch (...) {
        discardPreparedInstall(prepared);
        throw;
    }
    prepared.installer.make_preferred();
    const auto path = prepared.installer.u8string();
    prepared.command = installerCommand(prepared.kind, std::string(path.begin(), path.end()), mode,
                                        restartArgs, extraArgs);
    return prepared;
}

void discardPreparedInstall(const PreparedInstall& prepared) {
    std::error_code ignored;
    if (!prepared.folder.empty()) std::filesystem::remove_all(prepared.folder, ignored);
}

}  // namespace quendrix
