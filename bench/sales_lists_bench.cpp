// What the bills list, the home screen and the sync badge read, at 10,000, 100,000 and
// 1,000,000 sales in the store: the latest 2,000 sales, the home figures (on a connection
// of their own, as the home screen opens one) and the pending count of an outbox of as many
// entries. Each figure is printed with its goal and its growth from 10k to 1M.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/dashboard/home_figures.h"
#include "core/platform/clock.h"
#include "core/sales/bills.h"
#include "core/store/local_store.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

constexpr std::int64_t kNow = 1714650000000;  // 2024-05-02, afternoon in Karachi

// One store grown in steps: each size adds to the sales and outbox entries already there.
class GrowingStore {
  public:
    GrowingStore() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "quendrix-lists-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        m_dir = tmpl;
        store = openLocalStore(path());
    }
    ~GrowingStore() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string path() const { return (m_dir / "business-pos.db").string(); }

    // A five-line sale as the till records it (about 1.5 KB), one every 20 seconds back
    // from now, the newest written last; one in ten pending in the outbox, the rest sent.
    void growTo(std::int64_t count) {
        Json sale = Json::parse(R"({"kind":"sale","customer_id":null,"subtotal":1250.5,
          "discount_total":0,"tax_total":0,"grand_total":1250.5,"paid_total":1250.5,
          "due_total":0,"channel":"pos","note":null,"synced":false,"payments":[{
          "id":"019e0000-0000-7000-8000-000000000000","number":"PAY-D01-000001",
          "payment_method_id":"pm-cash","amount":1250.5,"paid_at":"","party_type":null,
          "party_id":null}]})");
        sale["items"] = Json::array();
        for (int i = 0; i < 5; ++i) {
            sale["items"].push_back(
                {{"id", "019e0000-0000-7000-8000-00000000000" + std::to_string(i)},
                 {"variant_id", "019e0000-0000-7000-8000-0000000000aa"},
                 {"name", "Basmati rice premium – 5 kg bag"},
                 {"quantity", 1 + i},
                 {"unit_price", 250.1},
                 {"discount", 0},
                 {"tax_rate", 0},
                 {"line_total", 250.1 * (1 + i)},
                 {"tax_amount", 0}});
        }
        while (m_count < count) {
            store->transaction({"sale", "outbox"}, [&] {
                for (int i = 0; i < 10'000 && m_count < count; ++i, ++m_count) {
                    const std::string id = "sale-" + std::to_string(m_count);
                    sale["id"] = id;
                    sale["number"] = "INV-D01-" + std::to_string(m_count);
                    // Older sales first: the store grows as a till's does.
                    sale["sold_at"] = isoUtc(kNow - (2'000'000 - m_count) * 20'000);
                    sale["grand_total"] = 100 + m_count % 997;
                    store->put("sale", sale);
                    store->put("outbox", {{"mutation_id", "m-" + id},
                                          {"created_at", sale["sold_at"]},
                                          {"status", m_count % 10 ? "sent" : "pending"},
                                          {"entity", "sale"}});
                }
            });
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
    const std::string path = grown().path();
    timed(state, 1, [&] {
        auto store = LocalStore::open(path);
        auto figures = readHomeFigures(*store, kNow);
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
