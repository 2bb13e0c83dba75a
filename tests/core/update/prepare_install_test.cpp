/*
 * Turns package bytes into an installer file on disk and the command that would run it, and checks
 * the files, the command and the refusals. The first bytes decide the path: a bare installer is
 * written out, a zip is unpacked and searched for one, and anything else is refused. Each
 * successful call here works in a new folder below the given parent, which the caller can later
 * discard. The files are real but no installer is started.
 */
#include "core/update/prepare_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/update/package_kind.h"
#include "core/update/update_error.h"
#include "core/update/zip_extract.h"
#include "update_test_support.h"

namespace quendrix {
namespace {

using testing::entriesIn;
using testing::makeZip;
using testing::readFile;
using testing::TempDir;

// The length 4 keeps the zero byte, which would otherwise end the string and lose the rest of the
// mark.
const std::string kExe = std::string("MZ\x90\x00", 4) + "nsis installer";
const std::string kMsi = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "msi package";

// Returns the error text, or "prepared" when nothing was thrown. The parent is passed in so that a
// test can look for leftovers there.
std::string failure(std::string_view bytes, const std::filesystem::path& parent) {
    try {
        prepareInstall(bytes, InstallMode::Passive, {}, {}, parent);
    } catch (const UpdateError& error) {
        return error.what();
    }
    return "prepared";
}

// Only the leading bytes count, so "MZ" alone is enough for Nsis, while half of the eight byte Msi
// mark is not. After "PK00" a local file header must follow for a zip. Input shorter than a mark,
// even empty, gives Unknown.
TEST(PackageKind, ByFirstBytes) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view bytes;
        PackageKind kind;
    };
    const Case cases[] = {
        {"PK\x03\x04rest"sv, PackageKind::Zip},
        {"PK\x05\x06"sv, PackageKind::Zip},
        {"PK\x07\x08"sv, PackageKind::Zip},
        {"PK00PK\x03\x04"sv, PackageKind::Zip},
        {"PK00PK\x05\x06"sv, PackageKind::Unknown},
        {"PK\x01\x02"sv, PackageKind::Unknown},
        {"MZ"sv, PackageKind::Nsis},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, PackageKind::Msi},
        {"\xD0\xCF\x11\xE0"sv, PackageKind::Unknown},
        {"<html>"sv, PackageKind::Unknown},
        {""sv, PackageKind::Unknown},
        {"P"sv, PackageKind::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(detectPackageKind(c.bytes), c.kind) << c.bytes;
}

TEST(ArchivePaths, UnsafeNamesAreRecognised) {
    // Only a path part that is exactly ".." is refused, so names that merely contain two dots
    // pass.
    for (const char* name :
         {"quendrix.exe", "setup/quendrix.msi", "a/./b.exe", "a..b/c.exe", "..name.exe", "dir/"}) {
        EXPECT_TRUE(isSafeArchivePath(name)) << name;
    }
    // Backslashes count as separators, as on Windows, and a colon is refused wherever it stands,
    // which covers both drive letters and named streams.
    for (const char* name : {"", "/etc/passwd", "\\Windows\\evil.exe", "C:evil.exe", "C:\\evil.exe",
                             "../evil.exe", "a/../../evil.exe", "a\\..\\evil.exe", "..", "a/..",
                             "file.exe:stream", "\\\\server\\share\\x.exe"}) {
        EXPECT_FALSE(isSafeArchivePath(name)) << name;
    }
}

TEST(PrepareInstall, BareInstallersAreWrittenWithTheirExtension) {
    TempDir temp;
    const auto exe = prepareInstall(kExe, InstallMode::Passive, {"--lang", "ur"}, {}, temp.path());
    EXPECT_EQ(exe.kind, InstallerKind::Nsis);
    EXPECT_EQ(exe.installer.extension(), ".exe");
    EXPECT_EQ(readFile(exe.installer), kExe);
    EXPECT_EQ(exe.command.program, exe.installer.string());
    EXPECT_EQ(exe.command.parameters, "/P /UPDATE /R /ARGS --lang ur");
    EXPECT_EQ(exe.installer.parent_path(), exe.folder);
    EXPECT_EQ(exe.folder.parent_path(), temp.path());

    struct stat info {};
    ASSERT_EQ(stat(exe.folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // only the user may look inside

    const auto msi = prepareInstall(kMsi, InstallMode::Passive, {}, {}, temp.path());
    EXPECT_EQ(msi.kind, InstallerKind::Msi);
    EXPECT_EQ(msi.installer.extension(), ".msi");
    // Both installs share a parent but get separate folders, so equal file names cannot collide.
    EXPECT_NE(msi.folder, exe.folder);
    // Discarding removes the whole folder, not just the installer file.
    discardPreparedInstall(exe);
    EXPECT_FALSE(std::filesystem::exists(exe.folder));
}

TEST(PrepareInstall, ZipWithMsiGivesMsiexec) {
    TempDir temp;
    // The entry "bin/" is a folder without data, and the upper case ".MSI" shows that the
    // extension is matched regardless of case.
    const std::string zip =
        makeZip({{"README.txt", "read me"}, {"bin/", ""}, {"bin/Quendrix_1.3.2_x64.MSI", kMsi}});
    const auto prepared =
        prepareInstall(zip, InstallMode::Passive, {"--lang", "ur PK"}, {}, temp.path());
    EXPECT_EQ(prepared.kind, InstallerKind::Msi);
    EXPECT_EQ(prepared.installer.filename(), "Quendrix_1.3.2_x64.MSI");
    EXPECT_EQ(readFile(prepared.installer), kMsi);
    EXPECT_EQ(readFile(prepared.folder / "README.txt"), "read me");
    const std::string& p = prepared.command.parameters;
    // The installer path is expected without quotes, which holds only while the temporary folder's
    // path contains nothing that needs quoting.
    EXPECT_EQ(p, "/i " + prepared.installer.string() +
                     " /passive /promptrestart AUTOLAUNCHAPP=True "
                     "LAUNCHAPPARGS=\"--lang \"\"ur PK\"\"\"");
}

// The order in the archive decides, not the kind of installer: notes.txt is passed over and
// setup.exe comes before other.msi.
TEST(PrepareInstall, TheFirstInstallerInTheArchiveWins) {
    TempDir temp;
    const auto prepared =
        prepareInstall(makeZip({{"notes.txt", "x"}, {"setup.exe", kExe}, {"other.msi", kMsi}}),
                       InstallMode::Quiet, {}, {}, temp.path());
    EXPECT_EQ(prepared.kind, InstallerKind::Nsis);
    EXPECT_EQ(prepared.installer.filename(), "setup.exe");
    EXPECT_EQ(prepared.command.parameters, "/S /UPDATE /R /ARGS");
}

TEST(PrepareInstall, RefusalsLeaveNothingBehind) {
    TempDir temp;
    const auto outside = temp.path() / "evil.exe";
    const std::filesystem::path parent = temp.path() / "work";
    std::filesystem::create_directory(parent);
    struct Case {
        std::string bytes;
        std::string message;
    };
    // The name setup.exe.txt does not count as an installer because its last extension is .txt. In
    // the next case a good entry precedes the unsafe one, so nothing of it may remain either.
    // Setup.exe and setup.exe clash because Windows treats them as one file. The last case has a
    // zip mark and is therefore recognised, but cannot be read.
    const Case cases[] = {
        {"<html>not found</html>", "invalid updater binary format"},
        {makeZip({{"readme.txt", "no installer"}, {"setup.exe.txt", "x"}}),
         "binary for the current target not found in the archive"},
        {makeZip({{"a.txt", "first"}, {"../evil.exe", kExe}}),
         "the update archive holds an unsafe path: ../evil.exe"},
        {makeZip({{"/tmp/evil.exe", kExe}}),
         "the update archive holds an unsafe path: /tmp/evil.exe"},
        {makeZip({{"C:/evil.exe", kExe}}), "the update archive holds an unsafe path: C:/evil.exe"},
        {makeZip({{"Setup.exe", kExe}, {"setup.exe", kExe}}),
         "the update archive holds two entries for one file: setup.exe"},
        {std::string("PK\x03\x04", 4) + "truncated", "the update archive could not be read"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.bytes, parent), c.message);
        // An entry "../evil.exe" written from the install folder would land directly in parent, so
        // this count catches it as well as a folder left behind.
        EXPECT_EQ(entriesIn(parent), 0u) << c.message;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
}

// The package itself is good, so the missing parent is the only cause. It is reported and not
// created.
TEST(PrepareInstall, NoTemporaryFolderNoInstall) {
    EXPECT_EQ(failure(kExe, "/nonexistent/quendrix/parent"),
              "failed to create temporary directory");
}

}  // namespace
}  // namespace quendrix
