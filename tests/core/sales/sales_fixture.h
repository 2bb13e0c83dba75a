// A real store file in a fresh temporary folder, and a fixed clock, for the sales tests.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/platform/clock.h"
#include "core/store/local_store.h"

namespace quendrix::testing {

// Gives each test its own store, opened in SetUp and closed in TearDown. A derived fixture that
// overrides SetUp has to call this one before it touches `store`.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two random numbers in the name keep test processes running side by side out of each
        // other's folders.
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("quendrix-sales-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        store = LocalStore::open(path());
        setClockForTesting([] { return kNow; });
    }
    void TearDown() override {
        setClockForTesting({});
        // Closed before the folder goes, since some platforms refuse to delete an open file.
        store.reset();
        // With an error code, a failed removal does not throw.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string path() const { return (m_dir / "business-pos.db").string(); }
    std::unique_ptr<LocalStore> openAnother() const { return LocalStore::open(path()); }

    // 2023-11-14T22:13:20.000Z
    static constexpr std::int64_t kNow = 1700000000000;

    std::unique_ptr<LocalStore> store;

  private:
    std::filesystem::path m_dir;
};

}  // namespace quendrix::testing
