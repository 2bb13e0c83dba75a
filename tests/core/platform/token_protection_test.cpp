/*
 * Exercises protectToken and unprotectToken with real key files in a temporary folder. Protecting
 * makes a key file when there is none or its size is wrong, and returns text; unprotecting needs
 * that text and the same key, and gives no value when either is unusable. Most tests name the key
 * file themselves. The two that leave it out go through defaultTokenKeyFile, so they first point
 * the XDG variables into the temporary folder.
 */
#include "core/platform/token_protection.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace quendrix {
namespace {

class TokenProtectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable buffer; afterwards tmpl holds
        // the real folder name.
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "quendrix-token-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
        // The folder "sub" is not made here, so the first protectToken has to create it along with
        // the key.
        keyFile = dir / "sub" / "token.key";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::filesystem::path keyFile;
};

TEST_F(TokenProtectionTest, RoundTripsWithoutTheTokenInTheClear) {
    // Besides an ordinary token there is an empty one, one that starts with a NUL byte, where a C
    // string would end, and one of 5000 bytes.
    const std::vector<std::string> tokens = {"1|abcDEF0123456789secret", "",
                                             std::string(1, '\0') + "x", std::string(5000, 't')};
    for (const std::string& token : tokens) {
        const std::string text = protectToken(token, keyFile);
        // Short tokens are left out: an empty string is found in every text, and two characters
        // could turn up by chance.
        if (token.size() > 3) {
            EXPECT_EQ(text.find(token), std::string::npos);
        }
        EXPECT_EQ(unprotectToken(text, keyFile), token);
    }
    // A fresh nonce each time: the same token never gives the same text.
    EXPECT_NE(protectToken("same", keyFile), protectToken("same", keyFile));
}

TEST_F(TokenProtectionTest, KeyFileIsPrivateToTheUser) {
    protectToken("t", keyFile);
    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keyFile.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(TokenProtectionTest, TextThatCannotBeUnprotectedIsNoToken) {
    const std::string text = protectToken("secret-token", keyFile);
    std::string flipped = text;
    // Puts a different character in the middle, whatever stood there, so the length stays the same
    // and only the content is wrong.
    flipped[text.size() / 2] = flipped[text.size() / 2] == 'A' ? 'B' : 'A';
    for (const std::string& bad :
         {std::string(""), std::string("secret-token"), std::string("v1:"), std::string("v1:!!!!"),
          std::string("v1:AAAA"), flipped, text.substr(0, text.size() - 4)}) {
        EXPECT_EQ(unprotectToken(bad, keyFile), std::nullopt) << bad;
    }
    // Another key (another user, or a lost key file) cannot read it.
    const auto otherKey = dir / "other.key";
    // Called only to make a valid key at otherKey; without it the next check would fail for want
    // of a key, not because of a different one.
    protectToken("x", otherKey);
    EXPECT_EQ(unprotectToken(text, otherKey), std::nullopt);
    std::filesystem::remove(keyFile);
    EXPECT_EQ(unprotectToken(text, keyFile), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(keyFile)) << "reading must not make a key";
}

TEST_F(TokenProtectionTest, ADamagedKeyFileIsNotUsed) {
    const std::string text = protectToken("secret", keyFile);
    // A good key file has 32 bytes, so cutting it to 10 makes it unusable while it still exists.
    std::filesystem::resize_file(keyFile, 10);
    EXPECT_EQ(unprotectToken(text, keyFile), std::nullopt);
}

TEST_F(TokenProtectionTest, ADamagedKeyFileIsReplacedWhenATokenIsProtected) {
    // These sizes lie on both sides of the 32 bytes of a good key. Each round after the first
    // starts from the good key that the round before left behind.
    for (std::uintmax_t size : {0, 10, 33, 64}) {
        SCOPED_TRACE(size);
        const std::string old = protectToken("old", keyFile);
        std::filesystem::resize_file(keyFile, size);
        // Linking again must work: a fresh key replaces the damaged file.
        const std::string text = protectToken("new", keyFile);
        EXPECT_EQ(unprotectToken(text, keyFile), "new");
        // The old text was made with the key that has just been replaced, so replacing a damaged
        // key gives up the tokens protected earlier.
        EXPECT_EQ(unprotectToken(old, keyFile), std::nullopt);
        struct stat st {};
        ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 32);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keyFile.parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(TokenProtectionTest, DefaultKeyLivesInTheConfigFolderApartFromTheData) {
    // Both variables must be set before the first call without a key path, or the test would work
    // on the user's real folders.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_EQ(defaultTokenKeyFile(), dir / "config" / "com.quendrix.pos.desktop" / "token.key");
    const std::string text = protectToken("abc");
    EXPECT_EQ(unprotectToken(text), "abc");
    EXPECT_TRUE(std::filesystem::exists(defaultTokenKeyFile()));
    struct stat st {};
    ASSERT_EQ(stat(defaultTokenKeyFile().parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A copy of the data folder carries no key that opens the token.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "com.quendrix.pos.desktop" / "token.key"));
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
}

TEST_F(TokenProtectionTest, AKeyLeftBesideTheStoreIsMovedToTheConfigFolder) {
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const auto old = dir / "data" / "com.quendrix.pos.desktop" / "token.key";
    // Makes a key in the data folder, where the next call has to find it: that call names no key
    // file, and the config folder has none yet.
    const std::string text = protectToken("linked-before", old);
    EXPECT_EQ(unprotectToken(text), "linked-before");
    EXPECT_FALSE(std::filesystem::exists(old));
    // Naming the new path shows that the same key now lies there, since a fresh key could not open
    // this text.
    EXPECT_EQ(unprotectToken(text, defaultTokenKeyFile()), "linked-before");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
}

TEST_F(TokenProtectionTest, AKeyFileThatIsALinkOrAnotherUsersIsRefused) {
    const std::string text = protectToken("secret", keyFile);
    const auto real = dir / "real.key";
    // The right key still lies behind the link, so the link itself is the only reason for the
    // refusals below.
    std::filesystem::rename(keyFile, real);
    std::filesystem::create_symlink(real, keyFile);
    EXPECT_EQ(unprotectToken(text, keyFile), std::nullopt) << "read through a link";
    try {
        protectToken("new", keyFile);
        FAIL() << "wrote through a link";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kKeyFileRefusedText);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(keyFile)) << "the link is left for the user to see";
    // Removes the link and not its target. Once the key is back in place the old text opens again,
    // which shows that the refused write did not change the key.
    std::filesystem::remove(keyFile);
    std::filesystem::rename(real, keyFile);
    EXPECT_EQ(unprotectToken(text, keyFile), "secret");
    if (::chown(keyFile.c_str(), 4242, 4242) == 0) {  // root only: a file of another user
        // The key bytes are unchanged and only the owner differs: reading gives no value, while
        // protecting throws.
        EXPECT_EQ(unprotectToken(text, keyFile), std::nullopt);
        EXPECT_THROW(protectToken("new", keyFile), std::runtime_error);
    }
}

TEST_F(TokenProtectionTest, AKeyFileOpenToOthersIsClosedToThem) {
    const std::string text = protectToken("secret", keyFile);
    ::chmod(keyFile.c_str(), 0644);
    // Reading alone must tighten the mode, as no protectToken call comes between the chmod and the
    // check.
    EXPECT_EQ(unprotectToken(text, keyFile), "secret");
    struct stat st {};
    ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace quendrix
