// The shift and the customers' accounts on the offscreen platform over a real store, by
// keys: a shift opened, a bill sold and part of it taken back, the shift closed with a typed
// count and its report against a hand count; the customers screen's search and credit; the
// till's customer picker showing the credit; in both languages.
#include <QPrinter>
#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/screens/customers/customers_model.h"
#include "app/models/receipt_printer.h"
#include "app/screens/shift/shift_model.h"
#include "app/models/till_model.h"
#include "core/dashboard/shifts.h"
#include "core/sales/record_sale.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// Called before create(), so these rows go in through the harness's seed store and are on disk
// when the controller opens its own. The tea's price of 100 and barcode 700 are what the bills
// typed at the till and their hand counts rest on.
void seedShop(AppHarness& h) {
    h.seedLinked();
    LocalStore& s = h.store();
    s.put("payment_method", {{"id", "pm-1"}, {"name", "کارڈ"}, {"kind", "card"}});
    s.put("payment_method", {{"id", "pm-2"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("customer", {{"id", "c-1"}, {"name", "Imran Khan"}, {"phone", "0333-1234503"}});
    s.put("customer", {{"id", "c-2"}, {"name", "سعید احمد"}, {"phone", "0300-7654321"}});
    s.put("product", {{"id", "p-tea"}, {"name", "Tea"}});
    s.put("product_variant",
          {{"id", "t-1"}, {"product_id", "p-tea"}, {"barcode", "700"}, {"sale_price", 100}});
}

// Imran's account: 150 on credit from this till, 50.50 from the website.
void seedAccounts(AppHarness& h) {
    // Three teas at 100 make 300; 150 is paid in cash, so 150 stays owed on this bill.
    SaleRequest bill;
    bill.lines = {{"t-1", "Tea", 3, 100, 0, 0}};
    bill.payments = {{"pm-2", 150}};
    bill.customerId = "c-1";
    recordSale(h.store(), bill);
    // Put into the store directly, not through recordSale(), so that it stands as a sale made
    // elsewhere, with its own number and nothing paid. With the bill above, Imran owes 150 + 50.5
    // = 200.5, the sum the customers screen and the picker must both show.
    h.store().put("sale", {{"id", "web-1"},
                           {"number", "INV-WEB-000001"},
                           {"kind", "pos"},
                           {"customer_id", "c-1"},
                           {"grand_total", 50.5},
                           {"paid_total", 0},
                           {"due_total", 50.5},
                           {"sold_at", "2024-01-02T10:00:00.000Z"},
                           {"items", Json::array()},
                           {"payments", Json::array()}});
}

// Walks the report's rows and gives the right-hand value of the first whose label matches exactly.
// The labels are in the current language, so callers pass them through text() first.
QString rowSide(const QVariantList& rows, const QString& label) {
    for (const QVariant& row : rows) {
        const QVariantMap r = row.toMap();
        if (r.value("label").toString() == label) return r.value("side").toString();
    }
    // A marker and not an empty string, so a missing row fails a comparison visibly and can't pass
    // for a row whose side is blank.
    return QStringLiteral("(no row)");
}

}  // namespace

// Each test, and each language row of a test, calls startIn() for a fresh harness with its own
// data directory, so no sale or shift carries over from one to the next.
class ShiftTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> h;

    // The order matters: the shop is seeded before create(), because create() lets go of the seed
    // store and the controller then opens its own. The language is set once the start has
    // finished, and the wait for the home screen gives the tests a known place to press their keys
    // from.
    void startIn(const QString& language) {
        h = std::make_unique<AppHarness>();
        seedShop(*h);
        // The shift test counts sales from none and reads its bill as the first in the store, so
        // Imran's two bills must stay out of it. The test is recognised by name: if it is renamed,
        // change the string too, or its first count would be 3 and not 1. QByteArray makes this a
        // comparison of contents, not of pointers.
        if (QTest::currentTestFunction() != QByteArray("aShiftIsOpenedSoldInAndClosedByKeys"))
            seedAccounts(*h);
        h->create();
        h->app().handleOffline();
        QVERIFY(h->start());
        h->app().language()->setLanguage(language);
        QVERIFY(h->waitFor([&] { return h->app().screen() == QStringLiteral("home"); }));
    }

    // A labelled field keeps its real input in an "input" property, and the focus sits on that
    // inner item, so it is unwrapped as in the harness's typeText(). An item not yet created gives
    // false, which lets the tests poll this while a page loads.
    bool hasFocus(const char* name) {
        auto* it = qobject_cast<QQuickItem*>(h->item(QString::fromLatin1(name)));
        if (it && it->property("input").value<QQuickItem*>())
            it = it->property("input").value<QQuickItem*>();
        return it && it->hasActiveFocus();
    }

    // The Urdu text is the key for the translation, so one expected value serves both languages.
    // Not to be confused with h->text(), which reads what an item on the screen shows.
    QString text(const char* urdu) { return h->app().tr(QString::fromUtf8(urdu)); }

  private Q_SLOTS:
    // Qt Test runs this after every test and data row, also when a QVERIFY has left the test
    // early, so the window and controller are gone before the next startIn().
    void cleanup() { h.reset(); }

    // The Urdu row types Urdu digits, once with a thousands comma and once without; the English
    // row uses the comma both times. All must be read as 1,000 and 1,090, since both rows share
    // the same expected report.
    void aShiftIsOpenedSoldInAndClosedByKeys_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("counted");
        QTest::newRow("urdu") << "ur" << QStringLiteral("۱,۰۰۰") << QStringLiteral("۱۰۹۰");
        QTest::newRow("english") << "en" << QStringLiteral("1,000") << QStringLiteral("1,090");
    }
    // Opening 1,000; a bill of 2 × 100 paid in cash; one tea back in cash; 1,090 counted.
    // By hand: expected 1,000 + 200 − 100 = 1,100, so 10 short.
    void aShiftIsOpenedSoldInAndClosedByKeys() {
        QFETCH(QString, language);
        QFETCH(QString, opening);
        QFETCH(QString, counted);
        startIn(language);
        QVERIFY(h->shown(QStringLiteral("quickShift")));
        QTest::keyClick(h->quickWindow(), Qt::Key_F12);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("shiftOpeningCash")); }));
        // typeText() forces the focus itself, so this wait is the only proof that the page puts
        // the cursor in the field on its own.
        QVERIFY(h->waitFor([&] { return hasFocus("shiftOpeningCash"); }));
        // The newline is sent as Return, which submits the amount; no button is clicked.
        h->typeText(QStringLiteral("shiftOpeningCash"), opening + QStringLiteral("\n"));
        QVERIFY(h->app().shift()->open());
        QCOMPARE(h->app().note(), text("شفٹ کھل گئی"));

        QTest::keyClick(h->quickWindow(), Qt::Key_F2);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("TillPage")); }));
        QVERIFY(h->waitFor([&] { return !h->app().till()->catalogueLoading(); }));
        QVERIFY(!h->shown(QStringLiteral("tillNoShift")));
        // The barcode is entered twice, each time ended by Return as a scanner would do. Two teas
        // at 100 give the total of 200.
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("700\n700\n"));
        QCOMPARE(h->app().till()->total(), QStringLiteral("200"));
        // No received amount is typed, and the bill still counts as paid in full in cash: the
        // report below expects 200 in cash and 0 on credit.
        QTest::keyClick(h->quickWindow(), Qt::Key_F9);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));
        // saving() being false doesn't show by itself that a bill was written, so the store is
        // asked as well.
        QVERIFY(h->waitFor([&] { return h->app().store().count("sale") == 1; }));

        // The return prints its receipt: the dialog is answered here, not by a person.
        int dialogs = 0;
        h->app().receipt()->setDialogForTesting([&](QPrinter&) {
            ++dialogs;
            return false;
        });
        // The only sale so far, as the count just checked, so the first is the bill to take back
        // from.
        const std::string saleId = h->app().store().all("sale").at(0)["id"].get<std::string>();
        h->app().openBill(QString::fromStdString(saleId));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("billReturnQty0")); }));
        h->typeText(QStringLiteral("billReturnQty0"), QStringLiteral("1"));
        h->click(QStringLiteral("billReturn"));
        // The return is stored as a sale record of its own, which takes the count from 1 to 2, and
        // the bill stays in place.
        QVERIFY(h->waitFor([&] { return h->app().store().count("sale") == 2; }));

        QTest::keyClick(h->quickWindow(), Qt::Key_F12);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("shiftCounted")); }));
        QVERIFY(h->waitFor([&] { return hasFocus("shiftCounted"); }));
        // The open shift so far already counts the bill and the return.
        QCOMPARE(rowSide(h->app().shift()->reportRows(), text("دراز میں متوقع نقد")),
                 QStringLiteral("1,100"));
        // A count that is not an amount is refused, never read as 0.
        h->typeText(QStringLiteral("shiftCounted"), QStringLiteral("1o90\n"));
        // The refused count must leave the shift open, or the correct count typed next would have
        // nothing to close.
        QVERIFY(h->app().shift()->open());
        QCOMPARE(h->app().error(), text(kCashRefusedMessage));
        // The refused text is still in the field and typeText() doesn't clear it. Selecting it all
        // lets the first new character replace it.
        QTest::keyClick(h->quickWindow(), Qt::Key_A, Qt::ControlModifier);
        h->typeText(QStringLiteral("shiftCounted"), counted + QStringLiteral("\n"));
        QVERIFY(!h->app().shift()->open());
        QCOMPARE(h->app().error(), QString());

        const QVariantList rows = h->app().shift()->reportRows();
        // Expected rows, keyed by their Urdu label. The return doesn't lower the bills' amount,
        // which stays 200; it has its own amount of 100 and appears as -100 only among the
        // drawer's cash movements, where 1,000 + 200 - 100 gives 1,100.
        const struct {
            const char* label;
            const char* side;
        } counts[] = {
            {"بلوں کی تعداد", "1"},    {"بلوں کی رقم", "200"}, {"واپسیوں کی تعداد", "1"},
            {"واپسیوں کی رقم", "100"}, {"نقد", "200"},         {"شروع میں نقد", "1,000"},
            {"نقد وصولی", "200"},      {"نقد واپسی", "-100"},  {"دراز میں متوقع نقد", "1,100"},
            {"گنی ہوئی نقد", "1,090"}, {"ادھار دیا", "0"}};
        // "نقد" is the cash method's row, by its stored name in the language.
        for (const auto& c : counts)
            QCOMPARE(rowSide(rows, text(c.label)), QString::fromUtf8(c.side));
        // The difference is the count less the expected cash, 1,090 - 1,100 = -10, so a minus sign
        // means money is short.
        QCOMPARE(h->text(QStringLiteral("shiftReportTotal")),
                 text("فرق") + QStringLiteral(": -10"));
        QCOMPARE(h->app().shift()->closed().size(), 1);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("shiftClosedRow0")); }));
        QVERIFY(h->text(QStringLiteral("shiftClosedDifference0")).endsWith(QStringLiteral("-10")));

        // The report goes to the printer again from the list, by Ctrl+P.
        QVERIFY(h->waitFor([&] { return dialogs == 1; }));  // the return's receipt
        // The receipt's dialog was waited for first, so the second one can only come from this
        // key.
        QTest::keyClick(h->quickWindow(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(h->waitFor([&] { return dialogs == 2; }));
        QCOMPARE(h->app().shift()->reportText().totalLine, text("فرق") + QStringLiteral(": -10"));

        // Nothing of the shift went out: only the bill and its return wait in the outbox.
        QCOMPARE(h->app().store().count("outbox"), std::size_t(2));

        // A restart on the same data directory, with nothing seeded again: the closed shift, its
        // count and its difference must now come from the disk. The new controller knows neither
        // the offline state nor the language chosen here, so both are set again.
        h->close();
        h->create();
        h->app().handleOffline();
        QVERIFY(h->start());
        h->app().language()->setLanguage(language);
        QTest::keyClick(h->quickWindow(), Qt::Key_F12);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("shiftOpeningCash")); }));
        QVERIFY(!h->app().shift()->open());
        QCOMPARE(h->app().shift()->closed().size(), 1);
        QCOMPARE(h->text(QStringLiteral("shiftReportTotal")),
                 text("فرق") + QStringLiteral(": -10"));
        QCOMPARE(rowSide(h->app().shift()->reportRows(), text("گنی ہوئی نقد")),
                 QStringLiteral("1,090"));
    }

    // An open shift is not a condition for selling: the till shows its reminder, the bill is saved
    // all the same, and a click on the reminder leads to the form for the opening cash.
    void withNoShiftOpenTheTillRemindsAndStillSells() {
        startIn(QStringLiteral("en"));
        QVERIFY(h->openTill());
        QVERIFY(h->shown(QStringLiteral("tillNoShift")));
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("700\n"));
        QTest::keyClick(h->quickWindow(), Qt::Key_F9);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));
        // Imran's two bills, then this one.
        QCOMPARE(h->app().store().count("sale"), std::size_t(3));
        h->click(QStringLiteral("tillNoShift"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("shiftOpeningCash")); }));
    }

    // The stored phone is 0333-1234503. The Urdu row types the digits 033312 with a space among
    // them, so it matches only if the digits' script, the space and the dash make no difference.
    // The other customer's number starts with 0300 and must drop out in both rows.
    void theCustomersScreenFindsByPhoneAndSumsTheCredit_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::newRow("urdu digits") << "ur" << QStringLiteral("۰۳۳۳ ۱۲");
        QTest::newRow("english") << "en" << QStringLiteral("0333");
    }
    void theCustomersScreenFindsByPhoneAndSumsTheCredit() {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        startIn(language);
        QTest::keyClick(h->quickWindow(), Qt::Key_F8);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("customersSearch")); }));
        QVERIFY(h->waitFor([&] { return hasFocus("customersSearch"); }));
        QCOMPARE(h->app().customers()->customers().size(), 2);
        h->typeText(QStringLiteral("customersSearch"), typed);
        // Checked without a wait: the list must already be filtered when the last typed character
        // has been handled.
        QCOMPARE(h->app().customers()->customers().size(), 1);
        QCOMPARE(h->text(QStringLiteral("customersCredit0")), QStringLiteral("200.5"));
        // Down is pressed while the search field has the focus, and it must select the first
        // customer found without a click.
        QTest::keyClick(h->quickWindow(), Qt::Key_Down);
        QCOMPARE(h->app().customers()->customerId(), QStringLiteral("c-1"));
        // The second bill's row is waited for, so both bills are on the screen before their texts
        // are read.
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("customersBill1")); }));
        QCOMPARE(h->text(QStringLiteral("customersCreditSum")),
                 text("گاہک کا کل ادھار") + QStringLiteral(": Rs 200.5"));
        // The bill recorded by this till comes first and the website's, sold in January 2024,
        // after it.
        QCOMPARE(h->text(QStringLiteral("customersBillPlace0")), text("اس کمپیوٹر پر"));
        QCOMPARE(h->text(QStringLiteral("customersBillPlace1")), text("ویب سائٹ سے"));
        QCOMPARE(h->text(QStringLiteral("customersBillCredit1")),
                 text("ادھار") + QStringLiteral(" 50.5"));
        QVERIFY(h->text(QStringLiteral("customersHonest"))
                    .startsWith(text("یہ بلوں پر ادھار ہے۔ ویب سائٹ پر لی گئی ادائیگیاں یہاں تب ہی "
                                     "معلوم ہوتی ہیں جب سنک سے آئیں۔")));
        // A bill opens its details.
        h->click(QStringLiteral("customersBill1"));
        QVERIFY(h->waitFor([&] { return h->app().screen() == QStringLiteral("billdetail"); }));
        QCOMPARE(h->text(QStringLiteral("billDetailNumber")), QStringLiteral("INV-WEB-000001"));
    }

    void thePickerShowsEachCustomersCredit_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("urdu") << "ur";
        QTest::newRow("english") << "en";
    }
    void thePickerShowsEachCustomersCredit() {
        QFETCH(QString, language);
        startIn(language);
        QVERIFY(h->openTill());
        QTest::keyClick(h->quickWindow(), Qt::Key_F6);
        QVERIFY(h->waitFor([&] { return hasFocus("tillCustomer"); }));
        h->typeText(QStringLiteral("tillCustomer"), QStringLiteral("Imran"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillCustomerCredit0")); }));
        QCOMPARE(h->text(QStringLiteral("tillCustomerCredit0")),
                 text("ادھار") + QStringLiteral(" 200.5"));

        // A bill on credit for him is in the credit the next time the list opens.
        QTest::keyClick(h->quickWindow(), Qt::Key_Return);
        // Return in the customer field took the match, so the next bill is Imran's.
        QCOMPARE(h->app().till()->customerId(), QStringLiteral("c-1"));
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("700\n"));
        // A received amount of 0 puts the whole tea on credit, which raises what he owes from
        // 200.5 to 300.5.
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("0"));
        QTest::keyClick(h->quickWindow(), Qt::Key_F9);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));
        QCOMPARE(h->app().store().count("sale"), std::size_t(3));
        QTest::keyClick(h->quickWindow(), Qt::Key_F6);
        h->typeText(QStringLiteral("tillCustomer"), QStringLiteral("Imran"));
        // Waits for the new text and not merely for the row, which might still show the earlier
        // credit for a moment.
        QVERIFY(h->waitFor([&] {
            return h->text(QStringLiteral("tillCustomerCredit0")) ==
                   text("ادھار") + QStringLiteral(" 300.5");
        }));
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
QTEST_MAIN(ShiftTest)
#include "shift_test.moc"
