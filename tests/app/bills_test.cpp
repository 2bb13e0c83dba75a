// The past-bills screen and the printed receipt (read back from a real PDF).
#include <QColor>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/screens/billdetail/bill_detail_model.h"
#include "app/screens/bills/bills_model.h"
#include "app/screens/home/home_model.h"
#include "app/models/receipt_printer.h"
#include "app/models/till_model.h"
#include "core/sales/record_sale.h"
#include "core/sales/returns.h"
#include "core/store/local_store_internal.h"
#include "support/app_harness.h"
#include "support/pdf_text.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// A bare sale for tests that need only a few fields: amounts are numbers and the item list is
// empty, unlike the synced bill below. `soldAt` goes in as given, so a test can pass an empty time
// to see where such a bill sorts.
Json sale(const std::string& id, const std::string& number, const std::string& soldAt, double grand,
          double due) {
    return Json{{"id", id},          {"number", number},      {"kind", "sale"},
                {"sold_at", soldAt}, {"grand_total", grand},  {"discount_total", 0},
                {"due_total", due},  {"items", Json::array()}};
}

// A full bill that came in by sync: server time form, amounts as text.
Json syncedBill() {
    // The line totals add up to the grand total, 225.00 + 314.99 = 539.99, so the discount of
    // 60.00 is not to be taken off them again. One line total is text and the other a number, so a
    // reader has to accept both forms, and the quantity 1.5 covers goods sold in fractions.
    // `sold_at` has neither a `T` nor a zone mark; the tests expect it to be read as UTC.
    return Json::parse(R"({"id":"s-synced","number":"INV-7","kind":"sale",
        "sold_at":"2024-05-01 10:00:00","grand_total":"539.99","discount_total":"60.00",
        "due_total":"100.00","version":4,
        "items":[{"id":"i1","name":"Sugar – 1 kg","quantity":1.5,"line_total":"225.00"},
                 {"id":"i2","name":"Rice","quantity":2,"line_total":314.99}]})");
}

// Page width in millimetres from pdfinfo ("Page size: 204.09 x 150.2 pts").
double pdfWidthMm(const QString& pdf) {
    // A point is 1/72 inch, so 204.09 points are 204.09 * 25.4 / 72 = 72.0 mm. When pdfinfo does
    // not run or prints no page size, the pattern finds nothing and -1 comes back, which fails the
    // caller's width check.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(20000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression re(QStringLiteral("Page size:\\s+([0-9.]+) x"));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toDouble() * 25.4 / 72.0 : -1;
}

// The fonts the PDF embeds, one per line of pdffonts' table ("ABCDEF+NotoNaskhArabic ...").
QString pdfFonts(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    // This text holds no font name, so the caller's check for one fails and prints it as the
    // reason.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return QStringLiteral("<pdffonts failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page rendered at 96 dpi (one CSS pixel a pixel), as pdftoppm draws it.
QImage pdfImage(const QString& pdf, const QString& dir) {
    QProcess p;
    const QString base = dir + QStringLiteral("/page");
    // With `-singlefile` only one page is written, as page.png without a page number, so the name
    // can be read back as it stands. A failed run gives a null image, which the caller checks for
    // before it looks at pixels.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, base});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return QImage(base + QStringLiteral(".png"));
}

// Ink rows of the image: [first, last] y of each band of rows holding a dark pixel.
QVector<QPair<int, int>> inkBands(const QImage& image) {
    QVector<QPair<int, int>> bands;
    int start = -1;
    // The loop runs one row past the bottom. At y == height the inner loop's condition fails
    // before a pixel is read, so `ink` stays false and a band that touches the last row is still
    // closed. In an image 6 rows high with rows 3 to 5 dark, the band [3, 5] is added at y = 6.
    for (int y = 0; y <= image.height(); ++y) {
        bool ink = false;
        for (int x = 0; y < image.height() && x < image.width() && !ink; ++x) {
            ink = qGray(image.pixel(x, y)) < 128;
        }
        if (ink && start < 0) start = y;
        if (!ink && start >= 0) {
            bands.push_back({start, y - 1});
            start = -1;
        }
    }
    return bands;
}

// Searches below one row or heading and not the whole window, because the same cell names occur in
// each of them. A null root gives null, so a caller can check the result once for both cases.
QQuickItem* childNamed(QObject* root, const QString& name) {
    return root ? root->findChild<QQuickItem*>(name) : nullptr;
}

// A shop with cash and card, a customer, and the money examples' bill sold to him now:
// 539.99, 300 paid in cash, 239.99 on credit.
Json seedShopWithBill(AppHarness& h) {
    h.seedLinked();
    LocalStore& s = h.store();
    // Both methods have Urdu names and the card is stored first. The returns test expects cash as
    // the first refund choice, under the name `Cash`, so neither the stored order nor the stored
    // name would satisfy it.
    s.put("payment_method", {{"id", "pm-card"}, {"name", "کارڈ"}, {"kind", "card"}});
    s.put("payment_method", {{"id", "pm-cash"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("customer", {{"id", "c-1"}, {"name", "Imran Khan"}, {"phone", "03331234503"}});
    SaleRequest bill;
    // The lines come to 2 * 250 + 99.99 = 599.99; 10 off the ghee and 50 off the bill leave
    // 539.99. The 17 on the ghee line adds nothing to that total.
    bill.lines = {{"g-1", "Ghee – 1 kg", 2, 250, 10, 17}, {"r-1", "Rice", 1, 99.99, 0, 0}};
    bill.payments = {{"pm-cash", 300}};
    bill.customerId = "c-1";
    bill.billDiscount = 50;
    return recordSale(s, bill);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot it is named after. Tests that need stored bills put them in before `create` and `start`,
// then drive the app through its window or its models and check both sides.
class BillsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void listsTheHundredLatestBySoldAtLatestFirst() {
        AppHarness h;
        h.seedLinked();
        h.store().transaction({"sale"}, [&] {
            for (int i = 0; i < 150; ++i) {
                // 37 shares no factor with 150, so each minute from 0 to 149 comes up exactly
                // once: i = 0, 1, 2 give 0, 37, 74, and i = 5 gives 185 % 150 = 35. The minute is
                // also in the bill's number, so the sorted order can be read off the numbers.
                const int minute = (i * 37) % 150;  // stored out of time order
                char at[40];
                std::snprintf(at, sizeof at, "2024-05-01T%02d:%02d:00.000Z", minute / 60,
                              minute % 60);
                h.store().put("sale", sale("s" + std::to_string(1000 + i),
                                           "INV-" + std::to_string(minute), at, 100 + minute, 0));
            }
            // Two bills without a usable time, one with empty text and one with no `sold_at` at
            // all. Neither may take the place of a timed bill among the hundred.
            h.store().put("sale", sale("no-time", "INV-X", "", 1, 0));
            h.store().put("sale", Json{{"id", "absent"}, {"number", "INV-Y"}});
        });
        h.create();
        QVERIFY(h.start());
        h.app().navigate(QStringLiteral("bills"));
        QCOMPARE(h.app().screen(), QStringLiteral("bills"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("BillsPage")); }, 5000));
        const QVariantList rows = h.app().bills()->bills();
        QCOMPARE(rows.size(), 100);
        // Row 0 must be minute 149 and row 99 minute 50, so the 50 earliest bills are the ones
        // left out.
        for (int k = 0; k < 100; ++k) {
            QCOMPARE(rows[k].toMap()[QStringLiteral("number")].toString(),
                     QStringLiteral("INV-%1").arg(149 - k));
        }
        QVERIFY(h.shown(QStringLiteral("billRow99")));
        QVERIFY(!h.shown(QStringLiteral("billsEmpty")));
    }

    // A linked shop without bills shows the empty notice in place of the list, so the column
    // headings have to go as well and not stand over nothing.
    void emptyStoreShowsTheEmptyState() {
        AppHarness h;
        h.seedLinked();
        h.create();
        QVERIFY(h.start());
        h.app().navigate(QStringLiteral("bills"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("billsEmpty")); }, 5000));
        QVERIFY(!h.shown(QStringLiteral("billsHeading")));
    }

    void creditShowsInTheDangerColourOnlyWhenNotZero() {
        AppHarness h;
        h.seedLinked();
        h.store().put("sale", sale("a", "INV-1", "2024-05-01T10:00:00.000Z", 500, 0));
        h.store().put("sale", sale("b", "INV-2", "2024-05-01T11:00:00.000Z", 1234.5, 250.5));
        h.create();
        QVERIFY(h.start());
        h.app().navigate(QStringLiteral("bills"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("billRow1")); }, 5000));
        // Bill `b` was sold an hour after `a`, so the one with credit is row 0 and the paid one
        // row 1.
        QQuickItem* withDue = childNamed(h.item(QStringLiteral("billRow0")), "billDue");
        QQuickItem* paid = childNamed(h.item(QStringLiteral("billRow1")), "billDue");
        QVERIFY(withDue && paid);
        // Amounts are shown without padding zeros, 250.5 and not 250.50, while the total below
        // also gets a thousands separator.
        QCOMPARE(withDue->property("text").toString(), QStringLiteral("250.5"));
        QCOMPARE(paid->property("text").toString(), QStringLiteral("0"));
        QCOMPARE(childNamed(h.item(QStringLiteral("billRow0")), "billTotal")
                     ->property("text")
                     .toString(),
                 QStringLiteral("1,234.5"));
        const QColor dueColour = withDue->property("color").value<QColor>();
        const QColor paidColour = paid->property("color").value<QColor>();
        QVERIFY(dueColour != paidColour);
        // The exact shade is left to the theme: it is enough that the colour differs from the paid
        // bill's and that red exceeds green by more than 60 of 255.
        QVERIFY2(dueColour.red() > dueColour.green() + 60, qPrintable(dueColour.name()));
    }

    void serverTimeIsShownAsUtc() {
        // TZ is Asia/Karachi (UTC+5): 10:00 on the server is 3 pm here.
        AppHarness h;
        h.seedLinked();
        h.store().put("sale", syncedBill());
        h.setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("en"));
        h.create();
        QVERIFY(h.start());
        h.app().navigate(QStringLiteral("bills"));
        // The model hands out finished text, so this covers both the shift from UTC and the
        // day-first English form. If 10:00 were taken for local time, the text would not hold
        // 3:00:00 pm.
        const QString time = h.app().bills()->bills()[0].toMap()[QStringLiteral("time")].toString();
        QVERIFY2(time.startsWith(QStringLiteral("01/05/2024, ")), qPrintable(time));
        QVERIFY2(time.contains(QStringLiteral("3:00:00 pm")), qPrintable(time));
    }

    // Opening a screen whose data cannot be read has to leave the user where they were, with an
    // error to show.
    void storeThatCannotBeReadLeavesTheScreen() {
        AppHarness h;
        h.seedLinked();
        h.create();
        QVERIFY(h.start());
        // Home must be reached first; otherwise the check for `home` below could not tell a
        // refused navigation from a start that has not finished.
        QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("home"); }));
        // Dropping the table through the handle of the app's own store makes its next read of the
        // bills fail while the app is running.
        sqlite3_exec(LocalStoreAccess::handle(h.app().store()), "DROP TABLE sale", nullptr, nullptr,
                     nullptr);
        h.app().navigate(QStringLiteral("bills"));
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
        QVERIFY(!h.app().error().isEmpty());
    }

    void printOpensTheDialogAfterTheLastBillIsSetAndCancelKeepsIt() {
        AppHarness h;
        h.seedLinked();
        h.store().put("sale", sale("a", "INV-1", "2024-05-01T10:00:00.000Z", 500, 0));
        // INV-7 was sold at the same moment as INV-1, only written in the server's form. The test
        // counts on INV-1 being row 0, because it presses print there and expects that number
        // afterwards.
        h.store().put("sale", syncedBill());
        h.create();
        QVERIFY(h.start());
        ReceiptPrinter* receipt = h.app().receipt();
        int dialogs = 0;
        QString numberWhenOpened;
        // Takes the place of the system's print dialog; the returned bool says whether the user
        // accepted. The number is noted inside the callback because that shows the last bill was
        // already set when the dialog opened.
        receipt->setDialogForTesting([&](QPrinter&) {
            ++dialogs;
            numberWhenOpened = receipt->lastBillNumber();
            return false;  // cancelled
        });
        h.app().navigate(QStringLiteral("bills"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("billRow1")); }, 5000));
        QElapsedTimer clock;
        clock.start();
        QQuickItem* button = childNamed(h.item(QStringLiteral("billRow0")), "billPrint");
        QVERIFY(button);
        // Wait for the column to place its rows.
        QVERIFY(h.waitFor([&] {
            return qobject_cast<QQuickItem*>(h.item(QStringLiteral("billRow1")))->y() >
                   qobject_cast<QQuickItem*>(h.item(QStringLiteral("billRow0")))->y();
        }));
        const QPointF centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        // A click at window coordinates goes through hit testing as a user's press does, so a
        // covered or misplaced button would fail here, which calling its signal would not show.
        QTest::mouseClick(h.quickWindow(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        // The bill is set within the click itself; only the dialog waits for the delay.
        QCOMPARE(receipt->lastBillNumber(), QStringLiteral("INV-1"));
        QCOMPARE(dialogs, 0);  // not at once
        QVERIFY(h.waitFor([&] { return dialogs == 1; }, 3000));
        QVERIFY(clock.elapsed() >= ReceiptPrinter::kDialogDelayMs);
        QCOMPARE(numberWhenOpened, QStringLiteral("INV-1"));
        QVERIFY(receipt->hasLastBill());
        QCOMPARE(receipt->lastBillNumber(), QStringLiteral("INV-1"));
        QCOMPARE(h.store().count("sale"), 2u);  // printing writes nothing
        // The till's strip shows the printed bill.
        QCOMPARE(h.app().till()->lastBillNumber(), QStringLiteral("INV-1"));
    }

    // A press while the dialog is open (its own event loop runs) opens no dialog on top of
    // it: that press's dialog follows once the first is closed, showing the bill pressed last.
    void dialogsFollowOneAnotherAndNeverStack() {
        AppHarness h;
        h.seedLinked();
        h.create();
        QVERIFY(h.start());
        ReceiptPrinter* receipt = h.app().receipt();
        int dialogs = 0;
        int open = 0;
        int mostOpen = 0;
        QStringList shown;
        // `open` counts the callbacks running at this moment and `mostOpen` keeps its peak, so a
        // dialog opened inside another would leave 2 there.
        receipt->setDialogForTesting([&](QPrinter&) {
            ++dialogs;
            mostOpen = std::max(mostOpen, ++open);
            shown << receipt->lastBillNumber();
            if (dialogs == 1) {
                receipt->printBill(sale("b", "INV-2", "2024-05-01T11:00:00.000Z", 600, 0));
            }
            // Keeps the dialog open for three delays while events go on running, long enough for
            // the timer of the second press to come due. This is the moment at which a stacked
            // dialog would appear.
            QTest::qWait(3 * ReceiptPrinter::kDialogDelayMs);
            --open;
            return false;
        });
        receipt->printBill(sale("a", "INV-1", "2024-05-01T10:00:00.000Z", 500, 0));
        // `dialogs` reaches 2 as the second dialog opens, so the wait also asks for `open == 0`;
        // without it the test could go on while that callback is still running.
        QVERIFY(h.waitFor([&] { return dialogs == 2 && open == 0; }, 3000));
        QCOMPARE(mostOpen, 1);
        QCOMPARE(shown, (QStringList{QStringLiteral("INV-1"), QStringLiteral("INV-2")}));
        // Another three delays without a third dialog show that two presses lead to two dialogs
        // and nothing late.
        QTest::qWait(3 * ReceiptPrinter::kDialogDelayMs);
        QCOMPARE(dialogs, 2);
    }

    // Covers two further ways for a bill to reach the printer: as a map coming from QML, and by an
    // id that is looked up in the store.
    void tillAndHomeHandOverTheirRecords() {
        AppHarness h;
        h.seedLinked();
        h.store().put("sale", syncedBill());
        h.create();
        QVERIFY(h.start());
        ReceiptPrinter* receipt = h.app().receipt();
        int dialogs = 0;
        // The comma operator counts the call first and then answers false, which is a cancel.
        receipt->setDialogForTesting([&](QPrinter&) { return ++dialogs, false; });
        const QVariantMap fromQml{{QStringLiteral("id"), QStringLiteral("x")},
                                  {QStringLiteral("number"), QStringLiteral("INV-9")},
                                  {QStringLiteral("grand_total"), 12.5}};
        // Calls the method by name through the meta-object, as QML does, so this fails if the map
        // form of `printBill` cannot be invoked from there.
        QVERIFY(QMetaObject::invokeMethod(receipt, "printBill", Q_ARG(QVariantMap, fromQml)));
        QCOMPARE(receipt->lastBillNumber(), QStringLiteral("INV-9"));
        // The amount must still be a JSON number after the way through QVariant, not the text
        // `12.5`.
        QCOMPARE((*receipt->lastBill())["grand_total"], Json(12.5));
        receipt->printBillById(QStringLiteral("s-synced"));
        QCOMPARE(receipt->lastBillNumber(), QStringLiteral("INV-7"));
        // An id without a record changes nothing, so INV-7 stays the last bill.
        receipt->printBillById(QStringLiteral("missing"));
        QCOMPARE(receipt->lastBillNumber(), QStringLiteral("INV-7"));
        QVERIFY(h.waitFor([&] { return dialogs == 2; }, 3000));
    }

    void acceptedDialogPrintsTheReceiptToThePrinter() {
        AppHarness h;
        h.seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("Noor Store"));
        h.setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("en"));
        h.create();
        QVERIFY(h.start());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        ReceiptPrinter* receipt = h.app().receipt();
        bool printed = false;
        // The wait below ends on the signal's second argument, the success of the printing, and
        // not on the opening of the dialog. The file is therefore read only after printing has
        // been reported as done.
        connect(receipt, &ReceiptPrinter::dialogFinished, this,
                [&](bool, bool ok) { printed = ok; });
        // Answers true for an accepted dialog, after pointing the printer at a PDF file, so that
        // what would go to paper can be read back as text.
        receipt->setDialogForTesting([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        receipt->printBill(syncedBill());
        QVERIFY(h.waitFor([&] { return printed; }, 3000));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Noor Store")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Total: 539.99")), qPrintable(text));
    }

    // The four rows cover each mix of the discount and credit lines. Zero comes both as `0` and as
    // `0.00`, because either form has to leave its line out and a comparison of the text alone
    // would miss one of them.
    void receiptPdfHoldsTheLinesInOrder_data() {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("discountLine");
        QTest::addColumn<bool>("creditLine");
        QTest::newRow("both") << "60.00"
                              << "100.00" << true << true;
        QTest::newRow("paid in full, no discount") << "0"
                                                   << "0" << false << false;
        QTest::newRow("discount only") << "60"
                                       << "0.00" << true << false;
        QTest::newRow("credit only") << "0.00"
                                     << "100" << false << true;
    }

    void receiptPdfHoldsTheLinesInOrder() {
        QFETCH(QString, discount);
        QFETCH(QString, due);
        QFETCH(bool, discountLine);
        QFETCH(bool, creditLine);
        AppHarness h;
        h.seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("Noor Store"));
        h.setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("en"));
        h.create();
        QVERIFY(h.start());
        Json bill = syncedBill();
        // Only these two fields change from row to row, so the total line is expected to read
        // 539.99 in each case.
        bill["discount_total"] = discount.toStdString();
        bill["due_total"] = due.toStdString();
        h.app().receipt()->setLastBill(bill);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        QVERIFY(h.app().receipt()->writePdf(pdf));
        // The tolerance of 0.2 mm leaves room for rounding to points, while a receipt laid out for
        // another paper width would fall outside it.
        QVERIFY(qAbs(pdfWidthMm(pdf) - 72.0) < 0.2);

        const QString text = pdfText(pdf);
        // `indexOf` gives -1 for text that is missing. Being further on than a text known to be
        // there therefore also proves that the later one exists, which is why the shop name is
        // first checked on its own with >= 0.
        const auto at = [&](const QString& s) { return text.indexOf(s); };
        QVERIFY2(at(QStringLiteral("Noor Store")) >= 0, qPrintable(text));
        QVERIFY2(at(QStringLiteral("INV-7 · 01/05/2024, ")) > at(QStringLiteral("Noor Store")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("3:00:00 pm")), qPrintable(text));
        QVERIFY2(at(QStringLiteral("Sugar – 1 kg × 1.5")) > at(QStringLiteral("INV-7")),
                 qPrintable(text));
        QVERIFY(at(QStringLiteral("225")) > 0);
        QVERIFY(at(QStringLiteral("Rice × 2")) > at(QStringLiteral("Sugar")));
        QVERIFY(at(QStringLiteral("314.99")) > 0);
        const int total = at(QStringLiteral("Total: 539.99"));
        QVERIFY2(total > at(QStringLiteral("Rice")), qPrintable(text));
        // Stored amounts such as 60.00 and 100.00 are expected without their empty decimals, as 60
        // and 100.
        QCOMPARE(at(QStringLiteral("Discount: 60")) >= 0, discountLine);
        // The order is compared only when the line is expected: for a missing line the position is
        // -1, which is below `total` and would prove nothing.
        if (discountLine) QVERIFY(at(QStringLiteral("Discount: 60")) < total);
        QCOMPARE(at(QStringLiteral("Credit: 100")) >= 0, creditLine);
        if (creditLine) QVERIFY(at(QStringLiteral("Credit: 100")) > total);
        QVERIFY(at(QStringLiteral("Thank you")) > total);
        // The home screen writes amounts as `Rs 539.99`; the receipt is expected to print the bare
        // figures.
        QVERIFY(!text.contains(QStringLiteral("Rs")));
    }

    // Black on white, in the language's font, with 12 px text: at 96 dpi the number line
    // reaches from its capitals' tops to the descender of "pm", about 0.9 of the text size
    // in Plus Jakarta Sans; in Urdu ("PM", no descender) to the foot of the Arabic comma in
    // Noto Naskh, the same. 10 or 14 px text falls outside.
    void receiptIsBlackOnWhiteInTheLanguagesFont_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("lineMin");
        QTest::addColumn<int>("lineMax");
        QTest::newRow("Urdu") << "ur"
                              << "NotoNaskhArabic" << 10 << 12;
        QTest::newRow("English") << "en"
                                 << "PlusJakartaSans" << 10 << 12;
    }

    void receiptIsBlackOnWhiteInTheLanguagesFont() {
        QFETCH(QString, language);
        QFETCH(QString, font);
        QFETCH(int, lineMin);
        QFETCH(int, lineMax);
        AppHarness h;
        h.seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("Noor Store"));
        h.setPreference(QString::fromLatin1(Language::kKey), language);
        h.create();
        QVERIFY(h.start());
        h.app().receipt()->setLastBill(syncedBill());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        QVERIFY(h.app().receipt()->writePdf(pdf));
        const QString fonts = pdfFonts(pdf);
        QVERIFY2(fonts.contains(font), qPrintable(fonts));

        const QImage page = pdfImage(pdf, dir.path());
        QVERIFY(!page.isNull());
        // 72 mm at 96 dpi.
        QVERIFY2(qAbs(page.width() - 272) <= 2, qPrintable(QString::number(page.width())));
        int white = 0, dark = 0, coloured = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c == Qt::white) ++white;
                if (qGray(c.rgb()) < 60) ++dark;
                // Smoothed edges of black text are grey, with equal channels, so they do not count
                // as coloured. A gap of more than 16 between red and green or green and blue does.
                if (qMax(qAbs(c.red() - c.green()), qAbs(c.green() - c.blue())) > 16) ++coloured;
            }
        }
        QVERIFY(white > page.width() * page.height() / 2);
        // Without this a blank page would pass the checks for white and for colour.
        QVERIFY(dark > 100);
        QCOMPARE(coloured, 0);

        // The number line "INV-7 · 01/05/2024, 03:00:00 pm" is the second band of ink.
        const auto bands = inkBands(page);
        // Six or more bands mean that blank rows separate the printed lines, so an index picks out
        // one line and not several run together.
        QVERIFY(bands.size() >= 6);
        // Both ends of a band are part of it, hence the + 1: rows 30 to 40 are 11 pixels high.
        const int lineHeight = bands[1].second - bands[1].first + 1;
        QVERIFY2(lineHeight >= lineMin && lineHeight <= lineMax,
                 qPrintable(QString::number(lineHeight)));
    }

    // The heading row and every bill row put each column at the same place.
    void columnsLineUpUnderTheirHeadings_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("Urdu wide") << "ur" << 1280;
        QTest::newRow("English narrow") << "en" << 700;
    }

    void columnsLineUpUnderTheirHeadings() {
        QFETCH(QString, language);
        QFETCH(int, width);
        AppHarness h;
        h.seedLinked();
        h.setPreference(QString::fromLatin1(Language::kKey), language);
        // The two bills differ in the length of their numbers, totals and credit, 12500 against
        // 86.5 and 2500 against 0. Columns sized by the content of their own row would drift apart
        // here.
        h.store().put("sale", sale("a", "INV-12", "2024-05-01T10:00:00.000Z", 12500, 2500));
        h.store().put("sale", sale("b", "RET-2", "2024-05-01T11:00:00.000Z", 86.5, 0));
        h.create();
        QVERIFY(h.start());
        h.quickWindow()->resize(width, 800);
        h.app().navigate(QStringLiteral("bills"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("billRow1")); }, 5000));
        // The new window size changes the layout, and positions settle only after events have run;
        // measured at once, the cells could still be at their old places.
        h.waitIdle();
        QTest::qWait(50);
        // Gives the left edge of a cell in scene coordinates, because an x within its own row
        // could not be compared between rows. It is rounded to whole pixels, and a missing cell
        // gives -1.
        const auto cellX = [&](const QString& row, const char* cell) {
            QQuickItem* item = childNamed(h.item(row), QString::fromLatin1(cell));
            return item ? qRound(item->mapToScene(QPointF(0, 0)).x()) : -1;
        };
        for (const char* cell : {"billNumber", "billTime", "billTotal", "billDue"}) {
            const int heading = cellX(QStringLiteral("billsHeading"), cell);
            // Without this check a cell missing from the heading and the rows alike would compare
            // -1 with -1 and pass.
            QVERIFY(heading >= 0);
            QCOMPARE(cellX(QStringLiteral("billRow0"), cell), heading);
            QCOMPARE(cellX(QStringLiteral("billRow1"), cell), heading);
        }
    }

    void urduReceiptKeepsTheNumberLineLeftToRight() {
        AppHarness h;
        h.seedLinked(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("Noor Store"));
        h.setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("ur"));
        h.create();
        QVERIFY(h.start());
        h.app().receipt()->setLastBill(syncedBill());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("receipt-ur.pdf"));
        QVERIFY(h.app().receipt()->writePdf(pdf));
        const QString text = pdfText(pdf);
        // The number has to come directly before the date although the receipt runs right to left.
        // Day and month may have leading zeros or not, as the locale writes them.
        QVERIFY2(text.contains(QStringLiteral("INV-7 · 1/5/2024")) ||
                     text.contains(QStringLiteral("INV-7 · 01/05/2024")),
                 qPrintable(text));
        // An English label here would mean that the receipt did not follow the language setting;
        // the amount still has to appear in Western digits.
        QVERIFY2(!text.contains(QStringLiteral("Total")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("539.99")), qPrintable(text));
    }

    // From the list to the bill, one ghee back in cash by keys, then the rice against
    // credit: the figures, the credit and the receipt follow.
    void returnsAgainstAStoredBill() {
        AppHarness h;
        const Json bill = seedShopWithBill(h);
        h.setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("en"));
        h.create();
        QVERIFY(h.start());
        h.app().receipt()->setDialogForTesting([](QPrinter&) { return false; });
        QVERIFY(h.waitFor(
            [&] { return h.app().home()->todayTotal() == QStringLiteral("Rs 539.99"); }, 5000));
        h.app().navigate(QStringLiteral("bills"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("billOpen0")); }, 5000));
        h.click(QStringLiteral("billOpen0"));
        QCOMPARE(h.app().screen(), QStringLiteral("billdetail"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("BillDetailPage")); }, 5000));
        BillDetailModel* detail = h.app().billDetail();
        QCOMPARE(detail->number(), QString::fromStdString(bill["number"]));
        QCOMPARE(detail->kind(), QStringLiteral("Sale"));
        // The two marks isolate the direction of the name, so a name in either script cannot
        // reorder the dash and the phone number after it.
        QCOMPARE(detail->customer(), QStringLiteral("\u2068Imran Khan\u2069 – 03331234503"));
        QCOMPARE(detail->customerCredit(), QStringLiteral("239.99"));
        QCOMPARE(detail->payments().size(), 1);
        QCOMPARE(detail->payments()[0].toMap()["method"].toString(), QStringLiteral("Cash"));
        QCOMPARE(detail->refundChoices()[0].toMap()["id"].toString(), QStringLiteral("pm-cash"));

        // Types the digit one as Urdu writes it, which the field has to take like `1`.
        h.typeText(QStringLiteral("billReturnQty0"), QStringLiteral("۱"));
        // The ghee line is 500 - 10 = 490. Its share of the 50 off the bill is 50 * 490 / 589.99 =
        // 41.53, which leaves 448.47 for two; one of them is 224.235, rounded to 224.24.
        QCOMPARE(detail->returnTotal(), QStringLiteral("224.24"));
        // Enter in the quantity field records the return without the button.
        h.typeText(QStringLiteral("billReturnQty0"), QStringLiteral("\n"));
        QVERIFY(h.waitFor([&] { return h.app().store().count("sale") == 2; }, 5000));
        Json back;
        // The return is picked by its kind, so the test does not depend on the order in which the
        // store lists its records.
        for (const Json& s : h.app().store().all("sale"))
            if (s["kind"] == "return") back = s;
        QCOMPARE(back["note"], "Return of " + bill["number"].get<std::string>());
        QCOMPARE(back["payments"].size(), std::size_t(1));
        QCOMPARE(back["payments"][0]["payment_method_id"], "pm-cash");
        QCOMPARE(back["payments"][0]["amount"].get<double>(), 224.24);
        // 539.99 - 224.24 = 315.75. The return lowers the day's total, but the count below stays
        // at 1 because it is not another sale.
        QVERIFY(h.waitFor(
            [&] { return h.app().home()->todayTotal() == QStringLiteral("Rs 315.75"); }, 5000));
        QCOMPARE(h.app().home()->todayCount(), 1);
        // The receipt printed for the return says what it is.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("return.pdf"));
        QCOMPARE(h.app().receipt()->lastBillNumber(), QString::fromStdString(back["number"]));
        QVERIFY(h.app().receipt()->writePdf(pdf));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Return receipt")));

        // What is left of the ghee: one, not two.
        QCOMPARE(detail->lines()[0].toMap()["returnable"].toString(), QStringLiteral("1"));
        // Asks for one more than is left. The refusal has to show as a message and a disabled
        // button.
        h.typeText(QStringLiteral("billReturnQty0"), QStringLiteral("2"));
        QCOMPARE(detail->returnRefusal(),
                 QStringLiteral("The quantity to return is more than was sold"));
        QVERIFY(h.shown(QStringLiteral("billReturnRefusal")));
        QVERIFY(!h.item(QStringLiteral("billReturn"))->property("enabled").toBool());
        // Calling the model directly goes past the disabled button, so the model must refuse by
        // itself, and the store must still hold two records.
        QVERIFY(!detail->recordReturn());
        QCOMPARE(h.app().store().count("sale"), std::size_t(2));

        qobject_cast<QQuickItem*>(h.item(QStringLiteral("billReturnQty0")))->forceActiveFocus();
        // Selects the refused `2`, so that the `0` typed next replaces it and is not added behind
        // it.
        QTest::keyClick(h.quickWindow(), Qt::Key_A, Qt::ControlModifier);
        h.typeText(QStringLiteral("billReturnQty0"), QStringLiteral("0"));
        h.typeText(QStringLiteral("billReturnQty1"), QStringLiteral("1"));
        detail->setRefundIndex(detail->refundChoices().size() - 1);  // against credit
        // The rice carries the rest of the bill discount, 50 - 41.53 = 8.47, so 99.99 - 8.47 =
        // 91.52 comes back. With the 448.47 for both ghee this makes 539.99 again, so the shares
        // lose nothing to rounding.
        QCOMPARE(detail->returnTotal(), QStringLiteral("91.52"));
        h.click(QStringLiteral("billReturn"));
        QVERIFY(h.waitFor([&] { return h.app().store().count("sale") == 3; }, 5000));
        // 239.99 - 91.52 = 148.47: the ghee was paid back in cash and left the credit alone, and
        // only the rice lowers it.
        QCOMPARE(detail->customerCredit(), QStringLiteral("148.47"));
        QCOMPARE(h.text(QStringLiteral("billDetailCredit")), QStringLiteral("148.47"));
        // Going against credit still counts for the day: 315.75 - 91.52 = 224.23.
        QVERIFY(h.waitFor(
            [&] { return h.app().home()->todayTotal() == QStringLiteral("Rs 224.23"); }, 5000));
        // A return opened from the list is no bill to take back from.
        h.app().navigate(QStringLiteral("bills"));
        // The list starts with the latest record, which is the return just made.
        const QString latestId = h.app().bills()->billId(0);
        h.app().openBill(latestId);
        QCOMPARE(detail->kind(), QStringLiteral("Return"));
        QCOMPARE(detail->note(),
                 QStringLiteral("Original bill: ") + QString::fromStdString(bill["number"]));
        QVERIFY(!detail->canReturn());
        QVERIFY(!h.shown(QStringLiteral("billReturn")));
    }

    void recentBillsOnHomeOpenTheBill() {
        AppHarness h;
        const Json bill = seedShopWithBill(h);
        h.create();
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("recentBillOpen0")); }, 5000));
        // Below the fold of the window: pressed as a button is, by its signal.
        QMetaObject::invokeMethod(h.item(QStringLiteral("recentBillOpen0")), "clicked");
        QCOMPARE(h.app().screen(), QStringLiteral("billdetail"));
        QCOMPARE(h.app().billDetail()->number(), QString::fromStdString(bill["number"]));
        // No language is set in this test, so the kind appears in Urdu, the app's default.
        QCOMPARE(h.app().billDetail()->kind(), QStringLiteral("فروخت"));
        h.click(QStringLiteral("billDetailBack"));
        // Back leads to the list of bills even though this bill was opened from home.
        QCOMPARE(h.app().screen(), QStringLiteral("bills"));
    }

    // 250 bills: searched by number, customer name and phone as typed, by day, and paged.
    void searchDayAndPagesPastTheFirstHundred() {
        AppHarness h;
        h.seedLinked();
        // The filter for today goes by the real clock, so this one bill is stamped with the
        // current moment, in the same UTC form as the others.
        const QString today = QDateTime::currentDateTimeUtc().toString(
            QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
        h.store().put("customer",
                      {{"id", "c-1"}, {"name", "Imran Khan"}, {"phone", "03331234503"}});
        h.store().put("customer", {{"id", "c-2"}, {"name", "عائشہ"}, {"phone", "03001112222"}});
        h.store().transaction({"sale"}, [&] {
            for (int i = 0; i < 250; ++i) {
                char at[40];
                // Times rise with i: bill 99 is on day 1 at 01:39, bill 100 on day 2 at 01:40 and
                // bill 249 on day 3 at 04:09. Bill 0 is therefore the oldest and ends the last
                // page.
                std::snprintf(at, sizeof at, "2024-05-%02dT%02d:%02d:00.000Z", 1 + i / 100,
                              (i / 60) % 24, i % 60);
                Json s = sale("s" + std::to_string(1000 + i), "INV-D01-" + std::to_string(i), at,
                              100, 0);
                // Bills 0, 50, 100, 150 and 200 go to `c-1`, which is where the five hits for the
                // name and for the phone come from.
                if (i % 50 == 0) s["customer_id"] = "c-1";
                h.store().put("sale", s);
            }
            Json s = sale("s-today", "INV-D01-9999", today.toStdString(), 5, 0);
            s["customer_id"] = "c-2";
            h.store().put("sale", s);
        });
        h.create();
        QVERIFY(h.start());
        h.app().navigate(QStringLiteral("bills"));
        BillsModel* bills = h.app().bills();
        // With the bill of today there are 251, so the pages hold 100, 100 and 51.
        QCOMPARE(bills->count(), 100);
        QVERIFY(bills->hasMore());
        QVERIFY(!bills->hasPrevious());
        h.click(QStringLiteral("billsMore"));
        QCOMPARE(bills->count(), 100);
        // `pageStart` counts bills, not pages: the second page starts at 100.
        QCOMPARE(bills->pageStart(), 100);
        h.click(QStringLiteral("billsMore"));
        QCOMPARE(bills->count(), 51);
        QVERIFY(!bills->hasMore());
        QCOMPARE(bills->bills().last().toMap()["number"].toString(), QStringLiteral("INV-D01-0"));
        h.click(QStringLiteral("billsPrevious"));
        QCOMPARE(bills->pageStart(), 100);

        // The name is found in lower case, and the blanks around the start of the phone number do
        // not matter. `INV-D01-24` matches as the beginning of a number: 24 itself and 240 to 249
        // make 11.
        const struct {
            QString typed;
            int found;
        } searches[] = {
            {QStringLiteral("imran"), 5},       {QStringLiteral(" 0333123 "), 5},
            {QStringLiteral("INV-D01-24"), 11}, {QStringLiteral("عائشہ"), 1},
            {QStringLiteral("nobody"), 0},
        };
        for (const auto& c : searches) {
            qobject_cast<QQuickItem*>(h.item(QStringLiteral("billsSearch")))->forceActiveFocus();
            QTest::keyClick(h.quickWindow(), Qt::Key_A, Qt::ControlModifier);
            h.typeText(QStringLiteral("billsSearch"), c.typed);
            QVERIFY2(bills->count() == c.found, qPrintable(c.typed));
            // The first search is typed on the second page, so 0 here shows that a new search goes
            // back to the start.
            QCOMPARE(bills->pageStart(), 0);
        }
        // The last search in the table finds nothing, so the empty notice must be on screen now.
        QVERIFY(h.shown(QStringLiteral("billsEmpty")));
        qobject_cast<QQuickItem*>(h.item(QStringLiteral("billsSearch")))->forceActiveFocus();
        QTest::keyClick(h.quickWindow(), Qt::Key_A, Qt::ControlModifier);
        // Emptying the field lifts the search and brings the first hundred back.
        QTest::keyClick(h.quickWindow(), Qt::Key_Backspace);
        QCOMPARE(bills->count(), 100);
        // The other 250 bills carry fixed past days, so only the one stamped with the current
        // moment remains.
        bills->setDayIndex(1);  // today
        QCOMPARE(bills->count(), 1);
        QCOMPARE(bills->bills()[0].toMap()["number"].toString(), QStringLiteral("INV-D01-9999"));
        bills->setDayIndex(0);
        QCOMPARE(bills->count(), 100);
    }
};

// The class with `Q_OBJECT` is defined in this source file, so the output of moc is included after
// it; without that include the meta-object would be missing at link time.
QTEST_MAIN(BillsTest)
#include "bills_test.moc"
