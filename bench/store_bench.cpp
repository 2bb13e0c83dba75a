// Local store figures (wall time where the disk is involved): a pulled page applied in one
// transaction, the latest sales through the sold_at index, one setting, and the cost of a
// commit (the disk's fsync floor).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/pulled_product.h"
#include "core/platform/clock.h"
#include "core/store/local_store.h"
#include "core/store/record_id.h"

namespace quendrix {
namespace {

using bench::pulledProduct;

// A store in its own temporary folder on the machine's disk, removed at the end.
class BenchStore {
  public:
    BenchStore() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "quendrix-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        m_dir = tmpl;
        store = openLocalStore((m_dir / "business-pos.db").string());
    }
    ~BenchStore() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::unique_ptr<LocalStore> store;

  private:
    std::filesystem::path m_dir;
};

Json pulledVariant(int i, int version) {
    Json v = pulledProduct(i, version);
    v["id"] = "var-" + std::to_string(100000 + i);
    v["product_id"] = "prod-" + std::to_string(100000 + i);
    v.erase("category_id");
    return v;
}

// Fresh pages carry records the store has not seen yet; otherwise each page rewrites the
// same 500 records with a new version, as a re-pull does.
template <Json (*Make)(int, int)>
void applyPage(benchmark::State& state, const char* table, bool fresh = false) {
    BenchStore bench;
    LocalStore& store = *bench.store;
    std::vector<std::string> pageTables = syncedTables();
    pageTables.push_back("other");
    int version = 1;
    std::size_t bytes = 0;
    for (int i = 0; i < 500; ++i) bytes += Make(i, 1).dump().size();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Json> page;
        page.reserve(500);
        for (int i = 0; i < 500; ++i) page.push_back(Make(fresh ? version * 500 + i : i, version));
        ++version;
        state.ResumeTiming();
        store.transaction(pageTables, [&] {
            for (const Json& record : page) store.put(table, record);
        });
    }
    state.counters["records/s"] = benchmark::Counter(
        500.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes/record"] = static_cast<double>(bytes) / 500.0;
}

void BM_ApplyPulledPageOf500Products(benchmark::State& state) {
    applyPage<pulledProduct>(state, "product");
}
BENCHMARK(BM_ApplyPulledPageOf500Products)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ApplyPulledPageOf500NewProducts(benchmark::State& state) {
    applyPage<pulledProduct>(state, "product", true);
}
BENCHMARK(BM_ApplyPulledPageOf500NewProducts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ApplyPulledPageOf500Variants(benchmark::State& state) {
    applyPage<pulledVariant>(state, "product_variant");
}
BENCHMARK(BM_ApplyPulledPageOf500Variants)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListLatest2000Of50000Sales(benchmark::State& state) {
    BenchStore bench;
    LocalStore& store = *bench.store;
    const std::int64_t start = 1700000000000;
    store.transaction({"sale"}, [&] {
        for (int i = 0; i < 50000; ++i) {
            const std::int64_t at = start + static_cast<std::int64_t>(i) * 60000;
            Json sale = {
                {"id", newRecordId()},
                {"number", "INV-" + std::to_string(i)},
                {"kind", "sale"},
                {"sold_at", isoUtc(at)},
                {"grand_total", 1250.5},
                {"due_total", 0},
                {"discount_total", 0},
                {"items",
                 Json::array(
                     {{{"id", "i1"}, {"name", "Rice"}, {"quantity", 2}, {"line_total", 1250.5}}})}};
            store.put("sale", sale);
        }
    });
    for (auto _ : state) {
        auto latest = store.listByIndex("sale", "sold_at", Order::Descending, 2000);
        benchmark::DoNotOptimize(latest);
        if (latest.size() != 2000) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_ListLatest2000Of50000Sales)->Unit(benchmark::kMillisecond);

void BM_GetSetting(benchmark::State& state) {
    BenchStore bench;
    LocalStore& store = *bench.store;
    putSetting(store, "cursor", 123456);
    for (auto _ : state) benchmark::DoNotOptimize(getSetting(store, "cursor"));
}
BENCHMARK(BM_GetSetting)->Unit(benchmark::kMicrosecond);

void BM_EmptyTransaction(benchmark::State& state) {
    BenchStore bench;
    LocalStore& store = *bench.store;
    for (auto _ : state) store.transaction({"meta"}, [] {});
}
BENCHMARK(BM_EmptyTransaction)->Unit(benchmark::kMicrosecond);

// SQLite writes nothing for a transaction without writes, so the disk's floor is a commit
// of one small setting: one WAL append and its fsync.
void BM_CommitOneSetting(benchmark::State& state) {
    BenchStore bench;
    LocalStore& store = *bench.store;
    int n = 0;
    for (auto _ : state) store.transaction({"meta"}, [&] { putSetting(store, "tick", ++n); });
}
BENCHMARK(BM_CommitOneSetting)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quendrix

BENCHMARK_MAIN();
