#include "core/store/utf16_collation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quendrix::store {
namespace {

// Code point starting at s[i] (lenient: a stray byte stands for itself).
std::uint32_t decodeAt(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t cp = b0;
    if (b0 >= 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else if (b0 >= 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else {
        return b0;
    }
    if (i + extra >= s.size()) return b0;
    for (int k = 1; k <= extra; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    return cp;
}

// UTF-16 order of single code points: supplementary characters (surrogate pairs)
// sort after U+D7FF and before U+E000.
std::uint32_t utf16Weight(std::uint32_t cp) {
    if (cp >= 0xE000 && cp <= 0xFFFF) return cp + 0x110000;
    return cp;
}

}  // namespace

int compareUtf16(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // Skip the common prefix a word at a time, then byte by byte.
    while (i + 8 <= n) {
        std::uint64_t wa;
        std::uint64_t wb;
        std::memcpy(&wa, a.data() + i, sizeof wa);
        std::memcpy(&wb, b.data() + i, sizeof wb);
        if (wa != wb) break;
        i += 8;
    }
    while (i < n && a[i] == b[i]) ++i;
    if (i == n) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    // Two ASCII bytes are whole characters whose code units compare as the bytes do.
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca < 0x80 && cb < 0x80) return ca < cb ? -1 : 1;
    // Back up to the first byte of the character that differs.
    while (i > 0 && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80) --i;
    const std::uint32_t wa = utf16Weight(decodeAt(a, i));
    const std::uint32_t wb = utf16Weight(decodeAt(b, i));
    if (wa != wb) return wa < wb ? -1 : 1;
    // Same weight yet different bytes: only malformed text gets here; fall back to bytes.
    return a.substr(i).compare(b.substr(i)) < 0 ? -1 : 1;
}

namespace {

int collateUtf16(void*, int n1, const void* a, int n2, const void* b) {
    return compareUtf16(std::string_view(static_cast<const char*>(a), n1),
                        std::string_view(static_cast<const char*>(b), n2));
}

}  // namespace

int addUtf16Collation(sqlite3* db) {
    return sqlite3_create_collation(db, "u16", SQLITE_UTF8, nullptr, collateUtf16);
}

}  // namespace quendrix::store
