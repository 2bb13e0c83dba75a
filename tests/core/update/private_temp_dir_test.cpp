// The folder an update package is unpacked into: new each time, the user's alone, and a
// clear error where none can be made.
#include "core/update/private_temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/update/update_error.h"

namespace quendrix {
namespace {

namespace fs = std::filesystem;

// The first call takes no parent and so uses the default place. The next two share that folder as
// parent, which makes them siblings: their names must differ even within one directory.
TEST(PrivateTempDir, EachIsNewEmptyAndOwnerOnly) {
    const fs::path parent = makePrivateTempDir();
    const fs::path first = makePrivateTempDir(parent);
    const fs::path second = makePrivateTempDir(parent);
    EXPECT_NE(first, second);
    for (const fs::path& dir : {first, second}) {
        EXPECT_EQ(dir.parent_path(), parent);
        EXPECT_TRUE(fs::is_directory(dir));
        EXPECT_TRUE(fs::is_empty(dir));
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries. What is left must be
        // exactly 0700, so group and others get no access at all.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    fs::remove_all(parent);
}

TEST(PrivateTempDir, WithoutAPlaceToMakeItSaysSo) {
    const fs::path parent = makePrivateTempDir();
    const fs::path file = parent / "a-file";
    std::ofstream(file) << "x";
    // Two ways to fail: missing parent folders are not created on the way, and a regular file
    // cannot hold a directory.
    for (const fs::path& where : {parent / "missing" / "deeper", file}) {
        try {
            makePrivateTempDir(where);
            ADD_FAILURE() << where << ": made";
        } catch (const UpdateError& e) {
            EXPECT_STREQ(e.what(), "failed to create temporary directory");
        }
    }
    fs::remove_all(parent);
}

}  // namespace
}  // namespace quendrix
