// The data folder is the user's own (0700), never under a shared /tmp; files in it 0600.
#include "core/platform/private_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quendrix {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// A folder of the test's own outside any shared folder: in the build tree, where ctest runs.
class PrivateFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* build = std::getenv("QUENDRIX_BUILD_DIR");
        const fs::path base = build && *build ? fs::path(build) : fs::current_path();
        if (isUnderSharedFolder(base / "x")) GTEST_SKIP() << "the build is under a shared folder";
        std::string tmpl = (base / "private-files-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!dir.empty()) fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

TEST_F(PrivateFilesTest, ASharedTemporaryFolderIsNoPlaceForTheData) {
    EXPECT_TRUE(isUnderSharedFolder("/tmp/shop"));
    EXPECT_TRUE(isUnderSharedFolder("/tmp/a/b/c"));
    EXPECT_FALSE(isUnderSharedFolder(dir / "data"));
    // A link from a private place into /tmp leads there all the same.
    std::string shared = (fs::temp_directory_path() / "quendrix-shared-XXXXXX").string();
    if (fs::temp_directory_path() == "/tmp") {
        ASSERT_TRUE(mkdtemp(shared.data()));
        fs::create_directory_symlink(shared, dir / "link");
        EXPECT_TRUE(isUnderSharedFolder(dir / "link" / "data"));
        fs::remove_all(shared);
    }
    // A folder that every user may write, wherever it is, counts as shared.
    fs::create_directory(dir / "open");
    ::chmod((dir / "open").c_str(), 01777);
    EXPECT_TRUE(isUnderSharedFolder(dir / "open" / "data"));
    try {
        refuseSharedFolder("/tmp/shop");
        FAIL() << "accepted /tmp";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kSharedTempFolderText);
    }
    EXPECT_NO_THROW(refuseSharedFolder(dir / "data"));
}

TEST_F(PrivateFilesTest, TheFolderIsMadeOrClosedToOthers) {
    const mode_t old = umask(022);
    preparePrivateFolder(dir / "a" / "data");
    EXPECT_EQ(modeOf(dir / "a" / "data"), 0700u);
    fs::create_directory(dir / "old");
    ::chmod((dir / "old").c_str(), 0755);
    preparePrivateFolder(dir / "old");
    EXPECT_EQ(modeOf(dir / "old"), 0700u);
    umask(old);
}

TEST_F(PrivateFilesTest, AFolderOfAnotherUserOrAFileIsRefused) {
    std::ofstream(dir / "file") << "x";
    fs::create_directory(dir / "theirs");
    const bool chowned = ::chown((dir / "theirs").c_str(), 4242, 4242) == 0;
    for (const char* name : {"file", "theirs"}) {
        if (std::string(name) == "theirs" && !chowned) continue;  // not root: cannot set it up
        SCOPED_TRACE(name);
        try {
            preparePrivateFolder(dir / name);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), kNotOwnFolderText);
        }
    }
}

TEST_F(PrivateFilesTest, AFileIsMadeForItsOwnerAloneAndALinkIsNotFollowed) {
    const mode_t old = umask(022);
    keepFilePrivate(dir / "store.db");
    EXPECT_EQ(modeOf(dir / "store.db"), 0600u);
    EXPECT_EQ(fs::file_size(dir / "store.db"), 0u);
    std::ofstream(dir / "open.db") << "kept";
    ::chmod((dir / "open.db").c_str(), 0644);
    keepFilePrivate(dir / "open.db");
    EXPECT_EQ(modeOf(dir / "open.db"), 0600u);
    std::ifstream in(dir / "open.db");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "kept");
    // A link put where the file goes is left alone, and so is what it points at.
    std::ofstream(dir / "target") << "t";
    ::chmod((dir / "target").c_str(), 0644);
    fs::create_symlink(dir / "target", dir / "link.db");
    keepFilePrivate(dir / "link.db");
    EXPECT_EQ(modeOf(dir / "target"), 0644u);
    umask(old);
}

}  // namespace
}  // namespace quendrix
