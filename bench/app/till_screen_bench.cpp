// The till screen to the frame, on Qt's offscreen platform over a store of 50,000 products
// with 100,000 variants: a keystroke in the search box until the frame with its results is
// drawn (also at 10,000 and 500,000 variants, for its growth), and a press of the save button
// on a 5-line bill until the frame showing the saved bill. Each time runs from the input event to
// QQuickWindow::frameSwapped of the first frame begun after the screen's state changed, so it holds
// Qt's wait for the frame too. Each key comes to a window at rest (no frame asked for during 10
// ms), as a person's keys do, not while the platform's timer for the frame before is still running.
// The till draws a change without Qt's frame timer (app/host/frame_pacing.h), as here: run the
// program with QT_QPA_UPDATE_IDLE_TIME=5 to see the figures with Qt's default wait.
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/controller/app_controller.h"
#include "app/models/till_model.h"
#include "bench/app/app_bench_main.h"
#include "bench/catalogue_seed.h"
#include "core/store/local_store.h"
#include "support/app_harness.h"

namespace {

using namespace quendrix;
using quendrix::testing::AppHarness;

double ms(qint64 nanos) { return static_cast<double>(nanos) / 1e6; }

// Times the first frame begun (its UpdateRequest) after markChanged() and its swap.
class FrameWatch : public QObject {
  public:
    explicit FrameWatch(QQuickWindow* window) : m_window(window) {
        m_clock.start();
        window->installEventFilter(this);
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                if (m_begun < 0 || m_swapped >= 0) return;
                m_swapped = now();
                m_drawnRight = !m_check || m_check();
            },
            Qt::DirectConnection);
    }

    qint64 now() const { return m_clock.nsecsElapsed(); }
    // Forgets the last change; `check` tells at the swap whether the frame shows it.
    void reset(std::function<bool()> check = {}) {
        m_changed = m_begun = m_swapped = -1;
        m_check = std::move(check);
        m_drawnRight = false;
    }
    void markChanged() {
        m_changed = now();
        m_begun = m_swapped = -1;
    }
    bool changed() const { return m_changed >= 0; }
    qint64 changedAt() const { return m_changed; }
    qint64 begun() const { return m_begun; }
    qint64 swapped() const { return m_swapped; }
    bool drawnRight() const { return m_drawnRight; }

    // Runs the event loop until the frame after the change has been swapped.
    bool waitForFrame(int timeoutMs = 5000) {
        QElapsedTimer waited;
        waited.start();
        while (m_swapped < 0 && waited.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            10);
        return m_swapped >= 0;
    }

    // Runs the event loop until no frame has been asked for during `quietMs`: the window
    // is at rest, as it is when a person presses the next key.
    bool settle(int quietMs = 10, int timeoutMs = 2000) {
        QElapsedTimer waited;
        waited.start();
        m_lastRequest = now();
        while (now() - m_lastRequest < qint64(quietMs) * 1000000) {
            if (waited.elapsed() > timeoutMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            quietMs);
        }
        return true;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::UpdateRequest) {
            m_lastRequest = now();
            if (m_changed >= 0 && m_begun < 0) m_begun = now();
        }
        if (watched == m_window && event->type() == QEvent::Timer) m_lastRequest = now();
        return false;
    }

  private:
    QQuickWindow* m_window;
    QElapsedTimer m_clock;
    qint64 m_changed = -1, m_begun = -1, m_swapped = -1, m_lastRequest = 0;
    std::function<bool()> m_check;
    bool m_drawnRight = false;
};

// A port on loopback that refuses connections, or while open() accepts them into the
// backlog and never answers: a sync started then stays under way, off the UI thread,
// until close() resets it.
class SilentPort {
  public:
    SilentPort() { bindSocket(); }
    ~SilentPort() { ::close(m_fd); }
    int port() const { return m_port; }
    void open() { ::listen(m_fd, 16); }
    void close() {
        ::close(m_fd);
        bindSocket();
    }

  private:
    void bindSocket() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(m_port));
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            std::perror("bind 127.0.0.1");
            std::exit(1);
        }
        socklen_t size = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    int m_fd = -1;
    int m_port = 0;
};

// 50,000 products with 100,000 variants (the catalogue of bench/sales_bench.cpp), a cash
// method, a linked business whose server is the silent port, and the till screen shown.
class TillScreen {
  public:
    // The till over `products` products (two variants each), made again for another size.
    static TillScreen& get(int products = bench::kCatalogueProducts) {
        if (s_instance && s_instance->m_products != products) s_instance.reset();
        if (!s_instance) s_instance.reset(new TillScreen(products));
        return *s_instance;
    }
    static void release() { s_instance.reset(); }

    AppHarness& harness() { return *m_harness; }
    TillModel* till() { return m_harness->app().till(); }
    FrameWatch& watch() { return *m_watch; }
    SilentPort& server() { return m_server; }
    bool ready() const { return m_ready; }
    QQuickItem* item(const char* name) {
        return qobject_cast<QQuickItem*>(m_harness->item(QString::fromLatin1(name)));
    }

    // Sends one typed character to the window, as a keyboard does.
    void key(QChar c) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_harness->quickWindow(), &press);
        QCoreApplication::sendEvent(m_harness->quickWindow(), &release);
    }

    // Empties the search box and waits until that is drawn.
    bool clearSearch() {
        m_watch->reset();
        till()->setQuery(QString());
        if (m_watch->changed() && !m_watch->waitForFrame()) return false;
        item("tillSearch")->forceActiveFocus();
        return m_harness->text(QStringLiteral("tillSearch")).isEmpty();
    }

  private:
    explicit TillScreen(int products) : m_products(products) {
        m_harness = std::make_unique<AppHarness>();
        m_harness->seedLinked(QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()),
                              QStringLiteral("Bench Store"));
        seedCatalogue(m_harness->store(), products);
        m_harness->create();
        if (!m_harness->start(60000)) return;
        m_harness->waitIdle(60000);
        m_harness->app().navigate(QStringLiteral("pos"));
        if (!m_harness->waitFor([this] { return m_harness->shown(QStringLiteral("TillPage")); }))
            return;
        if (!m_harness->waitFor([this] { return !till()->catalogueLoading(); }, 120000)) return;
        m_harness->waitIdle();
        m_watch = std::make_unique<FrameWatch>(m_harness->quickWindow());
        // Connected after the page's own bindings, so a change is marked once the screen
        // has taken it in.
        QObject::connect(till(), &TillModel::resultsChanged, m_watch.get(),
                         [this] { m_watch->markChanged(); });
        QObject::connect(till(), &TillModel::saved, m_watch.get(),
                         [this] { m_watch->markChanged(); });
        m_ready = true;
    }

    static void seedCatalogue(LocalStore& store, int products) {
        store.transaction({"product", "product_variant", "tax_rate", "payment_method"}, [&] {
            store.put("payment_method", {{"id", "pm-cash"}, {"name", "نقد"}, {"kind", "cash"}});
            bench::putLargeCatalogue(store, products);
        });
    }

    static std::unique_ptr<TillScreen> s_instance;
    SilentPort m_server;
    std::unique_ptr<AppHarness> m_harness;
    std::unique_ptr<FrameWatch> m_watch;
    bool m_ready = false;
    int m_products = 0;
};
std::unique_ptr<TillScreen> TillScreen::s_instance;

struct Spread {
    std::vector<double> all;
    void add(double v) { all.push_back(v); }
    double mean() const {
        double sum = 0;
        for (double v : all) sum += v;
        return all.empty() ? 0 : sum / static_cast<double>(all.size());
    }
    double max() const { return all.empty() ? 0 : *std::max_element(all.begin(), all.end()); }
    double percentile(std::size_t p) const {
        if (all.empty()) return 0;
        std::vector<double> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, sorted.size() * p / 100)];
    }
};

// One measured input: its time to the frame, split where the screen's state changed and
// where the frame began, and the spread over the run.
class Phases {
  public:
    // Returns the time in seconds, for the benchmark's own count.
    double add(const FrameWatch& watch, qint64 start) {
        const double seconds = static_cast<double>(watch.swapped() - start) / 1e9;
        m_total.add(seconds * 1e3);
        m_input.add(ms(watch.changedAt() - start));
        m_wait.add(ms(watch.begun() - watch.changedAt()));
        m_draw.add(ms(watch.swapped() - watch.begun()));
        return seconds;
    }
    // input_ms: from the event to the screen's model changed (our code and the bindings);
    // wait_ms: from there to the frame's start (the rest of the handler, whatever else the
    // UI thread runs first, Qt's update timer); draw_ms: the frame itself.
    void report(benchmark::State& state) const {
        state.counters["input_ms"] = m_input.mean();
        state.counters["wait_ms"] = m_wait.mean();
        state.counters["draw_ms"] = m_draw.mean();
        state.counters["input_p95"] = m_input.percentile(95);
        state.counters["wait_p95"] = m_wait.percentile(95);
        state.counters["draw_p95"] = m_draw.percentile(95);
        state.counters["p50_ms"] = m_total.percentile(50);
        state.counters["p95_ms"] = m_total.percentile(95);
        state.counters["max_ms"] = m_total.max();
    }
    double p95() const { return m_total.percentile(95); }
    double p50() const { return m_total.percentile(50); }

  private:
    Spread m_total, m_input, m_wait, m_draw;
};

// Typed one character per iteration, the box emptied after the last: a barcode (every
// prefix matches many), a common word (results fill up early), a rare one, an Urdu one
// and one that matches nothing (its later keystrokes scan the whole catalogue).
// Each typed case's figures at each catalogue size (variants), from its last run.
struct Growth {
    double p50 = 0, p95 = 0, firstP95 = 0;
};
std::map<int, std::map<std::size_t, Growth>> g_cases;
std::map<int, Growth> g_growth;  // the worst of the cases, by size

void printGrowth() {
    for (const auto& [variants, cases] : g_cases) {
        Growth& worst = g_growth[variants];
        for (const auto& [typedCase, g] : cases) {
            worst.p50 = std::max(worst.p50, g.p50);
            worst.p95 = std::max(worst.p95, g.p95);
            worst.firstP95 = std::max(worst.firstP95, g.firstP95);
        }
    }
    if (g_growth.empty()) return;
    std::printf("\nkeystroke to drawn, worst typed case:%10s %10s %10s   goal\n", "p50 ms",
                "p95 ms", "first p95");
    for (const auto& [variants, g] : g_growth)
        std::printf("  %7d variants %19.2f %10.2f %10.2f   %s\n", variants, g.p50, g.p95,
                    g.firstP95, variants == 2 * bench::kCatalogueProducts ? "p95 under 12 ms" : "");
    const Growth& small = g_growth.begin()->second;
    const Growth& large = g_growth.rbegin()->second;
    std::printf("  growth %d to %d variants: p95 %.1fx\n", g_growth.begin()->first,
                g_growth.rbegin()->first, small.p95 > 0 ? large.p95 / small.p95 : 0.0);
    if (const auto at = g_growth.find(2 * bench::kCatalogueProducts); at != g_growth.end())
        std::printf("  at %d variants: p95 %.2f ms (%s)\n", at->first, at->second.p95,
                    at->second.p95 < 12 ? "met" : "NOT met");
}

const char* const kTyped[] = {"8960000012345", "milk", "butter salt 4999", "دودھ 4",
                              "nothing matches"};

void BM_KeystrokeToResultsFrame(benchmark::State& state) {
    const int products = static_cast<int>(state.range(0));
    const auto typedCase = static_cast<std::size_t>(state.range(1));
    TillScreen& screen = TillScreen::get(products);
    if (!screen.ready()) {
        state.SkipWithError("the till screen did not open");
        return;
    }
    FrameWatch& watch = screen.watch();
    QQuickItem* list = screen.item("tillResults");
    const QString typed = QString::fromUtf8(kTyped[typedCase]);
    state.SetLabel(std::string(kTyped[typedCase]) + "  (goal: p95 under 12 ms at 100k)");
    Phases phases, first;
    Spread rows;
    int next = 0;
    if (!screen.clearSearch()) {
        state.SkipWithError("the search box did not empty");
        return;
    }
    for (auto _ : state) {
        if (next == typed.size()) {
            if (!screen.clearSearch()) {
                state.SkipWithError("the search box did not empty");
                break;
            }
            next = 0;
        }
        if (!watch.settle()) {
            state.SkipWithError("the window did not come to rest");
            break;
        }
        watch.reset(
            [&] { return list->property("count").toInt() == screen.till()->results().size(); });
        const qint64 start = watch.now();
        screen.key(typed[next]);
        if (!watch.changed() || !watch.waitForFrame()) {
            state.SkipWithError("the keystroke's results were not drawn");
            break;
        }
        ++next;
        if (!watch.drawnRight() ||
            screen.harness().text(QStringLiteral("tillSearch")) != typed.left(next)) {
            state.SkipWithError("the frame did not show the typed text's results");
            break;
        }
        state.SetIterationTime(phases.add(watch, start));
        // The first key of a search shows the list and grows the card: its own figure.
        if (next == 1) first.add(watch, start);
        rows.add(list->property("count").toDouble());
    }
    phases.report(state);
    state.counters["first_p95"] = first.p95();
    state.counters["variants"] = 2.0 * products;
    g_cases[2 * products][typedCase] = {phases.p50(), phases.p95(), first.p95()};
    state.counters["rows"] = rows.mean();
    screen.clearSearch();
}
BENCHMARK(BM_KeystrokeToResultsFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
        // The size first, so each catalogue is made once.
        for (const int products : {5000, bench::kCatalogueProducts, 250000})
            for (int typedCase = 0; typedCase < 5; ++typedCase) b->Args({products, typedCase});
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Frames drawn a second with the till on screen and nothing typed: at rest (the search box's
// cursor blinks) and while a sync's icon spins. Drawing a change without Qt's wait must not
// make either render more often than Qt's own pacing does.
void BM_FramesASecond(benchmark::State& state) {
    TillScreen& screen = TillScreen::get();
    if (!screen.ready()) {
        state.SkipWithError("the till screen did not open");
        return;
    }
    AppHarness& h = screen.harness();
    const bool spinning = state.range(0) == 1;
    state.SetLabel(spinning ? "while a sync's icon spins (goal: Qt's animation pace, 60-63)"
                            : "at rest (goal: the cursor's blink, 2)");
    if (!screen.clearSearch()) {
        state.SkipWithError("the search box did not empty");
        return;
    }
    if (spinning) {
        // The server takes the sync and does not answer while we count.
        screen.server().open();
        h.app().runSync(true);
        if (!h.waitFor([&] { return h.app().syncing(); })) {
            state.SkipWithError("no sync started");
            return;
        }
    }
    double rate = 0;
    for (auto _ : state) {
        int frames = 0;
        const auto counting =
            QObject::connect(h.quickWindow(), &QQuickWindow::frameSwapped, [&frames] { ++frames; });
        QElapsedTimer counted;
        counted.start();
        while (counted.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        QObject::disconnect(counting);
        const double seconds = static_cast<double>(counted.nsecsElapsed()) / 1e9;
        rate = frames / seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["frames_per_s"] = rate;
    if (spinning) {
        screen.server().close();
        h.waitFor([&] { return !h.app().syncing(); });
        h.waitIdle();
    }
}
BENCHMARK(BM_FramesASecond)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Five scanned barcodes, none of an inactive variant.
const char* const kBill[] = {"8960000000002", "8960000000004", "8960000000006", "8960000000008",
                             "8960000000010"};

bool ringUp(TillScreen& screen) {
    for (const char* code : kBill) {
        screen.till()->setQuery(QString::fromLatin1(code));
        if (!screen.till()->enter()) return false;
    }
    if (screen.till()->lineCount() != 5) return false;
    screen.watch().reset();
    screen.watch().markChanged();
    screen.harness().quickWindow()->requestUpdate();
    return screen.watch().waitForFrame();
}

void BM_SaveFiveLineBill(benchmark::State& state) {
    TillScreen& screen = TillScreen::get();
    if (!screen.ready()) {
        state.SkipWithError("the till screen did not open");
        return;
    }
    AppHarness& h = screen.harness();
    FrameWatch& watch = screen.watch();
    QQuickWindow* window = h.quickWindow();
    Phases phases;
    QString savedNumber;
    const auto showsSaved = [&] {
        savedNumber = screen.till()->lastBillNumber();
        return screen.till()->lineCount() == 0 && h.shown(QStringLiteral("tillLastBill")) &&
               h.text(QStringLiteral("tillLastBillText"))
                   .startsWith(savedNumber + QLatin1Char(' '));
    };
    for (auto _ : state) {
        // The server takes the sync the save starts and does not answer while we measure.
        screen.server().open();
        if (!ringUp(screen)) {
            state.SkipWithError("the 5-line bill could not be rung up");
            break;
        }
        QQuickItem* button = screen.item("tillSave");
        const QPoint centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        if (!button->isEnabled() || !window->contentItem()->contains(centre)) {
            state.SkipWithError("the save button is not on the screen");
            break;
        }
        const QString before = screen.till()->lastBillNumber();
        watch.reset(showsSaved);
        const qint64 start = watch.now();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
        // The bill is stored off the UI thread; the screen changes when it is.
        if (!h.waitFor([&] { return watch.changed() || !h.app().error().isEmpty(); }) ||
            !watch.changed()) {
            state.SkipWithError(
                ("the bill was not saved: " + h.app().error().toStdString()).c_str());
            break;
        }
        if (!watch.waitForFrame() || !watch.drawnRight() || savedNumber == before) {
            state.SkipWithError("the frame did not show the saved bill");
            break;
        }
        state.SetIterationTime(phases.add(watch, start));
        // Resets the held sync; it ends as a failed one before the next bill.
        screen.server().close();
        h.waitFor([&] { return !h.app().syncing(); });
        h.waitIdle();
    }
    phases.report(state);
    state.counters["sales"] = static_cast<double>(h.app().store().count("sale"));
}
BENCHMARK(BM_SaveFiveLineBill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    return quendrix::bench::runAppBenchmarks(argc, argv, [] {
        TillScreen::release();
        printGrowth();
    });
}
