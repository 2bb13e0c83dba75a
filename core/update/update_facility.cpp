#include "core/update/update_facility.h"

#include <cstdlib>

#include "core/update/installer_launch.h"
#include "core/update/minisign.h"
#include "core/update/update_error.h"

namespace quendrix {

Json UpdateRecord::toJson() const {
    return Json{{"handle", handle},
                {"currentVersion", currentVersion},
                {"version", version},
                {"date", date ? Json(*date) : Json(nullptr)},
                {"notes", notes ? Json(*notes) : Json(nullptr)},
                {"rawJson", rawJson}};
}

UpdateFacility::UpdateFacility(UpdateSettings settings, std::shared_ptr<HttpTransport> transport,
                               std::vector<std::string> restartArgs)
    : m_settings(std::move(settings)),
      m_transport(std::move(transport)),
      m_restartArgs(std::move(restartArgs)),
      // Ends at once: the installer replaces the program files, nothing may hold them.
      m_exit([] { std::_Exit(0); }) {}

std::optional<UpdateRecord> UpdateFacility::hostUpdateCheck(const HttpHeaders& headers) {
    auto found = findUpdate(m_settings, *m_transport, headers);
    if (!found) return std::nullopt;
    UpdateRecord record;
    record.currentVersion = found->currentVersion;
    record.version = found->manifest.version;
    record.date = found->manifest.pubDate;
    record.notes = found->manifest.notes;
    record.rawJson = found->manifest.raw;
    record.handle = keep(std::move(*found));
    return record;
}

void UpdateFacility::hostUpdateDownloadAndInstall(UpdateHandle update,
                                                  const DownloadChannel& channel,
                                                  const HttpHeaders& headers) {
    const FoundUpdate found = foundUpdate(update);
    // Refuse before any download where nothing could be installed.
    if (!m_starter && !installSupported()) throw UpdateError(kInstallWindowsOnly);
    const std::string bytes = verifiedDownload(found, channel, headers);
    install(bytes);
}

UpdateHandle UpdateFacility::hostUpdateDownload(UpdateHandle update, const DownloadChannel& channel,
                                                const HttpHeaders& headers) {
    const FoundUpdate found = foundUpdate(update);
    return keep(verifiedDownload(found, channel, headers));
}

void UpdateFacility::hostUpdateInstall(UpdateHandle update, UpdateHandle bytes) {
    foundUpdate(update);
    std::string package;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_handles.find(bytes);
        if (it == m_handles.end() || !std::holds_alternative<std::string>(it->second)) {
            throw UpdateError("the downloaded update is no longer available");
        }
        package = std::get<std::string>(it->second);
    }
    install(package);
}

void UpdateFacility::hostReleaseHandle(UpdateHandle handle) {
    std::lock_guard lock(m_mutex);
    m_handles.erase(handle);
}

void UpdateFacility::setInstallerStarter(std::function<void(const PreparedInstall&)> starter) {
    m_starter = std::move(starter);
}

void UpdateFacility::setProcessExit(std::function<void()> exitProcess) {
    m_exit = std::move(exitProcess);
}

void UpdateFacility::setTempParent(std::filesystem::path parent) {
    m_tempParent = std::move(parent);
}

FoundUpdate UpdateFacility::foundUpdate(UpdateHandle handle) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_handles.find(handle);
    if (it == m_handles.end() || !std::holds_alternative<FoundUpdate>(it->second)) {
        throw UpdateError("the update is no longer available; check for updates again");
    }
    return std::get<FoundUpdate>(it->second);
}

std::string UpdateFacility::verifiedDownload(const FoundUpdate& update,
                                             const DownloadChannel& channel,
                                             const HttpHeaders& headers) {
    std::string bytes = downloadPackage(*m_transport, update.package.url, m_settings.currentVersion,
                                        channel, headers, update.package.size);
    verifyUpdateSignature(m_settings.publicKey, update.package.signature, bytes,
                          update.manifest.version);
    return bytes;
}

void UpdateFacility::install(std::string_view bytes) {
    if (!m_starter && !installSupported()) throw UpdateError(kInstallWindowsOnly);
    const PreparedInstall prepared = prepareInstall(bytes, m_settings.installMode, m_restartArgs,
                                                    m_settings.installerArgs, m_tempParent);
    try {
        if (m_starter) {
            m_starter(prepared);
        } else {
            startInstaller(prepared.command);
        }
    } catch (...) {
        discardPreparedInstall(prepared);
        throw;
    }
    m_exit();
}

UpdateHandle UpdateFacility::keep(std::variant<FoundUpdate, std::string> value) {
    std::lock_guard lock(m_mutex);
    const UpdateHandle handle = m_nextHandle++;
    m_handles.emplace(handle, std::move(value));
    return handle;
}

}  // namespace quendrix
