#include "core/update/zip_extract.h"

#include <zip.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/update/update_error.h"

namespace quendrix {
namespace {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void unreadable() { throw UpdateError("the update archive could not be read"); }

std::filesystem::path utf8Path(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string lowerExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

bool isSafeArchivePath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<ExtractedInstaller> extractInstaller(std::string_view zipBytes,
                                                   const std::filesystem::path& folder) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        unreadable();
    }
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        unreadable();
    }

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) unreadable();
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name =
            zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name) unreadable();
        if (!isSafeArchivePath(name)) {
            throw UpdateError(std::string("the update archive holds an unsafe path: ") + name);
        }
        names.emplace_back(name);
    }

    std::optional<ExtractedInstaller> installer;
    std::vector<char> buffer(64 * 1024);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        const std::filesystem::path target = folder / utf8Path(name);
        std::error_code fsError;
        if (name.back() == '/' || name.back() == '\\') {
            std::filesystem::create_directories(target, fsError);
            if (fsError) unreadable();
            continue;
        }
        std::filesystem::create_directories(target.parent_path(), fsError);
        if (fsError) unreadable();
        std::unique_ptr<zip_file_t, ZipFileClose> entry(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!entry) unreadable();
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out) unreadable();
        while (true) {
            const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (read < 0) unreadable();
            if (read == 0) break;
            out.write(buffer.data(), static_cast<std::streamsize>(read));
        }
        out.close();
        if (!out) unreadable();
        if (!installer) {
            const std::string ext = lowerExtension(name);
            if (ext == "exe") installer = ExtractedInstaller{target, InstallerKind::Nsis};
            if (ext == "msi") installer = ExtractedInstaller{target, InstallerKind::Msi};
        }
    }
    return installer;
}

}  // namespace quendrix
