// Pulling 100,000 changes from velmora-site on loopback into a fresh store: changes per
// second end to end, and where that time goes, stage by stage, measured apart on the same
// pages: the site making each page, the HTTP transfer, the client reading the answer and the
// store applying it. The stages are timed one after another, while the pull overlaps the
// fetching of a page with the writing of the one before, so its figure beats their sum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "bench/sync_bench_support.h"
#include "core/platform/json_text.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

constexpr std::int64_t kChanges = 100'000;
constexpr std::int64_t kFewChanges = 10'000;  // the growth is the time a change takes at
                                              // kChanges against at this many
constexpr double kPullGoal = 100'000;         // changes a second, end to end
constexpr double kApplyGoal = 170'000;
// How much faster the store's apply is to become; the estimate below takes it so.
constexpr double kApplySpeedUp = 5;

struct Figures {
    double pullRate = 0;
    double fewPullRate = 0;
    double clientShare = 0;
    double applyRate = 0;
    // Seconds for the whole 100,000, each stage measured on its own (medians of the runs).
    double site = 0;
    double transfer = 0;
    double read = 0;
    double apply = 0;
    double recordTexts = 0;  // writing the records' JSON text from their trees, which the
                             // apply spares where it copies the page's text
    double fetchOnly = 0;    // the pull's requests and reading with nothing written
};
Figures g;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The site's own time for an answer, from its Server-Timing header ("feed;dur=1.25", in
// milliseconds); 0 when it gives none.
double siteSeconds(const HttpResponse& response) {
    const std::optional<std::string> timing = response.header("Server-Timing");
    if (!timing) return 0;
    const auto at = timing->find("dur=");
    return at == std::string::npos ? 0 : std::strtod(timing->c_str() + at + 4, nullptr) / 1000;
}

// Keeps every answer the site gave, with its own time, for the stages measured afterwards.
class RecordingTransport : public HttpTransport {
  public:
    HttpResponse send(const HttpRequest& request) override {
        const auto start = std::chrono::steady_clock::now();
        HttpResponse response = m_inner.send(request);
        const double wall = secondsSince(start);
        std::lock_guard lock(m_mutex);
        m_wall += wall;
        m_site += siteSeconds(response);
        m_answers.push_back(response);
        return response;
    }
    void reset() {
        std::lock_guard lock(m_mutex);
        m_inner.reset();
        m_wall = m_site = 0;
        m_answers.clear();
    }
    double wall() const { return m_wall; }
    double site() const { return m_site; }
    double waited() const { return m_inner.seconds(); }
    const std::vector<HttpResponse>& answers() const { return m_answers; }

  private:
    bench::TimingTransport m_inner;
    std::mutex m_mutex;
    double m_wall = 0;
    double m_site = 0;
    std::vector<HttpResponse> m_answers;
};

// Gives the recorded answers again, in order, at no cost.
class ReplayTransport : public HttpTransport {
  public:
    explicit ReplayTransport(std::vector<HttpResponse> answers) : m_answers(std::move(answers)) {}
    HttpResponse send(const HttpRequest&) override { return std::move(m_answers.at(m_next++)); }
    std::size_t size() const { return m_answers.size(); }

  private:
    std::vector<HttpResponse> m_answers;
    std::size_t m_next = 0;
};

// Reading the recorded answers as the pull reads them, then writing them into a fresh store
// as it writes them (the cursor of each page with it).
void timeReadAndApply(bench::BenchDir& dir, std::vector<HttpResponse> answers,
                      std::vector<double>& reads, std::vector<double>& texts,
                      std::vector<double>& applies) {
    auto replay = std::make_shared<ReplayTransport>(std::move(answers));
    const ApiClient client({"http://127.0.0.1", {}, replay});
    std::vector<JsonWithText> pages;
    pages.reserve(replay->size());
    const auto readStart = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < replay->size(); ++i)
        pages.push_back(client.answerWithTextTo(client.pullRequest(Json(i))));
    reads.push_back(secondsSince(readStart));

    // What writing the records' texts from their trees would cost, which copying the texts
    // the site wrote spares.
    std::size_t written = 0;
    const auto textStart = std::chrono::steady_clock::now();
    for (const JsonWithText& page : pages) {
        for (const Json& change : page.value()["changes"])
            written += toJsonText(change["data"]).size();
    }
    texts.push_back(secondsSince(textStart));
    benchmark::DoNotOptimize(written);

    auto store = openLocalStore(dir.freshStorePath());
    const auto applyStart = std::chrono::steady_clock::now();
    for (const JsonWithText& page : pages) applyChanges(*store, page.value()["changes"], page);
    applies.push_back(secondsSince(applyStart));
}

// The pull of state.range(0) changes; at kChanges also each stage apart.
void BM_PullChanges(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    const bool stages = count == kChanges;
    bench::BenchDir dir;
    testing::SiteProcess site;
    site.adminPost("/admin/businesses", {{"code", "BENCH"}, {"name", "Bench shop"}});
    site.adminPost("/admin/seed", {{"business", "BENCH"}, {"count", count}});
    auto transport = std::make_shared<RecordingTransport>();
    double waited = 0;
    double total = 0;
    std::vector<double> sites, transfers, reads, texts, applies;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = openLocalStore(dir.freshStorePath());
        bench::linkStore(site, *store, "BENCH", transport);
        const auto client = makeLinkedClient(*store, transport);
        transport->reset();
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();

        const std::int64_t received = pullChanges(*store, *client);

        state.PauseTiming();
        total += secondsSince(start);
        waited += transport->waited();
        if (received != count) state.SkipWithError("not every change arrived");
        if (stages) {
            sites.push_back(transport->site());
            transfers.push_back(transport->wall() - transport->site());
            timeReadAndApply(dir, transport->answers(), reads, texts, applies);
        }
        state.ResumeTiming();
    }
    const double changes = static_cast<double>(count * state.iterations());
    state.counters["changes_per_s"] = benchmark::Counter(changes, benchmark::Counter::kIsRate);
    // The share of the wall time the pull spent in the till rather than waiting on a request;
    // the requests overlap the writing, so this is what the till adds to the network's time.
    state.counters["client_share"] = total > 0 ? (total - waited) / total : 0;
    if (!stages) {
        g.fewPullRate = total > 0 ? changes / total : 0;
        return;
    }
    g.pullRate = total > 0 ? changes / total : 0;
    g.clientShare = total > 0 ? (total - waited) / total : 0;
    g.site = median(sites);
    g.transfer = median(transfers);
    g.read = median(reads);
    g.recordTexts = median(texts);
    g.apply = median(applies);
}
BENCHMARK(BM_PullChanges)
    ->Arg(kFewChanges)
    ->Arg(kChanges)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The pull's network path alone, as with an apply that takes no time: every page asked for and
// read in turn, nothing written. What the whole pull could reach with a store that keeps up.
void BM_PullWithoutWriting(benchmark::State& state) {
    bench::BenchDir dir;
    testing::SiteProcess site;
    site.adminPost("/admin/businesses", {{"code", "BENCH"}, {"name", "Bench shop"}});
    site.adminPost("/admin/seed", {{"business", "BENCH"}, {"count", kChanges}});
    auto transport = std::make_shared<bench::TimingTransport>();
    auto store = openLocalStore(dir.freshStorePath());
    bench::linkStore(site, *store, "BENCH", transport);
    const auto client = makeLinkedClient(*store, transport);
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Json cursor = 0;
        std::int64_t received = 0;
        for (;;) {
            Json answer = client->pull(cursor);
            received += static_cast<std::int64_t>(answer["changes"].size());
            if (!answer["has_more"].get<bool>()) break;
            cursor = answer["cursor"];
        }
        runs.push_back(secondsSince(start));
        if (received != kChanges) state.SkipWithError("not every change arrived");
    }
    g.fetchOnly = median(runs);
    state.counters["changes_per_s"] = benchmark::Counter(
        static_cast<double>(kChanges * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PullWithoutWriting)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The client's part alone: one page of 500 changes applied in one transaction, read with its
// text as the pull reads it.
void BM_ApplyOnePage(benchmark::State& state) {
    bench::BenchDir dir;
    auto store = openLocalStore(dir.freshStorePath());
    Json page = Json::array();
    for (int i = 0; i < 500; ++i) {
        page.push_back({{"entity", i % 2 ? "product" : "milk_route"},
                        {"id", "id-" + std::to_string(i)},
                        {"version", i + 1},
                        {"deleted", false},
                        {"data",
                         {{"name", "Product " + std::to_string(i)},
                          {"name_ur", "دودھ " + std::to_string(i)},
                          {"category_id", "cat-" + std::to_string(i % 7)},
                          {"sale_price", "120.50"},
                          {"is_active", true}}}});
    }
    const std::optional<JsonWithText> read = readJsonWithText(toJsonText(page));  // as pulled
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) applyChanges(*store, read->value(), *read);
    const double spent = secondsSince(start);
    g.applyRate = spent > 0 ? 500.0 * static_cast<double>(state.iterations()) / spent : 0;
    state.counters["changes_per_s"] = benchmark::Counter(
        static_cast<double>(500 * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplyOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

double rate(double seconds) { return seconds > 0 ? static_cast<double>(kChanges) / seconds : 0; }

void printStage(const char* name, double seconds, double sum) {
    std::printf("  %-42s %8.3f s  %5.1f%%  %10.0f changes/s\n", name, seconds,
                sum > 0 ? 100 * seconds / sum : 0, rate(seconds));
}

void printFigures() {
    std::printf("\n%-44s %12s   %s\n", "figure", "changes/s", "goal");
    std::printf("%-44s %12.0f   at least %.0f (%.0f%% of the time in the till)\n",
                "pull of 100,000 changes, end to end", g.pullRate, kPullGoal, 100 * g.clientShare);
    std::printf("%-44s %12.0f   at least %.0f\n", "pull of 10,000 changes, end to end",
                g.fewPullRate, kPullGoal);
    std::printf("%-44s %12.2f   1 is flat\n", "growth: time a change takes, 100k / 10k",
                g.pullRate > 0 ? g.fewPullRate / g.pullRate : 0);
    std::printf("%-44s %12.0f   at least %.0f\n", "one page of 500 small changes applied",
                g.applyRate, kApplyGoal);

    const double sum = g.site + g.transfer + g.read + g.apply;
    std::printf("\nwhere the pull's time goes (100,000 changes, each stage on its own):\n");
    printStage("site: query and JSON of each page", g.site, sum);
    printStage("transfer: HTTP on loopback (curl)", g.transfer, sum);
    printStage("read: the client reading each answer", g.read, sum);
    printStage("apply: each page written to the store", g.apply, sum);
    printStage("  spared by it: writing the records' text", g.recordTexts, sum);
    printStage("the four one after another", sum, sum);
    std::printf("  %-42s %8.3f s          %10.0f changes/s\n",
                "pull with nothing written (network path)", g.fetchOnly, rate(g.fetchOnly));
    // The pull writes one page while the next is fetched, so it takes about the longer of the
    // two paths. Cautiously, its time beyond the apply measured alone (mostly the apply going
    // slower beside the fetching) is kept as it is while the apply itself gets faster.
    const double pullSeconds = g.pullRate > 0 ? static_cast<double>(kChanges) / g.pullRate : 0;
    const double beyondApply = std::max(0.0, pullSeconds - g.apply);
    const double estimate = std::max(g.fetchOnly, beyondApply + g.apply / kApplySpeedUp);
    std::printf("%-44s %12.0f   at least %.0f (apply %.0fx faster)\n",
                "estimate with a faster apply", rate(estimate), kPullGoal, kApplySpeedUp);
}

}  // namespace
}  // namespace quendrix

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    quendrix::printFigures();
    benchmark::Shutdown();
    return 0;
}
