// Pulling 100,000 changes from velmora-site on loopback into a fresh store: changes per
// second end to end, and the share of the time spent in the till's own code (reading
// the pages and writing them to the store) rather than waiting for the site.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/sync_bench_support.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

constexpr std::int64_t kChanges = 100'000;
constexpr double kPullGoal = 100'000;  // changes a second, end to end
constexpr double kApplyGoal = 170'000;
double g_pullRate = 0;
double g_clientShare = 0;
double g_applyRate = 0;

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
    g_pullRate = total > 0 ? static_cast<double>(kChanges * state.iterations()) / total : 0;
    g_clientShare = total > 0 ? (total - waited) / total : 0;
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
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) applyChanges(*store, page);
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_applyRate = spent > 0 ? 500.0 * static_cast<double>(state.iterations()) / spent : 0;
    state.counters["changes_per_s"] = benchmark::Counter(
        static_cast<double>(500 * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplyOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quendrix

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-44s %12s   %s\n", "figure", "changes/s", "goal");
    std::printf("%-44s %12.0f   at least %.0f (%.0f%% of the time in the till)\n",
                "pull of 100,000 changes, end to end", quendrix::g_pullRate, quendrix::kPullGoal,
                100 * quendrix::g_clientShare);
    std::printf("%-44s %12.0f   at least %.0f\n", "one page of 500 small changes applied",
                quendrix::g_applyRate, quendrix::kApplyGoal);
    benchmark::Shutdown();
    return 0;
}
