// Bringing a catalogue up to the store: the records changed since its mark, read on
// whichever thread, applied by the catalogue's owner.
#include "core/sales/catalog.h"
#include "core/store/record_fields.h"

namespace quendrix {

Json catalogMark(LocalStore& store) { return Json(store.changeMark()); }

CatalogChanges readCatalogChanges(LocalStore& store, const Json& since) {
    CatalogChanges changes;
    changes.since = since;
    store.readTransaction([&] {
        changes.mark = catalogMark(store);
        // A log made again since holds lower numbers: nothing in it says what changed.
        if (!since.is_number_unsigned() ||
            changes.mark.get<std::uint64_t>() < since.get<std::uint64_t>()) {
            changes.whole = Catalog::load(store);
            return;
        }
        std::vector<LocalStore::Changed> changed;
        try {
            changed = store.changedSince(since.get<std::uint64_t>());
        } catch (const DamagedRecordError&) {
            // A damaged log cannot say what changed; the records themselves still can.
            changes.whole = Catalog::load(store);
            return;
        }
        for (const LocalStore::Changed& c : changed) {
            if (auto r = CatalogRecord::read(c.table, c.key, store.get(c.table, c.key)))
                changes.records.push_back(std::move(*r));
        }
    });
    return changes;
}

bool applyCatalogChanges(CatalogSnapshot& snapshot, CatalogChanges changes) {
    if (snapshot.catalog ? snapshot.mark != changes.since : !changes.whole) return false;
    if (changes.whole) {
        snapshot.catalog = std::move(changes.whole);
    } else if (!changes.records.empty()) {
        if (snapshot.catalog.use_count() > 1)
            snapshot.catalog = std::make_shared<Catalog>(*snapshot.catalog);
        snapshot.catalog->apply(changes.records);
    }
    snapshot.mark = std::move(changes.mark);
    return true;
}

CatalogSnapshot updateCatalogSnapshot(LocalStore& store, CatalogSnapshot previous) {
    if (!previous.catalog) previous.mark = Json();
    applyCatalogChanges(previous, readCatalogChanges(store, previous.mark));
    return previous;
}

CatalogSnapshot loadCatalogSnapshot(LocalStore& store) {
    return updateCatalogSnapshot(store, CatalogSnapshot{});
}

const Catalog& CatalogCache::get(LocalStore& store) {
    if (!m_snapshot.catalog || m_stale || catalogMark(store) != m_snapshot.mark) {
        if (m_stale) m_snapshot = CatalogSnapshot{};
        m_snapshot = updateCatalogSnapshot(store, std::move(m_snapshot));
        m_stale = false;
        ++m_builds;
    }
    return *m_snapshot.catalog;
}

}  // namespace quendrix
