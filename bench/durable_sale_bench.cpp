// A durable five-line sale against the disk's floor, measured in the same run: one bare
// fdatasync of a 4 KiB write, the sale's wall time (synchronous=FULL in WAL, as the till
// runs), the WAL frames one sale writes and its CPU time outside the flush (the same sale
// on a connection that does not sync). Medians over many sales; each with its goal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sales/record_sale.h"
#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"

namespace quendrix {
namespace {

constexpr int kRounds = 400;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double wallUs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since)
        .count();
}

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

std::vector<SaleLine> fiveLines() {
    std::vector<SaleLine> lines;
    for (int i = 0; i < 5; ++i) {
        lines.push_back({"variant-" + std::to_string(i), "Product " + std::to_string(i) + " – 1 kg",
                         1.0 + i, 99.5 + i, i == 2 ? 5.0 : 0.0, i % 2 ? 17.0 : 0.0});
    }
    return lines;
}

// The WAL's frame count after each commit, checkpointing as SQLite would by itself.
int g_walFrames = 0;
int onWalCommit(void*, sqlite3* db, const char* name, int frames) {
    g_walFrames = frames;
    if (frames >= 1000)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

struct Figures {
    double fsyncUs = 0;
    double saleUs = 0;
    double frames = 0;
    double cpuUs = 0;
    double ratio = 0;  // median of each sale over the floor flush beside it
};

// One small write made durable with fdatasync, in the store's folder: the floor.
class Floor {
  public:
    explicit Floor(const std::filesystem::path& dir)
        : m_fd(::open((dir / "floor").string().c_str(), O_CREAT | O_WRONLY, 0600)),
          m_page(4096, 'x') {}
    ~Floor() { ::close(m_fd); }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;
    double flushUs() {
        const auto start = std::chrono::steady_clock::now();
        if (::pwrite(m_fd, m_page.data(), m_page.size(), 0) < 0 || ::fdatasync(m_fd) != 0) return 0;
        return wallUs(start);
    }

  private:
    int m_fd;
    std::vector<char> m_page;
};

Figures measure(const std::filesystem::path& dir) {
    Figures f;
    const auto lines = fiveLines();
    const std::vector<SalePayment> payments = {{"pm-cash", 1000}};
    // The durable sale and its WAL frames, each sale beside one floor flush (the disk is
    // shared: its speed changes from one second to the next, so they are taken in turn).
    {
        Floor floor(dir);
        auto store = LocalStore::open((dir / "durable.db").string());
        sqlite3* db = LocalStoreAccess::handle(*store);
        sqlite3_wal_hook(db, onWalCommit, nullptr);
        for (int i = 0; i < 20; ++i) recordSale(*store, lines, payments, "customer-1");
        std::vector<double> floors;
        std::vector<double> times;
        std::vector<double> frames;
        std::vector<double> ratios;
        for (int i = 0; i < kRounds; ++i) {
            floors.push_back(floor.flushUs());
            const int before = g_walFrames;
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(recordSale(*store, lines, payments, "customer-1"));
            times.push_back(wallUs(start));
            if (g_walFrames > before) frames.push_back(g_walFrames - before);
            if (floors.back() > 0) ratios.push_back(times.back() / floors.back());
        }
        f.ratio = median(ratios);
        f.fsyncUs = median(floors);
        f.saleUs = median(times);
        f.frames = median(frames);
    }
    // The same sale with no flush: what is left is the CPU's work.
    {
        auto store = LocalStore::open((dir / "cpu.db").string());
        sqlite3_exec(LocalStoreAccess::handle(*store), "PRAGMA synchronous=OFF", nullptr, nullptr,
                     nullptr);
        for (int i = 0; i < 20; ++i) recordSale(*store, lines, payments, "customer-1");
        std::vector<double> times;
        for (int i = 0; i < kRounds * 5; ++i) {
            const double start = threadCpuUs();
            benchmark::DoNotOptimize(recordSale(*store, lines, payments, "customer-1"));
            times.push_back(threadCpuUs() - start);
        }
        f.cpuUs = median(times);
    }
    return f;
}

}  // namespace
}  // namespace quendrix

int main() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "quendrix-durable-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const quendrix::Figures f = quendrix::measure(tmpl);
    fs::remove_all(tmpl);
    std::printf("%-38s %10s %s\n", "durable 5-line sale (median)", "figure", "goal");
    std::printf("%-38s %7.1f us\n", "one bare fdatasync (the floor)", f.fsyncUs);
    std::printf("%-38s %7.1f us (%.2fx the floor; %.2fx sale by sale)  within 1.5x the floor\n",
                "sale, synchronous=FULL in WAL", f.saleUs, f.fsyncUs > 0 ? f.saleUs / f.fsyncUs : 0,
                f.ratio);
    std::printf("%-38s %7.1f      at most 4\n", "WAL frames per sale", f.frames);
    std::printf("%-38s %7.1f us   under 50 us\n", "CPU outside the flush", f.cpuUs);
    return 0;
}
