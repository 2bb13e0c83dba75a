// A fresh store file in its own temporary folder, removed after the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/store/local_store.h"

namespace quendrix::testing {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quendrix-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        m_path = tmpl;
    }
    ~TempDir() {
        // With an error_code remove_all reports a failure instead of throwing, which in a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// The order of the members matters: they are destroyed in reverse, so the store goes first and its
// folder is removed afterwards.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { store = openLocalStore(dbPath()); }
    std::string dbPath() const { return (dir.path() / "business-pos.db").string(); }

    TempDir dir;
    std::unique_ptr<LocalStore> store;
};

}  // namespace quendrix::testing
