// Minisign public keys and signatures as the update manifest carries them (Base64 of the
// files minisign writes), and their verification with OpenSSL. Pure functions, any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quendrix {

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};  // Ed25519
};

struct MinisignSignature {
    bool prehashed = false;  // "ED": signs the BLAKE2b-512 digest of the bytes, "Ed": the bytes
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;
    std::array<std::uint8_t, 64> globalSignature{};  // over signature + trusted comment
};

// Parses the Base64 text of a public-key file (comment line, key line). Throws UpdateError
// "Invalid encoding in minisign data" for anything malformed.
MinisignPublicKey parseMinisignPublicKey(std::string_view base64Text);

// Parses the Base64 text of a signature file (four lines). Throws UpdateError: text that is
// not Base64 gets the message that it must be the Base64 contents of the signature file;
// anything else malformed gets "Invalid encoding in minisign data".
MinisignSignature parseMinisignSignature(std::string_view base64Text);

// Checks `signature` over `data` with `key`: the key ids, the signature over the bytes (or
// their digest) and the global signature over the trusted comment. Throws UpdateError with
// the message of the first check that fails.
void verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                    std::string_view data);

// The value of the first tab-separated "version:" field of a trusted comment; empty text
// and false when there is none.
bool signedVersion(std::string_view trustedComment, std::string& version);

inline constexpr const char* kUnversionedSignatureMessage =
    "The update was signed without naming its version in the trusted comment, so it could be "
    "any older release; it is refused.";

// The whole check of a downloaded package: parse both texts, verify, then compare the
// signed version with the version the manifest announced. A trusted comment without a
// "version:" field is refused (kUnversionedSignatureMessage). Throws UpdateError with the
// exact message of the failing step.
void verifyUpdateSignature(std::string_view publicKeyText, std::string_view signatureText,
                           std::string_view data, std::string_view announcedVersion);

}  // namespace quendrix
