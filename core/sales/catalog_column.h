// One searchable column of the catalogue: its texts laid end to end so that one scan covers
// them all. Entries are added at the end and dropped where they are; the dropped text is
// squeezed out once it is an eighth of the column, which bounds the memory it wastes. Part of
// Catalog; not shared between threads while it changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/sales/text_scan.h"

namespace quendrix {

class CatalogColumn {
  public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Adds `text` for `owner` and returns its entry; kNone for empty text, which no search
    // finds.
    std::uint32_t add(std::string_view text, std::uint32_t owner);
    // Forgets the entry (kNone: nothing); its text stays until the column is squeezed.
    void drop(std::uint32_t entry);
    // The entry's text; "" for kNone.
    std::string_view at(std::uint32_t entry) const;

    // Calls hit(owner) once for each entry not dropped that contains `needle`, in the order
    // the entries were added. A match running on into the next entry is none.
    template <typename Hit>
    void scan(std::string_view needle, Hit&& hit) const;

    // When dropped text or entries are over an eighth of the column, lays the live entries end to
    // end again and calls moved(owner, entry) with each one's new entry.
    template <typename Moved>
    void squeezeIfSparse(Moved&& moved);

    std::size_t textBytes() const { return m_text.size() - m_droppedBytes; }
    // Allocated bytes beyond the live text: the entries' starts and owners, dropped text.
    std::size_t overheadBytes() const;
    void shrinkToFit();

  private:
    // The last entry whose start is at or before `at`, looked for from `from` onwards.
    std::size_t entryAt(std::size_t at, std::size_t from) const;

    std::vector<char> m_text;             // not a string: its growth would double it
    std::vector<std::uint32_t> m_starts;  // entry i is m_text[m_starts[i], m_starts[i + 1])
    std::vector<std::uint32_t> m_owners;  // kNone once dropped
    std::size_t m_droppedBytes = 0;
    std::size_t m_droppedEntries = 0;
};

template <typename Hit>
void CatalogColumn::scan(std::string_view needle, Hit&& hit) const {
    if (needle.empty() || m_owners.empty()) return;
    const std::string_view all(m_text.data(), m_text.size());
    std::size_t from = 0, entry = 0;
    while (true) {
        const std::size_t at = findText(all, needle, from);
        if (at == std::string_view::npos) return;
        entry = entryAt(at, entry);
        const std::size_t end = m_starts[entry + 1];
        if (at + needle.size() <= end && m_owners[entry] != kNone) hit(m_owners[entry]);
        // A later start in this entry either repeats the hit or runs on past its end.
        from = end;
    }
}

template <typename Moved>
void CatalogColumn::squeezeIfSparse(Moved&& moved) {
    if (m_droppedBytes * 8 <= m_text.size() && m_droppedEntries * 8 <= m_owners.size()) return;
    CatalogColumn fresh;
    fresh.m_text.reserve(textBytes());
    fresh.m_owners.reserve(m_owners.size() - m_droppedEntries);
    fresh.m_starts.reserve(m_owners.size() - m_droppedEntries + 1);
    for (std::size_t i = 0; i < m_owners.size(); ++i) {
        if (m_owners[i] == kNone) continue;
        moved(m_owners[i], fresh.add(at(static_cast<std::uint32_t>(i)), m_owners[i]));
    }
    *this = std::move(fresh);
}

}  // namespace quendrix
