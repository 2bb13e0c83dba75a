// Home figures: the sales summary over the 2,000 latest sales the home screen reads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "core/dashboard/home_figures.h"
#include "core/dashboard/sales_summary.h"
#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "core/store/stored_time.h"

namespace {

using quendrix::Json;

// 2,000 sales with the fields a recorded sale has (five lines each) over the last ten
// days: mostly the device's own times, some in the server's
// form, with returns and voided bills among them, amounts as numbers and as text.
std::vector<Json> makeSales(std::int64_t now) {
    std::vector<Json> sales;
    sales.reserve(2000);
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t soldAt = now - static_cast<std::int64_t>(i) * 7 * 60'000;
        Json sale{{"id", "sale-" + std::to_string(i)},
                  {"kind", i % 25 == 0 ? "return" : "sale"},
                  {"number", "D1-" + std::to_string(10000 + i)},
                  {"grand_total", 100 + (i % 97) * 12.5},
                  {"due_total", i % 7 == 0 ? 50.0 : 0.0},
                  {"sold_at", quendrix::isoUtc(soldAt)},
                  {"branch_id", "branch-1"},
                  {"device_id", "device-1"},
                  {"customer_id", i % 7 == 0 ? Json("customer-7") : Json()},
                  {"subtotal", 100 + (i % 97) * 12.5},
                  {"discount_total", 0},
                  {"tax_total", 0},
                  {"paid_total", 100 + (i % 97) * 12.5},
                  {"items", Json::array()},
                  {"payments", Json::array()},
                  {"created_at", quendrix::isoUtc(soldAt)},
                  {"version", 0}};
        for (int line = 0; line < 5; ++line) {
            sale["items"].push_back({{"id", "item"},
                                     {"variant_id", "v"},
                                     {"quantity", 1},
                                     {"unit_price", 20},
                                     {"line_total", 20}});
        }
        if (i % 5 == 0) {
            std::string server = quendrix::isoUtc(soldAt).substr(0, 19);
            server[10] = ' ';
            sale["sold_at"] = server;
            sale["grand_total"] = std::to_string(100 + i % 50) + ".50";
        }
        if (i % 40 == 0) sale["status"] = "void";
        sales.push_back(std::move(sale));
    }
    return sales;
}

void BM_SalesSummary2000(benchmark::State& state) {
    const std::int64_t now = quendrix::fromLocal(2024, 5, 2, 15, 0, 0);
    const auto sales = makeSales(now);
    for (auto _ : state) {
        auto summary = quendrix::salesSummary(sales, now);
        benchmark::DoNotOptimize(summary);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sales.size()));
}
BENCHMARK(BM_SalesSummary2000)->Unit(benchmark::kMicrosecond);

void BM_ReadStoredTimeDeviceForm(benchmark::State& state) {
    const std::string text = "2024-05-02T10:15:30.123Z";
    for (auto _ : state) benchmark::DoNotOptimize(quendrix::readStoredTime(text));
}
BENCHMARK(BM_ReadStoredTimeDeviceForm);

void BM_DateKey(benchmark::State& state) {
    std::int64_t t = quendrix::fromLocal(2024, 5, 2, 15, 0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(quendrix::localDay(t += 60'000));
}
BENCHMARK(BM_DateKey);

// The home refresh as the screen runs it: its own connection to a store file holding
// 10,000 sales, the latest 2,000 read by time, the summary, the recent bills, the milk flag.
void BM_ReadHomeFigures(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "home-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    const std::string path = dir + "/business-pos.db";
    const std::int64_t now = quendrix::fromLocal(2024, 5, 2, 15, 0, 0);
    {
        auto store = quendrix::LocalStore::open(path);
        store->transaction({"sale"}, [&] {
            for (int round = 0; round < 5; ++round) {
                for (Json sale : makeSales(now - round * 14LL * 86'400'000)) {
                    sale["id"] = sale["id"].get<std::string>() + "-" + std::to_string(round);
                    store->put("sale", sale);
                }
            }
        });
    }
    for (auto _ : state) {
        auto store = quendrix::LocalStore::open(path);
        auto figures = quendrix::readHomeFigures(*store, now);
        benchmark::DoNotOptimize(figures);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ReadHomeFigures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Figures are in the till's own zone whatever the machine says.
    setenv("TZ", "Asia/Karachi", 1);
    tzset();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
