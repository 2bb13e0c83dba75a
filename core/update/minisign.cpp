/*
 * Decodes minisign keys and signatures and checks a package against them with OpenSSL.
 * verifyUpdateSignature runs the whole chain: parse both texts, verify the package bytes and the
 * trusted comment, and only then read the version from that comment and compare it with the
 * announced one. The order matters, because the version counts for something only once the global
 * signature has covered the comment. Parsing and checking faults leave as UpdateError, while the
 * OpenSSL helpers report failure through their return values.
 */
#include "core/update/minisign.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/update/base64.h"
#include "core/update/semver.h"
#include "core/update/update_error.h"

namespace quendrix {
namespace {

constexpr const char* kInvalidEncoding = "Invalid encoding in minisign data";

// Never returns, so the parsers can dereference their optionals straight after a check that calls
// it.
[[noreturn]] void invalidEncoding() { throw UpdateError(kInvalidEncoding); }

// Lines of a minisign file: split at "\n", a trailing "\r" dropped, and a final empty line
// (the file's last line feed) ignored.
std::vector<std::string_view> splitLines(std::string_view text) {
    // The lines are views into `text`, so the caller must keep the decoded file alive while using
    // them. Empty lines in the middle are kept and count towards the line totals the parsers
    // demand.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Reads N bytes without a length check; callers test the decoded size before cutting out the part
// they pass.
template <size_t N>
void copyBytes(std::string_view from, std::array<std::uint8_t, N>& to) {
    for (size_t i = 0; i < N; ++i) to[i] = static_cast<std::uint8_t>(from[i]);
}

// Deleters for unique_ptr, so the OpenSSL objects are released on each early return of
// ed25519Verify.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

bool ed25519Verify(const std::array<std::uint8_t, 32>& publicKey,
                   const std::array<std::uint8_t, 64>& signature, std::string_view message) {
    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!key || !ctx) return false;
    // The digest argument stays null because Ed25519 does its own hashing and OpenSSL accepts no
    // separate digest for it.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // OpenSSL returns 0 for a mismatch and may return a negative value for other errors, so only
    // exactly 1 counts as valid.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

std::optional<std::string> blake2b512(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_blake2b512(), nullptr) != 1 ||
        length != 64) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

MinisignPublicKey parseMinisignPublicKey(std::string_view base64Text) {
    const auto file = decodeBase64(base64Text);
    if (!file) invalidEncoding();
    const auto lines = splitLines(*file);
    if (lines.size() != 2 || !startsWith(lines[0], "untrusted comment:")) invalidEncoding();
    const auto raw = decodeBase64(lines[1]);
    // 42 bytes are the 2-byte mark "Ed", the 8-byte key id and the 32-byte key, cut out at offsets
    // 0, 2 and 10.
    if (!raw || raw->size() != 42 || raw->substr(0, 2) != "Ed") invalidEncoding();
    MinisignPublicKey key;
    copyBytes(std::string_view(*raw).substr(2, 8), key.keyId);
    copyBytes(std::string_view(*raw).substr(10, 32), key.key);
    return key;
}

MinisignSignature parseMinisignSignature(std::string_view base64Text) {
    const auto file = decodeBase64(base64Text);
    if (!file) {
        throw UpdateError(
            "The signature could not be decoded. It must be valid Base64 text holding the "
            "contents of the signature file made for the update package (not its name or "
            "address).");
    }
    const auto lines = splitLines(*file);
    // The trailing space is part of the prefix: the signed comment text starts right after it, and
    // one byte more or less would make the global signature fail.
    constexpr std::string_view kTrusted = "trusted comment: ";
    if (lines.size() != 4 || !startsWith(lines[0], "untrusted comment:") ||
        !startsWith(lines[2], kTrusted)) {
        invalidEncoding();
    }
    const auto raw = decodeBase64(lines[1]);
    // 74 bytes are the 2-byte mark, the 8-byte key id and the 64-byte signature.
    if (!raw || raw->size() != 74) invalidEncoding();
    MinisignSignature signature;
    const std::string_view mark = std::string_view(*raw).substr(0, 2);
    if (mark == "ED") {
        signature.prehashed = true;
    } else if (mark != "Ed") {
        invalidEncoding();
    }
    copyBytes(std::string_view(*raw).substr(2, 8), signature.keyId);
    copyBytes(std::string_view(*raw).substr(10, 64), signature.signature);
    signature.trustedComment = std::string(lines[2].substr(kTrusted.size()));
    const auto global = decodeBase64(lines[3]);
    if (!global || global->size() != 64) invalidEncoding();
    copyBytes(std::string_view(*global), signature.globalSignature);
    return signature;
}

void verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                    std::string_view data) {
    // Compared first so that a package signed with another key gets its own message instead of the
    // general failure below.
    if (key.keyId != signature.keyId) {
        throw UpdateError("The signature was created with a different key than the one provided");
    }
    bool valid = false;
    if (signature.prehashed) {
        const auto digest = blake2b512(data);
        // A digest that could not be computed leaves valid false, so it ends as a failed
        // verification.
        valid = digest && ed25519Verify(key.key, signature.signature, *digest);
    } else {
        valid = ed25519Verify(key.key, signature.signature, data);
    }
    if (valid) {
        // The global signature covers the 64 raw signature bytes followed by the comment text,
        // which ties the comment to this very signature. A comment taken from another signature
        // file therefore does not verify.
        std::string signedComment(reinterpret_cast<const char*>(signature.signature.data()),
                                  signature.signature.size());
        signedComment += signature.trustedComment;
        valid = ed25519Verify(key.key, signature.globalSignature, signedComment);
    }
    if (!valid) throw UpdateError("The signature verification failed");
}

bool signedVersion(std::string_view trustedComment, std::string& version) {
    size_t start = 0;
    // Walks the tab-separated fields: in "timestamp:1\tversion:1.2.0" the first ends at 11, the
    // next starts at 12, and dropping the 8 characters of "version:" leaves "1.2.0". When start
    // equals the size, substr still gives an empty field, and end + 1 then ends the loop.
    while (start <= trustedComment.size()) {
        size_t end = trustedComment.find('\t', start);
        if (end == std::string_view::npos) end = trustedComment.size();
        const std::string_view field = trustedComment.substr(start, end - start);
        if (startsWith(field, "version:")) {
            version = std::string(field.substr(8));
            return true;
        }
        start = end + 1;
    }
    version.clear();
    return false;
}

void verifyUpdateSignature(std::string_view publicKeyText, std::string_view signatureText,
                           std::string_view data, std::string_view announcedVersion) {
    const MinisignPublicKey key = parseMinisignPublicKey(publicKeyText);
    const MinisignSignature signature = parseMinisignSignature(signatureText);
    verifyMinisign(key, signature, data);

    // Without a signed version, any old package signed this way could be announced as any
    // newer release and installed over the one running: a rollback.
    std::string signedFor;
    if (!signedVersion(signature.trustedComment, signedFor)) {
        throw UpdateError(kUnversionedSignatureMessage);
    }
    // Views into signedFor and announcedVersion, both of which outlive them.
    const std::string_view signedText = stripLeadingV(signedFor);
    const std::string_view announcedText = stripLeadingV(announcedVersion);
    const auto signedSemver = parseSemVer(signedText);
    const auto announcedSemver = parseSemVer(announcedText);
    // Compared as versions when both parse, so a signed "1.2.0" matches an announced "v1.2.0". If
    // either does not parse, the full texts must be identical, leading "v" included.
    const bool same = signedSemver && announcedSemver
                          ? compareSemVer(*signedSemver, *announcedSemver) == 0
                          : signedFor == announcedVersion;
    if (!same) {
        throw UpdateError("The update was signed for version " + signedFor +
                          " but the update endpoint announced version " +
                          std::string(announcedVersion) +
                          ". The endpoint response may have been tampered with to force "
                          "installing a different release.");
    }
}

}  // namespace quendrix
