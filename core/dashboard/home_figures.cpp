/*
 * Gathers the home screen's figures: brief sales, the few full recent bills and the milk flag come
 * from one transaction, and the summary is computed from the briefs afterwards.
 */
#include "core/dashboard/home_figures.h"

#include <algorithm>

#include "core/milk/milk_days.h"
#include "core/milk/route_sheet.h"
#include "core/platform/local_time.h"

namespace quendrix {

HomeFigures readHomeFigures(LocalStore& store, std::int64_t now) {
    std::vector<Json> sales;
    HomeFigures figures;
    store.readTransaction([&] {
        // The figures need only a sale's brief; the few recent bills are printed, so whole.
        sales = store.listBriefByIndex("sale", "sold_at", Order::Descending, kHomeSaleLimit);
        // The list is newest first, so its first entries are the recent bills; with fewer than
        // five sales, all are taken.
        const std::size_t recent = std::min(sales.size(), kRecentBillCount);
        for (std::size_t i = 0; i < recent; ++i) {
            if (auto sale = store.get("sale", sales[i]["id"])) {
                figures.recentBills.push_back(std::move(*sale));
            }
        }
        figures.milk = store.countByIndex("other", "entity", "milk_subscription") > 0;
    });
    // Built after the transaction has ended, and only with subscriptions present; otherwise
    // milkToday keeps its default.
    if (figures.milk) figures.milkToday = roundProgress(buildRound(store, localDay(now)));
    figures.summary = salesSummary(sales, now);
    return figures;
}

}  // namespace quendrix
