// The milk round over a store of a large dairy: 2,000 subscriptions, 2,000 customers,
// 12 routes and a day with 600 deliveries already recorded. Compares a build with the
// bare reading of the same records, and a recorded delivery with an empty transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/milk/delivery.h"
#include "core/milk/delivery_id.h"
#include "core/milk/schedule.h"
#include "core/store/local_store.h"

namespace {

using quendrix::Json;
using quendrix::LocalStore;

// One customer is seeded per subscription, so s7 belongs to c7. The seeding loops and the recorded
// deliveries all stop at this count.
constexpr int kSubscriptions = 2000;
// Deliveries are seeded for the same day the rounds are built for. It falls after every seeded
// starts_on, which runs from 2024-01-01 to 2024-01-09.
constexpr const char* kDay = "2024-03-05";

// Names mix Urdu and Latin script, upper and lower case. Callers index with % 8, so that divisor
// must follow the length of this array; the number they append keeps repeated names distinct.
const char* const kNames[] = {"اسلم", "پرویز", "تنویر", "Bilal", "ali", "شاہد", "نعیم", "Zafar"};

// Owns a temporary folder and the one store inside it. The constructor fills the store completely,
// so a benchmark that holds a Dairy can start timing at once.
struct Dairy {
    std::filesystem::path dir;
    std::unique_ptr<LocalStore> store;

    Dairy() {
        std::string templ = (std::filesystem::temp_directory_path() / "milk-bench-XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable buffer, and dir
        // may only be taken from templ afterwards.
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        dir = templ;
        store = quendrix::openLocalStore((dir / "business-pos.db").string());
        // Everything but the deliveries is written in this one transaction, which must name each
        // table the body puts into.
        store->transaction({"other", "customer", "product", "product_variant"}, [&] {
            for (int p = 0; p < 20; ++p) {
                std::string id = "p" + std::to_string(p);
                store->put("product", {{"id", id}, {"name", "Milk " + id}, {"version", 1}});
                store->put("product_variant",
                           {{"id", "v" + std::to_string(p)}, {"product_id", id}, {"name", "1 L"}});
            }
            // Sort values repeat: r0, r4 and r8 all get 0, so sort alone does not order the
            // routes.
            for (int r = 0; r < 12; ++r) {
                store->put("other", {{"entity", "milk_route"},
                                     {"id", "r" + std::to_string(r)},
                                     {"name", std::string(kNames[r % 8]) + " " + std::to_string(r)},
                                     {"sort", r % 4},
                                     {"version", 1}});
            }
            for (int i = 0; i < kSubscriptions; ++i) {
                std::string n = std::to_string(i);
                store->put("customer", {{"id", "c" + n},
                                        {"name", std::string(kNames[i % 8]) + " " + n},
                                        {"phone", "0300" + n},
                                        {"address", "House " + n},
                                        {"version", 1}});
                // The remainders decide how the fields combine. Subscription 16 is on r4 (16 %
                // 12), in the morning (16 % 3 is 1), at route_order 16. Orders repeat within a
                // route: 0 and 120 are both on r0 with order 0.
                Json sub{{"entity", "milk_subscription"},
                         {"id", "s" + n},
                         {"customer_id", "c" + n},
                         {"variant_id", "v" + std::to_string(i % 20)},
                         {"route_id", "r" + std::to_string(i % 12)},
                         {"route_order", i % 40},
                         {"shift", i % 3 == 0 ? "evening" : "morning"},
                         {"quantity", i % 5 == 0 ? "1.5" : "2"},
                         {"rate", 180},
                         {"starts_on", "2024-01-0" + std::to_string(1 + i % 9) + "T00:00:00Z"},
                         {"branch_id", "b1"},
                         {"version", 1}};
                // Only every fourth subscription carries a pattern; the others have no such field
                // at all.
                if (i % 4 == 0) sub["pattern"] = "alternate";
                store->put("other", sub);
            }
        });
        // A third of the round already recorded, the way the milkman's morning goes.
        Json sub = Json::object();
        // A step of 3 picks 0, 3, 6 up to 1998, which makes 667 deliveries. These are exactly the
        // evening subscriptions, since the shift is also chosen by i % 3.
        for (int i = 0; i < kSubscriptions; i += 3) {
            auto s =
                store->get("other", Json::array({"milk_subscription", "s" + std::to_string(i)}));
            // Quantities alternate: subscription 0 gets 2, subscription 3 gets 0, subscription 6
            // gets 2. Dereferencing s relies on the id having been seeded above.
            quendrix::recordDelivery(*store, *s, kDay, i % 2 ? 0 : 2);
        }
    }
    ~Dairy() {
        // The store is released before its folder is deleted, and the error_code overload keeps a
        // failed removal from throwing out of the destructor.
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Built on the first call and destroyed at program exit. Benchmarks call it before their loop, so
// seeding is not timed, but they share one store and what one writes stays there for the next.
Dairy& dairy() {
    static Dairy d;
    return d;
}

void BM_BuildRound(benchmark::State& state) {
    LocalStore& store = *dairy().store;
    std::size_t rows = 0;
    for (auto _ : state) {
        // The round is destroyed at the end of each iteration, so freeing it is part of the
        // measured time.
        auto round = quendrix::buildRound(store, kDay);
        rows = round.size();
        benchmark::DoNotOptimize(round);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildRound)->Unit(benchmark::kMillisecond);

// Route r4 holds subscriptions 4, 16, 28 up to 1996, 167 in all. Each leaves remainder 1 on
// division by 3, so all are morning ones and none has a seeded delivery; each also divides by 4,
// so all have the alternate pattern.
void BM_BuildRoundOneRouteAndShift(benchmark::State& state) {
    LocalStore& store = *dairy().store;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto round =
            quendrix::buildRound(store, kDay, std::string_view("r4"), std::string_view("morning"));
        rows = round.size();
        benchmark::DoNotOptimize(round);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildRoundOneRouteAndShift)->Unit(benchmark::kMillisecond);

// The floor under a build: reading the same records from the store and nothing else.
void BM_ReadRoundRecordsOnly(benchmark::State& state) {
    LocalStore& store = *dairy().store;
    for (auto _ : state) {
        store.readTransaction([&] {
            benchmark::DoNotOptimize(store.getAllByIndex("other", "entity", "milk_subscription"));
            // Reads deliveries of every day, so those BM_RecordDelivery adds for another day would
            // count here too.
            benchmark::DoNotOptimize(store.getAllByIndex("other", "entity", "milk_delivery"));
            benchmark::DoNotOptimize(store.all("customer"));
            benchmark::DoNotOptimize(store.all("product_variant"));
            benchmark::DoNotOptimize(store.all("product"));
        });
    }
}
BENCHMARK(BM_ReadRoundRecordsOnly)->Unit(benchmark::kMillisecond);

void BM_LoadRoutes(benchmark::State& state) {
    LocalStore& store = *dairy().store;
    for (auto _ : state) benchmark::DoNotOptimize(quendrix::loadRoutes(store));
}
BENCHMARK(BM_LoadRoutes)->Unit(benchmark::kMicrosecond);

void BM_RecordDelivery(benchmark::State& state) {
    LocalStore& store = *dairy().store;
    // Fetched once before the loop, so the lookup stays out of the timing.
    Json sub = *store.get("other", Json::array({"milk_subscription", "s1"}));
    double q = 1;
    for (auto _ : state) {
        // Uses the day after kDay, which leaves the deliveries seeded for the measured round
        // alone.
        quendrix::recordDelivery(store, sub, "2024-03-06", q);
        // Quantity goes 1, 2, 1, 2, so no call repeats the quantity of the one before it.
        q = q == 1 ? 2 : 1;
    }
}
BENCHMARK(BM_RecordDelivery)->Unit(benchmark::kMicrosecond);

// A transaction that writes nothing, so commits without touching the disk.
void BM_EmptyTransaction(benchmark::State& state) {
    LocalStore& store = *dairy().store;
    for (auto _ : state) store.transaction({"other", "outbox"}, [] {});
}
BENCHMARK(BM_EmptyTransaction)->Unit(benchmark::kMicrosecond);

// The floor of any durable write: one small record committed in its own transaction.
void BM_OneSmallWrite(benchmark::State& state) {
    LocalStore& store = *dairy().store;
    int n = 0;
    for (auto _ : state) {
        // The counter rises before each write, so successive commits never store the same value.
        store.transaction({"meta"}, [&] { quendrix::putSetting(store, "bench", ++n); });
    }
}
BENCHMARK(BM_OneSmallWrite)->Unit(benchmark::kMicrosecond);

// Takes fixed arguments and never calls dairy(), so it can run without the store being seeded.
void BM_DeliveryId(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            quendrix::deliveryId("0190f3a2-1c2d-7e4f-8a9b-0c1d2e3f4a5b", kDay, "morning"));
    }
}
BENCHMARK(BM_DeliveryId);

}  // namespace

BENCHMARK_MAIN();
