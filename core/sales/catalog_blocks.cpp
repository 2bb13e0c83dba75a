/*
 * Packs short records of text end to end in one byte vector, each field as its length followed by
 * its bytes, and hands out the start offset as the handle. A block does not store its number of
 * fields, so callers must pass the same count to drop and copy as they added. Dropping only counts
 * bytes as dead; space comes back when the live blocks are copied into a fresh object.
 */
#include "core/sales/catalog_blocks.h"

#include <stdexcept>

#include "core/sales/catalog_growth.h"

namespace quendrix {

namespace {

// Lengths take one byte below 128, seven bits to a byte.
void appendLength(std::vector<char>& out, std::size_t n) {
    // The low seven bits go first and the high bit says that more follow: 300 becomes 0xAC 0x02,
    // read back as 44 + (2 << 7).
    while (n >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

std::size_t readLength(const std::vector<char>& bytes, std::size_t& at) {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(bytes[at++]);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (b < 0x80) return n;
    }
}

}  // namespace

std::uint32_t CatalogBlocks::add(std::initializer_list<std::string_view> fields) {
    std::size_t size = 0;
    // Five bytes are the most a length below 4 GB can take, so size is an upper bound.
    for (const auto f : fields) size += f.size() + 5;
    // Offsets are 32-bit to keep the index small; 4 GB of names is no shop's.
    if (m_bytes.size() + size >= 0xFFFFFFFFu) throw std::length_error("catalogue texts over 4 GB");
    const auto at = static_cast<std::uint32_t>(m_bytes.size());
    makeRoom(m_bytes, size);
    for (const auto f : fields) {
        appendLength(m_bytes, f.size());
        m_bytes.insert(m_bytes.end(), f.begin(), f.end());
        m_textBytes += f.size();
    }
    return at;
}

std::string_view CatalogBlocks::field(std::uint32_t at, std::size_t index) const {
    std::size_t pos = at;
    for (std::size_t i = 0;; ++i) {
        const std::size_t n = readLength(m_bytes, pos);
        // The view points into m_bytes and is good only until that vector changes. An index past
        // the block's last field would run on into the next block.
        if (i == index) return std::string_view(m_bytes.data() + pos, n);
        pos += n;
    }
}

std::size_t CatalogBlocks::blockSize(std::uint32_t at, std::size_t fields,
                                     std::size_t* text) const {
    std::size_t pos = at;
    *text = 0;
    for (std::size_t i = 0; i < fields; ++i) {
        const std::size_t n = readLength(m_bytes, pos);
        pos += n;
        *text += n;
    }
    return pos - at;
}

void CatalogBlocks::drop(std::uint32_t at, std::size_t fields) {
    std::size_t text = 0;
    m_deadBytes += blockSize(at, fields, &text);
    m_textBytes -= text;
}

std::uint32_t CatalogBlocks::copy(const CatalogBlocks& from, std::uint32_t at, std::size_t fields) {
    std::size_t text = 0;
    const std::size_t size = from.blockSize(at, fields, &text);
    const auto to = static_cast<std::uint32_t>(m_bytes.size());
    makeRoom(m_bytes, size);
    // The source must be another object, since a vector may not insert a range of its own
    // elements.
    m_bytes.insert(m_bytes.end(), from.m_bytes.begin() + at, from.m_bytes.begin() + at + size);
    m_textBytes += text;
    return to;
}

}  // namespace quendrix
