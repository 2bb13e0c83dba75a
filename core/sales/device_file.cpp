/*
 * Keeps small JSON files in the directory of the store file. Reading passes the parsed content to
 * a callback and treats a throw from parsing or from the callback as damage; writing goes through
 * a neighbouring ".part" file that replaces the real one by rename.
 */
#include "core/sales/device_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/platform/private_files.h"
#include "core/store/error_log.h"

namespace quendrix {

namespace fs = std::filesystem;

fs::path deviceFilePath(const LocalStore& store, std::string_view name) {
    return fs::path(store.path()).parent_path() / fs::path(std::string(name));
}

bool readDeviceFile(const LocalStore& store, const fs::path& path, std::string_view what,
                    const std::function<void(const Json&)>& take) {
    // With an error code, a failing check counts as a missing file instead of throwing.
    std::error_code missing;
    if (!fs::exists(path, missing)) return false;
    try {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        take(Json::parse(text.str()));
        return true;
    } catch (const std::exception& e) {
        const fs::path aside = path.string() + ".damaged";
        std::error_code ignored;
        fs::rename(path, aside, ignored);
        logError(store, std::string(what) + " did not read (" + std::string(e.what()) +
                            "); moved to " + aside.string());
        return false;
    }
}

void writeDeviceFile(const fs::path& path, const Json& json, std::string_view what) {
    const fs::path part = path.string() + ".part";
    keepFilePrivate(part);
    {
        // The enclosing block closes the stream before the file is synced and renamed.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << json.dump();
        out.flush();
        if (!out) throw std::runtime_error(std::string(what) + ": cannot write " + part.string());
    }
    // The content must reach the disk before the rename makes it current; the directory is synced
    // last so that the rename itself lasts.
    syncToDisk(part);
    fs::rename(part, path);
    syncToDisk(path.parent_path());
}

}  // namespace quendrix
