// The way out of a damaged store: its outbox (what the server has not yet settled) and its
// sales as one JSON document, and feeding them into a fresh store that has been linked, so
// no change is lost and the numbering goes on past the sales already numbered. Call from the
// thread that owns the store.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

struct StoreExport {
    // {"format": "quendrix-unsent", "version": 1, "exported_at", "device_prefix" (text, or null
    // when the device record cannot be read), "counters" {"INV": n, ...}, "outbox" [entries in
    // the order they were written], "sales" [records]}
    Json document;
    std::vector<std::string> problems;  // what could not be read: left out of the document
};

// Reads what still reads, walking the tables themselves (a damaged store included).
StoreExport exportUnsent(LocalStore& store);

struct ImportResult {
    std::size_t queued = 0;         // outbox entries put back, in their order
    std::size_t alreadyQueued = 0;  // entries the store already held
    std::size_t salesStored = 0;    // sales the store did not hold yet
    std::size_t salesPresent = 0;   // sales it held already (a pulled copy wins)
};

// Puts the export's outbox entries that the store lacks back in their order (a pending one
// is sent by the next sync, a refused one stays refused) and the sales it lacks, and moves
// this device's counters past the export's numbers and counters, all in one transaction.
// Throws StoreError when `document` is no export or the store is not linked yet (its
// device's number prefix decides which numbers are its own), writing nothing.
ImportResult importUnsent(LocalStore& store, const Json& document);

}  // namespace quendrix
