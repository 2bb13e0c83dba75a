/*
 * Seals a token into printable text and opens it again. On Windows the system's DPAPI does the
 * work; elsewhere it is AES-256-GCM with a random key kept in a file of the user's own. Sealing
 * makes that key when it is missing or damaged, while opening only reads it and gives nullopt when
 * the key or the text is unusable. The forms without a key file use the default one, and first try
 * to bring over a key left in the data folder.
 */
#include "core/platform/token_protection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/platform/paths.h"
#include "core/platform/private_files.h"

#ifdef _WIN32
#include "core/platform/windows/dpapi.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace quendrix {
namespace {

// The prefix names the scheme that sealed the text, and opening refuses a text with any other
// prefix.
constexpr std::string_view kPrefixGcm = "v1:";
constexpr std::string_view kPrefixDpapi = "w1:";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

std::string base64(const std::string& bytes) {
    // Four characters for each three bytes begun, and one more for the NUL that EVP_EncodeBlock
    // writes: 32 bytes need 44 + 1, and the resize below drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> unbase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // "QQ==" decodes to 3 bytes by OpenSSL's count; its two padding signs bring the size down to
    // 1.
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.back() == '=') --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
    out.resize(size);
    return out;
}

#ifndef _WIN32
// The state decides what a maker of keys may do: Missing and Damaged let a fresh key take the
// place, while Refused stops it, so a file that failed the ownership checks is not replaced.
enum class KeyState { Missing, Usable, Damaged, Refused };

struct KeyRead {
    KeyState state = KeyState::Missing;
    std::string key;
};

// The key file is opened without following a link and used only when it is a plain file of
// the user's own: a link or a file put there by another user could hand the token to them.
KeyRead readKey(const std::filesystem::path& keyFile) {
    // O_NONBLOCK keeps the open from waiting when the name is a pipe. A link fails here with an
    // error other than ENOENT, and so counts as Refused.
    const int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {errno == ENOENT ? KeyState::Missing : KeyState::Refused, {}};
    struct stat st {};
    // The checks ask the open descriptor, not the name, so the file checked is the file read even
    // if the name is changed meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return {KeyState::Refused, {}};
    }
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    // Room for one byte more than a key, so that a file that is too long shows: 33 bytes read is
    // Damaged, just as 31 is.
    std::string key(kKeySize + 1, '\0');
    std::size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != kKeySize) return {KeyState::Damaged, {}};
    KeyRead usable{KeyState::Usable, {}};
    usable.key.assign(key, 0, kKeySize);
    return usable;
}

std::optional<std::string> usableKey(const std::filesystem::path& keyFile) {
    KeyRead read = readKey(keyFile);
    if (read.state != KeyState::Usable) return std::nullopt;
    return std::move(read.key);
}

[[noreturn]] void failKey(const std::filesystem::path& keyFile, const char* what) {
    throw std::runtime_error(std::string("Cannot make the token key ") + keyFile.string() + ": " +
                             what + ": " + std::strerror(errno));
}

// The key, made on first use. The file appears whole or not at all: it is written under a
// temporary name and linked into place, so a concurrent maker's key wins and is read back.
std::string loadOrCreateKey(const std::filesystem::path& keyFile) {
    KeyRead read = readKey(keyFile);
    if (read.state == KeyState::Usable) return read.key;
    if (read.state == KeyState::Refused) throw std::runtime_error(kKeyFileRefusedText);
    preparePrivateFolder(keyFile.parent_path());
    std::string key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) {
        throw std::runtime_error("The system's random source failed");
    }
    // The temporary file lies in the key's own folder, since link and rename work only within one
    // file system.
    std::string tmp = keyFile.string() + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());  // mode 0600
    if (fd < 0) failKey(keyFile, "mkstemp");
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(tmp.c_str());
        failKey(keyFile, "write");
    }
    // Unlike rename, link fails when the name is taken, so a key that another process has just
    // placed is not overwritten.
    const int linked = ::link(tmp.c_str(), keyFile.c_str());
    const int linkErrno = errno;
    // Only EEXIST calls for a look at the file in place. Any other link error passes as Usable
    // here and is reported after the temporary file is gone.
    const KeyState there =
        linked != 0 && linkErrno == EEXIST ? readKey(keyFile).state : KeyState::Usable;
    if (there == KeyState::Damaged) {
        // What is there is no key (cut short or damaged): nothing can be read with it, and
        // keeping it would make every later link fail, so the fresh key takes its place.
        if (::rename(tmp.c_str(), keyFile.c_str()) != 0) {
            // unlink may change errno, which failKey puts in its message, so the cause is saved
            // and put back.
            const int renameErrno = errno;
            ::unlink(tmp.c_str());
            errno = renameErrno;
            failKey(keyFile, "replace");
        }
    } else {
        ::unlink(tmp.c_str());
        if (there == KeyState::Refused) throw std::runtime_error(kKeyFileRefusedText);
        if (linked != 0 && linkErrno != EEXIST) {
            errno = linkErrno;
            failKey(keyFile, "link");
        }
    }
    // The key is taken from the file, not from memory: if another maker's link came first, its key
    // is the one later reads will find.
    if (auto existing = usableKey(keyFile)) return *existing;
    failKey(keyFile, "read back");
}

// Keys were kept beside the store before: move one found there to the configuration folder,
// so a copied data folder carries no key that opens its token.
void moveKeyFromDataFolder(const std::filesystem::path& keyFile) {
    std::filesystem::path old;
    try {
        old = appDataDir() / "token.key";
    } catch (const std::exception&) {
        return;
    }
    struct stat st {};
    // Nothing to move when both folders give the same path or no old file exists.
    if (old == keyFile || ::lstat(old.c_str(), &st) != 0) return;
    // Whatever already stands at the new place is kept, even when damaged; only a missing key is
    // filled from the old one.
    if (readKey(keyFile).state != KeyState::Missing) return;
    // Reading the old key first applies the same ownership checks to it, so a link or another
    // user's file is not moved.
    const std::optional<std::string> key = usableKey(old);
    if (!key) return;
    preparePrivateFolder(keyFile.parent_path());
    if (::rename(old.c_str(), keyFile.c_str()) == 0) return;
    // Another file system: write a copy the way a new key is written, then drop the old one.
    std::string tmp = keyFile.string() + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) failKey(keyFile, "mkstemp");
    const bool written =
        ::write(fd, key->data(), key->size()) == static_cast<ssize_t>(key->size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    const bool placed = written && ::link(tmp.c_str(), keyFile.c_str()) == 0;
    ::unlink(tmp.c_str());
    // The old key goes only once the copy is in place; after a failed write or link it remains the
    // one copy there is.
    if (placed) ::unlink(old.c_str());
}
#endif

// Owns the OpenSSL context, so it is freed on a throw or an early return too. ctx may be null
// after a failed allocation, which is why both users test it first.
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

// The sealed bytes are the nonce, the encrypted text and the tag, in that order; GCM keeps the
// text's length. A 10-byte token gives 12 + 10 + 16 = 38 bytes, 52 characters of base64, and 55
// with the prefix.
std::string sealGcm(std::string_view plain, const std::string& key) {
    std::array<unsigned char, kNonceSize> nonce{};
    // A new nonce for each sealing: GCM loses its protection when a nonce is used twice with one
    // key. The same token therefore seals to a different text each time.
    if (RAND_bytes(nonce.data(), kNonceSize) != 1) {
        throw std::runtime_error("The system's random source failed");
    }
    CipherCtx c;
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    std::copy(nonce.begin(), nonce.end(), o);
    int len = 0;
    int fin = 0;
    const bool ok =
        c.ctx &&
        EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()), nonce.data()) &&
        EVP_EncryptUpdate(c.ctx, o + kNonceSize, &len,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) &&
        EVP_EncryptFinal_ex(c.ctx, o + kNonceSize + len, &fin) &&
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, o + kNonceSize + plain.size());
    if (!ok) throw std::runtime_error("Cannot encrypt the token");
    return std::string(kPrefixGcm) + base64(out);
}

std::optional<std::string> openGcm(std::string_view text, const std::string& key) {
    auto bytes = unbase64(text);
    // Below 28 bytes there is no room for nonce and tag, and the subtraction for n would wrap
    // around. Exactly 28 is an empty token.
    if (!bytes || bytes->size() < kNonceSize + kTagSize) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
    const std::size_t n = bytes->size() - kNonceSize - kTagSize;
    std::string plain(n, '\0');
    std::array<unsigned char, kTagSize> tag{};
    std::copy(b + kNonceSize + n, b + bytes->size(), tag.begin());
    CipherCtx c;
    int len = 0;
    int fin = 0;
    // The tag must be set before the final step, which compares it. A changed text or another key
    // fails there, and the bytes already decrypted into plain are dropped.
    const bool ok =
        c.ctx &&
        EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()), b) &&
        EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                          b + kNonceSize, static_cast<int>(n)) &&
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) &&
        EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin);
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace

std::filesystem::path defaultTokenKeyFile() { return appConfigDir() / "token.key"; }

std::string protectToken(std::string_view plain, const std::filesystem::path& keyFile) {
#ifdef _WIN32
    (void)keyFile;
    return protectToken(plain);
#else
    return sealGcm(plain, loadOrCreateKey(keyFile));
#endif
}

std::optional<std::string> unprotectToken(std::string_view text,
                                          const std::filesystem::path& keyFile) {
#ifdef _WIN32
    (void)keyFile;
    return unprotectToken(text);
#else
    if (text.substr(0, kPrefixGcm.size()) != kPrefixGcm) return std::nullopt;
    // No key is made here: a fresh one could not open a text sealed earlier.
    auto key = usableKey(keyFile);
    if (!key) return std::nullopt;
    return openGcm(text.substr(kPrefixGcm.size()), *key);
#endif
}

std::string protectToken(std::string_view plain) {
#ifdef _WIN32
    return std::string(kPrefixDpapi) + base64(win::dpapiProtect(plain));
#else
    const std::filesystem::path keyFile = defaultTokenKeyFile();
    // This must come before sealing. Otherwise a new key would be made at the new place, the old
    // one would no longer be moved, and tokens sealed with it could not be opened.
    moveKeyFromDataFolder(keyFile);
    return protectToken(plain, keyFile);
#endif
}

std::optional<std::string> unprotectToken(std::string_view text) {
#ifdef _WIN32
    if (text.substr(0, kPrefixDpapi.size()) != kPrefixDpapi) return std::nullopt;
    auto bytes = unbase64(text.substr(kPrefixDpapi.size()));
    if (!bytes) return std::nullopt;
    // A failure to decrypt is an answer here, not an error: the caller gets nullopt, as for a
    // damaged text.
    try {
        return win::dpapiUnprotect(*bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
#else
    // Declared outside the try so that the two failures can be told apart: when only the move
    // throws, the path is already set and the key there is still tried.
    std::filesystem::path keyFile;
    try {
        keyFile = defaultTokenKeyFile();
        moveKeyFromDataFolder(keyFile);
    } catch (const std::exception&) {
        if (keyFile.empty()) return std::nullopt;  // no home folder: no key either
    }
    return unprotectToken(text, keyFile);
#endif
}

}  // namespace quendrix
