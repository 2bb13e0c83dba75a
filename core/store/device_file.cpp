/*
 * Keeps named JSON files in the store file's folder, handing the file work to the path overloads
 * of the platform layer.
 */
#include "core/store/device_file.h"

#include <optional>
#include <string>

#include "core/platform/device_file.h"
#include "core/store/error_log.h"

namespace quendrix {

namespace fs = std::filesystem;

// A store at data/till.db and the name "a.json" give data/a.json; an absolute name would replace
// the folder.
fs::path deviceFilePath(const LocalStore& store, std::string_view name) {
    return fs::path(store.path()).parent_path() / fs::path(std::string(name));
}

bool readDeviceFile(const LocalStore& store, std::string_view name,
                    const std::function<void(const Json&)>& take) {
    const fs::path path = deviceFilePath(store, name);
    try {
        const std::optional<std::string> text = readDeviceFile(path);
        if (!text) return false;
        // Inside the try, so a throw from `take` also sets the file aside; what `take` changed
        // before throwing is not undone.
        take(Json::parse(*text));
        return true;
    } catch (const std::exception& e) {
        const fs::path aside = setDamagedFileAside(path);
        logError(store, std::string(name) + " did not read (" + e.what() + "); moved to " +
                            aside.string());
        return false;
    }
}

void writeDeviceFile(const LocalStore& store, std::string_view name, const Json& content) {
    writeDeviceFile(deviceFilePath(store, name), content.dump());
}

}  // namespace quendrix
