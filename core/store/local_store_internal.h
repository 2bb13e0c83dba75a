// Internals of LocalStore for core/store and its tests: the raw SQLite connection.
// Same thread rule as the store it comes from.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

#include "core/store/local_store.h"

namespace quendrix {

struct LocalStoreAccess {
    static sqlite3* handle(LocalStore& store);
    // The `meta` record of `key` (as get would give it), parsed once and kept while it holds.
    static std::optional<Json> setting(LocalStore& store, const std::string& key);
    // `watch` is told the WAL's size after each commit, and the checkpoints go on as they do.
    static void watchWalCommits(LocalStore& store, void (*watch)(int frames));
    // Returns once the store's checkpointer has nothing to do (the benches' store at rest).
    static void waitForCheckpoints(LocalStore& store);
};

}  // namespace quendrix
