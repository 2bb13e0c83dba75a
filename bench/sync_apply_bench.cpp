// A pulled page of 500 products applied to the store in one transaction (applyChanges, as
// the pull does it, from the page read with its text on the pull's fetching thread): pages of
// products the store has not seen yet, and pages that bring the same 500 products again with a new
// version, in a small and a large store. Records a second, median of many pages, each with its
// goal; the rate over all the pages, the WAL's checkpoints (which write the pages into the database
// file and flush it) included; beside them SQLite alone writing the same record texts into the same
// table with the same flush: the floor the apply cannot go under; and the growth of each from the
// small store to the large one.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pulled_product.h"
#include "core/platform/json_reader.h"
#include "core/platform/json_text.h"
#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "core/store/store_schema.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

constexpr int kPage = 500;
constexpr int kPages = 60;
constexpr double kGoal = 170'000;

// A product change as the website sends it: about 1 KB of data.
Json productChange(int i, int version) {
    Json data = bench::pulledProduct(i, version);
    Json id = data["id"];
    data.erase("id");
    data.erase("version");
    return {{"entity", "product"},
            {"id", std::move(id)},
            {"version", version},
            {"deleted", false},
            {"data", std::move(data)}};
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Rates {
    double wall = 0;  // records a second, the page's flush included
    double cpu = 0;   // records a second of this thread's CPU time
    double all = 0;   // records a second over every page, checkpoints included
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

Json page(int first, int version) {
    Json changes = Json::array();
    for (int i = 0; i < kPage; ++i) changes.push_back(productChange(first + i, version));
    return changes;
}

// The page as the pull reads it: the site's text, kept with its tree.
JsonWithText pageRead(int first, int version) {
    return *readJsonWithText(toJsonText(page(first, version)));
}

// Records a second over kPages pages from `first` on: products not seen before when `fresh`,
// else the same 500 again each time with a new version.
Rates recordsPerSecond(LocalStore& store, bool fresh, int first) {
    std::vector<double> rates;
    std::vector<double> cpuRates;
    double total = 0;
    for (int n = 1; n <= kPages; ++n) {
        const JsonWithText changes = pageRead(fresh ? first + n * kPage : first, n + 1);
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        applyChanges(store, changes.value(), changes);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rates.push_back(kPage / s);
        cpuRates.push_back(kPage / (threadCpuSeconds() - cpuStart));
        total += s;
    }
    return {median(rates), median(cpuRates), kPage * kPages / total};
}

// The floor under the apply: SQLite alone writing the same record texts into the same table
// with the store's own statement (a product's fields have no index of their own, so one
// upsert puts a new record or the new version of one held), one transaction a page flushed
// as the apply's are (with the next flushed commit), no JSON and no change log.
Rates sqliteAlone(LocalStore& store, bool fresh, int first) {
    sqlite3* db = LocalStoreAccess::handle(store);
    const store::TableDef& t = *store::findTable("product");
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, t.upsert.c_str(), -1, &upsert, nullptr);
    const auto text = [](sqlite3_stmt* s, int pos, const std::string& v) {
        sqlite3_bind_text(s, pos, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    std::vector<double> rates;
    std::vector<double> cpuRates;
    double total = 0;
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    for (int n = 1; n <= kPages; ++n) {
        std::vector<std::string> docs;
        std::vector<Json> products;
        for (int i = 0; i < kPage; ++i) {
            products.push_back(
                bench::pulledProduct((fresh ? first + n * kPage : first) + i, n + 1));
            docs.push_back(toJsonText(products.back(), kStoredJsonForm));
        }
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (std::size_t i = 0; i < docs.size(); ++i) {
            text(upsert, 1, products[i]["id"].get_ref<const std::string&>());
            text(upsert, 2, docs[i]);
            text(upsert, 3, products[i]["name"].get_ref<const std::string&>());
            text(upsert, 4, products[i]["category_id"].get_ref<const std::string&>());
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rates.push_back(kPage / secs);
        cpuRates.push_back(kPage / (threadCpuSeconds() - cpuStart));
        total += secs;
    }
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_finalize(upsert);
    return {median(rates), median(cpuRates), kPage * kPages / total};
}

constexpr const char* kFigures[] = {
    "new products",
    "products the store holds, a new version",
    "SQLite alone: new products",
    "SQLite alone: the products it holds again",
};

void printRow(const char* what, const Rates& r, bool goal) {
    std::printf("  %-50s %10.0f %12.0f %12.0f   ", what, r.wall, r.cpu, r.all);
    if (goal) {
        std::printf("at least %.0f\n", kGoal);
    } else {
        std::printf("(the floor)\n");
    }
}

// The figures of one store size: `held` products there before the pages come.
std::vector<Rates> measureAt(const std::string& folder, int held) {
    namespace fs = std::filesystem;
    std::vector<Rates> rates;
    {
        auto store = openLocalStore((fs::path(folder) / "apply.db").string());
        for (int first = 0; first < held; first += kPage) applyChanges(*store, page(first, 1));
        rates.push_back(recordsPerSecond(*store, true, held));
        rates.push_back(recordsPerSecond(*store, false, 0));
    }
    {
        auto store = openLocalStore((fs::path(folder) / "floor.db").string());
        store->transaction({"product"}, [&] {
            for (int i = 0; i < held; ++i) store->put("product", bench::pulledProduct(i, 1));
        });
        rates.push_back(sqliteAlone(*store, true, held));
        rates.push_back(sqliteAlone(*store, false, 0));
    }
    std::printf("store holding %d products\n", held);
    for (std::size_t i = 0; i < rates.size(); ++i) printRow(kFigures[i], rates[i], i < 2);
    for (const char* name : {"apply.db", "floor.db"}) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(fs::path(folder) / (std::string(name) + suffix));
        }
    }
    return rates;
}

}  // namespace
}  // namespace quendrix

int main() {
    namespace fs = std::filesystem;
    using quendrix::kFigures;
    std::string tmpl = (fs::temp_directory_path() / "quendrix-apply-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    std::printf("pulled page of 500 products, median of %d pages %22s %12s %12s   %s\n",
                quendrix::kPages, "records/s", "by CPU time", "all pages", "goal");
    // The first size is where a shop begins; the second a large catalogue.
    const auto small = quendrix::measureAt(tmpl, 10'000);
    const auto large = quendrix::measureAt(tmpl, 100'000);
    std::printf("growth: time a record takes, 100,000 held / 10,000 held (1 is flat)\n");
    for (std::size_t i = 0; i < small.size(); ++i) {
        const auto growth = [](double few, double many) { return many > 0 ? few / many : 0; };
        std::printf("  %-50s %10.2f %12.2f %12.2f\n", kFigures[i],
                    growth(small[i].wall, large[i].wall), growth(small[i].cpu, large[i].cpu),
                    growth(small[i].all, large[i].all));
    }
    fs::remove_all(tmpl);
    return 0;
}
