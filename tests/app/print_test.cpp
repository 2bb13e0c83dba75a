// Printing straight to the receipt printer: the receipt's picture against golden images in
// both languages (the design's receipt, the detailed one with Urdu item names, a copy),
// what a saved bill sends to the stand-in printer on loopback (drawer, auto-print, "Save
// and print"), failures that leave the bill saved and printable; the receipt settings on
// the dialog's and the PDF's path and on the till's lines.
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QQuickItem>
#include <QtTest>
#include <set>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "app/controller/printer_preferences.h"
#include "app/models/direct_printer.h"
#include "app/models/receipt_printer.h"
#include "app/models/receipt_raster.h"
#include "app/models/till_lines_model.h"
#include "app/models/till_model.h"
#include "app/screens/printer/printer_model.h"
#include "core/print/printer_error.h"
#include "core/text/translate.h"
#include "support/app_harness.h"
#include "support/pdf_text.h"
#include "tools/stand-in-printer/stand_in_printer.h"

using namespace quendrix;
using namespace quendrix::testing;
using standin::StandInPrinter;

namespace {

// A bill with Urdu and English names, a fraction, a discount and credit.
Json goldenBill() {
    return Json::parse(R"({"id":"bill-7","number":"INV-7","kind":"pos",
        "sold_at":"2024-05-01T10:05:00.000Z","grand_total":539.99,"discount_total":60,
        "due_total":200,"items":[
          {"id":"i1","name":"چینی – 1 کلو","quantity":1.5,"line_total":225},
          {"id":"i2","name":"Basmati rice – 5 kg","quantity":1,"line_total":315},
          {"id":"i3","name":"لپٹن چائے، 190 گرام کا بڑا ڈبہ جو ایک سطر میں نہیں آتا","quantity":2,"line_total":59.99}]})");
}

// A bill for the detailed receipt: a customer, cash and card, tax, a quantity of 1.5, one
// product with an Urdu name and one without, part left on credit.
Json detailedBill() {
    return Json::parse(R"({"id":"bill-8","number":"INV-8","kind":"pos","customer_id":"c-ahmad",
        "sold_at":"2024-05-01T10:05:00.000Z","grand_total":1540,"discount_total":0,
        "tax_total":99.15,"due_total":240,
        "items":[
          {"id":"i1","variant_id":"v-rice","name":"Basmati rice – 5 kg","quantity":1,
           "unit_price":1315,"line_total":1315},
          {"id":"i2","variant_id":"v-sugar","name":"Sugar – 1 kg","quantity":1.5,
           "unit_price":150,"line_total":225}],
        "payments":[{"id":"p1","payment_method_id":"pm-cash","amount":800},
                    {"id":"p2","payment_method_id":"pm-card","amount":500}]})");
}

// The shop of the detailed receipt: its address and phone, the customer, the methods and
// the products (the rice has an Urdu name, the sugar none).
void seedDetailedShop(AppHarness& h) {
    h.seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("الحمد کریانہ"));
    LocalStore& s = h.store();
    Json business = getSetting(s, "business").value_or(Json::object());
    business["name_en"] = "Al-Hamd Grocery";
    business["address"] = "مین بازار، ماڈل ٹاؤن، لاہور";
    business["phone"] = "042-35123456";
    putSetting(s, "business", business);
    s.put("customer", {{"id", "c-ahmad"}, {"name", "احمد علی"}});
    s.put("payment_method", {{"id", "pm-cash"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("payment_method", {{"id", "pm-card"}, {"name", "کارڈ"}, {"kind", "card"}});
    s.put("product", {{"id", "p-rice"}, {"name", "Basmati rice"}, {"name_ur", "باسمتی چاول"}});
    s.put("product", {{"id", "p-sugar"}, {"name", "Sugar"}});
    s.put("product_variant", {{"id", "v-rice"},
                              {"product_id", "p-rice"},
                              {"name", "5 kg"},
                              {"barcode", "600"},
                              {"sale_price", 1315}});
    s.put("product_variant", {{"id", "v-sugar"},
                              {"product_id", "p-sugar"},
                              {"name", "1 kg"},
                              {"barcode", "500"},
                              {"sale_price", 150}});
}

void receiptSettingsOn(AppHarness& h) {
    h.setPreference(QString::fromLatin1(kReceiptDetailedKey), QStringLiteral("1"));
    h.setPreference(QString::fromLatin1(kReceiptUrduNamesKey), QStringLiteral("1"));
}

void seedShop(AppHarness& h) {
    h.seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("الحمد کریانہ"));
    LocalStore& s = h.store();
    s.put("payment_method", {{"id", "pm-cash"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("payment_method", {{"id", "pm-card"}, {"name", "کارڈ"}, {"kind", "card"}});
    s.put("product", {{"id", "p-sugar"}, {"name", "چینی"}});
    s.put("product_variant", {{"id", "v-sugar"},
                              {"product_id", "p-sugar"},
                              {"name", "1 کلو"},
                              {"barcode", "500"},
                              {"sale_price", 150}});
}

PrinterSettings printerAt(const QString& kind, const QString& address, bool drawer,
                          bool autoPrint) {
    PrinterSettings s;
    s.kind = parsePrinterKind(kind.toStdString()).value_or(PrinterKind::Dialog);
    s.address = address.toStdString();
    s.drawer = drawer;
    s.autoPrint = autoPrint;
    return s;
}

QString loopback(int port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

MonoBitmap decoded(const standin::PrinterJob& job) {
    MonoBitmap back(job.picture.width, job.picture.height);
    for (int y = 0; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x) back.setBlack(x, y, job.picture.black(x, y));
    return back;
}

// The last bill's receipt as its first print on this device draws it. Once the printer has
// taken the job the print is counted and the same bill draws as a copy, and that can happen
// before or after a test looks: so the picture is made without the copy's line.
MonoBitmap firstPrintPicture(const ReceiptPrinter& receipt, int dots) {
    ReceiptText text = receipt.receiptText();
    text.copyLine.clear();
    return rasterReceipt(text, dots);
}

int count(const std::vector<std::string>& names, const char* name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Compares with tests/data/print/NAME. QUENDRIX_UPDATE_GOLDEN=1 writes the picture there
// instead; on a mismatch the picture is written beside the test as NAME.actual.png.
QString goldenMismatch(const MonoBitmap& picture, const QString& name) {
    const QString golden =
        qEnvironmentVariable("QUENDRIX_TEST_DATA") + QStringLiteral("/print/") + name;
    const QImage actual = monoImage(picture);
    if (qEnvironmentVariableIsSet("QUENDRIX_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).path());
        return actual.save(golden) ? QString() : QStringLiteral("cannot write ") + golden;
    }
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_Grayscale8);
    const QString actualPath =
        QDir::currentPath() + QLatin1Char('/') + name + QStringLiteral(".actual.png");
    if (expected.isNull()) {
        actual.save(actualPath);
        return QStringLiteral("no golden %1 (refresh with QUENDRIX_UPDATE_GOLDEN=1)").arg(golden);
    }
    int differing = expected.size() == actual.size() ? 0 : -1;
    for (int y = 0; differing >= 0 && y < picture.height; ++y) {
        const uchar* row = expected.constScanLine(y);
        for (int x = 0; x < picture.width; ++x) differing += (row[x] < 128) != picture.black(x, y);
    }
    if (differing == 0) return {};
    actual.save(actualPath);
    return QStringLiteral(
               "%1 differs from %2 (%3 dots; size %4x%5 against %6x%7); see %8, "
               "refresh with QUENDRIX_UPDATE_GOLDEN=1")
        .arg(name, golden)
        .arg(differing)
        .arg(picture.width)
        .arg(picture.height)
        .arg(expected.width())
        .arg(expected.height())
        .arg(actualPath);
}

// Labels of the 8-connected pieces of ink, one per dot (0: white), and how many there are.
std::pair<std::vector<int>, int> inkPieces(const MonoBitmap& p) {
    std::vector<int> label(static_cast<std::size_t>(p.width) * p.height, 0);
    int pieces = 0;
    std::vector<std::pair<int, int>> stack;
    const auto at = [&](int x, int y) -> int& {
        return label[static_cast<std::size_t>(y) * p.width + x];
    };
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!p.black(x, y) || at(x, y)) continue;
            at(x, y) = ++pieces;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx;
                        const int ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                        if (at(nx, ny) || !p.black(nx, ny)) continue;
                        at(nx, ny) = pieces;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return {std::move(label), pieces};
}

// Against the same layout drawn `scale` times as fine: the pieces of the fine drawing (a
// letter group, a dot) that leave no ink in `printed`, and the breaks, where one fine piece
// falls apart into several printed ones.
struct StrokeCheck {
    int lost = 0;
    int breaks = 0;
};
StrokeCheck compareStrokes(const MonoBitmap& fine, const MonoBitmap& printed, int scale) {
    const auto [fineLabels, finePieces] = inkPieces(fine);
    const auto [printedLabels, printedPieces] = inkPieces(printed);
    std::vector<std::set<int>> touched(static_cast<std::size_t>(finePieces) + 1);
    for (int y = 0; y < fine.height; ++y) {
        for (int x = 0; x < fine.width; ++x) {
            const int piece = fineLabels[static_cast<std::size_t>(y) * fine.width + x];
            if (!piece) continue;
            const int px = x / scale;
            const int py = y / scale;
            if (px >= printed.width || py >= printed.height) continue;
            if (const int p = printedLabels[static_cast<std::size_t>(py) * printed.width + px])
                touched[static_cast<std::size_t>(piece)].insert(p);
        }
    }
    StrokeCheck check;
    for (int piece = 1; piece <= finePieces; ++piece) {
        const auto n = static_cast<int>(touched[static_cast<std::size_t>(piece)].size());
        if (n == 0) ++check.lost;
        if (n > 1) check.breaks += n - 1;
    }
    return check;
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> h;
    std::unique_ptr<StandInPrinter> printer;

    // A linked shop with the printer set up as given, on the till with its catalogue.
    void openTill(const QString& kind, const QString& address, bool drawer, bool autoPrint) {
        h = std::make_unique<AppHarness>();
        seedShop(*h);
        h->setPrinter(printerAt(kind, address, drawer, autoPrint));
        h->create();
        h->app().handleOffline();  // no sync to share the error line with
        QVERIFY(h->start());
        PrinterTimeouts quick;
        quick.write = std::chrono::milliseconds(800);
        quick.status = std::chrono::milliseconds(300);
        h->app().receipt()->direct()->setTimeouts(quick);
        h->app().navigate(QStringLiteral("pos"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("TillPage")); }));
        QVERIFY(h->waitFor([&] { return !h->app().till()->catalogueLoading(); }));
    }

    void startPrinter(standin::Behaviour behaviour = {}) {
        printer = std::make_unique<StandInPrinter>(behaviour);
        QVERIFY(printer->start());
    }

    // Rings up the sugar with `method`, then presses `button`.
    void sell(const char* method, const char* button) {
        h->app().till()->setPaymentMethodId(QString::fromLatin1(method));
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("500\n"));
        QCOMPARE(h->app().till()->lineCount(), 1);
        h->click(QString::fromLatin1(button));
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().till()->lineCount(), 0);                        // saved
    }

    QString shown(const char* urdu) { return h->app().tr(QString::fromUtf8(urdu)); }

  private Q_SLOTS:
    void cleanup() {
        h.reset();
        printer.reset();
    }

    void theReceiptReachesThePrinterAsTheGoldenPicture_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Urdu") << "ur";
        QTest::newRow("English") << "en";
    }
    void theReceiptReachesThePrinterAsTheGoldenPicture() {
        QFETCH(QString, language);
        startPrinter();
        h = std::make_unique<AppHarness>();
        h->seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("الحمد کریانہ"));
        h->store().put("sale", goldenBill());
        h->setPreference(QString::fromLatin1(Language::kKey), language);
        h->setPrinter(printerAt(QStringLiteral("network"), loopback(printer->port()), true, true));
        h->create();
        h->app().handleOffline();
        QVERIFY(h->start());
        // From the past bills, as a cashier reprints one.
        h->app().navigate(QStringLiteral("bills"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("billRow0")); }));
        auto* button = h->item(QStringLiteral("billRow0"))->findChild<QQuickItem*>("billPrint");
        QVERIFY(button);
        const QPointF centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(h->quickWindow(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QVERIFY(printer->waitForJobs(1, std::chrono::milliseconds(10000)));
        const auto job = printer->jobs().at(0);
        QVERIFY(job.problems.empty());
        // A reprint opens no drawer, even with the drawer on.
        const auto names = job.commandNames();
        QCOMPARE(count(names, "ESC p"), 0);
        QCOMPARE(names.front(), std::string("DLE EOT"));
        QCOMPARE(count(names, "ESC @"), 1);
        QVERIFY(count(names, "GS v 0") >= 2);  // taller than one band
        QCOMPARE(names[names.size() - 3], std::string("ESC d"));
        QCOMPARE(names[names.size() - 2], std::string("GS V"));
        const MonoBitmap atPrinter = decoded(job);
        QCOMPARE(atPrinter.width, 576);
        QVERIFY(atPrinter == firstPrintPicture(*h->app().receipt(), 576));
        const QString mismatch =
            goldenMismatch(atPrinter, QStringLiteral("receipt-%1.png").arg(language));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(h->store().count("sale"), 1u);  // printing writes nothing
        QVERIFY(h->app().error().isEmpty());
    }

    // Both settings on: the detailed receipt with the Urdu item names, first as the bill is
    // saved (the cash received and the change known), then printed again: a copy.
    void theDetailedReceiptAndItsCopyAreTheGoldenPictures_data() {
        theReceiptReachesThePrinterAsTheGoldenPicture_data();
    }
    void theDetailedReceiptAndItsCopyAreTheGoldenPictures() {
        QFETCH(QString, language);
        startPrinter();
        h = std::make_unique<AppHarness>();
        seedDetailedShop(*h);
        h->store().put("sale", detailedBill());
        h->setPreference(QString::fromLatin1(Language::kKey), language);
        receiptSettingsOn(*h);
        h->setPrinter(printerAt(QStringLiteral("network"), loopback(printer->port()), false, true));
        h->create();
        h->app().handleOffline();
        QVERIFY(h->start());
        ReceiptPrinter* receipt = h->app().receipt();
        receipt->setLastBill(detailedBill());
        receipt->billSaved(detailedBill(), false, Tender{1000, 460});
        QVERIFY(printer->waitForJobs(1, std::chrono::milliseconds(10000)));
        QVERIFY(h->waitFor([&] { return !receipt->printing(); }));
        const MonoBitmap first = decoded(printer->jobs().at(0));
        QString mismatch =
            goldenMismatch(first, QStringLiteral("receipt-detailed-%1.png").arg(language));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(receipt->printCount("bill-8"), 1);

        receipt->printBill(detailedBill());
        QVERIFY(printer->waitForJobs(2, std::chrono::milliseconds(10000)));
        QVERIFY(h->waitFor([&] { return !receipt->printing(); }));
        const MonoBitmap copy = decoded(printer->jobs().at(1));
        QVERIFY(!(copy == first));
        QVERIFY(copy.height > first.height);  // the "Copy" line
        mismatch =
            goldenMismatch(copy, QStringLiteral("receipt-detailed-copy-%1.png").arg(language));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(receipt->printCount("bill-8"), 2);
        QVERIFY(h->app().error().isEmpty());
    }

    // The dialog's path and the PDF show the same receipt: the settings' lines, the tender
    // while the device keeps it, and "Copy" once the dialog printed it.
    void theDialogAndThePdfFollowTheSettings() {
        h = std::make_unique<AppHarness>();
        seedDetailedShop(*h);
        h->setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("en"));
        h->create();
        QVERIFY(h->start());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        ReceiptPrinter* receipt = h->app().receipt();
        receipt->setLastBill(detailedBill());
        receipt->billSaved(detailedBill(), false, Tender{1000, 460});
        QVERIFY(receipt->writePdf(pdf));
        QString text = pdfText(pdf);
        // Off by default: the design's receipt.
        QVERIFY2(
            !text.contains(QStringLiteral("Customer")) && !text.contains(QStringLiteral("Copy")),
            qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Basmati rice – 5 kg × 1")));

        PrinterModel* settings = h->app().printer();
        settings->load();
        QVERIFY(!settings->detailedReceipt() && !settings->urduItemNames());
        settings->setDetailedReceipt(true);
        QVERIFY(settings->changed());
        QVERIFY(settings->save());
        QVERIFY(!settings->changed());
        QVERIFY(readReceiptOptions(h->app().preferences()).detailed);  // remembered
        QVERIFY(receipt->writePdf(pdf));
        text = pdfText(pdf).simplified();
        for (const char* line :
             // pdftotext gives the hyphen as a minus and Urdu in presentation forms.
             {"Al-Hamd Grocery", "Phone: 042", "35123456", "Customer: ", "Price: 150",
              "Tax included: 99.15", "Cash: 800", "Card: 500", "Amount received: 1,000",
              "Change: 460", "Credit left on this bill: 240"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(line + (": " + text)));
        QVERIFY(!text.contains(QStringLiteral("Copy")));
        QVERIFY(text.indexOf(QStringLiteral("Total: 1,540")) <
                text.indexOf(QStringLiteral("Cash: 800")));

        int dialogs = 0;
        receipt->setDialogForTesting([&](QPrinter& p) {
            ++dialogs;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
            return true;
        });
        receipt->printBill(detailedBill());
        QVERIFY(h->waitFor([&] { return dialogs == 1; }, 3000));
        QVERIFY(h->waitFor([&] { return receipt->printCount("bill-8") == 1; }));
        // The first print was the original; every later one is a copy, on paper and in PDF.
        QVERIFY(
            !pdfText(dir.filePath(QStringLiteral("printed.pdf"))).contains(QStringLiteral("Copy")));
        QVERIFY(receipt->writePdf(pdf));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Copy")));
        // The print data is the device's own: nothing of it in the store.
        QCOMPARE(h->store().count("outbox"), 0u);
    }

    // With Urdu chosen the till's lines and the receipt show the product's Urdu name while
    // the setting is on; the stored line keeps its own name. The cash typed reaches the
    // detailed receipt.
    void urduItemNamesOnTheTillAndTheReceipt() {
        h = std::make_unique<AppHarness>();
        seedDetailedShop(*h);
        h->setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("ur"));
        h->create();
        h->app().handleOffline();
        QVERIFY(h->start());
        h->app().navigate(QStringLiteral("pos"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("TillPage")); }));
        QVERIFY(h->waitFor([&] { return !h->app().till()->catalogueLoading(); }));
        TillModel* till = h->app().till();
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("600\n"));
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("500\n"));
        QCOMPARE(till->lineCount(), 2);
        const auto shownName = [&](int row) {
            return till->lines()->data(till->lines()->index(row), TillLinesModel::Name).toString();
        };
        QCOMPARE(shownName(0), QStringLiteral("Basmati rice – 5 kg"));  // off by default

        PrinterModel* settings = h->app().printer();
        settings->load();
        settings->setUrduItemNames(true);
        settings->setDetailedReceipt(true);
        QVERIFY(settings->save());
        QCOMPARE(shownName(0), QStringLiteral("باسمتی چاول – 5 kg"));
        QCOMPARE(shownName(1), QStringLiteral("Sugar – 1 kg"));  // no Urdu name
        h->app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(shownName(0), QStringLiteral("Basmati rice – 5 kg"));
        h->app().language()->setLanguage(QStringLiteral("ur"));
        QCOMPARE(shownName(0), QStringLiteral("باسمتی چاول – 5 kg"));

        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("۲,۰۰۰"));
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return !till->saving(); }));
        QCOMPARE(till->lineCount(), 0);
        const Json sale = h->store().all("sale").at(0);
        QCOMPARE(sale["items"][0]["name"], Json("Basmati rice – 5 kg"));  // stored as it is
        const Receipt r = h->app().receipt()->receipt();
        QCOMPARE(QString::fromStdString(r.rows.at(0).label),
                 QStringLiteral("\u2068باسمتی چاول – 5 kg\u2069 × 1"));
        QCOMPARE(QString::fromStdString(r.rows.at(1).label),
                 QStringLiteral("\u2068Sugar – 1 kg\u2069 × 1"));
        const std::vector<std::string> cash{"وصول رقم: 2,000", "واپس: 535"};
        QVERIFY(std::search(r.paymentLines.begin(), r.paymentLines.end(), cash.begin(),
                            cash.end()) != r.paymentLines.end());
        // The synced record holds none of it.
        QVERIFY(!sale.contains("received") && !sale.contains("change"));
    }

    void everyPaperWidthGetsAPictureOfItsWidth_data() {
        QTest::addColumn<int>("dots");
        QTest::newRow("80 mm") << 576;
        QTest::newRow("80 mm, narrow head") << 512;
        QTest::newRow("58 mm") << 384;
    }
    void everyPaperWidthGetsAPictureOfItsWidth() {
        QFETCH(int, dots);
        h = std::make_unique<AppHarness>();
        h->seedLinked();
        h->create();
        h->app().receipt()->setLastBill(goldenBill());
        const MonoBitmap picture = h->app().receipt()->receiptPicture(dots);
        QCOMPARE(picture.width, dots);
        // Ink reaches near both edges (the amounts at one side, the names at the other)
        // and never runs off the paper.
        int left = dots;
        int right = -1;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.black(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY2(left < 40 && right > dots - 40,
                 qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
        // The narrower the paper, the more the long name wraps.
        const MonoBitmap wide = h->app().receipt()->receiptPicture(576);
        QVERIFY(picture.height >= wide.height);
    }

    // Anti-aliased Naskh draws thin joins and the tails of its letters in light grey: cut
    // too dark, they break apart or vanish. Against the same layout drawn four times as
    // fine, every piece of ink keeps at least one dot and none falls apart.
    void thinStrokesSurviveTheThreshold() {
        ReceiptText text;
        text.heading = QStringLiteral("الحمد کریانہ اسٹور");
        text.numberLine = QStringLiteral("INV-7 · 01/05/2024");
        text.rows = {{QStringLiteral("چینی، چائے کی پتی، بسکٹ اور نمکو"), QStringLiteral("225")},
                     {QStringLiteral("لپٹن چائے کا بڑا ڈبہ"), QStringLiteral("59.99")}};
        text.totalLine = QStringLiteral("کل: 539.99");
        text.thanks = QStringLiteral("شکریہ، پھر تشریف لائیں");
        text.rightToLeft = true;
        text.fontFamily = QStringLiteral("Noto Naskh Arabic");
        h = std::make_unique<AppHarness>();
        h->create();  // the fonts
        const MonoBitmap fine = toMonoBitmap(renderReceiptGrey(text, 576, 4), 128);
        const MonoBitmap printed = rasterReceipt(text, 576);
        const StrokeCheck kept = compareStrokes(fine, printed, 4);
        QVERIFY2(kept.lost == 0 && kept.breaks == 0,
                 qPrintable(QStringLiteral("%1 lost, %2 broken").arg(kept.lost).arg(kept.breaks)));
        // The check bites: only the darkest grey kept, the strokes break.
        const StrokeCheck dark =
            compareStrokes(fine, toMonoBitmap(renderReceiptGrey(text, 576), 64), 4);
        QVERIFY2(dark.breaks > 0, qPrintable(QString::number(dark.breaks)));
    }

    void aSavedCashBillOpensTheDrawerAndPrints() {
        startPrinter();
        openTill(QStringLiteral("network"), loopback(printer->port()), true, true);
        sell("pm-cash", "tillSave");
        QVERIFY(printer->waitForJobs(1, std::chrono::milliseconds(10000)));
        const auto job = printer->jobs().at(0);
        // Asked for its state, then: init, drawer, the picture in bands of 255 rows, feed
        // and cut, and asked again.
        std::vector<std::string> expected{"DLE EOT", "DLE EOT", "ESC @", "ESC p"};
        expected.insert(expected.end(), (job.picture.height + 254) / 255, "GS v 0");
        expected.insert(expected.end(), {"ESC d", "GS V", "DLE EOT"});
        QCOMPARE(job.commandNames(), expected);
        // The receipt of the bill just saved, as the till draws it.
        QVERIFY(decoded(job) == firstPrintPicture(*h->app().receipt(), 576));
        QVERIFY(h->waitFor([&] { return !h->app().receipt()->printing(); }));
        QVERIFY(!h->app().receipt()->printFailed());
        QVERIFY(h->app().error().isEmpty());
    }

    void whatASaveSends_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("drawer");
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("kick");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("cash, drawer only")
            << "pm-cash" << true << false << "tillSave" << true << true << false;
        QTest::newRow("card, drawer on: nothing")
            << "pm-card" << true << false << "tillSave" << false << false << false;
        QTest::newRow("card, auto-print")
            << "pm-card" << true << true << "tillSave" << true << false << true;
        QTest::newRow("save and print, auto-print off")
            << "pm-card" << false << false << "tillSaveAndPrint" << true << false << true;
        QTest::newRow("save and print, cash, drawer")
            << "pm-cash" << true << false << "tillSaveAndPrint" << true << true << true;
        QTest::newRow("plain save, both off")
            << "pm-cash" << false << false << "tillSave" << false << false << false;
    }
    void whatASaveSends() {
        QFETCH(QString, method);
        QFETCH(bool, drawer);
        QFETCH(bool, autoPrint);
        QFETCH(QString, button);
        QFETCH(bool, sent);
        QFETCH(bool, kick);
        QFETCH(bool, receipt);
        startPrinter();
        openTill(QStringLiteral("network"), loopback(printer->port()), drawer, autoPrint);
        sell(method.toLatin1().constData(), button.toLatin1().constData());
        QCOMPARE(printer->waitForJobs(1, std::chrono::milliseconds(sent ? 10000 : 600)), sent);
        QVERIFY(h->waitIdle());
        if (!sent) return;
        QCOMPARE(printer->jobs().size(), std::size_t(1));
        const auto names = printer->jobs().at(0).commandNames();
        QCOMPARE(count(names, "ESC p"), kick ? 1 : 0);
        QCOMPARE(count(names, "GS v 0") > 0, receipt);
        QCOMPARE(count(names, "GS V"), receipt ? 1 : 0);
    }

    void aFailedPrintShowsWhyAndTheBillStaysPrintable_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("text");
        QTest::newRow("no printer listening") << "refused" << kPrinterUnreachable;
        QTest::newRow("printer stops reading") << "jammed" << kPrinterStalled;
        QTest::newRow("out of paper") << "paper" << kPrinterPaperOut;
    }
    void aFailedPrintShowsWhyAndTheBillStaysPrintable() {
        QFETCH(QString, trouble);
        QFETCH(QString, text);
        standin::Behaviour behaviour;
        if (trouble == "jammed") {
            behaviour.stopReadingAfter = 300;
            behaviour.receiveBufferBytes = 4096;
        }
        behaviour.paperOut = trouble == "paper";
        if (trouble != "refused") startPrinter(behaviour);
        const int port = trouble == "refused" ? standin::unusedLoopbackPort() : printer->port();
        openTill(QStringLiteral("network"), loopback(port), true, true);
        sell("pm-cash", "tillSave");
        const QString number = h->app().till()->lastBillNumber();
        QVERIFY(!number.isEmpty());
        // The till stays live while the printer is tried: the next bill can be rung up.
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("500\n"));
        QCOMPARE(h->app().till()->lineCount(), 1);
        QVERIFY(h->waitFor([&] { return h->app().receipt()->printFailed(); }, 10000));
        QVERIFY2(h->app().error().contains(shown(text.toUtf8().constData())),
                 qPrintable(h->app().error()));
        QVERIFY(h->app().error().contains(shown("بل محفوظ ہے، دوبارہ پرنٹ کر سکتے ہیں۔")));
        QVERIFY(h->shown(QStringLiteral("tillPrintFailed")));
        // The bill is saved and stays the last bill.
        QCOMPARE(h->store().count("sale"), 1u);
        QCOMPARE(h->app().till()->lastBillNumber(), number);
        if (trouble == "paper") {
            // Out of paper, the drawer still opened for the cash.
            QVERIFY(printer->waitForJobs(1, std::chrono::milliseconds(3000)));
            const auto names = printer->jobs().at(0).commandNames();
            QCOMPARE(count(names, "ESC p"), 1);
            QCOMPARE(count(names, "GS v 0"), 0);
        }
        // The printer is put right: the strip's print button prints the same bill again.
        printer.reset();
        startPrinter();
        PrinterSettings fixed = h->app().receipt()->printerSettings();
        fixed.address = loopback(printer->port()).toStdString();
        h->setPrinter(fixed);
        h->click(QStringLiteral("tillPrint"));
        QVERIFY(printer->waitForJobs(1, std::chrono::milliseconds(10000)));
        QVERIFY(decoded(printer->jobs().at(0)) == firstPrintPicture(*h->app().receipt(), 576));
        QVERIFY(h->waitFor([&] { return !h->app().receipt()->printFailed(); }));
        QVERIFY(!h->shown(QStringLiteral("tillPrintFailed")));
        QCOMPARE(h->store().count("sale"), 1u);
    }

    void theFailureIsToldInTheChosenLanguage() {
        openTill(QStringLiteral("network"), loopback(standin::unusedLoopbackPort()), false, true);
        h->app().language()->setLanguage(QStringLiteral("en"));
        sell("pm-card", "tillSave");
        QVERIFY(h->waitFor([&] { return h->app().receipt()->printFailed(); }, 10000));
        QVERIFY2(h->app().error().startsWith(QStringLiteral(
                     "Could not reach the printer. Check that it is switched on and connected.")),
                 qPrintable(h->app().error()));
        QVERIFY(h->app().error().endsWith(
            QStringLiteral("The bill is saved; you can print it again.")));
        QCOMPARE(h->text(QStringLiteral("tillPrintFailed")), QStringLiteral("Receipt not printed"));
    }

    void withTheDialogAutoPrintOpensTheDialogAndNoDrawer() {
        openTill(QStringLiteral("dialog"), QString(), true, true);
        int dialogs = 0;
        h->app().receipt()->setDialogForTesting([&](QPrinter&) {
            ++dialogs;
            return false;
        });
        sell("pm-cash", "tillSave");
        QVERIFY(h->waitFor([&] { return dialogs == 1; }, 3000));
        QVERIFY(!h->app().receipt()->direct()->busy());
        sell("pm-cash", "tillSaveAndPrint");
        QVERIFY(h->waitFor([&] { return dialogs == 2; }, 3000));
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
