// A full check of the store file's structure (pages, indexes, records), for the
// support tool. Same thread rule as the store.
#pragma once

#include <string>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

// SQLite's integrity check over the whole file: an empty list when the file is sound,
// else one line per problem found (at most 100).
std::vector<std::string> storeIntegrityProblems(LocalStore& store);

}  // namespace quendrix
