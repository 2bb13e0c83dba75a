// The till's catalogue at 10k, 100k and 500k variants: made whole from the tables, brought up
// to one pulled page (500 products renamed with their 1,000 variants) by the records changed
// since its mark, its memory beyond the texts it holds, and its search over what a cashier
// types key by key. Ends with each figure beside its goal and its growth from 10k to 500k.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench/catalogue_seed.h"
#include "core/sales/catalog.h"
#include "core/store/local_store.h"

namespace {

using namespace quendrix;
using Clock = std::chrono::steady_clock;

constexpr int kPageProducts = 500;
// Pages applied before the memory is counted again.
constexpr int kMemoryPages = 40;
// Products of each size; two variants each.
constexpr int kSizes[] = {5000, 50000, 250000};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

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

    // Renames 500 products and their variants, as a pulled page does.
    void writePage() {
        const int first =
            static_cast<int>(m_rng() % static_cast<unsigned>(m_products - kPageProducts));
        ++m_round;
        m_store->transaction({"product", "product_variant"}, [&] {
            for (int p = first; p < first + kPageProducts; ++p) {
                char pid[16];
                std::snprintf(pid, sizeof pid, "p%06d", p);
                m_store->put("product",
                             {{"id", pid},
                              {"name", "Page " + std::to_string(m_round) + " " + std::to_string(p)},
                              {"tax_rate_id", "tr-17"}});
                for (int v = 0; v < 2; ++v) {
                    char vid[16];
                    std::snprintf(vid, sizeof vid, "v%06d%d", p, v);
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

// The figures of each size, for the summary at the end.
struct Figures {
    double wholeMs = 0, pageMs = 0, readMs = 0, applyMs = 0;
    double indexBytes = 0, pagedIndexBytes = 0, textBytes = 0, heapBytes = 0;
    double searchP50 = 0, searchP95 = 0, searchMax = 0;
};
std::map<int, Figures> g_figures;  // by variants

int variantsOf(const benchmark::State& state) { return static_cast<int>(state.range(0)) * 2; }

double percentile(std::vector<double> all, std::size_t p) {
    if (all.empty()) return 0;
    std::sort(all.begin(), all.end());
    return all[std::min(all.size() - 1, all.size() * p / 100)];
}

void BM_CatalogueWholeRebuild(benchmark::State& state) {
    auto& seeded = SeededStore::get(static_cast<int>(state.range(0)));
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(loadCatalogSnapshot(seeded.store()));
        total += msSince(start);
        ++runs;
    }
    g_figures[variantsOf(state)].wholeMs = total / runs;
    state.counters["variants"] = variantsOf(state);
}

// Each round a page is written first (not timed), then the catalogue is brought up to it:
// the records read on the job's connection, then applied where the searches read it.
void BM_CatalogueUpdateByPage(benchmark::State& state) {
    auto& seeded = SeededStore::get(static_cast<int>(state.range(0)));
    CatalogSnapshot snapshot = loadCatalogSnapshot(seeded.store());
    double read = 0, apply = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        seeded.writePage();
        state.ResumeTiming();
        auto start = Clock::now();
        CatalogChanges changes = readCatalogChanges(seeded.store(), snapshot.mark);
        read += msSince(start);
        start = Clock::now();
        applyCatalogChanges(snapshot, std::move(changes));
        apply += msSince(start);
        ++runs;
        benchmark::DoNotOptimize(snapshot.catalog);
    }
    Figures& f = g_figures[variantsOf(state)];
    f.readMs = read / runs;
    f.applyMs = apply / runs;
    f.pageMs = f.readMs + f.applyMs;
    state.counters["variants"] = variantsOf(state);
    state.counters["read_ms"] = f.readMs;
    state.counters["apply_ms"] = f.applyMs;
    state.SetLabel("goal: only the changed records; compare with WholeRebuild");
}

double bytesPerVariant(std::size_t bytes, const Catalog::Memory& m) {
    return static_cast<double>(bytes) / static_cast<double>(m.variants);
}

// Bytes the index holds beyond its texts, counted from its arrays (dropped texts and room
// to grow included): made whole, and after pages applied to it. The heap's growth while one
// is made (texts included) is a check on the count.
void BM_CatalogueMemory(benchmark::State& state) {
    auto& seeded = SeededStore::get(static_cast<int>(state.range(0)));
    Catalog::Memory m, paged;
    double heap = 0;
    for (auto _ : state) {
#if defined(__GLIBC__)
        malloc_trim(0);
        // Large arrays are mapped apart from the heap's blocks: both count.
        const auto before = mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
        auto catalog = Catalog::load(seeded.store());
        m = catalog->memory();
#if defined(__GLIBC__)
        heap = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - before);
#endif
        benchmark::DoNotOptimize(catalog);
        state.PauseTiming();
        CatalogSnapshot snapshot{std::move(catalog), catalogMark(seeded.store())};
        for (int page = 0; page < kMemoryPages; ++page) {
            seeded.writePage();
            snapshot = updateCatalogSnapshot(seeded.store(), std::move(snapshot));
        }
        paged = snapshot.catalog->memory();
        state.ResumeTiming();
    }
    Figures& f = g_figures[variantsOf(state)];
    f.indexBytes = bytesPerVariant(m.indexBytes, m);
    f.pagedIndexBytes = bytesPerVariant(paged.indexBytes, paged);
    f.textBytes = bytesPerVariant(m.textBytes, m);
    f.heapBytes = heap / static_cast<double>(m.variants);
    state.counters["index_B_per_variant"] = f.indexBytes;
    state.counters["paged_index_B_per_variant"] = f.pagedIndexBytes;
    state.counters["text_B_per_variant"] = f.textBytes;
    state.counters["heap_B_per_variant"] = f.heapBytes;
    state.SetLabel("goal: under 100 B per variant beyond the text");
}

// What a cashier types, one key at a time (every prefix is a search), and a code.
std::vector<std::string> typedQueries() {
    std::vector<std::string> out = {"SKU-77777"};
    for (const std::string typed :
         {"8960000012345", "milk", "butter salt 4999", "دودھ 4", "nothing matches"}) {
        for (std::size_t n = 1; n <= typed.size(); ++n) {
            // Whole characters only: the Urdu letters are two bytes each.
            if (n < typed.size() && (static_cast<unsigned char>(typed[n]) & 0xC0) == 0x80) continue;
            out.push_back(typed.substr(0, n));
        }
    }
    return out;
}

void BM_CatalogueSearch(benchmark::State& state) {
    auto& seeded = SeededStore::get(static_cast<int>(state.range(0)));
    const auto catalog = Catalog::load(seeded.store());
    const auto queries = typedQueries();
    std::vector<double> times;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(catalog->search(queries[next]));
        times.push_back(msSince(start));
        next = (next + 1) % queries.size();
    }
    Figures& f = g_figures[variantsOf(state)];
    f.searchP50 = percentile(times, 50);
    f.searchP95 = percentile(times, 95);
    f.searchMax = percentile(times, 100);
    state.counters["variants"] = variantsOf(state);
    state.counters["p50_ms"] = f.searchP50;
    state.counters["p95_ms"] = f.searchP95;
    state.counters["max_ms"] = f.searchMax;
    state.SetLabel("goal: p95 under 3 ms at 500k");
}

void sizes(benchmark::internal::Benchmark* b) {
    for (const int products : kSizes) b->Arg(products);
}
BENCHMARK(BM_CatalogueWholeRebuild)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CatalogueUpdateByPage)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CatalogueMemory)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CatalogueSearch)->Apply(sizes)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void printSummary() {
    if (g_figures.size() < 2) return;
    const Figures& small = g_figures.begin()->second;
    const Figures& large = g_figures.rbegin()->second;
    const int from = g_figures.begin()->first, to = g_figures.rbegin()->first;
    const auto row = [&](const char* what, double a, double b, const char* unit, const char* goal) {
        std::printf("  %-28s %10.2f %10.2f %-4s %7.1fx   %s\n", what, a, b, unit,
                    a > 0 ? b / a : 0.0, goal);
    };
    std::printf("\ncatalogue, %d to %d variants:%*s%10s %10s      growth   goal\n", from, to, 1, "",
                "small", "large");
    row("update by page", small.pageMs, large.pageMs, "ms", "only the changed records read");
    row("  of it applied (UI thread)", small.applyMs, large.applyMs, "ms", "");
    row("whole rebuild, to compare", small.wholeMs, large.wholeMs, "ms", "");
    row("index beyond the text", small.indexBytes, large.indexBytes, "B/v", "under 100 B/variant");
    row("  the same after 40 pages", small.pagedIndexBytes, large.pagedIndexBytes, "B/v",
        "under 100 B/variant");
    row("texts held", small.textBytes, large.textBytes, "B/v", "");
    row("heap while made (all)", small.heapBytes, large.heapBytes, "B/v", "");
    row("search p95", small.searchP95, large.searchP95, "ms", "under 3 ms at 500k");
    row("search max", small.searchMax, large.searchMax, "ms", "");
    const double index = std::max(large.indexBytes, large.pagedIndexBytes);
    std::printf("  at %d variants: index %.1f B/variant (%s), search p95 %.3f ms (%s)\n", to,
                index, index < 100 ? "met" : "NOT met", large.searchP95,
                large.searchP95 < 3 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    return 0;
}
