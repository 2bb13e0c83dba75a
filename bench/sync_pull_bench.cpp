// Pulling 100,000 changes from velmora-site on loopback into a fresh store: changes per
// second end to end, and the share of the time spent in the till's own code (reading
// the pages and writing them to the store) rather than waiting for the site.
#include <benchmark/benchmark.h>

#include "bench/sync_bench_support.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

constexpr std::int64_t kChanges = 100'000;

void BM_PullChanges(benchmark::State& state) {
    bench::BenchDir dir;
    testing::SiteProcess site;
    site.adminPost("/admin/businesses", {{"code", "BENCH"}, {"name", "Bench shop"}});
    site.adminPost("/admin/seed", {{"business", "BENCH"}, {"count", kChanges}});
    auto transport = std::make_shared<bench::TimingTransport>();
    double waited = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = openLocalStore(dir.freshStorePath());
        bench::linkStore(site, *store, "BENCH", transport);
        const auto client = makeLinkedClient(*store, transport);
        transport->reset();
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();

        const std::int64_t received = pullChanges(*store, *client);

        state.PauseTiming();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        waited += transport->seconds();
        if (received != kChanges) state.SkipWithError("not every change arrived");
        state.ResumeTiming();
    }
    state.counters["changes_per_s"] = benchmark::Counter(
        static_cast<double>(kChanges * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["client_share"] = total > 0 ? (total - waited) / total : 0;
}
BENCHMARK(BM_PullChanges)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The client's part alone: one page of 500 changes applied in one transaction.
void BM_ApplyOnePage(benchmark::State& state) {
    bench::BenchDir dir;
    auto store = openLocalStore(dir.freshStorePath());
    Json page = Json::array();
    for (int i = 0; i < 500; ++i) {
        page.push_back({{"entity", i % 2 ? "product" : "milk_route"},
                        {"id", "id-" + std::to_string(i)},
                        {"version", i + 1},
                        {"deleted", false},
                        {"data",
                         {{"name", "Product " + std::to_string(i)},
                          {"name_ur", "دودھ " + std::to_string(i)},
                          {"category_id", "cat-" + std::to_string(i % 7)},
                          {"sale_price", "120.50"},
                          {"is_active", true}}}});
    }
    for (auto _ : state) applyChanges(*store, page);
    state.counters["changes_per_s"] = benchmark::Counter(
        static_cast<double>(500 * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplyOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quendrix

BENCHMARK_MAIN();
