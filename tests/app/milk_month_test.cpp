// The dairy round as a whole: deliver all and correct one, the rows left and their
// filter, tomorrow, the step buttons and date picker, today's milk on the home tile,
// the route sheet, and a month of deliveries billed as worked out by hand.
#include <QPrinter>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/screens/milkbills/milk_bills_model.h"
#include "app/screens/milk/milk_model.h"
#include "app/screens/milk/milk_rows.h"
#include "app/models/receipt_printer.h"
#include "core/milk/delivery.h"
#include "core/milk/delivery_id.h"
#include "core/milk/milk_days.h"
#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "support/app_harness.h"
#include "support/milk_fixture.h"
#include "support/pdf_text.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// A fixed day in the past, so the round and the figures checked against it do not depend on the
// date the test runs.
constexpr const char* kDay = "2024-03-05";

// Asad (1 a morning, phone and address) and Bilal (0.5) on Model Town, Dawood (2.5 an
// evening) on Gulberg.
void seedRound(AppHarness& h) {
    h.seedLinked();
    LocalStore& s = h.store();
    putMilkHouses(s, "Milk");
    // Bilal is stored without phone or address, so on the route sheet nothing but his name is
    // expected between Asad's phone and Gulberg.
    s.put("customer", {{"id", "c2"}, {"name", "Bilal"}, {"version", 1}});
    s.put("other", milkSubscription("s1", "c1", 1, "morning", "r-1"));
    s.put("other", milkSubscription("s2", "c2", 0.5, "morning", "r-1"));
    s.put("other", milkSubscription("s3", "c3", 2.5, "evening", "r-2"));
    // The sort numbers put Model Town before Gulberg, the reverse of the alphabet, so the order
    // checked on the route sheet cannot come from sorting by name.
    s.put("other", {{"entity", "milk_route"},
                    {"id", "r-1"},
                    {"name", "Model Town"},
                    {"sort", 1},
                    {"version", 1}});
    s.put("other", {{"entity", "milk_route"},
                    {"id", "r-2"},
                    {"name", "Gulberg"},
                    {"sort", 2},
                    {"version", 1}});
}

// Returns a copy of the stored subscription. The lookup is dereferenced unchecked, so seedRound
// must have stored that id first.
Json sub(AppHarness& h, const char* id) {
    return *h.store().get("other", Json::array({"milk_subscription", id}));
}

// March 2024 for Asad, worked out by hand: 28 days of 1 at 220 (6,160), the 5th
// skipped, the 12th 1.5 at 220 (330), and the 20th 1 stored without a rate: 30.5
// litres and Rs 6,490, one day without a rate. Bilal: the 1st, 2 at 220 (440).
void seedMarch(AppHarness& h) {
    // The day is padded to two digits, so 5 becomes 2024-03-05. The 5th is recorded with quantity
    // 0 rather than left out, which is why the bill still has 31 lines.
    for (int d = 1; d <= 31; ++d) {
        const QString day = QStringLiteral("2024-03-%1").arg(d, 2, 10, QLatin1Char('0'));
        recordDelivery(h.store(), sub(h, "s1"), day.toStdString(), d == 5 ? 0 : d == 12 ? 1.5 : 1);
    }
    // Reads back the row the loop has just stored for the 20th, clears its rate and puts it again
    // under the same id. It must run after the loop, or there is no row to read.
    Json unrated = *h.store().get(
        "other", Json::array({"milk_delivery", deliveryId("s1", "2024-03-20", "morning")}));
    unrated["rate"] = nullptr;
    h.store().put("other", unrated);
    // Bilal gets 2 here instead of his usual 0.5, so his 440 can only come from the recorded
    // quantity.
    recordDelivery(h.store(), sub(h, "s2"), "2024-03-01", 2);
    // If this row leaked into March, Bilal's bill would be 11 litres and 2,420 instead of 440. It
    // is also the single April bill that the month-stepping test expects.
    recordDelivery(h.store(), sub(h, "s2"), "2024-04-01", 9);  // another month
}

// A popup is no item: the milk page names its own, and whether it is open.
bool opened(AppHarness& h, const char* objectName) {
    // A missing page or an unknown popup name also gives false, so waiting for "not opened" passes
    // in those cases too.
    QObject* page = h.item(QStringLiteral("MilkPage"));
    QObject* popup = page ? page->property(objectName).value<QObject*>() : nullptr;
    return popup && popup->property("opened").toBool();
}

// Waits for pending work and then 30 ms more, so that rows rebuilt by the last save or filter are
// in their places before the click.
void press(AppHarness& h, const QString& objectName) {
    h.waitIdle();
    QTest::qWait(30);
    h.click(objectName);
}

// Counts the deliveries of every day and house in the store. seedRound stores none, so a test that
// starts from it can compare with exact numbers.
int deliveries(AppHarness& h) {
    return static_cast<int>(h.store().countByIndex("other", "entity", "milk_delivery"));
}

// The shift is part of the delivery's id: an evening subscription such as s3 is found only when
// "evening" is passed. With no such row the result is an empty Json.
Json delivery(AppHarness& h, const char* subId, const char* day = kDay,
              const char* shift = "morning") {
    auto d = h.store().get("other", Json::array({"milk_delivery", deliveryId(subId, day, shift)}));
    return d ? *d : Json();
}

// The PDF's text with the font's minus read back as the hyphen it was written as.
QString readable(QString text) { return text.replace(QChar(0x2212), QLatin1Char('-')); }

// Prints through the print dialog into `pdf` and returns its text.
QString printedText(AppHarness& h, const QString& pdf, const QString& button) {
    // The callback takes the place of the print dialog: it points the printer at a PDF file, and
    // returning true stands for the user accepting.
    h.app().receipt()->setDialogForTesting([pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // The spy is connected before the press so that it sees the signal this print causes. wait()
    // counts only signals that arrive while it waits, so this relies on the dialog finishing after
    // press() has returned. A timeout or a false second argument gives an empty string, on which
    // the callers' text checks fail.
    QSignalSpy finished(h.app().receipt(), &ReceiptPrinter::dialogFinished);
    press(h, button);
    if (!finished.wait(5000) || !finished.first().at(1).toBool()) return QString();
    return readable(pdfText(pdf));
}

}  // namespace

// Each test makes its own AppHarness and seeds it through openRound or openBills. These return
// bool because QVERIFY returns from the function it stands in without a value; the test itself
// checks the result.
class MilkMonthTest : public QObject {
    Q_OBJECT

    bool openRound(AppHarness& h, const QString& language = QStringLiteral("ur")) {
        // The language and the seeded rows are in place before create() and start(), so the app
        // comes up with them. Urdu is the default here, which is why tests that name no language
        // compare Urdu texts.
        h.setPreference(QString::fromLatin1(Language::kKey), language);
        seedRound(h);
        h.create();
        if (!h.start()) return false;
        h.waitIdle();
        // The day is set before the page is opened, so the round first shown is already that of
        // kDay.
        h.app().milk()->setDay(QString::fromLatin1(kDay));
        h.app().navigate(QStringLiteral("milk"));
        // The page can be shown before its list has made any rows, so the first row is waited for
        // as well.
        return h.waitFor([&] { return h.shown("MilkPage") && h.item("milkRow0"); });
    }

    bool openBills(AppHarness& h, const QString& language) {
        h.setPreference(QString::fromLatin1(Language::kKey), language);
        seedRound(h);
        // Must follow seedRound, because it reads the subscriptions s1 and s2 back from the store.
        seedMarch(h);
        h.create();
        if (!h.start()) return false;
        h.waitIdle();
        h.app().navigate(QStringLiteral("milk"));
        if (!h.waitFor([&] { return h.shown("MilkPage"); })) return false;
        press(h, QStringLiteral("milkMonthBills"));
        if (!h.waitFor([&] { return h.shown("MilkBillsPage"); })) return false;
        // The month typed as a person types it.
        auto* field = qobject_cast<QQuickItem*>(h.item("milkBillsMonth"));
        if (!field) return false;
        // Typing adds to what the field holds, so the month already there is cleared first.
        field->setProperty("text", QString());
        h.typeText(QStringLiteral("milkBillsMonth"), QStringLiteral("2024-03"));
        // Two totals mean March has been taken up: Asad and Bilal have deliveries in it, Dawood
        // has none. April would give one.
        return h.waitFor([&] { return h.app().milkBills()->totals().size() == 2; });
    }

  private Q_SLOTS:
    void deliverAllRecordsTheRowsLeftThenOneIsCorrected() {
        AppHarness h;
        QVERIFY(openRound(h));
        // Dawood is recorded first: only the two others are left.
        QVERIFY(h.app().milk()->rows()->count() == 3);
        // Row 2 is Dawood, whose evening shift comes after the two morning rows. 3 differs from
        // his usual 2.5, so overwriting it with the usual quantity would be noticed below.
        h.app().milk()->setQuantityText(2, QStringLiteral("3"));
        press(h, QStringLiteral("milkSave2"));
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QCOMPARE(h.text("milkLeft"), QString::fromUtf8("3 میں سے 2 باقی"));
        // Taken after Dawood's save, so the difference checked later is just the two rows that
        // "deliver all" adds.
        const int pendingBefore = h.app().pendingCount();

        press(h, QStringLiteral("milkDeliverAll"));
        QVERIFY(h.waitFor([&] { return opened(h, "deliverAllPrompt"); }));
        QCOMPARE(h.text("milkDeliverAllPromptMessage"),
                 QString::fromUtf8("2 باقی گھروں کی معمول کی مقدار محفوظ ہو گی۔"));
        // Cancelling records nothing.
        press(h, QStringLiteral("milkDeliverAllPromptCancel"));
        QVERIFY(h.waitFor([&] { return !opened(h, "deliverAllPrompt"); }));
        QCOMPARE(deliveries(h), 1);

        press(h, QStringLiteral("milkDeliverAll"));
        QVERIFY(h.waitFor([&] { return opened(h, "deliverAllPrompt"); }));
        // Return is sent to the window, not to a named button: it checks that the open prompt can
        // be confirmed from the keyboard.
        QTest::keyClick(h.quickWindow(), Qt::Key_Return);
        QVERIFY(h.waitFor([&] { return deliveries(h) == 3; }));
        QCOMPARE(delivery(h, "s1")["quantity"], 1);
        QCOMPARE(delivery(h, "s2")["quantity"], 0.5);
        // The row saved before keeps what was typed for it.
        QCOMPARE(delivery(h, "s3", kDay, "evening")["quantity"], 3);
        QCOMPARE(h.app().pendingCount(), pendingBefore + 2);
        QCOMPARE(h.app().note(), QString::fromUtf8("2 گھر محفوظ ہو گئے"));
        QCOMPARE(h.text("milkLeft"), QString::fromUtf8("3 میں سے 0 باقی"));
        // With no rows left there is nothing to deliver, so the button is off.
        QVERIFY(!h.item("milkDeliverAll")->property("enabled").toBool());

        // The milkman corrects the one exception.
        auto* field = qobject_cast<QQuickItem*>(h.item("milkQty1"));
        QVERIFY(field);
        field->setProperty("text", QString());
        // Urdu digits with a Latin point are read as 1.5, and the newline is the Enter that saves
        // the row.
        h.typeText(QStringLiteral("milkQty1"), QString::fromUtf8("۱.۵\n"));
        QVERIFY(h.waitFor([&] { return delivery(h, "s2")["quantity"] == 1.5; }));
        // A correction replaces the delivery with the same id, so the count stays 3. The total
        // becomes 1 + 1.5 + 3 = 5.5.
        QCOMPARE(deliveries(h), 3);
        QCOMPARE(h.text("milkTotal"), QStringLiteral("5.5"));
    }

    void onlyLeftHidesTheSavedRows() {
        AppHarness h;
        QVERIFY(openRound(h, QStringLiteral("en")));
        QCOMPARE(h.text("milkLeft"), QStringLiteral("3 of 3 left"));
        press(h, QStringLiteral("milkSave0"));
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QCOMPARE(h.text("milkLeft"), QStringLiteral("2 of 3 left"));
        press(h, QStringLiteral("milkOnlyLeft"));
        QVERIFY(h.waitFor([&] { return !h.shown("milkRow0"); }));
        // Rows keep their numbers while filtered: the second house is still milkRow1 after
        // milkRow0 is hidden.
        QVERIFY(h.shown("milkRow1"));
        QVERIFY(h.shown("milkRow2"));
        // A row saved while filtered steps aside too; pressing again shows them all.
        press(h, QStringLiteral("milkNotToday1"));
        QVERIFY(h.waitFor([&] { return !h.shown("milkRow1"); }));
        QCOMPARE(h.text("milkLeft"), QStringLiteral("1 of 3 left"));
        press(h, QStringLiteral("milkOnlyLeft"));
        QVERIFY(h.waitFor([&] { return h.shown("milkRow0") && h.shown("milkRow1"); }));
    }

    void tomorrowIsOnePressAway() {
        AppHarness h;
        QVERIFY(openRound(h));
        press(h, QStringLiteral("milkTomorrow"));
        // Tomorrow is counted from the clock, not from the day on screen, which was kDay until the
        // press.
        const QString tomorrow = QString::fromStdString(*shiftDay(localDay(nowMillis()), 1));
        QVERIFY(h.waitFor([&] { return h.app().milk()->day() == tomorrow; }));
        QCOMPARE(h.text("milkDay"), tomorrow);
        QCOMPARE(h.app().milk()->rows()->count(), 3);
    }

    void stepButtonsMoveByAQuarterWithoutSaving() {
        AppHarness h;
        QVERIFY(openRound(h));
        press(h, QStringLiteral("milkMore0"));
        QCOMPARE(h.text("milkQty0"), QStringLiteral("1.25"));
        press(h, QStringLiteral("milkLess0"));
        press(h, QStringLiteral("milkLess0"));
        QCOMPARE(h.text("milkQty0"), QStringLiteral("0.75"));
        // From 0.75 three presses reach 0 and the other two must leave it there, never going
        // below.
        for (int i = 0; i < 5; ++i) press(h, QStringLiteral("milkLess0"));
        QCOMPARE(h.text("milkQty0"), QStringLiteral("0"));
        // Eight step presses so far and nothing stored: the buttons change the field, and only
        // Save records it.
        QCOMPARE(deliveries(h), 0);
        press(h, QStringLiteral("milkMore0"));
        press(h, QStringLiteral("milkSave0"));
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QCOMPARE(delivery(h, "s1")["quantity"], 0.25);
    }

    void theDayIsTypedOrPicked() {
        AppHarness h;
        QVERIFY(openRound(h));
        auto* field = qobject_cast<QQuickItem*>(h.item("milkDay"));
        QVERIFY(field);
        field->setProperty("text", QString());
        h.typeText(QStringLiteral("milkDay"), QStringLiteral("2024-03-09"));
        QCOMPARE(h.app().milk()->day(), QStringLiteral("2024-03-09"));
        press(h, QStringLiteral("milkCalendar"));
        // The picker opens on the month of the current day, so day 21 here is the 21st of March.
        QVERIFY(h.waitFor([&] { return opened(h, "datePicker") && h.shown("milkPickerDay21"); }));
        press(h, QStringLiteral("milkPickerDay21"));
        QVERIFY(h.waitFor([&] { return h.app().milk()->day() == QStringLiteral("2024-03-21"); }));
        QVERIFY(h.waitFor([&] { return !opened(h, "datePicker"); }));
        QCOMPARE(h.text("milkDay"), QStringLiteral("2024-03-21"));
        // The next month from the picker's own arrows.
        press(h, QStringLiteral("milkCalendar"));
        QVERIFY(h.waitFor([&] { return h.shown("milkPickerNext"); }));
        // From March the arrow moves the picker to April. Picking the 2nd then gives 2024-04-02,
        // so the month shown in the picker counts, not that of the old day.
        press(h, QStringLiteral("milkPickerNext"));
        press(h, QStringLiteral("milkPickerDay2"));
        QVERIFY(h.waitFor([&] { return h.app().milk()->day() == QStringLiteral("2024-04-02"); }));
    }

    void theHomeTileShowsTodaysMilkDueAgainstDelivered() {
        AppHarness h;
        QVERIFY(openRound(h));
        // The tile is about the real today, so these deliveries are recorded on the clock's date
        // and not on kDay.
        const std::string today = localDay(nowMillis());
        recordDelivery(h.store(), sub(h, "s1"), today, 1);
        recordDelivery(h.store(), sub(h, "s3"), today, 2);
        h.app().navigate(QStringLiteral("home"));
        QVERIFY(h.waitFor([&] { return h.shown("quickMilkDetail"); }));
        // Due is the sum of the usual quantities, 1 + 0.5 + 2.5 = 4; delivered is what was
        // recorded, 1 + 2 = 3. Dawood's 2 does not lower what was due.
        QVERIFY(h.waitFor(
            [&] { return h.text("quickMilkDetail") == QString::fromUtf8("4 میں سے 3 دیا"); }));
    }

    void theRouteSheetIsGroupedByRoute() {
        AppHarness h;
        QVERIFY(openRound(h, QStringLiteral("en")));
        // Bilal is skipped, so the sheet totals 1 + 2.5 = 3.5 for 2 houses while still listing him
        // as "Not today".
        press(h, QStringLiteral("milkNotToday1"));
        QVERIFY(h.waitFor([&] { return deliveries(h) == 1; }));
        QTemporaryDir dir;
        const QString text = printedText(h, dir.filePath(QStringLiteral("sheet.pdf")),
                                         QStringLiteral("milkRouteSheet"));
        QVERIFY2(text.contains(QStringLiteral("Route sheet")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromLatin1(kDay)), qPrintable(text));
        // Gives the first place of a text, or -1 if it is absent. As the first place is checked to
        // be 0 or more, the chain of comparisons also proves that each later text is present.
        const auto at = [&](const char* s) { return text.indexOf(QString::fromUtf8(s)); };
        QVERIFY(at("Model Town") >= 0);
        QVERIFY(at("Model Town") < at("Asad"));
        QVERIFY(at("Asad") < at("Street 4"));
        QVERIFY(at("Street 4") < at("+92 300 1234567"));
        QVERIFY(at("+92 300 1234567") < at("Bilal"));
        QVERIFY(at("Bilal") < at("Gulberg"));
        QVERIFY(at("Gulberg") < at("Dawood"));
        QVERIFY(text.contains(QStringLiteral("Not today")));
        QVERIFY(text.contains(QStringLiteral("Total quantity: 3.5")));
        QVERIFY(text.contains(QStringLiteral("Houses: 2")));
        // The same sheet as a PDF file of its own, 72 mm wide.
        const QString pdf = dir.filePath(QStringLiteral("own.pdf"));
        QVERIFY(h.app().milk()->writeRouteSheetPdf(pdf));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Gulberg")));
    }

    void aMonthOfDeliveriesIsBilledAsWorkedOutByHand_data() {
        // The figures must be the same in both languages; only the labels differ.
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Urdu") << "ur";
    }
    void aMonthOfDeliveriesIsBilledAsWorkedOutByHand() {
        QFETCH(QString, language);
        AppHarness h;
        QVERIFY(openBills(h, language));
        MilkBillsModel* bills = h.app().milkBills();
        const QVariantList totals = bills->totals();
        QCOMPARE(totals[0].toMap()[QStringLiteral("customer")].toString(), QStringLiteral("Asad"));
        QCOMPARE(totals[0].toMap()[QStringLiteral("quantityText")].toString(),
                 QStringLiteral("30.5"));
        QCOMPARE(totals[0].toMap()[QStringLiteral("amountText")].toString(),
                 QStringLiteral("6,490"));
        // The day without a rate counts in the litres but not in the amount: 28 + 1.5 + 1 = 30.5
        // litres, of which 29.5 at 220 make 6,490.
        QCOMPARE(totals[0].toMap()[QStringLiteral("noRate")].toInt(), 1);
        QCOMPARE(totals[1].toMap()[QStringLiteral("amountText")].toString(), QStringLiteral("440"));
        QCOMPARE(totals[1].toMap()[QStringLiteral("noRate")].toInt(), 0);

        // The first customer is chosen; its 31 days, the 20th without a rate, never 0.
        const QVariantMap bill = bills->bill();
        const QVariantList lines = bill[QStringLiteral("lines")].toList();
        QCOMPARE(lines.size(), 31);
        QVERIFY(lines[4].toMap()[QStringLiteral("skipped")].toBool());
        QCOMPARE(lines[11].toMap()[QStringLiteral("amountText")].toString(), QStringLiteral("330"));
        QCOMPARE(lines[19].toMap()[QStringLiteral("rateText")].toString(), QString());
        QCOMPARE(lines[19].toMap()[QStringLiteral("amountText")].toString(), QString());
        const bool en = language == QStringLiteral("en");
        const QString noRate = en ? QStringLiteral("No rate") : QString::fromUtf8("ریٹ نہیں");
        QCOMPARE(h.text("milkBillLineAmount19"), noRate);
        // The shown text may begin with a label in either language, so only its end is compared.
        QVERIFY(h.text("milkBillAmount").endsWith(QStringLiteral("Rs 6,490")));
        QVERIFY(h.text("milkBillQuantity").endsWith(QStringLiteral("30.5")));
        QVERIFY(h.shown("milkBillNoRate"));

        // Printed at 72 mm through the dialog.
        QTemporaryDir dir;
        const QString text = printedText(h, dir.filePath(QStringLiteral("bill.pdf")),
                                         QStringLiteral("milkBillPrint"));
        QVERIFY2(text.contains(QStringLiteral("Asad")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("2024-03")));
        QVERIFY(text.contains(QStringLiteral("6,490")));
        QVERIFY(text.contains(QStringLiteral("30.5")));
        QVERIFY(text.contains(QStringLiteral("330")));
        // The printed labels are compared in English only; the Urdu run checks the name, the month
        // and the figures.
        if (en) {
            QVERIFY(text.contains(QStringLiteral("Amount: 6,490")));
            QVERIFY(text.contains(QStringLiteral("Total quantity: 30.5")));
            QVERIFY(text.contains(QStringLiteral("1 × No rate")));
            QVERIFY(text.contains(QStringLiteral("Not today")));
            QVERIFY(
                text.contains(QStringLiteral("Days without a rate, left out of the amount: 1")));
        }

        // Another customer from the list; the month's PDF of that bill.
        press(h, QStringLiteral("milkBillsRow1"));
        // writeBillPdf takes no customer and writes the bill that is chosen, so the change to
        // Bilal must have arrived before it is called.
        QVERIFY(h.waitFor([&] { return h.text("milkBillCustomer") == QStringLiteral("Bilal"); }));
        const QString pdf = dir.filePath(QStringLiteral("bilal.pdf"));
        QVERIFY(bills->writeBillPdf(pdf));
        const QString bilal = readable(pdfText(pdf));
        QVERIFY(bilal.contains(QStringLiteral("440")));
        // Asad's amount must be absent, which shows that the file holds the newly chosen bill and
        // not the one printed before.
        QVERIFY(!bilal.contains(QStringLiteral("6,490")));
    }

    void aMonthNotWrittenAsOneIsRefused() {
        AppHarness h;
        QVERIFY(openBills(h, QStringLiteral("en")));
        // There is no month 13: the model keeps 2024-03 and sets an error, so the page never shows
        // a month that does not exist.
        h.app().milkBills()->setMonth(QStringLiteral("2024-13"));
        QCOMPARE(h.app().milkBills()->month(), QStringLiteral("2024-03"));
        QCOMPARE(h.app().error(), QStringLiteral("Write the month as YYYY-MM"));
        // Next steps on from the month that was kept. April has just Bilal's delivery of 9, and
        // May has none, so the empty notice appears.
        press(h, QStringLiteral("milkBillsNext"));
        QVERIFY(
            h.waitFor([&] { return h.app().milkBills()->month() == QStringLiteral("2024-04"); }));
        QCOMPARE(h.app().milkBills()->totals().size(), 1);
        press(h, QStringLiteral("milkBillsNext"));
        QVERIFY(h.waitFor([&] { return h.shown("milkBillsEmpty"); }));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it for the program to link.
QTEST_MAIN(MilkMonthTest)
#include "milk_month_test.moc"
