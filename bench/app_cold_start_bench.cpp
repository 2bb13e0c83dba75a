// Cold start of the till: from starting the process to the first frame of the home
// screen, with 20,000 products and 10,000 sales in the store, and the process's resident
// memory at that moment. Each iteration starts a fresh `quendrix` process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "core/platform/token_protection.h"
#include "core/store/local_store.h"

// Handed to posix_spawn in startOnce, so each till process inherits this process's environment,
// including a QT_QPA_PLATFORM set by the benchmark.
extern char** environ;

namespace {

using quendrix::Json;
namespace fs = std::filesystem;

constexpr int kProducts = 20'000;
constexpr int kSales = 10'000;

// Found relative to this program, not the working directory: a benchmark at build/bench/x looks
// for build/app/quendrix. canonical throws if its path cannot be resolved.
fs::path tillBinary() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "quendrix";
}

// A linked till whose store holds the catalogue and the sales; made once per run.
fs::path seededDataDir() {
    // Empty until the first call; later calls return the same path without seeding again. The
    // process id in the name keeps concurrent runs apart.
    static fs::path dir;
    if (!dir.empty()) return dir;
    dir = fs::temp_directory_path() / ("quendrix-cold-start-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto store = quendrix::openLocalStore((dir / "business-pos.db").string());
    const std::int64_t now = quendrix::nowMillis();
    store->transaction({"meta", "product", "product_variant", "sale"}, [&] {
        // The same address that startOnce passes with --server.
        quendrix::putSetting(*store, "server", "http://127.0.0.1:9");
        quendrix::putSetting(*store, "token", quendrix::protectToken("bench-token"));
        quendrix::putSetting(*store, "business", Json{{"code", "BENCH"}, {"name", "Bench Store"}});
        quendrix::putSetting(*store, "device", Json{{"id", 1}, {"name", "Counter"}});
        quendrix::putSetting(*store, "cursor", 0);
        for (int i = 0; i < kProducts; ++i) {
            const std::string id = "p-" + std::to_string(i);
            store->put("product", Json{{"id", id},
                                       {"name", "Product " + std::to_string(i)},
                                       {"name_ur", "چیز " + std::to_string(i)},
                                       {"category_id", "c-" + std::to_string(i % 20)},
                                       {"tax_rate_id", nullptr},
                                       {"is_active", true}});
            // One variant per product, with the same index. The LL suffix matters because the
            // barcodes do not fit in 32 bits. Prices run from 50 to 449.
            store->put("product_variant", Json{{"id", "v-" + std::to_string(i)},
                                               {"product_id", id},
                                               {"name", "1 pc"},
                                               {"barcode", std::to_string(8960000000000LL + i)},
                                               {"sku", "SKU-" + std::to_string(i)},
                                               {"sale_price", 50 + i % 400},
                                               {"is_active", true}});
        }
        // Sales go back from now in steps of three minutes, so 10,000 of them cover almost 21
        // days.
        for (int i = 0; i < kSales; ++i) {
            const std::int64_t soldAt = now - static_cast<std::int64_t>(i) * 3 * 60'000;
            Json sale{{"id", "s-" + std::to_string(i)},
                      {"kind", "sale"},
                      {"number", "INV-K01-" + std::to_string(100000 + i)},
                      {"sold_at", quendrix::isoUtc(soldAt)},
                      {"customer_id", nullptr},
                      {"subtotal", 240.0},
                      {"discount_total", 0},
                      {"tax_total", 0},
                      {"grand_total", 240.0},
                      {"paid_total", 240.0},
                      {"due_total", 0},
                      {"items", Json::array()},
                      {"payments", Json::array({{{"id", "pay-" + std::to_string(i)},
                                                 {"method_id", "cash"},
                                                 {"amount", 240.0}}})},
                      {"created_at", quendrix::isoUtc(soldAt)},
                      {"version", 0}};
            // Three lines of 80 make up the sale's 240 total. Line ids stay unique across sales:
            // sale 0 has it-0 to it-2, sale 1 has it-3 to it-5. The modulus keeps each variant id
            // among the seeded ones if the counts change.
            for (int line = 0; line < 3; ++line)
                sale["items"].push_back(
                    {{"id", "it-" + std::to_string(i * 3 + line)},
                     {"variant_id", "v-" + std::to_string((i + line) % kProducts)},
                     {"quantity", 1},
                     {"unit_price", 80},
                     {"line_total", 80}});
            store->put("sale", sale);
        }
    });
    return dir;
}

// One launch. wallSeconds is measured by this process, while inProcessMs and rssKb are what the
// till reports about itself. ok stays false on every failure path, and the numbers count only when
// it is true.
struct Start {
    double wallSeconds = 0;
    long inProcessMs = 0;
    long rssKb = 0;
    bool ok = false;
};

Start startOnce(const fs::path& dataDir) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, which is how its report line
    // reaches the read loop below.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string bin = tillBinary().string();
    const std::string data = dataDir.string();
    std::vector<std::string> args{bin,        "--data-dir",         data,
                                  "--server", "http://127.0.0.1:9", "--report-first-frame"};
    // These pointers refer into the strings of args, so args must stay unchanged until the spawn.
    // The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end: otherwise read would never see end of file, and a
    // till that exits without reporting would hang the benchmark.
    close(out[1]);
    Start s;
    if (rc != 0) {
        close(out[0]);
        return s;
    }
    std::string text;
    char buf[256];
    ssize_t n;
    // The line may arrive in pieces, so reading goes on until a newline. End of file or a read
    // error also stops it, and the parse below then decides.
    while (text.find('\n') == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<std::size_t>(n));
    // Taken before waitpid, so the till's shutdown is not counted.
    s.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    close(out[0]);
    int status = 0;
    // Reaps the child and blocks until it has exited, so two launches never overlap.
    waitpid(pid, &status, 0);
    // Both numbers must parse: "first-frame ms=400 rss_kb=184320" gives 400 and 184320, shown
    // later as 180 MB.
    s.ok =
        std::sscanf(text.c_str(), "first-frame ms=%ld rss_kb=%ld", &s.inProcessMs, &s.rssKb) == 2;
    return s;
}

void BM_ColdStartToHomeFrame(benchmark::State& state) {
    // Without an X display the till draws offscreen. The final 0 keeps a platform the caller has
    // already chosen.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path dir = seededDataDir();
    double rss = 0, inProcess = 0;
    for (auto _ : state) {
        const Start s = startOnce(dir);
        if (!s.ok) {
            state.SkipWithError("the till did not report its first frame");
            break;
        }
        state.SetIterationTime(s.wallSeconds);
        // Memory is the highest of the launches, whereas the in-process time is summed here and
        // averaged by the counter: five launches totalling 2,000 ms show as 400.
        rss = std::max(rss, s.rssKb / 1024.0);
        inProcess += static_cast<double>(s.inProcessMs);
    }
    state.counters["rss_MB"] = rss;
    state.counters["main_to_frame_ms"] =
        benchmark::Counter(inProcess, benchmark::Counter::kAvgIterations);
    state.counters["products"] = kProducts;
    state.counters["sales"] = kSales;
}
// Manual time makes the reported figure wallSeconds, leaving out process exit and cleanup.
BENCHMARK(BM_ColdStartToHomeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code, remove_all reports a failed deletion there instead of throwing, so it
    // does not change the exit status.
    std::error_code ignored;
    if (!seededDataDir().empty()) fs::remove_all(seededDataDir(), ignored);
    return 0;
}
