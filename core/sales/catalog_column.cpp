/*
 * Keeps texts in one character array, with a start offset for each entry and one final end offset,
 * so entry i runs from m_starts[i] to m_starts[i + 1]. Adding appends to all three arrays and
 * dropping only clears the owner, so entry numbers stay valid until a squeeze. A scan finds a
 * hit's position in the joined text, and entryAt turns it back into an entry.
 */
#include "core/sales/catalog_column.h"

#include <stdexcept>

#include "core/sales/catalog_growth.h"

namespace quendrix {

std::uint32_t CatalogColumn::add(std::string_view text, std::uint32_t owner) {
    if (text.empty()) return kNone;
    // Entries and offsets are 32-bit to keep the index small; 4 GB of names is no shop's.
    if (m_text.size() + text.size() >= kNone || m_owners.size() + 1 >= kNone)
        throw std::length_error("catalogue column over 4 GB");
    makeRoom(m_text, text.size());
    makeRoom(m_starts, m_starts.empty() ? 2 : 1);
    makeRoom(m_owners, 1);
    if (m_starts.empty()) m_starts.push_back(0);
    m_text.insert(m_text.end(), text.begin(), text.end());
    m_starts.push_back(static_cast<std::uint32_t>(m_text.size()));
    m_owners.push_back(owner);
    return static_cast<std::uint32_t>(m_owners.size() - 1);
}

void CatalogColumn::drop(std::uint32_t entry) {
    // A second drop of the same entry returns here, so its bytes are not counted twice.
    if (entry == kNone || m_owners[entry] == kNone) return;
    m_owners[entry] = kNone;
    m_droppedBytes += m_starts[entry + 1] - m_starts[entry];
    ++m_droppedEntries;
}

std::string_view CatalogColumn::at(std::uint32_t entry) const {
    if (entry == kNone) return {};
    return std::string_view(m_text.data() + m_starts[entry], m_starts[entry + 1] - m_starts[entry]);
}

std::size_t CatalogColumn::entryAt(std::size_t at, std::size_t from) const {
    // Hits come in order and are often close together: gallop forward, then halve.
    const std::size_t count = m_owners.size();
    // Needs m_starts[from] <= at. With starts 0, 3, 7, 12 and at = 5 from entry 0, the gallop
    // stops with lo = 1 and hi = 3; the search then finds start 7, and the entry before it, 1, is
    // the answer.
    std::size_t lo = from, step = 1, hi = from + 1;
    while (hi < count && m_starts[hi] <= at) {
        lo = hi;
        step *= 2;
        hi = lo + step;
    }
    hi = std::min(hi, count);
    const auto next = std::upper_bound(m_starts.begin() + static_cast<std::ptrdiff_t>(lo) + 1,
                                       m_starts.begin() + static_cast<std::ptrdiff_t>(hi), at);
    return static_cast<std::size_t>(next - m_starts.begin()) - 1;
}

std::size_t CatalogColumn::overheadBytes() const {
    return m_text.capacity() - textBytes() + m_starts.capacity() * sizeof(std::uint32_t) +
           m_owners.capacity() * sizeof(std::uint32_t);
}

void CatalogColumn::shrinkToFit() {
    m_text.shrink_to_fit();
    m_starts.shrink_to_fit();
    m_owners.shrink_to_fit();
}

}  // namespace quendrix
