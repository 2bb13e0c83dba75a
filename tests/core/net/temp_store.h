// A store on a real SQLite file in a fresh temporary folder, removed afterwards.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/store/local_store.h"

namespace quendrix::testing {

// Gives each test its own database: the constructor makes the folder before opening the store in
// it, and the destructor undoes both in reverse. Tests reach the store through the pointer
// operators.
class TempStore {
  public:
    TempStore() {
        std::random_device random;
        m_dir = std::filesystem::temp_directory_path() /
                ("quendrix-net-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_dir);
        store = openLocalStore(path());
    }
    ~TempStore() {
        // Members outlive the destructor's body, so the store is closed here by hand; Windows will
        // not delete a file that is still open.
        store.reset();
        std::error_code ignored;
        // With an error code, a failed removal is ignored instead of throwing from a destructor.
        std::filesystem::remove_all(m_dir, ignored);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    std::string path() const { return (m_dir / "business-pos.db").string(); }
    const std::filesystem::path& dir() const { return m_dir; }
    LocalStore& operator*() { return *store; }
    LocalStore* operator->() { return store.get(); }

    std::unique_ptr<LocalStore> store;

  private:
    std::filesystem::path m_dir;
};

}  // namespace quendrix::testing
