/*
 * Reads, replaces and appends to small files. A replacement is built in a ".part" file and takes
 * the real name only once its bytes are synced, while an append writes to the file in place and
 * syncs it before returning.
 */
#include "core/platform/device_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/platform/private_files.h"

namespace quendrix {

namespace fs = std::filesystem;

std::optional<std::string> readDeviceFile(const fs::path& path) {
    std::error_code missing;
    if (!fs::exists(path, missing)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    // Only a bad stream is an error: an empty file sets the fail bit on `text` but still returns
    // an empty string.
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return text.str();
}

void writeDeviceFile(const fs::path& path, std::string_view text) {
    const fs::path part = path.string() + ".part";
    keepFilePrivate(part);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + part.string());
    }
    // The bytes must be on disk before the rename, or a power cut could leave the real name on
    // incomplete content. The stream is already closed by the block above.
    syncToDisk(part);
    std::error_code failed;
    fs::rename(part, path, failed);
    if (failed) throw std::runtime_error("cannot write " + path.string());
    // The rename is a change to the directory, which needs its own sync.
    syncToDisk(path.parent_path());
}

void appendDeviceLine(const fs::path& path, std::string_view line) {
    std::error_code missing;
    const bool existed = fs::exists(path, missing);
    keepFilePrivate(path);
    bool endsOpen = false;
    if (existed) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // Opened at its end, so tellg is the size; an empty file has no last byte to look at.
        if (in && in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            endsOpen = in.get() != '\n';
        }
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (endsOpen) out.put('\n');
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.put('\n');
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    syncToDisk(path);
    // A new file's name lives in its directory, so that is synced too.
    if (!existed) syncToDisk(path.parent_path());
}

fs::path setDamagedFileAside(const fs::path& path) {
    const fs::path aside = path.string() + ".damaged";
    std::error_code ignored;
    fs::rename(path, aside, ignored);
    return aside;
}

}  // namespace quendrix
