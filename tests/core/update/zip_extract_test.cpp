// The ZIP reader of update packages: names that Windows would store as one file, and
// archives that unpack to more than they may (by their declared sizes or by lying about them).
#include "core/update/zip_extract.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/update/update_error.h"
#include "update_test_support.h"

namespace quendrix {
namespace {

using testing::entriesIn;
using testing::makeZip;
using testing::TempDir;

const std::string kExe = std::string("MZ\x90\x00", 4) + "nsis installer";

std::string failure(std::string_view zip, const std::filesystem::path& folder,
                    const ZipLimits& limits = {}) {
    try {
        extractInstaller(zip, folder, limits);
    } catch (const UpdateError& error) {
        return error.what();
    }
    return "extracted";
}

std::uint32_t readU16(const std::string& bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

void writeU32(std::string& bytes, size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Rewrites the unpacked size that the local and the central header of entry `name` declare,
// leaving its data as it is: an archive that lies about what it unpacks to.
std::string declaringSize(std::string zip, const std::string& name, std::uint32_t size) {
    int patched = 0;
    for (size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; ++at) {
        if (zip.compare(at, 4, "PK\x03\x04", 4) == 0 &&
            zip.compare(at + 30, name.size(), name) == 0 && readU16(zip, at + 26) == name.size()) {
            writeU32(zip, at + 22, size);
            ++patched;
        } else if (zip.compare(at, 4, "PK\x01\x02", 4) == 0 &&
                   zip.compare(at + 46, name.size(), name) == 0 &&
                   readU16(zip, at + 28) == name.size()) {
            writeU32(zip, at + 24, size);
            ++patched;
        }
    }
    EXPECT_EQ(patched, 2) << name;
    return zip;
}

// Renames every entry called `from` to `to` (of the same length) in the raw bytes: the way to
// make an archive with two entries of one exact name, which libzip will not write.
std::string renamingEntry(std::string zip, const std::string& from, const std::string& to) {
    EXPECT_EQ(from.size(), to.size());
    for (size_t at = 0; (at = zip.find(from, at)) != std::string::npos; at += to.size()) {
        zip.replace(at, from.size(), to);
    }
    return zip;
}

TEST(ArchivePathKey, IsTheNameWindowsWouldStore) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"Setup.EXE", "setup.exe"},
        {"bin\\setup.exe", "bin/setup.exe"},
        {"bin//./setup.exe", "bin/setup.exe"},
        {"bin/", "bin"},
        {"setup.exe. . ", "setup.exe"},
        {"Bin. /setup.exe", "bin/setup.exe"},
        {"ÄPFEL/ß.exe", "äpfel/ss.exe"},
        {"setup .exe", "setup .exe"},  // only trailing dots and spaces go
    };
    for (const auto& c : cases) EXPECT_EQ(archivePathKey(c.name), c.key) << c.name;
}

TEST(ArchivePath, PartsOfOnlyDotsAndSpacesAreUnsafe) {
    for (const char* name :
         {"...", "a/../b.exe", "a/.../b.exe", ". ./b.exe", "a/ /b.exe", "..\\x"}) {
        EXPECT_FALSE(isSafeArchivePath(name)) << name;
    }
    for (const char* name : {"./setup.exe", "a/.b/setup.exe", "setup.exe", "a b/c.exe"}) {
        EXPECT_TRUE(isSafeArchivePath(name)) << name;
    }
}

TEST(ZipExtract, TwoEntriesForOneFileAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* label;
        std::string zip;
        const char* second;  // the entry named in the message
    };
    const Case cases[] = {
        {"the same name",
         renamingEntry(makeZip({{"setup.exe", kExe}, {"setup.exf", "MZ other"}}), "setup.exf",
                       "setup.exe"),
         "setup.exe"},
        {"names equal but for case", makeZip({{"Setup.exe", kExe}, {"setup.EXE", "MZ other"}}),
         "setup.EXE"},
        {"equal but for the separator",
         makeZip({{"bin/setup.exe", kExe}, {"bin\\setup.exe", "MZ other"}}), "bin\\setup.exe"},
        {"a trailing dot", makeZip({{"setup.exe", kExe}, {"setup.exe.", "MZ other"}}),
         "setup.exe."},
        {"a folder and a file", makeZip({{"bin/", ""}, {"bin", "x"}, {"a.exe", kExe}}), "bin"},
        {"case beyond ASCII", makeZip({{"ÄPP/a.exe", kExe}, {"äpp/a.exe", "MZ other"}}),
         "äpp/a.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.zip.empty());
        TempDir temp;
        EXPECT_EQ(failure(c.zip, temp.path()),
                  std::string("the update archive holds two entries for one file: ") + c.second);
        EXPECT_EQ(entriesIn(temp.path()), 0u);
    }
    TempDir temp;
    EXPECT_EQ(failure(makeZip({{"setup .exe", "x"}, {"setup.exe", kExe}, {"setup.exe.txt", "y"}}),
                      temp.path()),
              "extracted");
}

TEST(ZipExtract, DeclaredSizesOverTheLimitsAreRefusedBeforeAnythingIsWritten) {
    const ZipLimits limits{1000, 1500, 3};
    const std::string tooLarge = "the update archive unpacks to more than the till accepts";
    struct Case {
        const char* label;
        std::string zip;
        std::string result;
    };
    const Case cases[] = {
        {"at the limits",
         makeZip({{"a.exe", std::string(1000, 'a')}, {"b", std::string(500, 'b')}}), "extracted"},
        {"one file over", makeZip({{"a.exe", std::string(1001, 'a')}}), tooLarge},
        {"all files over",
         makeZip({{"a.exe", std::string(800, 'a')}, {"b", std::string(701, 'b')}}), tooLarge},
        {"too many entries", makeZip({{"a.exe", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}),
         "the update archive holds more entries than the till accepts"},
        {"a small file declaring a huge size",
         declaringSize(makeZip({{"x.txt", "x"}, {"a.exe", kExe}}), "a.exe", 0xF0000000u), tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir temp;
        EXPECT_EQ(failure(c.zip, temp.path(), limits), c.result);
        if (c.result != "extracted") {
            EXPECT_EQ(entriesIn(temp.path()), 0u);
        }
    }
    // The defaults take the huge declaration the same way.
    TempDir temp;
    EXPECT_EQ(failure(declaringSize(makeZip({{"a.exe", kExe}}), "a.exe", 0xF0000000u), temp.path()),
              tooLarge);
    EXPECT_EQ(entriesIn(temp.path()), 0u);
}

TEST(ZipExtract, FilesThatUnpackToMoreThanTheyDeclareAreCountedAndStopped) {
    // 4 MiB of zeros deflate to a few KiB; the headers claim 100 bytes.
    const std::string bomb =
        declaringSize(makeZip({{"a.exe", kExe + std::string(4 << 20, '\0')}}), "a.exe", 100);
    TempDir temp;
    EXPECT_EQ(failure(bomb, temp.path()),
              "the update archive unpacks to more than it declares: a.exe");
    // Only what was read before the lie showed was written.
    EXPECT_LE(std::filesystem::file_size(temp.path() / "a.exe"), 64u * 1024);
}

}  // namespace
}  // namespace quendrix
