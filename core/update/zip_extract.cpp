/*
 * Unpacks an in-memory ZIP in two passes over its entries and picks out the installer. The first
 * pass reads names and declared sizes and can refuse the archive while the folder is still
 * untouched. The second writes the files and counts the real bytes against the same limits. Both
 * passes go by entry index, so the list built in the first must keep archive order. Failures leave
 * through UpdateError, and the smart pointers then close the libzip handles.
 */
#include "core/update/zip_extract.h"

#include <unicode/unistr.h>
#include <zip.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/update/update_error.h"

namespace quendrix {
namespace {

// Closes the archive without writing changes back, and frees the source the archive took over.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Also raised when a folder or file cannot be written, so the same message covers disk errors.
[[noreturn]] void unreadable() { throw UpdateError("the update archive could not be read"); }

[[noreturn]] void tooLarge() {
    throw UpdateError("the update archive unpacks to more than the till accepts");
}

// The parts of an entry name between "/" or "\", empty ones included.
std::vector<std::string_view> nameParts(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // `<=` lets a trailing separator yield a last empty part: "a/b/" gives "a", "b" and "". An
    // empty name gives one empty part.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// True for "..", "..." and " ", but false for an empty part, so "a//b" is not refused for its
// double slash.
bool onlyDotsAndSpaces(std::string_view part) {
    return !part.empty() && part.find_first_not_of(". ") == std::string_view::npos;
}

// Uses Unicode case folding, so names that differ only in the case of non-ASCII letters also meet
// in one key.
std::string foldCase(std::string_view text) {
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    folded.foldCase();
    std::string out;
    folded.toUTF8String(out);
    return out;
}

// The char8_t text makes the path read the bytes as UTF-8; a plain string would be taken in the
// system code page on Windows.
std::filesystem::path utf8Path(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string lowerExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "v1.2/setup" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

bool isSafeArchivePath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find(':') != std::string_view::npos) return false;
    // Parts are split at both separators on every platform, so "a\..\b" is refused like "a/../b".
    for (const std::string_view part : nameParts(name)) {
        if (part != "." && onlyDotsAndSpaces(part)) return false;
    }
    return true;
}

// For example "Bin\.\Setup.exe. " becomes "bin/setup.exe". A folder entry "data/" and a file
// "data" share the key "data", so they clash as well.
std::string archivePathKey(std::string_view name) {
    std::string key;
    for (std::string_view part : nameParts(name)) {
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
        if (part.empty()) continue;
        if (!key.empty()) key += '/';
        key += part;
    }
    return foldCase(key);
}

std::optional<ExtractedInstaller> extractInstaller(std::string_view zipBytes,
                                                   const std::filesystem::path& folder,
                                                   const ZipLimits& limits) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: the caller's bytes are read in place and must
    // stay valid until the archive is closed.
    zip_source_t* source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        unreadable();
    }
    // On success the archive owns the source. On failure ownership stays here, which is why the
    // branch below frees it by hand.
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        unreadable();
    }

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) unreadable();
    if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
        throw UpdateError("the update archive holds more entries than the till accepts");
    }
    struct Entry {
        std::string name;
        // Empty when the archive states no size; the second pass then has only the limits to go
        // by.
        std::optional<std::uint64_t> declaredSize;
    };
    std::vector<Entry> entries;
    std::set<std::string> keys;
    std::uint64_t declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!name) unreadable();
        if (!isSafeArchivePath(name)) {
            throw UpdateError(std::string("the update archive holds an unsafe path: ") + name);
        }
        if (!keys.insert(archivePathKey(name)).second) {
            throw UpdateError(std::string("the update archive holds two entries for one file: ") +
                              name);
        }
        Entry entry{name, std::nullopt};
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0) unreadable();
        if (stat.valid & ZIP_STAT_SIZE) {
            // Comparing with the remaining room avoids overflow in a sum. The subtraction cannot
            // wrap, because each size was checked before it was added: with a limit of 1024 and
            // 1000 declared, 24 still fits and 25 is refused.
            if (stat.size > limits.maxFileBytes ||
                stat.size > limits.maxTotalBytes - declaredTotal) {
                tooLarge();
            }
            declaredTotal += stat.size;
            entry.declaredSize = stat.size;
        }
        entries.push_back(std::move(entry));
    }

    std::optional<ExtractedInstaller> installer;
    std::vector<char> buffer(64 * 1024);
    std::uint64_t writtenTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const Entry& entry = entries[static_cast<size_t>(i)];
        const std::string& name = entry.name;
        const std::filesystem::path target = folder / utf8Path(name);
        std::error_code fsError;
        // A trailing separator marks a folder entry, which has no content to write. `back()` is
        // allowed because empty names were refused in the first pass.
        if (name.back() == '/' || name.back() == '\\') {
            std::filesystem::create_directories(target, fsError);
            if (fsError) unreadable();
            continue;
        }
        // Archives may list a file without listing its folder first.
        std::filesystem::create_directories(target.parent_path(), fsError);
        if (fsError) unreadable();
        std::unique_ptr<zip_file_t, ZipFileClose> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!file) unreadable();
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) unreadable();
        std::uint64_t written = 0;
        while (true) {
            const zip_int64_t read = zip_fread(file.get(), buffer.data(), buffer.size());
            if (read < 0) unreadable();
            if (read == 0) break;
            const auto length = static_cast<std::uint64_t>(read);
            written += length;
            writtenTotal += length;
            // Both checks run before the write, so the block that goes over never reaches the
            // disk.
            if (entry.declaredSize && written > *entry.declaredSize) {
                throw UpdateError("the update archive unpacks to more than it declares: " + name);
            }
            if (written > limits.maxFileBytes || writtenTotal > limits.maxTotalBytes) tooLarge();
            out.write(buffer.data(), static_cast<std::streamsize>(read));
        }
        out.close();
        // One test covers the whole file: a failed write leaves the stream in its failed state,
        // and closing flushes the rest.
        if (!out) unreadable();
        // The first match wins, but the loop goes on so that the remaining files are unpacked too.
        if (!installer) {
            const std::string ext = lowerExtension(name);
            if (ext == "exe") installer = ExtractedInstaller{target, InstallerKind::Nsis};
            if (ext == "msi") installer = ExtractedInstaller{target, InstallerKind::Msi};
        }
    }
    return installer;
}

}  // namespace quendrix
