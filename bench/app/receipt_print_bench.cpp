// Printing a receipt straight to the printer: drawing it at 203 dpi and cutting it to
// black and white (on the UI thread), its ESC/POS bytes, and the whole job to the stand-in
// printer on loopback (on a pool thread in the app), for a short and a long bill.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/controller/app_controller.h"
#include "app/models/receipt_printer.h"
#include "bench/app/app_bench_main.h"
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

// One till for all runs (its fonts and language), Urdu; released before Qt ends.
std::unique_ptr<testing::AppHarness> g_till;

testing::AppHarness& till() {
    if (!g_till) {
        g_till = std::make_unique<testing::AppHarness>();
        g_till->seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("الحمد کریانہ"));
        g_till->create();
    }
    return *g_till;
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

}  // namespace

int main(int argc, char** argv) {
    return quendrix::bench::runAppBenchmarks(argc, argv, [] { g_till.reset(); });
}
