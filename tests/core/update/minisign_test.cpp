// Interop with the real minisign tool: what it signs must verify, and each kind of fault must
// be refused with its own message.
#include "core/update/minisign.h"

#include <gtest/gtest.h>

#include "core/update/base64.h"
#include "core/update/update_error.h"
#include "update_test_support.h"

namespace quendrix {
namespace {

using testing::devPublicKeyText;
using testing::minisignSign;

constexpr const char* kPackage = "MZ\x90\x00 a small installer, signed for the till";
// The length is given because the fourth byte is zero: built from the pointer alone, the string
// would end after three bytes.
const std::string kBytes(kPackage, 40);

// Gives the error text, or "verified" when nothing was thrown. The default announced version
// matches the one most signatures here carry, so a test for another fault does not trip over the
// version check.
std::string failure(std::string_view key, std::string_view signature, std::string_view data,
                    std::string_view announced = "1.3.2") {
    try {
        verifyUpdateSignature(key, signature, data, announced);
    } catch (const UpdateError& error) {
        return error.what();
    }
    return "verified";
}

class MinisignInterop : public ::testing::Test {
  protected:
    // A skip in SetUp keeps the test body from running, so these tests need no check of their own.
    // The MinisignText tests below use no fixture and run without the tool.
    void SetUp() override {
        if (!testing::haveMinisign()) GTEST_SKIP() << "the minisign tool is not installed";
    }
};

// Covers both signature kinds and the ways a signed version may match the announced one. Semantic
// versions are compared after leading "v" letters are dropped, so "vv1.3.2" still matches 1.3.2.
TEST_F(MinisignInterop, ToolSignaturesVerify) {
    struct Case {
        const char* comment;
        bool legacy;
        const char* announced;
    };
    const Case cases[] = {
        {"timestamp:1798606576\tversion:1.3.2", false, "1.3.2"},  // prehashed "ED"
        {"timestamp:1798606576\tversion:1.3.2", true, "1.3.2"},   // legacy "Ed"
        {"timestamp:1798606576\tfile:quendrix.exe\tversion:1.3.2", false, "1.3.2"},
        {"version:v1.3.2", false, "1.3.2"},  // leading "v" dropped on both sides
        {"version:1.3.2", false, "vv1.3.2"},
        {"version:nightly", false, "nightly"},  // not semantic: the texts must be identical
    };
    for (const auto& c : cases) {
        const std::string signature = minisignSign(kBytes, c.comment, c.legacy);
        ASSERT_FALSE(signature.empty()) << c.comment;
        // Parsed separately from the verification to confirm that the tool made the kind asked
        // for; otherwise the legacy case could pass without testing the legacy path.
        const auto parsed = parseMinisignSignature(signature);
        EXPECT_EQ(parsed.prehashed, !c.legacy);
        EXPECT_EQ(parsed.trustedComment, c.comment);
        EXPECT_EQ(failure(devPublicKeyText(), signature, kBytes, c.announced), "verified")
            << c.comment << (c.legacy ? " (legacy)" : "");
    }
}

TEST_F(MinisignInterop, ASignatureThatNamesNoVersionIsRefused) {
    // Such a package proves nothing about which release it is: announced as anything, an old
    // one would go in over a newer till.
    const struct {
        const char* comment;
        bool legacy;
        const char* announced;
    } cases[] = {
        {"timestamp:1798606576\tfile:quendrix.exe", false, "1.3.2"},
        {"file:quendrix.exe", true, "9.9.9"},
        {"a comment with spaces version:1.3.2", false, "1.3.2"},  // not a tab-separated field
        {"Version:1.3.2", false, "1.3.2"},
        {"", false, "1.3.2"},  // minisign then writes its own: timestamp, file, hashed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        const std::string signature = minisignSign(kBytes, c.comment, c.legacy);
        ASSERT_FALSE(signature.empty());
        // These signatures are valid for the package and the key, so only the missing version
        // field can lead to this message.
        EXPECT_EQ(failure(devPublicKeyText(), signature, kBytes, c.announced),
                  kUnversionedSignatureMessage);
    }
    // The signature itself is checked first: a tampered package says so.
    const std::string unversioned = minisignSign(kBytes, "file:quendrix.exe");
    EXPECT_EQ(failure(devPublicKeyText(), unversioned, kBytes + "x"),
              "The signature verification failed");
}

// One changed bit, one added byte and empty data must all fail, for both kinds, since the
// prehashed kind signs a hash of the package and the legacy kind the package itself.
TEST_F(MinisignInterop, TamperedPackagesAreRefused) {
    for (bool legacy : {false, true}) {
        const std::string signature = minisignSign(kBytes, "version:1.3.2", legacy);
        std::string flipped = kBytes;
        // Flips the lowest bit of one byte and keeps the length, so a check of the size alone
        // would not notice.
        flipped[7] ^= 0x01;
        EXPECT_EQ(failure(devPublicKeyText(), signature, flipped),
                  "The signature verification failed");
        EXPECT_EQ(failure(devPublicKeyText(), signature, kBytes + "x"),
                  "The signature verification failed");
        EXPECT_EQ(failure(devPublicKeyText(), signature, ""), "The signature verification failed");
    }
}

// The package and its own signature stay intact, and the announced version matches the changed
// comment. Only the global signature, which covers the trusted comment, can catch the change.
TEST_F(MinisignInterop, AChangedTrustedCommentBreaksTheGlobalSignature) {
    const std::string signature = minisignSign(kBytes, "version:1.3.2");
    // The signature text is the whole minisign file in Base64, so it is decoded for the edit and
    // encoded again for the call.
    std::string file = *decodeBase64(signature);
    const auto at = file.find("version:1.3.2");
    ASSERT_NE(at, std::string::npos);
    // The 13 characters are "version:" (8) and "1.3.2" (5); the replacement has the same length.
    file.replace(at, 13, "version:1.3.3");
    EXPECT_EQ(failure(devPublicKeyText(), encodeBase64(file), kBytes, "1.3.3"),
              "The signature verification failed");
}

TEST_F(MinisignInterop, AnotherKeysSignatureIsRefused) {
    // Signed with a second key. The mismatch has its own message, distinct from that of a failed
    // verification, so a wrong key is not mistaken for a damaged package.
    const std::string signature = minisignSign(kBytes, "version:1.3.2", false, "other.key");
    EXPECT_EQ(failure(devPublicKeyText(), signature, kBytes),
              "The signature was created with a different key than the one provided");
    const std::string otherKey =
        encodeBase64(testing::readFile(testing::updateTestData() / "other.pub"));
    // The same signature verifies with its own public key, which shows that the refusal above was
    // due to the key alone.
    EXPECT_EQ(failure(otherKey, signature, kBytes), "verified");
}

TEST_F(MinisignInterop, SignedForOneVersionAnnouncedAsAnother) {
    const std::string signature = minisignSign(kBytes, "timestamp:1\tversion:1.3.2");
    EXPECT_EQ(failure(devPublicKeyText(), signature, kBytes, "1.3.3"),
              "The update was signed for version 1.3.2 but the update endpoint announced version "
              "1.3.3. The endpoint response may have been tampered with to force installing a "
              "different release.");
    // Build metadata is part of the version for this check.
    EXPECT_NE(failure(devPublicKeyText(), signature, kBytes, "1.3.2+other"), "verified");
    // Versions that are not semantic are compared as exact text, so a difference in case is enough
    // to refuse.
    const std::string nightly = minisignSign(kBytes, "version:nightly");
    EXPECT_NE(failure(devPublicKeyText(), nightly, kBytes, "Nightly"), "verified");
}

// Takes a good key and a good signature apart into lines, damages one part at a time and puts the
// file together again. The other inputs stay good, so each refusal comes from that one change.
TEST_F(MinisignInterop, MalformedKeysAndSignatures) {
    const std::string good = minisignSign(kBytes, "version:1.3.2");
    const std::string file = *decodeBase64(good);
    const std::string keyFile = *decodeBase64(devPublicKeyText());
    // Splits at newlines and drops a tail without one, so a file ending in a newline gives no
    // empty last line. The counts of 4 and 2 below rely on this.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            out.push_back(text.substr(start, end - start));
        }
        return out;
    };
    const auto sigLines = lines(file);
    const auto keyLines = lines(keyFile);
    ASSERT_EQ(sigLines.size(), 4u);
    ASSERT_EQ(keyLines.size(), 2u);
    // Ends each part with a newline and encodes the whole again. The outer Base64 stays valid, so
    // the fault lies inside the decoded file.
    const auto join = [](std::vector<std::string> parts) {
        std::string text;
        for (const auto& part : parts) text += part + "\n";
        return encodeBase64(text);
    };
    const std::string invalid = "Invalid encoding in minisign data";

    // Keys: not Base64, one line, a short key line, a secret-key-like mark.
    EXPECT_EQ(failure("not a key!", good, kBytes), invalid);
    EXPECT_EQ(failure(encodeBase64(keyLines[1] + "\n"), good, kBytes), invalid);
    // 52 is a multiple of four, so the cut line is still valid Base64. It decodes to 39 bytes
    // where a key line has 42, so the length check must refuse it.
    EXPECT_EQ(failure(join({keyLines[0], keyLines[1].substr(0, 52)}), good, kBytes), invalid);
    std::string raw = *decodeBase64(keyLines[1]);
    raw[1] = 'D';
    EXPECT_EQ(failure(join({keyLines[0], encodeBase64(raw)}), good, kBytes), invalid);

    // Signatures: lines missing, the wrong mark, short blobs, no "trusted comment: ".
    EXPECT_EQ(failure(devPublicKeyText(), join({sigLines[0], sigLines[1], sigLines[2]}), kBytes),
              invalid);
    std::string sigRaw = *decodeBase64(sigLines[1]);
    sigRaw[0] = 'X';
    EXPECT_EQ(failure(devPublicKeyText(),
                      join({sigLines[0], encodeBase64(sigRaw), sigLines[2], sigLines[3]}), kBytes),
              invalid);
    // Again a cut at a multiple of four: 96 characters decode to 72 bytes, two short of the 74 in
    // a full signature line.
    EXPECT_EQ(
        failure(devPublicKeyText(),
                join({sigLines[0], sigLines[1].substr(0, 96), sigLines[2], sigLines[3]}), kBytes),
        invalid);
    EXPECT_EQ(
        failure(devPublicKeyText(),
                join({sigLines[0], sigLines[1], "comment: version:1.3.2", sigLines[3]}), kBytes),
        invalid);
    // Dropping four characters removes three bytes, leaving 61 of the 64 in the global signature.
    EXPECT_EQ(failure(devPublicKeyText(),
                      join({sigLines[0], sigLines[1], sigLines[2], sigLines[3].substr(4)}), kBytes),
              invalid);
}

TEST(MinisignText, ASignatureThatIsNotBase64SaysSo) {
    // An address, a text of the wrong length and one with a space inside. The checks look for key
    // phrases only, so the rest of the wording may change.
    for (const char* text : {"https://velmora.pk/downloads/quendrix.exe.sig", "abc", "ab cd==="}) {
        try {
            parseMinisignSignature(text);
            FAIL() << text;
        } catch (const UpdateError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("could not be decoded"), std::string::npos) << message;
            EXPECT_NE(message.find("Base64"), std::string::npos) << message;
            EXPECT_NE(message.find("signature file"), std::string::npos) << message;
        }
    }
}

// The first version field wins, so the later "version:9" is ignored. The result says whether the
// field exists, not whether it holds text: "version:" gives true and an empty string.
TEST(MinisignText, TrustedCommentVersionField) {
    std::string version;
    EXPECT_TRUE(signedVersion("timestamp:1\tfile:a.exe\tversion:1.3.2\tversion:9", version));
    EXPECT_EQ(version, "1.3.2");
    EXPECT_FALSE(signedVersion("timestamp:1 version:1.3.2", version));  // only tabs separate
    EXPECT_FALSE(signedVersion("", version));
    EXPECT_TRUE(signedVersion("version:", version));
    EXPECT_EQ(version, "");
}

// Whitespace around the text is ignored but refused inside it. Padding is required and the
// URL-safe alphabet is not accepted. Empty text decodes to empty bytes and is no failure.
TEST(MinisignText, Base64IsStrict) {
    EXPECT_EQ(decodeBase64("aGVsbG8="), "hello");
    EXPECT_EQ(decodeBase64("  aGVsbG8=\n"), "hello");
    EXPECT_EQ(decodeBase64(""), "");
    EXPECT_FALSE(decodeBase64("aGVsbG8"));
    EXPECT_FALSE(decodeBase64("aGVs bG8="));
    EXPECT_FALSE(decodeBase64("aGVsbG9="));  // non-zero bits under the padding
    EXPECT_FALSE(decodeBase64("aG=sbG8="));
    EXPECT_FALSE(decodeBase64("aGVsbG8_"));
    EXPECT_EQ(encodeBase64("hello"), "aGVsbG8=");
}

}  // namespace
}  // namespace quendrix
