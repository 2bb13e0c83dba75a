// What the home screen shows from the store: the sales figures, the latest bills and
// whether the business delivers milk, with today's round. Reads only; call on the thread that owns
// `store`.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dashboard/sales_summary.h"
#include "core/milk/route_sheet.h"
#include "core/store/local_store.h"

namespace quendrix {

// At most this many of the latest sales are read for the figures and the recent bills.
inline constexpr std::size_t kHomeSaleLimit = 2000;
inline constexpr std::size_t kRecentBillCount = 5;

struct HomeFigures {
    SalesSummary summary;
    std::vector<Json> recentBills;  // newest first, voided bills and returns included
    bool milk = false;              // synced milk subscriptions are present
    RoundProgress milkToday;        // today's round, when `milk`
};

// Reads the latest sales by `sold_at` and the milk flag in one snapshot and computes the
// figures at `now`. Throws StoreError when the store cannot be read.
HomeFigures readHomeFigures(LocalStore& store, std::int64_t now);

}  // namespace quendrix
