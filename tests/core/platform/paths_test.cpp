/*
 * Checks how the data, store and config paths follow from XDG_DATA_HOME, XDG_CONFIG_HOME and HOME.
 * Each test sets its variables first and then asks for a path, so the expectations hold only if
 * the functions read the environment at each call. The overrides are undone at the end of their
 * scope, which leaves the process environment as it was for the next test.
 */
#include "core/platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace quendrix {
namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvOverride {
  public:
    // The old value is copied because the setenv below may invalidate the pointer from getenv. A
    // null value unsets the variable, while "" sets it to empty.
    EnvOverride(const char* name, const char* value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvOverride() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    // Has no value when the variable was unset, so the destructor removes it instead of leaving it
    // empty.
    std::optional<std::string> m_old;
};

TEST(Paths, XdgDataHomeWhenSetAndAbsolute) {
    EnvOverride data("XDG_DATA_HOME", "/data/u");
    EXPECT_EQ(appDataDir(), std::filesystem::path("/data/u/com.quendrix.pos.desktop"));
    EXPECT_EQ(defaultStorePath(),
              std::filesystem::path("/data/u/com.quendrix.pos.desktop/business-pos.db"));
}

TEST(Paths, HomeLocalShareOtherwise) {
    EnvOverride home("HOME", "/home/shop");
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        EnvOverride data("XDG_DATA_HOME", xdg);
        EXPECT_EQ(appDataDir(),
                  std::filesystem::path("/home/shop/.local/share/com.quendrix.pos.desktop"));
    }
}

TEST(Paths, ConfigFolderApartFromTheData) {
    EnvOverride home("HOME", "/home/shop");
    EnvOverride data("XDG_DATA_HOME", nullptr);
    {
        // The inner scope puts XDG_CONFIG_HOME back before the second value is tried.
        EnvOverride config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(appConfigDir(),
                  std::filesystem::path("/home/shop/.config/com.quendrix.pos.desktop"));
    }
    EnvOverride config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(appConfigDir(), std::filesystem::path("/cfg/com.quendrix.pos.desktop"));
}

TEST(Paths, NoHomeFolderIsRefusedRatherThanASharedTemporaryFolder) {
    EnvOverride home("HOME", nullptr);
    EnvOverride data("XDG_DATA_HOME", nullptr);
    EnvOverride config("XDG_CONFIG_HOME", nullptr);
    try {
        appDataDir();
        FAIL() << "a data folder without a home";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kNoHomeFolderText);
    }
    EXPECT_THROW(appConfigDir(), std::runtime_error);
}

TEST(Paths, AFolderNamedInUrduKeepsEveryCharacter) {
    const std::string home = "/home/عمران خان";
    // The temporary string lives to the end of this statement, which is enough because setenv
    // copies the value.
    EnvOverride data("XDG_DATA_HOME", (home + "/.local/share").c_str());
    EXPECT_EQ(pathToUtf8(appDataDir()), home + "/.local/share/com.quendrix.pos.desktop");
    EXPECT_EQ(pathFromUtf8(pathToUtf8(defaultStorePath())), defaultStorePath());
    EXPECT_EQ(pathFromUtf8("ڈیٹا/business-pos.db").filename(), "business-pos.db");
    EXPECT_EQ(pathToUtf8(pathFromUtf8("ڈیٹا/business-pos.db").parent_path()), "ڈیٹا");
}

}  // namespace
}  // namespace quendrix
