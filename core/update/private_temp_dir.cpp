#include "core/update/private_temp_dir.h"

#include <string>
#include <system_error>

#include "core/update/update_error.h"

#ifdef _WIN32
#include <openssl/rand.h>
#else
#include <cstdlib>
#endif

namespace quendrix {

std::filesystem::path makePrivateTempDir(const std::filesystem::path& parent) {
    std::error_code error;
    const std::filesystem::path base =
        parent.empty() ? std::filesystem::temp_directory_path(error) : parent;
    if (error) throw UpdateError("failed to create temporary directory");
#ifndef _WIN32
    // mkdtemp makes the folder with mode 0700 and never reuses an existing one.
    std::string pattern = (base / "quendrix-update-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw UpdateError("failed to create temporary directory");
    return pattern;
#else
    // The user's own temporary folder is private to them; the random name keeps it new.
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char random[8];
        if (RAND_bytes(random, sizeof random) != 1) break;
        static constexpr char kHex[] = "0123456789abcdef";
        std::string name = "quendrix-update-";
        for (unsigned char b : random) {
            name.push_back(kHex[b >> 4]);
            name.push_back(kHex[b & 15]);
        }
        const auto path = base / name;
        if (std::filesystem::create_directory(path, error)) return path;
    }
    throw UpdateError("failed to create temporary directory");
#endif
}

}  // namespace quendrix
