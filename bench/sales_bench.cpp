// Recording a sale against the cost of one committed transaction, and the till's product
// search on a large catalogue against reading the catalogue from the store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench/catalogue_seed.h"
#include "core/sales/catalog.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store.h"

namespace {

using namespace quendrix;

std::string freshStorePath(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quendrix-sales-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::vector<SaleLine> fiveLines() {
    std::vector<SaleLine> lines;
    for (int i = 0; i < 5; ++i) {
        lines.push_back({"variant-" + std::to_string(i), "Product " + std::to_string(i) + " – 1 kg",
                         1.0 + i, 99.5 + i, i == 2 ? 5.0 : 0.0, i % 2 ? 17.0 : 0.0});
    }
    return lines;
}

void BM_RecordSaleFiveLines(benchmark::State& state) {
    const std::string path = freshStorePath("record.db");
    auto store = LocalStore::open(path);
    const auto lines = fiveLines();
    for (auto _ : state) {
        const Json sale = recordSale(*store, lines, {{"pm-cash", 1000}}, "customer-1");
        benchmark::DoNotOptimize(sale);
    }
    store.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_RecordSaleFiveLines)->Unit(benchmark::kMicrosecond);

void BM_EmptyCommittedTransaction(benchmark::State& state) {
    const std::string path = freshStorePath("empty.db");
    auto store = LocalStore::open(path);
    for (auto _ : state) store->transaction({"meta", "sale", "outbox"}, [] {});
    store.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_EmptyCommittedTransaction)->Unit(benchmark::kMicrosecond);

// An empty transaction writes nothing and so never waits for the disk; this one commits
// one small record, the least a durable write costs.
void BM_OneSettingCommitted(benchmark::State& state) {
    const std::string path = freshStorePath("setting.db");
    auto store = LocalStore::open(path);
    std::int64_t n = 0;
    for (auto _ : state) {
        store->transaction({"meta"}, [&] { putSetting(*store, "counter:BENCH", ++n); });
    }
    store.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_OneSettingCommitted)->Unit(benchmark::kMicrosecond);

// 50,000 products with 100,000 variants, Urdu names on every third product, one barcode
// and one code per variant.
class LargeCatalogue {
  public:
    static LargeCatalogue& get() {
        static LargeCatalogue instance;
        return instance;
    }
    LocalStore& store() { return *m_store; }

  private:
    LargeCatalogue() {
        m_path = freshStorePath("catalogue.db");
        m_store = LocalStore::open(m_path);
        m_store->transaction({"product", "product_variant", "tax_rate"},
                             [&] { bench::putLargeCatalogue(*m_store); });
    }
    ~LargeCatalogue() {
        m_store.reset();
        std::filesystem::remove_all(std::filesystem::path(m_path).parent_path());
    }
    std::string m_path;
    std::unique_ptr<LocalStore> m_store;
};

// The texts a cashier types or scans: a barcode, a code, a common word (results fill up
// early), a rare one, an Urdu one and one that matches nothing (the whole catalogue scanned).
const char* const kQueries[] = {"8960000012345",    "SKU-77777", "milk",
                                "butter salt 4999", "دودھ 4",    "nothing matches"};

void BM_CatalogSearch(benchmark::State& state) {
    auto& big = LargeCatalogue::get();
    CatalogCache cache;
    cache.get(big.store());
    const char* text = kQueries[state.range(0)];
    state.SetLabel(text);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto results = cache.get(big.store()).search(text);
        found = results.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = static_cast<double>(found);
}
BENCHMARK(BM_CatalogSearch)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_StoreSearch(benchmark::State& state) {
    auto& big = LargeCatalogue::get();
    const char* text = kQueries[state.range(0)];
    state.SetLabel(text);
    for (auto _ : state) benchmark::DoNotOptimize(searchStore(big.store(), text));
}
BENCHMARK(BM_StoreSearch)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CatalogueRebuild(benchmark::State& state) {
    auto& big = LargeCatalogue::get();
    for (auto _ : state) benchmark::DoNotOptimize(Catalog::load(big.store()));
}
BENCHMARK(BM_CatalogueRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
