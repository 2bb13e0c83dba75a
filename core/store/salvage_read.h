// Reading what can still be read from a damaged store, for the support tool's export.
// Same thread rule as the store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

struct SalvagedRecords {
    std::vector<Json> records;          // in the order they were first written
    std::vector<std::string> problems;  // records that no longer read, a scan cut short
};

// Every record of `table` that still reads, walking the table itself (no index, which may
// be what is damaged): records whose text is damaged are skipped and counted, and a page
// that cannot be read ends the walk with what came before it.
SalvagedRecords salvageRecords(LocalStore& store, std::string_view table);

}  // namespace quendrix
