// A pulled page of 500 products applied to the store in one transaction (applyChanges, as
// the pull does it): pages of products the store has not seen yet, and pages that bring the
// same 500 products again with a new version, in a small and a large store. Records a second,
// median of many pages, each with its goal, and beside them SQLite alone writing the same
// record texts into the same table: the floor the apply cannot go under.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pulled_product.h"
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

// Records a second over kPages pages from `first` on: products not seen before when `fresh`,
// else the same 500 again each time with a new version.
Rates recordsPerSecond(LocalStore& store, bool fresh, int first) {
    std::vector<double> rates;
    std::vector<double> cpuRates;
    for (int n = 1; n <= kPages; ++n) {
        Json changes = page(fresh ? first + n * kPage : first, n + 1);
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        applyChanges(store, std::move(changes));  // as the pull gives its page over
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rates.push_back(kPage / s);
        cpuRates.push_back(kPage / (threadCpuSeconds() - cpuStart));
    }
    return {median(rates), median(cpuRates)};
}

// The floor under the apply: SQLite alone writing the same record texts into the same table
// and indexes with the store's own statements (a new record inserted; one held looked up by
// its key and its text put in place), one transaction a page, no JSON and no change log.
Rates sqliteAlone(LocalStore& store, bool fresh, int first) {
    sqlite3* db = LocalStoreAccess::handle(store);
    const store::TableDef& t = *store::findTable("product");
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* lookup = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, t.insert.c_str(), -1, &insert, nullptr);
    sqlite3_prepare_v2(db, t.lookup.c_str(), -1, &lookup, nullptr);
    sqlite3_prepare_v2(db, t.updates[0].c_str(), -1, &update, nullptr);
    const auto text = [](sqlite3_stmt* s, int pos, const std::string& v) {
        sqlite3_bind_text(s, pos, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    std::vector<double> rates;
    std::vector<double> cpuRates;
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
            const std::string& id = products[i]["id"].get_ref<const std::string&>();
            if (fresh) {
                text(insert, 1, id);
                text(insert, 2, docs[i]);
                text(insert, 3, products[i]["name"].get_ref<const std::string&>());
                text(insert, 4, products[i]["category_id"].get_ref<const std::string&>());
                sqlite3_step(insert);
                sqlite3_reset(insert);
                continue;
            }
            text(lookup, 1, id);
            const sqlite3_int64 rowid =
                sqlite3_step(lookup) == SQLITE_ROW ? sqlite3_column_int64(lookup, 0) : 0;
            sqlite3_reset(lookup);
            text(update, 1, docs[i]);
            sqlite3_bind_int64(update, 2, rowid);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rates.push_back(kPage / secs);
        cpuRates.push_back(kPage / (threadCpuSeconds() - cpuStart));
    }
    for (sqlite3_stmt* s : {insert, lookup, update}) sqlite3_finalize(s);
    return {median(rates), median(cpuRates)};
}

void printRow(const char* what, const Rates& r, bool goal) {
    std::printf("%-52s %10.0f %12.0f   ", what, r.wall, r.cpu);
    if (goal) {
        std::printf("at least %.0f\n", kGoal);
    } else {
        std::printf("(the floor)\n");
    }
}

// The figures of one store size: `held` products there before the pages come.
void measureAt(const std::string& folder, int held) {
    namespace fs = std::filesystem;
    {
        auto store = openLocalStore((fs::path(folder) / "apply.db").string());
        for (int first = 0; first < held; first += kPage) applyChanges(*store, page(first, 1));
        std::printf("store holding %d products\n", held);
        printRow("  new products", recordsPerSecond(*store, true, held), true);
        printRow("  products the store holds, a new version", recordsPerSecond(*store, false, 0),
                 true);
    }
    {
        auto store = openLocalStore((fs::path(folder) / "floor.db").string());
        store->transaction({"product"}, [&] {
            for (int i = 0; i < held; ++i) store->put("product", bench::pulledProduct(i, 1));
        });
        printRow("  SQLite alone: new products", sqliteAlone(*store, true, held), false);
        printRow("  SQLite alone: the products it holds again", sqliteAlone(*store, false, 0),
                 false);
    }
    fs::remove(fs::path(folder) / "apply.db");
    fs::remove(fs::path(folder) / "floor.db");
}

}  // namespace
}  // namespace quendrix

int main() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "quendrix-apply-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    std::printf("pulled page of 500 products, median of %d pages %22s %12s   %s\n",
                quendrix::kPages, "records/s", "by CPU time", "goal");
    // The first size is where a shop begins; the second a large catalogue.
    for (const int held : {10'000, 100'000}) quendrix::measureAt(tmpl, held);
    fs::remove_all(tmpl);
    return 0;
}
