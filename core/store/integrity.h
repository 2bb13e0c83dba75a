// Checks of the store file's structure (pages, indexes, records): the full one for the
// support tool, the quick one when the till starts. Same thread rule as the store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

// SQLite's integrity check over the whole file: an empty list when the file is sound,
// else one line per problem found (at most 100).
std::vector<std::string> storeIntegrityProblems(LocalStore& store);

// SQLite's quick check (pages and records, not whether each index matches its table): the
// same answer form, in a fraction of the time.
std::vector<std::string> storeQuickCheckProblems(LocalStore& store);

// The quick check of the store file at `path` on a connection of its own, reading only;
// the check of a copy before it is put back. Nothing when the file cannot be opened.
std::vector<std::string> storeFileProblems(const std::string& path);

// The till's store at start: openLocalStore(path), then the quick check. A damaged file is
// refused with StoreRefusedError(kStoreDamagedText) before anything is written to it.
std::unique_ptr<LocalStore> openCheckedStore(const std::string& path);

}  // namespace quendrix
