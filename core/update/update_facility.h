// The host's update facility: the check, the download with its events, the verification and
// the installer hand-off, with found updates and verified packages kept under handles.
// All methods may be called from any thread; the network ones block, so run them as jobs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/net/http_transport.h"
#include "core/update/download.h"
#include "core/update/prepare_install.h"
#include "core/update/update_check.h"
#include "core/update/update_settings.h"

namespace quendrix {

using UpdateHandle = std::uint32_t;

// What the UI gets from a successful check.
struct UpdateRecord {
    UpdateHandle handle = 0;
    std::string currentVersion;
    std::string version;  // as the manifest wrote it
    std::optional<std::string> date;
    std::optional<std::string> notes;
    Json rawJson;  // the whole manifest

    // {"handle", "currentVersion", "version", "date", "notes", "rawJson"}; none as null.
    Json toJson() const;
};

class UpdateFacility {
  public:
    // `restartArgs` are the running process's own arguments (without the program path) that
    // the installer passes to the new version when it starts it.
    UpdateFacility(UpdateSettings settings, std::shared_ptr<HttpTransport> transport,
                   std::vector<std::string> restartArgs = {});

    // The check (see findUpdate); a found update is kept under a new handle.
    std::optional<UpdateRecord> hostUpdateCheck(const HttpHeaders& headers = {});

    // Download, verification and installation in one call. On success the installer runs and
    // the process ends; on failure UpdateError is thrown and the update stays available.
    void hostUpdateDownloadAndInstall(UpdateHandle update, const DownloadChannel& channel,
                                      const HttpHeaders& headers = {});

    // The same work in two steps: the verified bytes under a new handle, then the install.
    UpdateHandle hostUpdateDownload(UpdateHandle update, const DownloadChannel& channel,
                                    const HttpHeaders& headers = {});
    void hostUpdateInstall(UpdateHandle update, UpdateHandle bytes);

    // Forgets a found update or verified bytes; an unknown handle is ignored.
    void hostReleaseHandle(UpdateHandle handle);

    // Seams for tests and the host: what starts the installer (default: the Windows shell,
    // refused elsewhere), what ends the process once it runs (default: exit code 0 at once),
    // and where the private temporary folders go.
    void setInstallerStarter(std::function<void(const PreparedInstall&)> starter);
    void setProcessExit(std::function<void()> exitProcess);
    void setTempParent(std::filesystem::path parent);

  private:
    FoundUpdate foundUpdate(UpdateHandle handle) const;
    std::string verifiedDownload(const FoundUpdate& update, const DownloadChannel& channel,
                                 const HttpHeaders& headers);
    void install(std::string_view bytes);
    UpdateHandle keep(std::variant<FoundUpdate, std::string> value);

    UpdateSettings m_settings;
    std::shared_ptr<HttpTransport> m_transport;
    std::vector<std::string> m_restartArgs;
    std::function<void(const PreparedInstall&)> m_starter;
    std::function<void()> m_exit;
    std::filesystem::path m_tempParent;

    mutable std::mutex m_mutex;  // guards m_handles and m_nextHandle
    std::map<UpdateHandle, std::variant<FoundUpdate, std::string>> m_handles;
    UpdateHandle m_nextHandle = 1;
};

}  // namespace quendrix
