// The bills list's search: by number or the customer's name or phone, by the local day a
// bill was sold, a page at a time. Plain functions over a LocalStore; call them from the
// thread that owns it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/sales/bills.h"
#include "core/store/local_store.h"

namespace quendrix {

// Blank search and no day: every bill. Letters match in either case (lowerText, as the
// catalogue's search); blanks around the search are ignored.
struct BillsQuery {
    std::string search;
    std::optional<std::string> day;  // "YYYY-MM-DD", local time
    std::size_t offset = 0;
    std::size_t limit = kBillsListSize;
};

struct BillsPage {
    std::vector<Json> bills;  // latest first, as latestBills orders them
    bool more = false;        // bills past this page match too
};

// Throws StoreError when the store cannot be read.
BillsPage findBills(LocalStore& store, const BillsQuery& query);

}  // namespace quendrix
