#include "core/dashboard/home_figures.h"

#include <algorithm>

#include "core/milk/milk_days.h"
#include "core/milk/route_sheet.h"

namespace quendrix {

HomeFigures readHomeFigures(LocalStore& store, std::int64_t now) {
    std::vector<Json> sales;
    HomeFigures figures;
    store.readTransaction([&] {
        sales = store.listByIndex("sale", "sold_at", Order::Descending, kHomeSaleLimit);
        figures.milk = store.countByIndex("other", "entity", "milk_subscription") > 0;
    });
    if (figures.milk) figures.milkToday = roundProgress(buildRound(store, localDay(now)));
    figures.summary = salesSummary(sales, now);
    const std::size_t recent = std::min(sales.size(), kRecentBillCount);
    figures.recentBills.assign(sales.begin(), sales.begin() + static_cast<std::ptrdiff_t>(recent));
    return figures;
}

}  // namespace quendrix
