/*
 * Sets an unreadable file aside, then logs it, in that order because the log line names the path
 * the move returned.
 */
#include "core/store/device_record.h"

#include "core/store/error_log.h"

namespace quendrix {

void setDamagedRecordAside(const LocalStore& store, const std::filesystem::path& path,
                           const std::string& what, const std::string& reason) {
    const std::filesystem::path aside = setDamagedFileAside(path);
    logError(store, what + " did not read (" + reason + "); moved to " + aside.string());
}

}  // namespace quendrix
