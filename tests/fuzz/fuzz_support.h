// Shared by the fuzz targets: a property check that stops the run the way libFuzzer notices,
// and a fresh store per input. Single-threaded, as libFuzzer calls the entry point.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/store/local_store.h"

namespace quendrix::fuzz {

// A broken promise of the code under test: say which and abort, so the input is kept.
inline void check(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

// Removes the folder when the program ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        // Syncs cost nothing on a memory file system; the store syncs every commit.
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (std::filesystem::is_directory("/dev/shm")) base = "/dev/shm";
        m_path = base / ("quendrix-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// An empty store of its own for each input: a copy of one made at the first call.
inline std::unique_ptr<LocalStore> freshStore() {
    static const ScratchFolder folder;
    static const std::filesystem::path empty = [] {
        const auto path = folder.path() / "empty.db";
        LocalStore::open(path.string());
        return path;
    }();
    const auto work = folder.path() / "business-pos.db";
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(work.string() + suffix);
    }
    std::filesystem::copy_file(empty, work);
    return LocalStore::open(work.string());
}

}  // namespace quendrix::fuzz
