// What the bills list, the home screen and the sync badge read, at 10,000, 100,000 and
// 1,000,000 sales in the store: the latest 2,000 sales, the home figures (on a connection
// of their own, as the home screen opens one) and the pending count of an outbox of as many
// entries. Each figure is printed with its goal and its growth from 10k to 1M.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/dashboard/home_figures.h"
#include "core/platform/clock.h"
#include "core/sales/bills.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

constexpr std::int64_t kFirstSale = 1700000000000;  // 2023-11-15
constexpr std::int64_t kSaleEvery = 20'000;         // one sale every 20 seconds

// The store file's page size: 0 for a new till's own (8 KiB); --store_page_size=4096 grows a
// file of 4 KiB pages, as a store made by an earlier till keeps them.
int g_pageSize = 0;

// Makes the file with `pageSize` pages before the store opens it, which keeps them.
void makeFileWithPages(const std::string& path, int pageSize) {
    sqlite3* db = nullptr;
    const std::string sql =
        "PRAGMA page_size=" + std::to_string(pageSize) + "; PRAGMA journal_mode=WAL; VACUUM";
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot make " + path);
    }
    sqlite3_close(db);
}

// One store grown in steps: each size adds newer sales to those already there.
class GrowingStore {
  public:
    GrowingStore() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "quendrix-lists-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        m_dir = tmpl;
        if (g_pageSize) makeFileWithPages(path(), g_pageSize);
        store = openLocalStore(path());
        std::fprintf(stderr, "store pages of %lld bytes\n",
                     static_cast<long long>(pragmaNumber("page_size")));
    }
    ~GrowingStore() {
        store.reset();
        setClockForTesting({});
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string path() const { return (m_dir / "business-pos.db").string(); }
    std::int64_t pragmaNumber(const char* name) {
        sqlite3_stmt* s = nullptr;
        const std::string sql = std::string("PRAGMA ") + name;
        std::int64_t value = -1;
        if (sqlite3_prepare_v2(LocalStoreAccess::handle(*store), sql.c_str(), -1, &s, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return value;
    }
    // A minute after the newest sale: the home figures' today holds the latest hours.
    std::int64_t now() const { return kFirstSale + m_count * kSaleEvery + 60'000; }

    // Five-line sales recorded as the till records them (about 1.5 KB each, its document
    // numbers, briefs, carried counts and outbox entry), one every 20 seconds, the oldest
    // first; never pushed, so every entry stays pending. Each is its own savepoint inside
    // a transaction of 10,000, committed at the till's flush.
    void growTo(std::int64_t count) {
        if (m_count >= count) return;
        const auto start = std::chrono::steady_clock::now();
        const std::int64_t from = m_count;
        std::int64_t soldAt = 0;
        setClockForTesting([&soldAt] { return soldAt; });
        while (m_count < count) {
            store->transaction({"meta", "sale", "outbox"}, [&] {
                for (int i = 0; i < 10'000 && m_count < count; ++i, ++m_count) {
                    soldAt = kFirstSale + m_count * kSaleEvery;
                    std::vector<SaleLine> lines;
                    for (int line = 0; line < 5; ++line) {
                        lines.push_back(
                            {"019e0000-0000-7000-8000-0000000000a" + std::to_string(line),
                             "Basmati rice premium – 5 kg bag", 1.0 + line,
                             250.0 + static_cast<double>(m_count % 97), 0, 0});
                    }
                    const double total = 15 * (250.0 + static_cast<double>(m_count % 97));
                    recordSale(
                        *store, lines, {{"pm-cash", total}},
                        m_count % 10 ? std::nullopt : std::optional<std::string>("customer-1"));
                }
            });
        }
        setClockForTesting({});
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        std::fprintf(stderr, "grown from %lld to %lld sales in %.1f s (%.1f us a sale), %lld MB\n",
                     static_cast<long long>(from), static_cast<long long>(count), spent.count(),
                     spent.count() * 1e6 / static_cast<double>(count - from),
                     static_cast<long long>(pragmaNumber("page_count") * pragmaNumber("page_size") /
                                            1'000'000));
        // Measured at rest, as a till is between sales: the WAL that growing wrote is in the
        // file, not still being copied there by the checkpointer while the figures are read.
        sqlite3* db = LocalStoreAccess::handle(*store);
        while (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                         nullptr) == SQLITE_BUSY) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::unique_ptr<LocalStore> store;

  private:
    std::filesystem::path m_dir;
    std::int64_t m_count = 0;
};

GrowingStore& grown() {
    static GrowingStore instance;
    return instance;
}

struct Figure {
    const char* name;
    double goalMs;
};
constexpr Figure kFigures[] = {
    {"latest 2,000 sales", 5}, {"home figures", 10}, {"pending count", 0.05}};
std::map<std::pair<int, std::int64_t>, double> g_meanMs;  // (figure, sales) -> ms

// Runs `body` each iteration and keeps its mean time for the closing table.
template <typename Body>
void timed(benchmark::State& state, int figure, Body body) {
    grown().growTo(state.range(0));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    g_meanMs[{figure, state.range(0)}] = spent.count() / static_cast<double>(state.iterations());
    state.counters["goal_ms"] = kFigures[figure].goalMs;
}

void BM_Latest2000Sales(benchmark::State& state) {
    timed(state, 0, [] {
        auto bills = latestBills(*grown().store, 2000);
        benchmark::DoNotOptimize(bills);
    });
}

void BM_HomeFigures(benchmark::State& state) {
    grown().growTo(state.range(0));
    const std::string path = grown().path();
    const std::int64_t now = grown().now();
    timed(state, 1, [&] {
        auto store = LocalStore::open(path);
        auto figures = readHomeFigures(*store, now);
        benchmark::DoNotOptimize(figures);
    });
}

void BM_PendingCount(benchmark::State& state) {
    timed(state, 2, [] { benchmark::DoNotOptimize(pendingCount(*grown().store)); });
}

}  // namespace
}  // namespace quendrix

int main(int argc, char** argv) {
    setenv("TZ", "Asia/Karachi", 1);
    benchmark::Initialize(&argc, argv);
    const std::string pageFlag = "--store_page_size=";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind(pageFlag, 0) == 0)
            quendrix::g_pageSize = std::atoi(argv[i] + pageFlag.size());
    }
    const std::int64_t sizes[] = {10'000, 100'000, 1'000'000};
    for (std::int64_t n : sizes) {
        benchmark::RegisterBenchmark("BM_Latest2000Sales", quendrix::BM_Latest2000Sales)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_HomeFigures", quendrix::BM_HomeFigures)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PendingCount", quendrix::BM_PendingCount)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-20s %12s %12s %12s %8s %10s\n", "figure (mean)", "10k sales", "100k", "1M",
                "growth", "goal");
    for (int f = 0; f < 3; ++f) {
        const double small = quendrix::g_meanMs[{f, 10'000}];
        const double large = quendrix::g_meanMs[{f, 1'000'000}];
        std::printf("%-20s %9.4f ms %9.4f ms %9.4f ms %7.2fx %7.2f ms\n",
                    quendrix::kFigures[f].name, small, quendrix::g_meanMs[{f, 100'000}], large,
                    small > 0 ? large / small : 0.0, quendrix::kFigures[f].goalMs);
    }
    benchmark::Shutdown();
    return 0;
}
