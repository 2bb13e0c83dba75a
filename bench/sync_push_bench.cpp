// Pushing 10,000 pending sales to velmora-site on loopback (100 requests of 100).
#include <benchmark/benchmark.h>

#include "bench/sync_bench_support.h"
#include "core/platform/clock.h"
#include "core/sync/outbox.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

// One round's worth of sales: the queueing loop, the check on what was sent and the rate counter
// all rely on this same count.
constexpr int kMutations = 10'000;

// Fills the outbox inside a single transaction, so the queue is stored whole or not at all. The
// ids repeat from round to round, which is why each round brings its own store file and business.
void queueSales(LocalStore& store) {
    store.transaction({"outbox"}, [&] {
        for (int i = 0; i < kMutations; ++i) {
            MutationSpec draft;
            draft.entity = "sale";
            draft.recordId = "sale-" + std::to_string(i);
            draft.changes = {{"number", "K01-INV-" + std::to_string(i + 1)},
                            {"kind", "sale"},
                            {"sold_at", isoUtc(1735000000000 + i * 1000LL)},
                            {"grand_total", 370.5},
                            {"due_total", 0},
                            {"discount_total", 0}};
            // The amounts agree with each other: 250.5 + 120 gives the grand total of 370.5, the
            // one payment covers it, and so due_total is 0.
            draft.children = Json{{"items", Json::array({{{"id", "i1-" + std::to_string(i)},
                                                         {"variant_id", "v-1"},
                                                         {"name", "دودھ 1 لیٹر"},
                                                         {"quantity", 2},
                                                         {"line_total", 250.5}},
                                                        {{"id", "i2-" + std::to_string(i)},
                                                         {"variant_id", "v-2"},
                                                         {"name", "Bread"},
                                                         {"quantity", 1},
                                                         {"line_total", 120}}})},
                                 {"payments", Json::array({{{"id", "p-" + std::to_string(i)},
                                                            {"method_id", "cash"},
                                                            {"amount", 370.5}}})}};
            draft.deviceTime = isoUtc(1735000000000 + i * 1000LL);
            appendMutation(store, makeMutation(draft));
        }
    });
}

// Times only pushOutbox: linking and queueing run while the timer is paused. A second clock runs
// beside the benchmark's own, since the client's share needs the push time as a number.
void BM_PushOutbox(benchmark::State& state) {
    bench::BenchDir dir;
    testing::SiteProcess site;
    auto transport = std::make_shared<bench::TimingTransport>();
    int round = 0;
    double waited = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The site process outlives the rounds, so each takes a new code: PUSH1, then PUSH2, then
        // PUSH3.
        const std::string business = "PUSH" + std::to_string(++round);
        site.adminPost("/admin/businesses", {{"code", business}, {"name", "Push shop"}});
        auto store = openLocalStore(dir.freshStorePath());
        bench::linkStore(site, *store, business, transport);
        queueSales(*store);
        const auto client = makeLinkedClient(*store, transport);
        // Linking sent its pairing request through this same transport, so its time must be
        // cleared before the push or it would count as waiting.
        transport->reset();
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();

        const PushResult result = pushOutbox(*store, *client);

        state.PauseTiming();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        waited += transport->seconds();
        if (result.sent != kMutations) state.SkipWithError("not every mutation was accepted");
        state.ResumeTiming();
    }
    state.counters["mutations_per_s"] = benchmark::Counter(
        static_cast<double>(kMutations * state.iterations()), benchmark::Counter::kIsRate);
    // The part of the push not spent inside a request: 10 s in total with 7 s waited gives 0.3.
    state.counters["client_share"] = total > 0 ? (total - waited) / total : 0;
}
// Real time makes the rate count the waiting on the site, which CPU time would leave out.
BENCHMARK(BM_PushOutbox)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace quendrix

BENCHMARK_MAIN();
