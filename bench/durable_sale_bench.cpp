// A durable five-line sale against the disk's floor, measured in the same run: one bare
// fdatasync of a 4 KiB write, the sale's wall time (synchronous=FULL in WAL, as the till
// runs), the WAL frames one sale writes, its CPU time outside the flush (the same sale with
// synchronous=OFF) and the durable sale's own CPU time (its flush's share counted, its wait
// not). Medians over many sales, at 10k and at 1M stored sales, each with its goal and its
// growth, and the mean sale (the rare slow one counted: a checkpoint, a
// growth of the WAL). Two ways of ringing:
// - back to back: each sale starts as the one before returns, so the checkpointer copies
//   the WAL while sales go on and never catches up; the WAL runs on past what it copied
//   (a till's worst case, far above any shop's pace);
// - as a shop rings them: the store opened afresh (its WAL new, as each day), and each sale
//   after the store is at rest (no checkpoint or growth of the WAL running or due, then a
//   pause of 3 ms, not counted); 300 sales take the WAL once past the checkpointer's wake.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/clock.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "core/store/record_id.h"

namespace quendrix {
namespace {

constexpr int kRounds = 400;
// Enough for the WAL to pass the checkpointer's wake once and start again.
constexpr int kRestRounds = 300;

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

struct Usage {
    double userUs = 0;
    double kernelUs = 0;
};

// The thread's time so far in user code and in the kernel (the WAL's writes, the locks).
Usage threadUsage() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    const auto us = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    return {us(u.ru_utime), us(u.ru_stime)};
}

std::vector<SaleLine> fiveLines() {
    std::vector<SaleLine> lines;
    for (int i = 0; i < 5; ++i) {
        lines.push_back({"variant-" + std::to_string(i), "Product " + std::to_string(i) + " – 1 kg",
                         1.0 + i, 99.5 + i, i == 2 ? 5.0 : 0.0, i % 2 ? 17.0 : 0.0});
    }
    return lines;
}

// The WAL's frame count after each commit; the store's checkpoints go on as they do.
int g_walFrames = 0;

struct Figures {
    double fsyncUs = 0;
    double saleUs = 0;
    double frames = 0;      // median
    double meanFrames = 0;  // page splits and the file's growth included
    double cpuUs = 0;
    double kernelShare = 0;   // of the CPU time over all those sales, the kernel's part
    double ratio = 0;         // median of each sale over the floor flush beside it
    double meanSaleUs = 0;    // the rare slow sale included (a checkpoint, the WAL's growth)
    double flushedCpuUs = 0;  // the durable sale's own CPU time, its flush's included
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

void setSynchronous(LocalStore& store, const char* level) {
    const std::string sql = std::string("PRAGMA synchronous=") + level;
    sqlite3_exec(LocalStoreAccess::handle(store), sql.c_str(), nullptr, nullptr, nullptr);
}

// The record id of stored sale n, as the till makes them (UUID v7) at the time it was sold:
// older than any sale made now, so new sales come after them in every key order, as in a shop.
std::string seedId(std::int64_t n) {
    std::array<std::uint8_t, 10> random{};
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<std::uint8_t>((n * 2654435761u) >> (i % 4 * 8));
    return newRecordId(1'600'000'000'000 + n * 20'000, random);
}

// Stored sales as the till keeps them (about 1.5 KB each, the oldest first), their outbox
// entries settled and gone; written in large transactions with no flush.
void growTo(LocalStore& store, std::int64_t& count, std::int64_t target) {
    const auto lines = fiveLines();
    Json sale = recordSale(store, lines, {{"pm-cash", 1000}}, "customer-1");
    setSynchronous(store, "OFF");
    while (count < target) {
        store.transaction({"sale"}, [&] {
            for (int i = 0; i < 10'000 && count < target; ++i, ++count) {
                sale["id"] = seedId(count);
                sale["number"] = "INV-D00-S" + std::to_string(count);
                sale["sold_at"] = isoUtc(1'600'000'000'000 + count * 20'000);
                store.put("sale", sale);
            }
        });
    }
    store.transaction({"outbox"}, [&] { store.removeAll("outbox"); });
    setSynchronous(store, "FULL");
    // The store at rest, as a shop's till is between its sales: the WAL that growing wrote is
    // copied into the file (the checkpointer may be copying it still), and the next sale starts
    // the WAL again from its beginning, over the file as it is.
    sqlite3* db = LocalStoreAccess::handle(store);
    while (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) ==
           SQLITE_BUSY) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// `rounds` durable sales, each beside one floor flush (the disk is shared: its speed changes
// from one second to the next, so they are taken in turn); `between` runs, uncounted, before
// the floor and again before the sale, so both meet the disk alike (a flush after a pause
// costs more than one straight after another).
template <typename Between>
void ringSales(LocalStore& store, Floor& floor, int rounds, Figures& f, Between between) {
    const auto lines = fiveLines();
    const std::vector<SalePayment> payments = {{"pm-cash", 1000}};
    std::vector<double> floors;
    std::vector<double> times;
    std::vector<double> frames;
    std::vector<double> ratios;
    std::vector<double> cpu;
    for (int i = 0; i < rounds; ++i) {
        between();
        floors.push_back(floor.flushUs());
        between();
        const int before = g_walFrames;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuUs();
        benchmark::DoNotOptimize(recordSale(store, lines, payments, "customer-1"));
        cpu.push_back(threadCpuUs() - cpuStart);
        times.push_back(wallUs(start));
        if (g_walFrames > before) frames.push_back(g_walFrames - before);
        if (floors.back() > 0) ratios.push_back(times.back() / floors.back());
    }
    f.ratio = median(ratios);
    f.fsyncUs = median(floors);
    f.saleUs = median(times);
    f.meanSaleUs = mean(times);
    f.flushedCpuUs = median(cpu);
    f.frames = median(frames);
    f.meanFrames = mean(frames);
}

// The same sale with no flush, `rounds` times, `between` before each (uncounted): what is
// left is the CPU's work, the WAL's writes in the kernel included.
template <typename Between>
void cpuOutsideTheFlush(LocalStore& store, int rounds, Figures& f, Between between) {
    const auto lines = fiveLines();
    const std::vector<SalePayment> payments = {{"pm-cash", 1000}};
    setSynchronous(store, "OFF");
    std::vector<double> times;
    double user = 0;
    double kernel = 0;
    for (int i = 0; i < rounds; ++i) {
        between();
        const Usage before = threadUsage();
        const double start = threadCpuUs();
        benchmark::DoNotOptimize(recordSale(store, lines, payments, "customer-1"));
        times.push_back(threadCpuUs() - start);
        const Usage after = threadUsage();
        user += after.userUs - before.userUs;
        kernel += after.kernelUs - before.kernelUs;
    }
    f.kernelShare = user + kernel > 0 ? kernel / (user + kernel) : 0;
    f.cpuUs = median(times);
    setSynchronous(store, "FULL");
}

Figures measureAtRest(LocalStore& store, Floor& floor) {
    Figures f;
    const auto atRest = [&] {
        LocalStoreAccess::waitForCheckpoints(store);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    };
    ringSales(store, floor, kRestRounds, f, atRest);
    cpuOutsideTheFlush(store, kRestRounds, f, atRest);
    return f;
}

Figures measure(LocalStore& store, Floor& floor) {
    Figures f;
    const auto lines = fiveLines();
    const std::vector<SalePayment> payments = {{"pm-cash", 1000}};
    for (int i = 0; i < 20; ++i) recordSale(store, lines, payments, "customer-1");
    ringSales(store, floor, kRounds, f, [] {});
    cpuOutsideTheFlush(store, kRounds * 5, f, [] {});
    return f;
}

}  // namespace
}  // namespace quendrix

int main() {
    namespace fs = std::filesystem;
    using quendrix::Figures;
    using quendrix::LocalStore;
    std::string tmpl = (fs::temp_directory_path() / "quendrix-durable-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    const std::string path = (fs::path(tmpl) / "business-pos.db").string();
    const std::int64_t sizes[] = {10'000, 1'000'000};
    std::vector<Figures> backToBack;
    std::vector<Figures> atRest;
    {
        quendrix::Floor floor(tmpl);
        const auto open = [&] {
            auto store = LocalStore::open(path);
            quendrix::LocalStoreAccess::watchWalCommits(
                *store, [](int frames) { quendrix::g_walFrames = frames; });
            return store;
        };
        auto store = open();
        std::int64_t count = 0;
        for (const std::int64_t size : sizes) {
            quendrix::growTo(*store, count, size);
            backToBack.push_back(quendrix::measure(*store, floor));
            // Closing copies the WAL into the file and deletes it, as the till's quit does.
            store.reset();
            store = open();
            atRest.push_back(quendrix::measureAtRest(*store, floor));
        }
    }
    fs::remove_all(tmpl);
    const auto growth = [](double small, double big) { return small > 0 ? big / small : 0; };
    const auto print = [&](const char* title, const Figures& f, const Figures& large) {
        std::printf("%-34s %10s %10s %7s   %s\n", title, "10k sales", "1M sales", "growth", "goal");
        std::printf("%-34s %7.1f us %7.1f us\n", "one bare fdatasync (the floor)", f.fsyncUs,
                    large.fsyncUs);
        std::printf("%-34s %7.1f us %7.1f us %6.2fx   -\n", "sale, synchronous=FULL in WAL",
                    f.saleUs, large.saleUs, growth(f.saleUs, large.saleUs));
        std::printf("%-34s %7.1f us %7.1f us %6.2fx   -\n", "sale, mean", f.meanSaleUs,
                    large.meanSaleUs, growth(f.meanSaleUs, large.meanSaleUs));
        std::printf("%-34s %7.2fx    %7.2fx    %6.2fx   within 1.5x the floor\n",
                    "sale / floor, sale by sale", f.ratio, large.ratio,
                    growth(f.ratio, large.ratio));
        std::printf("%-34s %7.1f    %7.1f    %6.2fx   at most 4\n", "WAL frames per sale", f.frames,
                    large.frames, growth(f.frames, large.frames));
        std::printf("%-34s %7.2f    %7.2f    %6.2fx   (splits and growth included)\n",
                    "WAL frames per sale, mean", f.meanFrames, large.meanFrames,
                    growth(f.meanFrames, large.meanFrames));
        std::printf("%-34s %7.1f us %7.1f us %6.2fx   under 50 us\n", "CPU outside the flush",
                    f.cpuUs, large.cpuUs, growth(f.cpuUs, large.cpuUs));
        std::printf("%-34s %7.0f %%   %7.0f %%\n", "  of it in the kernel (WAL writes)",
                    f.kernelShare * 100, large.kernelShare * 100);
        std::printf("%-34s %7.1f us %7.1f us %6.2fx   (the flush's own CPU counted)\n",
                    "CPU of the durable sale", f.flushedCpuUs, large.flushedCpuUs,
                    growth(f.flushedCpuUs, large.flushedCpuUs));
    };
    const Figures& f = backToBack.front();
    const Figures& large = backToBack.back();
    print("durable 5-line sale, back to back", f, large);
    std::printf("\n");
    print("durable 5-line sale, store at rest", atRest.front(), atRest.back());
    return 0;
}
