// The till's catalogue after one pulled page of 500 products (1,000 variants renamed):
// updated from the records changed since its mark against made again from the whole tables,
// at 100k and 500k variants.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench/catalogue_seed.h"
#include "core/sales/catalog.h"
#include "core/store/local_store.h"

namespace {

using namespace quendrix;

constexpr int kPageProducts = 500;

class SeededStore {
  public:
    // One store per size, kept for the run and deleted at its end.
    static SeededStore& get(int products) {
        static std::map<int, std::unique_ptr<SeededStore>> stores;
        auto& s = stores[products];
        if (!s) s.reset(new SeededStore(products));
        return *s;
    }
    ~SeededStore() {
        m_store.reset();
        std::filesystem::remove_all(m_dir);
    }
    LocalStore& store() { return *m_store; }
    int products() const { return m_products; }

    // Renames the variants of 500 products, as a pulled page does.
    void writePage() {
        const int first =
            static_cast<int>(m_rng() % static_cast<unsigned>(m_products - kPageProducts));
        ++m_round;
        m_store->transaction({"product_variant"}, [&] {
            for (int p = first; p < first + kPageProducts; ++p) {
                for (int v = 0; v < 2; ++v) {
                    char vid[16], pid[16];
                    std::snprintf(vid, sizeof vid, "v%06d%d", p, v);
                    std::snprintf(pid, sizeof pid, "p%06d", p);
                    m_store->put("product_variant",
                                 {{"id", vid},
                                  {"product_id", pid},
                                  {"name", "pack " + std::to_string(m_round)},
                                  {"barcode", std::to_string(8960000000000LL + p * 2 + v)},
                                  {"sale_price", "99.00"}});
                }
            }
        });
    }

  private:
    explicit SeededStore(int products) : m_products(products) {
        m_dir = std::filesystem::temp_directory_path() /
                ("quendrix-catalogue-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_dir);
        m_store = LocalStore::open((m_dir / "catalogue.db").string());
        m_store->transaction({"product", "product_variant", "tax_rate"},
                             [&] { bench::putLargeCatalogue(*m_store, products); });
    }
    std::filesystem::path m_dir;
    std::unique_ptr<LocalStore> m_store;
    int m_products;
    int m_round = 0;
    std::mt19937 m_rng{11};
};

void BM_CatalogueWholeRebuild(benchmark::State& state) {
    auto& seeded = SeededStore::get(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(loadCatalogSnapshot(seeded.store()));
    state.counters["variants"] = seeded.products() * 2;
}
BENCHMARK(BM_CatalogueWholeRebuild)
    ->Arg(50000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Each round a page is written first (not timed), then the catalogue is brought up to it.
void BM_CatalogueUpdateByPage(benchmark::State& state) {
    auto& seeded = SeededStore::get(static_cast<int>(state.range(0)));
    CatalogSnapshot snapshot = loadCatalogSnapshot(seeded.store());
    for (auto _ : state) {
        state.PauseTiming();
        seeded.writePage();
        state.ResumeTiming();
        snapshot = updateCatalogSnapshot(seeded.store(), std::move(snapshot));
        benchmark::DoNotOptimize(snapshot.catalog);
    }
    state.counters["variants"] = seeded.products() * 2;
    state.counters["page_variants"] = kPageProducts * 2;
    state.SetLabel("goal: only the changed records read; compare with WholeRebuild");
}
BENCHMARK(BM_CatalogueUpdateByPage)
    ->Arg(50000)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
