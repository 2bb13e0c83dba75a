// Printing a receipt straight to the printer: drawing it at 203 dpi and cutting it to
// black and white (on the UI thread), its ESC/POS bytes, and the whole job to the stand-in
// printer on loopback (on a pool thread in the app), for a short and a long bill.
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/controller/app_controller.h"
#include "app/models/receipt_printer.h"
#include "core/print/print_job.h"
#include "support/app_harness.h"
#include "tools/stand-in-printer/stand_in_printer.h"

namespace {

using namespace quendrix;

Json bill(int lines) {
    Json items = Json::array();
    for (int i = 0; i < lines; ++i) {
        items.push_back(Json{{"id", "i" + std::to_string(i)},
                             {"name", i % 2 ? "Basmati rice – 5 kg" : "چینی – 1 کلو"},
                             {"quantity", 1 + i % 3},
                             {"line_total", 150 + i}});
    }
    return Json{
        {"id", "b1"},         {"number", "INV-7"},    {"sold_at", "2024-05-01T10:05:00.000Z"},
        {"grand_total", 999}, {"discount_total", 10}, {"due_total", 100},
        {"items", items}};
}

// One till for all runs (its fonts and language), Urdu.
testing::AppHarness& till() {
    static std::unique_ptr<testing::AppHarness> h = [] {
        auto made = std::make_unique<testing::AppHarness>();
        made->seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("الحمد کریانہ"));
        made->create();
        return made;
    }();
    return *h;
}

void BM_DrawReceiptPicture(benchmark::State& state) {
    ReceiptPrinter& receipt = *till().app().receipt();
    receipt.setLastBill(bill(static_cast<int>(state.range(0))));
    int rows = 0;
    for (auto _ : state) {
        const MonoBitmap picture = receipt.receiptPicture(576);
        rows = picture.height;
        benchmark::DoNotOptimize(picture.bits.data());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DrawReceiptPicture)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_EncodeJob(benchmark::State& state) {
    ReceiptPrinter& receipt = *till().app().receipt();
    receipt.setLastBill(bill(static_cast<int>(state.range(0))));
    const PrintJob job{true, receipt.receiptPicture(576)};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string encoded = printJobBytes(job);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeJob)->Arg(3)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_SendToStandInPrinter(benchmark::State& state) {
    standin::StandInPrinter printer;
    if (!printer.start()) {
        state.SkipWithError("the stand-in printer did not start");
        return;
    }
    ReceiptPrinter& receipt = *till().app().receipt();
    receipt.setLastBill(bill(static_cast<int>(state.range(0))));
    const PrintJob job{true, receipt.receiptPicture(576)};
    PrinterSettings settings;
    settings.kind = PrinterKind::Network;
    settings.address = "127.0.0.1:" + std::to_string(printer.port());
    for (auto _ : state) benchmark::DoNotOptimize(sendPrintJob(settings, job));
}
BENCHMARK(BM_SendToStandInPrinter)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

void prepareEnvironment(const QTemporaryDir& xdg) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    for (const char* name :
         {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = xdg.filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv(name, dir.toLocal8Bit().constData(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir xdg;
    if (!xdg.isValid()) return 1;
    prepareEnvironment(xdg);
    benchmark::Initialize(&argc, argv);
    QtWebEngineQuick::initialize();
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
