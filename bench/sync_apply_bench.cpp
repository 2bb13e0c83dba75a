// A pulled page of 500 products applied to the store in one transaction (applyChanges, as
// the pull does it): pages of products the store has not seen yet, and pages that bring the
// same 500 products again with a new version. Records a second, median of many pages, each
// with its goal.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pulled_product.h"
#include "core/store/local_store.h"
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

// Records a second over kPages pages; `fresh` pages carry products not seen before.
Rates recordsPerSecond(LocalStore& store, bool fresh) {
    std::vector<double> rates;
    std::vector<double> cpuRates;
    for (int page = 1; page <= kPages; ++page) {
        Json changes = Json::array();
        for (int i = 0; i < kPage; ++i) {
            changes.push_back(productChange(fresh ? page * kPage + i : i, page));
        }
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

}  // namespace
}  // namespace quendrix

int main() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "quendrix-apply-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    quendrix::Rates fresh;
    quendrix::Rates again;
    {
        auto store = quendrix::openLocalStore((fs::path(tmpl) / "business-pos.db").string());
        fresh = quendrix::recordsPerSecond(*store, true);
        // The first page makes the 500 products; every later one brings them again.
        again = quendrix::recordsPerSecond(*store, false);
    }
    fs::remove_all(tmpl);
    std::printf("%-44s %12s %12s   %s\n", "pulled page of 500 products (median)", "records/s",
                "by CPU time", "goal");
    std::printf("%-44s %12.0f %12.0f   at least %.0f\n", "new products", fresh.wall, fresh.cpu,
                quendrix::kGoal);
    std::printf("%-44s %12.0f %12.0f   at least %.0f\n", "products the store holds, a new version",
                again.wall, again.cpu, quendrix::kGoal);
    return 0;
}
