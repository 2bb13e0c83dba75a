// The texts the catalogue shows and looks up (ids, names, barcodes, codes): each record's as
// one block of length-prefixed fields, the blocks end to end in one arena, so a record holds
// a single 32-bit offset. Part of Catalog; not shared between threads while it changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix {

class CatalogBlocks {
  public:
    // Appends a block of `fields` and returns its offset.
    std::uint32_t add(std::initializer_list<std::string_view> fields);
    // Field `index` of the block at `at`.
    std::string_view field(std::uint32_t at, std::size_t index) const;
    // Counts the block of `fields` fields at `at` as dead; its bytes stay until squeezed.
    void drop(std::uint32_t at, std::size_t fields);
    // Copies the block of `fields` fields at `at` of `from` to the end of this arena.
    std::uint32_t copy(const CatalogBlocks& from, std::uint32_t at, std::size_t fields);

    // Dead blocks are over an eighth of the arena: time to copy the live ones into a fresh
    // one, so that they never waste much memory.
    bool sparse() const { return m_deadBytes * 8 > m_bytes.size(); }
    void reserve(std::size_t bytes) { m_bytes.reserve(bytes); }
    std::size_t liveBytes() const { return m_bytes.size() - m_deadBytes; }
    void shrinkToFit() { m_bytes.shrink_to_fit(); }
    // Bytes of the live fields' texts, and every other allocated byte (lengths, dead blocks).
    std::size_t textBytes() const { return m_textBytes; }
    std::size_t overheadBytes() const { return m_bytes.capacity() - m_textBytes; }

  private:
    // The size of the block at `at` and the bytes of text it holds.
    std::size_t blockSize(std::uint32_t at, std::size_t fields, std::size_t* text) const;

    std::vector<char> m_bytes;  // not a string: its growth would double it
    std::size_t m_deadBytes = 0;
    std::size_t m_textBytes = 0;
};

}  // namespace quendrix
