// The till screen on the offscreen platform over a real store: scanning, the Enter rule,
// editing, customers, saving one bill at a time, and the bill kept across screens.
#include <sqlite3.h>

#include <QAbstractItemModelTester>
#include <QPrinter>
#include <QProcess>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/models/receipt_printer.h"
#include "app/models/till_lines_model.h"
#include "app/models/till_model.h"
#include "app/models/till_results_model.h"
#include "core/net/curl_transport.h"
#include "core/net/http_transport.h"
#include "core/sales/business_rule_error.h"
#include "core/store/backup.h"
#include "core/store/local_store_internal.h"
#include "core/sync/sync_engine.h"
#include "support/app_harness.h"
#include "support/site_process.h"
#include "tests/core/sales/catalog_fixture.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// Runs on a harness whose app has not been created yet, so the till finds these rows when it
// starts. Other tests lean on the order and number of what is put here: cash is the second payment
// method, c-1 is the one customer in the store, and a picker index of 1 means Imran Khan because
// index 0 is the walk-in customer.
void seedShop(AppHarness& h) {
    h.seedLinked();
    putCatalog(h.store());
    LocalStore& s = h.store();
    s.put("payment_method", {{"id", "pm-1"}, {"name", "کارڈ"}, {"kind", "card"}});
    s.put("payment_method", {{"id", "pm-2"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("customer", {{"id", "c-1"}, {"name", "Imran Khan"}, {"phone", "03331234503"}});
    // The money examples' goods: 2 × 250 less 10 at 17 %, and 99.99 untaxed.
    s.put("tax_rate", {{"id", "tr-gst"}, {"rate", 17}});
    // Ghee carries the 17 % rate and rice none, yet the example bill comes to 500 - 10 + 99.99 -
    // 50 = 539.99. The rate adds nothing on top of the total, so a change that adds tax to the
    // price breaks every test that rings up the example.
    s.put("product", {{"id", "p-ghee"}, {"name", "Ghee"}, {"tax_rate_id", "tr-gst"}});
    s.put("product", {{"id", "p-rice"}, {"name", "Rice"}});
    s.put("product_variant", {{"id", "g-1"},
                              {"product_id", "p-ghee"},
                              {"name", "1 kg"},
                              {"barcode", "500"},
                              {"sale_price", 250}});
    // This price is stored as text while the ghee's is a number. The example total only comes out
    // right if both forms are read, and 99.99 keeps paisa in play in the sums.
    s.put("product_variant",
          {{"id", "r-1"}, {"product_id", "p-rice"}, {"barcode", "600"}, {"sale_price", "99.99"}});
}

// The demo shop's EAN-13 barcodes: prefix 896, the item's number, a check digit.
QString demoBarcode(int n) {
    // The item number is padded to nine digits, so prefix and number make the twelve digits that
    // the check is worked out from. A number above 999999999 would not be cut, and the code would
    // come out too long.
    QString digits = QStringLiteral("896") + QString::number(n).rightJustified(9, QLatin1Char('0'));
    int sum = 0;
    // Positions counted from 0 weigh 1 when even and 3 when odd. For item 1 the digits are
    // 896000000001, and the sum is 8 + 27 + 6 + 3 = 44.
    for (int i = 0; i < 12; ++i) sum += digits[i].digitValue() * (i % 2 ? 3 : 1);
    // A sum of 44 gives the check digit 6, so item 1 is 8960000000016. The outer remainder matters
    // when the sum ends in 0: item 3 sums to 50, and 10 - 0 must become the single digit 0, not
    // 10.
    return digits + QString::number((10 - sum % 10) % 10);
}

}  // namespace

// QtTest calls the private slots as tests, with init before and cleanup after each one, so a test
// starts on its own harness and store and takes nothing from the one before. The helpers stay
// outside the slots section, or they would be run as tests themselves.
class TillTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> h;
    // Asks the app for the model on each call. A test that closes the app and creates it again
    // therefore reaches the new model, where a pointer kept from before the restart would not do.
    TillModel* till() { return h->app().till(); }

    // The goods are stored before create, so the app starts with them already there. A failing
    // QVERIFY in a helper returns from the helper alone, but the failure is recorded, and QtTest
    // does not run the test function when init has failed.
    void openTill() {
        h = std::make_unique<AppHarness>();
        seedShop(*h);
        h->create();
        QVERIFY(h->start());
        QVERIFY(h->openTill());  // with the entry's 50 ms focus in the search box
    }

    // The prompt is open and its field has the keyboard.
    bool promptReady(const char* field) {
        // The cast gives null for an item that does not exist, so this can be polled while the
        // prompt is still being made. Being shown is not enough: keys typed before the field has
        // active focus would go to another item.
        auto* item = qobject_cast<QQuickItem*>(h->item(QString::fromLatin1(field)));
        return item && h->shown(QString::fromLatin1(field)) && item->hasActiveFocus();
    }

    // Active focus is asked for, not just focus, because only the item with active focus receives
    // the keys. A missing box counts as not focused, which lets waitFor poll this while the page
    // loads.
    bool searchHasFocus() {
        auto* box = qobject_cast<QQuickItem*>(h->item(QStringLiteral("tillSearch")));
        return box && box->hasActiveFocus();
    }

    // Types over what a field holds, as a cashier does: select it all, then type.
    void retype(const QString& objectName, const QString& text) {
        // The field must exist, since the cast is not checked. Focus comes first so that Ctrl+A
        // selects in this field. Without the selection, text typed into a field that already has
        // the keyboard joins what is there, as the search box shows when 555 and Enter arrive in
        // two calls.
        qobject_cast<QQuickItem*>(h->item(objectName))->forceActiveFocus();
        QTest::keyClick(h->quickWindow(), Qt::Key_A, Qt::ControlModifier);
        h->typeText(objectName, text);
    }

    // Presses Save and waits until the bill is stored or refused (it is saved off the UI
    // thread).
    void pressSave() {
        // A bill refused at once leaves saving false, so the wait ends straight away, and it ends
        // the same way for a stored bill. Callers have to look at the sale count or the error to
        // tell the two apart.
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return !till()->saving(); }));
        QVERIFY(h->waitIdle());
    }

    // The 539.99 bill: ghee ×2 less 10, rice, bill discount 50.
    void ringUpExample() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("500\n500\n600\n"));
        QCOMPARE(till()->lineCount(), 2);
        h->typeText(QStringLiteral("tillDiscount0"), QStringLiteral("10"));
        h->typeText(QStringLiteral("tillBillDiscount"), QStringLiteral("50"));
        QCOMPARE(till()->total(), QStringLiteral("539.99"));
    }

  private Q_SLOTS:
    // The two tests named here build their own harness, because one has to damage the store and
    // the other has to set the website before the app is created. The names are compared as text,
    // so renaming either test means changing it here too, or a till is opened first for nothing.
    void init() {
        const QByteArray name = QTest::currentTestFunction();
        if (name != "endToEndScanPayPrintSyncFindOnSite" &&
            name != "aDamagedBusinessRecordIsReportedAndSellingGoesOn")
            openTill();
    }

    // Sets itself up because the damage must be in the store before the app reads it at start. It
    // then follows the whole path: the error is told, the home screen still opens, the backup is
    // made, and a bill can be rung up and saved.
    void aDamagedBusinessRecordIsReportedAndSellingGoesOn() {
        h = std::make_unique<AppHarness>();
        seedShop(*h);
        // Written with plain SQL on the store's own handle so that the document can be broken
        // JSON: it stops in the middle of a name. An update that matches no row also returns
        // SQLITE_OK, so it is the error text checked below that shows the record was really hit.
        QCOMPARE(sqlite3_exec(LocalStoreAccess::handle(h->store()),
                              "UPDATE meta SET doc = '{\"key\":\"business\",\"value\":{\"na' "
                              "WHERE k1 = 'business'",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        h->create();
        QVERIFY(h->start());
        QCOMPARE(h->app().screen(), QStringLiteral("home"));
        QCOMPARE(h->app().error(), QString::fromUtf8(damagedSettingText("business")));
        // The name is empty, not half read: nothing is taken from the part of the record that came
        // before the cut.
        QCOMPARE(h->app().businessName(), QString());
        // The daily copy is made at start, damaged record and all.
        const std::string storePath = h->app().storePath().toStdString();
        // Polled because the copy may be finished after start has returned. Exactly one is
        // expected, as the store is new to this test.
        QVERIFY(h->waitFor([&] { return listBackups(storePath).size() == 1; }));

        h->app().navigate(QStringLiteral("pos"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("TillPage")); }));
        QVERIFY(h->waitFor([&] { return !till()->catalogueLoading(); }));
        ringUpExample();
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("539.99"));
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return h->app().store().count("sale") == 1; }));
        // The sale can be counted in the store before the model has finished with it, since it is
        // saved off the UI thread. Waiting for the flag as well makes sure the bill has been
        // cleared before its lines are counted.
        QVERIFY(h->waitFor([&] { return !till()->saving(); }));
        QCOMPARE(till()->lineCount(), 0);
    }
    // QtTest calls this after a failed test too, so a test that stopped halfway does not leave its
    // app or store to the next one.
    void cleanup() { h.reset(); }

    // Goes to the home screen and back because the focus has to be given on each entry, not just
    // when the page is first made. It is polled, as the box gets the keyboard a moment after the
    // page shows.
    void searchBoxTakesTheFocusOnEntering() {
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }, 2000));
        h->app().navigate(QStringLiteral("home"));
        h->app().navigate(QStringLiteral("pos"));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }, 2000));
        // No language has been set, so the screen speaks Urdu. Tests that compare English texts
        // call setLanguage first.
        QCOMPARE(h->item(QStringLiteral("tillSearch"))->property("placeholderText").toString(),
                 QStringLiteral("نام لکھیں یا بارکوڈ اسکین کریں"));
        QVERIFY(h->shown(QStringLiteral("tillEmpty")));
        // With no lines there is nothing to save, so the button is off before anything has been
        // rung up.
        QVERIFY(!h->item(QStringLiteral("tillSave"))->property("enabled").toBool());
    }

    // An exact barcode with Enter adds its line, empties the box and leaves the keyboard there,
    // which is what lets the next scan start clean. Four scans in all make two lines of quantity
    // 2, and the item count shows 4 because it adds up quantities, not lines.
    void scanAddsOnceAndScanningAgainRaisesTheQuantity() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n"));
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(h->text(QStringLiteral("tillSearch")), QString());
        QVERIFY(searchHasFocus());
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].name),
                 QStringLiteral("Milk – 1 litre"));
        // A scanner types the code and Enter faster than a person: two scans in one go.
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("222\n222\n111\n"));
        QCOMPARE(till()->lineCount(), 2);
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].quantity), QStringLiteral("2"));
        QCOMPARE(QString::fromStdString(till()->bill().lines()[1].quantity), QStringLiteral("2"));
        QCOMPARE(h->text(QStringLiteral("tillQty0")), QStringLiteral("2"));
        QCOMPARE(h->text(QStringLiteral("tillItemCount")), QStringLiteral("4"));
        QVERIFY(h->shown(QStringLiteral("tillTable")));
        QVERIFY(!h->shown(QStringLiteral("tillEmpty")));
    }

    // Two variants carry the code 555. Enter does not stop to ask between them: it takes the lower
    // id, so the same scan gives the same goods each time.
    void sharedBarcodeAddsTheLowerId() {
        // The code and the Enter are typed in two calls so that both matches can be counted before
        // Enter adds one.
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("555"));
        QCOMPARE(till()->results().size(), 2);
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("\n"));
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].variantId),
                 QStringLiteral("v05"));
    }

    // Enter adds a line for a barcode but not for part of a name. Here four goods match and the
    // bill stays empty, with the matches left up for the cashier to choose from. The click takes
    // the third row, since rows are numbered from 0.
    void nameMatchesWaitForAClick() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("mil\n"));
        QCOMPARE(till()->lineCount(), 0);
        QCOMPARE(till()->results().size(), 4);
        // The rows are made when the list is next laid out.
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillResult2")); }));
        h->click(QStringLiteral("tillResult2"));
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].name),
                 QStringLiteral("Milk Powder – 400 g"));
        QVERIFY(searchHasFocus());
    }

    // The title follows the language, but the initial does not: it is M for Milk even while the
    // title is in Urdu.
    void resultRowsShowTheUrduNameInUrdu() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111"));
        QVariantMap row = till()->results().at(0).toMap();
        QCOMPARE(row.value("title").toString(), QStringLiteral("دودھ"));
        QCOMPARE(row.value("initial").toString(), QStringLiteral("M"));
        QCOMPARE(row.value("price").toString(), QStringLiteral("120"));
        h->app().language()->setLanguage(QStringLiteral("en"));
        // The map is a copy taken before the switch, so the row has to be read again to see the
        // English title.
        row = till()->results().at(0).toMap();
        QCOMPARE(row.value("title").toString(), QStringLiteral("Milk"));
        // The cash method is stored under its Urdu name alone, so the English word shown here
        // cannot have come from the record's name.
        QCOMPARE(till()->paymentMethods().at(1).toMap().value("name").toString(),
                 QStringLiteral("Cash"));
    }

    // The line total is quantity times price, 1.5 × 120 = 180, and the item count keeps the
    // fraction. Emptying a quantity does not remove the line: it stays on the bill and counts as 0
    // until it is removed or scanned again.
    void editsUpdateTheLineTotalAndEmptiedFieldsCountAsZero() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n"));
        h->typeText(QStringLiteral("tillQty0"), QStringLiteral("1.5"));
        QCOMPARE(h->text(QStringLiteral("tillLineTotal0")), QStringLiteral("180"));
        QCOMPARE(h->text(QStringLiteral("tillItemCount")), QStringLiteral("1.5"));
        // Set on the model, since the field is to be left with nothing in it at all.
        till()->setLineQuantity(0, QString());
        QCOMPARE(h->text(QStringLiteral("tillLineTotal0")), QStringLiteral("0"));
        QCOMPARE(till()->total(), QStringLiteral("0"));
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n"));
        // An emptied quantity counts as 0, so the next scan raises it to 1 and not to 2.
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].quantity), QStringLiteral("1"));
        h->click(QStringLiteral("tillRemove0"));
        QCOMPARE(till()->lineCount(), 0);
        QVERIFY(h->shown(QStringLiteral("tillEmpty")));
    }

    // Runs the lines model through insert, change, remove and clear while the tester listens to
    // its signals. In QtTest mode the tester reports a break of the item model rules as a failure
    // of this test, even where no line below compares anything.
    void linesModelStaysConsistentThroughAddRaiseRemoveAndSave() {
        QAbstractItemModelTester tester(till()->lines(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Attached before the scans so that it counts from the start. The two first scans insert
        // rows and the third changes one, which is why a single dataChanged is expected.
        QSignalSpy changed(till()->lines(), &QAbstractItemModel::dataChanged);
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n222\n111\n"));
        QCOMPARE(till()->lines()->rowCount(), 2);
        QCOMPARE(changed.count(), 1);  // the second scan of 111 redrew its line only
        const QModelIndex first = till()->lines()->index(0);
        QCOMPARE(first.data(TillLinesModel::Quantity).toString(), QStringLiteral("2"));
        QCOMPARE(first.data(TillLinesModel::LineTotal).toString(), QStringLiteral("240"));
        till()->removeLine(0);
        // The index is fetched again because removing row 0 moves the line of v02 up into its
        // place, and the index taken earlier may not be used after a removal.
        QCOMPARE(till()->lines()->index(0).data(TillLinesModel::VariantId).toString(),
                 QStringLiteral("v02"));
        // A true answer means the save was taken on, not that the sale is stored yet. The lines go
        // once it has finished, so the row count is polled.
        QVERIFY(till()->save());
        QVERIFY(!till()->save());  // one save at a time
        QVERIFY(h->waitFor([&] { return till()->lines()->rowCount() == 0; }));
    }

    // While nothing has been typed, neither change nor credit shows and the field offers the total
    // as its hint, because an empty field stands for the exact amount. From then on the two
    // exclude each other: 1000 - 539.99 gives 460.01 change, and 539.99 - 200 leaves 339.99 on
    // credit.
    void receivedAmountGivesChangeOrCredit() {
        ringUpExample();
        QVERIFY(!h->shown(QStringLiteral("tillChange")));
        QVERIFY(!h->shown(QStringLiteral("tillCredit")));
        QCOMPARE(h->item(QStringLiteral("tillReceived"))->property("placeholderText").toString(),
                 QStringLiteral("539.99"));
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("1000"));
        QVERIFY(h->shown(QStringLiteral("tillChange")));
        QCOMPARE(h->text(QStringLiteral("tillChange")), QStringLiteral("460.01"));
        till()->setReceived(QStringLiteral("200"));
        QVERIFY(!h->shown(QStringLiteral("tillChange")));
        QCOMPARE(h->text(QStringLiteral("tillCredit")), QStringLiteral("339.99"));
    }

    // What a cashier types, as the keys arrive: grouping, Urdu digits, a point.
    void pricesAndReceivedAreReadAsACashierTypesThem() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n"));
        h->typeText(QStringLiteral("tillPrice0"), QStringLiteral("1,250"));
        // The field keeps what was typed, comma or Urdu digits included, while the totals are
        // written in the till's own form. Rewriting the field as the keys arrive would move text
        // under the cashier's hands.
        QCOMPARE(h->text(QStringLiteral("tillPrice0")), QStringLiteral("1,250"));
        QCOMPARE(h->text(QStringLiteral("tillLineTotal0")), QStringLiteral("1,250"));
        QCOMPARE(till()->total(), QStringLiteral("1,250"));
        retype(QStringLiteral("tillPrice0"), QStringLiteral("۱۲۵۰"));
        QCOMPARE(h->text(QStringLiteral("tillPrice0")), QStringLiteral("۱۲۵۰"));
        QCOMPARE(h->text(QStringLiteral("tillLineTotal0")), QStringLiteral("1,250"));
        // Urdu digits with the Arabic decimal separator read as 2.5, so the line is 2.5 × 1,250 =
        // 3,125. Against that, 2,000 received leaves 1,125 on credit and 5,000 gives 1,875 back.
        h->typeText(QStringLiteral("tillQty0"), QStringLiteral("۲٫۵"));
        QCOMPARE(h->text(QStringLiteral("tillLineTotal0")), QStringLiteral("3,125"));
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("2,000"));
        QVERIFY(!h->shown(QStringLiteral("tillChange")));
        QCOMPARE(h->text(QStringLiteral("tillCredit")), QStringLiteral("1,125"));
        retype(QStringLiteral("tillReceived"), QStringLiteral("5,000"));
        QCOMPARE(h->text(QStringLiteral("tillChange")), QStringLiteral("1,875"));
        QVERIFY(!h->shown(QStringLiteral("tillLineMark0")));
        pressSave();
        const auto sales = h->app().store().all("sale");
        QCOMPARE(sales.size(), std::size_t(1));
        QCOMPARE(sales[0]["items"][0]["unit_price"], 1250);
        QCOMPARE(sales[0]["items"][0]["quantity"], 2.5);
        // The payment is the 3,125 that the bill came to, not the 5,000 handed over; the change
        // does not go into the sale. Prices and quantities are stored as plain numbers, whatever
        // digits were typed.
        QCOMPARE(sales[0]["payments"][0]["amount"], 3125);
    }

    // A comma taken for a decimal point would make this 1 and show 538.99 as credit. Read as one
    // thousand it gives 460.01 change, and the sale is paid in full with nothing due.
    void receivedOneThousandWithAGroupingCommaGivesChangeAndPaysTheBill() {
        ringUpExample();
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("1,000"));
        QCOMPARE(h->text(QStringLiteral("tillChange")), QStringLiteral("460.01"));
        QVERIFY(!h->shown(QStringLiteral("tillCredit")));
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        const auto sales = h->app().store().all("sale");
        QCOMPARE(sales.size(), std::size_t(1));
        QCOMPARE(sales[0]["payments"].size(), std::size_t(1));
        QCOMPARE(sales[0]["payments"][0]["amount"].get<double>(), 539.99);
        QCOMPARE(sales[0]["paid_total"].get<double>(), 539.99);
        QCOMPARE(sales[0]["due_total"], 0);
    }

    // A field that cannot be read keeps its text and is marked. Its line shows a dash instead of a
    // total, and both save buttons go off with the reason beside them. Mending the field takes the
    // mark away without any other step, and other fields of the line are not marked for it.
    void aRefusedFieldIsMarkedKeptAndSaveStaysOffUntilMended() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n"));
        h->typeText(QStringLiteral("tillPrice0"), QStringLiteral("1,2,3"));
        QCOMPARE(h->text(QStringLiteral("tillPrice0")), QStringLiteral("1,2,3"));
        QVERIFY(h->item(QStringLiteral("tillPrice0"))->property("refused").toBool());
        QVERIFY(!h->item(QStringLiteral("tillQty0"))->property("refused").toBool());
        QVERIFY(h->shown(QStringLiteral("tillLineMark0")));
        QCOMPARE(h->text(QStringLiteral("tillLineMark0")), QStringLiteral("نمبر درست لکھیں"));
        QCOMPARE(h->text(QStringLiteral("tillLineTotal0")), QStringLiteral("—"));
        QCOMPARE(h->text(QStringLiteral("tillSaveRefusal")), QStringLiteral("نمبر درست لکھیں"));
        QVERIFY(!h->item(QStringLiteral("tillSave"))->property("enabled").toBool());
        QVERIFY(!h->item(QStringLiteral("tillSaveAndPrint"))->property("enabled").toBool());
        // The click lands on a button that is off, so no save starts and the wait below ends at
        // once. The empty store is what proves that the click did nothing.
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().store().count("sale"), 0u);

        // The marks follow the language at once.
        h->app().language()->setLanguage(QStringLiteral("en"));
        QVERIFY(h->waitFor([&] {
            return h->text(QStringLiteral("tillLineMark0")) ==
                   QStringLiteral("Enter a valid number");
        }));
        QCOMPARE(h->text(QStringLiteral("tillSaveRefusal")),
                 QStringLiteral("Enter a valid number"));

        // The bill's own fields are marked beneath them.
        retype(QStringLiteral("tillPrice0"), QStringLiteral("120"));
        QVERIFY(!h->shown(QStringLiteral("tillLineMark0")));
        // A comma has to be followed by a full group of three digits, so 1,25 is refused where
        // 1,250 was accepted. It is not guessed to be 1.25 or 125, and no change is shown for it.
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("1,25"));
        QVERIFY(h->shown(QStringLiteral("tillReceivedMark")));
        QVERIFY(!h->shown(QStringLiteral("tillChange")));
        QVERIFY(!h->item(QStringLiteral("tillSave"))->property("enabled").toBool());
        h->typeText(QStringLiteral("tillBillDiscount"), QStringLiteral("5-"));
        QVERIFY(h->shown(QStringLiteral("tillBillDiscountMark")));
        retype(QStringLiteral("tillBillDiscount"), QStringLiteral("5"));
        // One item at 120 less 5 is 115, so 125 covers the bill and Save comes back on. Both
        // fields must be mended before the refusal goes away.
        retype(QStringLiteral("tillReceived"), QStringLiteral("125"));
        QVERIFY(!h->shown(QStringLiteral("tillReceivedMark")));
        QVERIFY(!h->shown(QStringLiteral("tillBillDiscountMark")));
        QVERIFY(!h->shown(QStringLiteral("tillSaveRefusal")));
        QVERIFY(h->item(QStringLiteral("tillSave"))->property("enabled").toBool());
        QVERIFY(h->item(QStringLiteral("tillSaveAndPrint"))->property("enabled").toBool());
        pressSave();
        QCOMPARE(h->app().store().count("sale"), 1u);
    }

    // A price or quantity of 0 is a readable number, so it marks the line but leaves Save on,
    // unlike a refused field. Saving then asks first, and nothing is stored until the cashier
    // confirms.
    void aLineAtZeroIsMarkedAndSavingAsksOnce() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n222\n"));
        h->typeText(QStringLiteral("tillPrice1"), QStringLiteral("0"));
        QVERIFY(!h->shown(QStringLiteral("tillLineMark0")));
        QVERIFY(h->shown(QStringLiteral("tillLineMark1")));
        QCOMPARE(h->text(QStringLiteral("tillLineMark1")), QStringLiteral("تعداد یا قیمت صفر ہے"));
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillZeroPromptOk")); }));
        // Counted while the prompt is open, to show that the question comes before the store is
        // written.
        QCOMPARE(h->app().store().count("sale"), 0u);
        // Escape: nothing saved, the bill as it was, the search box ready.
        QTest::keyClick(h->quickWindow(), Qt::Key_Escape);
        QVERIFY(h->waitFor([&] { return !h->shown(QStringLiteral("tillZeroPromptOk")); }));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        QCOMPARE(h->app().store().count("sale"), 0u);
        QCOMPARE(till()->lineCount(), 2);

        // Asked once for the bill, however many lines are at 0; Enter confirms.
        h->typeText(QStringLiteral("tillQty0"), QStringLiteral("0"));
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillZeroPromptOk")); }));
        QTest::keyClick(h->quickWindow(), Qt::Key_Return);
        QVERIFY(h->waitFor([&] { return h->app().store().count("sale") == 1u; }));
        QVERIFY(!h->shown(QStringLiteral("tillZeroPromptOk")));
        QVERIFY(h->waitFor([&] { return !till()->saving(); }));
        QCOMPARE(till()->lineCount(), 0);
        // The zeros are saved as they stood and the lines are kept in the sale, since the cashier
        // said yes to them.
        const Json sale = h->app().store().all("sale").at(0);
        QCOMPARE(sale["items"][0]["quantity"], 0);
        QCOMPARE(sale["items"][1]["unit_price"], 0);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
    }

    // Added as binary doubles, 1.1 and 2.2 give 3.3000000000000003, so the count has to be summed
    // in decimal to read 3.3. With 0.3333 the exact sum is 1.4333, and the count is shown to three
    // places as 1.433.
    void theItemCountIsADecimalSum() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n222\n"));
        h->typeText(QStringLiteral("tillQty0"), QStringLiteral("1.1"));
        h->typeText(QStringLiteral("tillQty1"), QStringLiteral("2.2"));
        QCOMPARE(h->text(QStringLiteral("tillItemCount")), QStringLiteral("3.3"));
        retype(QStringLiteral("tillQty1"), QStringLiteral("0.3333"));
        QCOMPARE(h->text(QStringLiteral("tillItemCount")), QStringLiteral("1.433"));
    }

    // Credit needs somebody to owe it. The walk-in sale with 200 received is refused when Save is
    // pressed and the bill is left whole, so choosing a customer and pressing Save again is all it
    // takes.
    void creditForTheWalkInCustomerIsRefusedThenSavedWithACustomer() {
        ringUpExample();
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("200"));
        pressSave();
        QCOMPARE(h->app().error(), QStringLiteral("ادھار کے لیے گاہک چنیں"));
        QCOMPARE(till()->lineCount(), 2);
        QCOMPARE(h->app().store().count("sale"), 0u);

        till()->setCustomerId(QStringLiteral("c-1"));
        QCOMPARE(till()->customerIndex(), 1);
        // The two marks around the name are Unicode's isolates. They keep a Latin name from
        // changing the order of the dash and the phone number in a line that runs right to left.
        QCOMPARE(h->item(QStringLiteral("tillCustomer"))->property("currentText").toString(),
                 QStringLiteral("\u2068Imran Khan\u2069 – 03331234503"));
        pressSave();
        const auto sales = h->app().store().all("sale");
        QCOMPARE(sales.size(), std::size_t(1));
        // 539.99 less the 200 paid is 339.99, which is now owed by the chosen customer.
        QCOMPARE(sales[0]["due_total"].get<double>(), 339.99);
        QCOMPARE(sales[0]["payments"][0]["amount"].get<double>(), 200.0);
        QCOMPARE(sales[0]["payments"][0]["payment_method_id"], "pm-2");
        // The bill is cleared for the next customer; the method stays.
        QCOMPARE(till()->lineCount(), 0);
        // The received amount goes back to empty, which stands for the exact amount, while the
        // bill discount goes back to 0. The customer is dropped so that the next buyer's goods are
        // not put on this one's account.
        QCOMPARE(till()->received(), QString());
        QCOMPARE(till()->billDiscount(), QStringLiteral("0"));
        QCOMPARE(till()->customerId(), QString());
        QCOMPARE(till()->paymentMethodId(), QStringLiteral("pm-2"));
        QVERIFY(h->shown(QStringLiteral("tillLastBill")));
        QCOMPARE(h->text(QStringLiteral("tillLastBillText")),
                 QString::fromStdString(sales[0]["number"].get<std::string>()) +
                     QStringLiteral(" — 539.99"));
        QCOMPARE(h->app().pendingCount(), 1);
    }

    // The choices are made with keys in the pickers and not through the model, so that each picker
    // has moved by itself before the model changes under it. After the save the customer picker
    // must return to the walk-in customer, while the method picker stays on the card.
    void pickersFollowTheBillAfterTheCashiersChoice() {
        QObject* customer = h->item(QStringLiteral("tillCustomer"));
        QObject* method = h->item(QStringLiteral("tillMethod"));
        QCOMPARE(method->property("currentText").toString(), QStringLiteral("نقد"));
        // The cashier moves each picker with the keyboard (the customer's list takes Enter).
        qobject_cast<QQuickItem*>(customer)->forceActiveFocus();
        QTest::keyClick(h->quickWindow(), Qt::Key_Down);
        QTest::keyClick(h->quickWindow(), Qt::Key_Return);
        qobject_cast<QQuickItem*>(method)->forceActiveFocus();
        // Cash is the second method, so one step up lands on the card.
        QTest::keyClick(h->quickWindow(), Qt::Key_Up);
        QCOMPARE(till()->customerId(), QStringLiteral("c-1"));
        QCOMPARE(till()->paymentMethodId(), QStringLiteral("pm-1"));
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n"));
        pressSave();
        QCOMPARE(h->app().store().all("sale").at(0)["payments"][0]["payment_method_id"], "pm-1");
        // Polled on the picker itself: the bill's customer may already be empty while the screen
        // still shows the old name.
        QVERIFY(h->waitFor([&] { return customer->property("currentIndex").toInt() == 0; }));
        QCOMPARE(customer->property("currentText").toString(), QStringLiteral("عام گاہک"));
        QCOMPARE(method->property("currentText").toString(), QStringLiteral("کارڈ"));
        h->app().language()->setLanguage(QStringLiteral("en"));
        QVERIFY(h->waitFor(
            [&] { return method->property("currentText").toString() == QStringLiteral("Card"); }));
        QCOMPARE(customer->property("currentText").toString(), QStringLiteral("Walk-in customer"));
    }

    // The customer is on the bill when the record is switched off. Refreshing the lists has to
    // clear the bill's customer as well as the picker, or a sale could still be saved for someone
    // who can no longer be chosen.
    void aCustomerSwitchedOffBySyncLeavesThePickerAndTheBill() {
        till()->setCustomerId(QStringLiteral("c-1"));
        QObject* customer = h->item(QStringLiteral("tillCustomer"));
        QVERIFY(h->waitFor([&] { return customer->property("currentIndex").toInt() == 1; }));
        h->store().put("customer", {{"id", "c-1"},
                                    {"name", "Imran Khan"},
                                    {"phone", "03331234503"},
                                    {"is_active", false}});
        till()->refreshTillLists();  // as after a sync
        QCOMPARE(till()->customerId(), QString());
        QVERIFY(h->waitFor([&] { return customer->property("currentIndex").toInt() == 0; }));
        QCOMPARE(customer->property("currentText").toString(), QStringLiteral("عام گاہک"));
    }

    // A discount above the goods: no change to hand out, and the refusal is said before
    // anyone presses Save (which is off), in the chosen language.
    void aTotalBelowZeroShowsNoChangeAndSaysWhyBeforeSaving() {
        h->app().language()->setLanguage(QStringLiteral("en"));
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("222\n"));
        h->typeText(QStringLiteral("tillBillDiscount"), QStringLiteral("100"));
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("10"));
        // The single item costs 65, so a discount of 100 takes the total to -35. Taking that from
        // the 10 received would give 45 as change, which is why neither change nor credit is shown
        // below zero.
        QCOMPARE(till()->total(), QStringLiteral("-35"));
        QVERIFY(!h->shown(QStringLiteral("tillChange")));
        QVERIFY(!h->shown(QStringLiteral("tillCredit")));
        QVERIFY(h->shown(QStringLiteral("tillSaveRefusal")));
        QCOMPARE(h->text(QStringLiteral("tillSaveRefusal")),
                 QStringLiteral("The amount paid is more than the bill"));
        QVERIFY(!h->item(QStringLiteral("tillSave"))->property("enabled").toBool());
        QVERIFY(!h->item(QStringLiteral("tillSaveAndPrint"))->property("enabled").toBool());
        h->click(QStringLiteral("tillSave"));
        // Calls the model directly, since a disabled button guards the mouse alone. The model
        // makes the same check and puts the reason in the error line.
        QVERIFY(!till()->save());  // a key that saves gets the same answer
        QCOMPARE(h->app().error(), QStringLiteral("The amount paid is more than the bill"));
        QCOMPARE(h->app().store().count("sale"), 0u);
        QCOMPARE(till()->lineCount(), 1);
        // With a discount of 5 the total is 60 and the 10 received leaves 50 on credit for the
        // walk-in customer. Save is on all the same, because that refusal is given when Save is
        // pressed and not before.
        h->typeText(QStringLiteral("tillBillDiscount"), QStringLiteral("5"));
        QVERIFY(!h->shown(QStringLiteral("tillSaveRefusal")));
        QVERIFY(h->item(QStringLiteral("tillSave"))->property("enabled").toBool());
    }

    // The second click comes while the first save may still be running, and must not store the
    // bill again. The count is taken after the app is idle, so a second sale stored late would be
    // seen too.
    void aDoubleClickSavesOneBill() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111\n"));
        h->click(QStringLiteral("tillSave"));
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitIdle());
        QCOMPARE(h->app().store().count("sale"), 1u);
    }

    // Another program holds the store (its write transaction stays open while the screen is
    // used): the save waits off the UI thread, the screen stays live, a clear message comes
    // in seconds and the bill stays; once the store is free the same bill saves.
    void aStoreHeldElsewhereRefusesTheSaveQuicklyAndKeepsTheBill() {
        h->app().handleOffline();  // no sync after the save: the error line is the save's alone
        h->app().language()->setLanguage(QStringLiteral("en"));
        ringUpExample();
        // A second connection to the same file stands in for the other program. What it writes and
        // locks reaches the app through the database file alone.
        auto other = LocalStore::open(h->app().storePath().toStdString());
        // The store is held for as long as this function runs, so the click, the typing and the
        // wait for the message all have to happen inside it. A QVERIFY that fails in here leaves
        // the inner function only; the checks after it still run.
        other->transaction({"meta"}, [&] {
            putSetting(*other, "held_by", "another program");
            h->click(QStringLiteral("tillSave"));
            // Checked right after the click, with no wait: the press has returned and the save is
            // still going on somewhere else.
            QVERIFY(till()->saving());
            // The UI thread is not waiting: keys reach the search box and it answers.
            h->typeText(QStringLiteral("tillSearch"), QStringLiteral("mil"));
            QVERIFY(till()->resultRows()->count() > 0);
            // Save is off while a save is running, so pressing it again cannot queue the same bill
            // twice.
            QVERIFY(h->item(QStringLiteral("tillSave"))->property("enabled") == false);
            // The long limit leaves room for the store to give up waiting for the lock. The
            // message must come while the other transaction is still open.
            QVERIFY(h->waitFor([&] { return !h->app().error().isEmpty(); }, 20000));
            QCOMPARE(h->app().error(),
                     QStringLiteral("The data is in use by another program right now. Nothing "
                                    "was saved; try again in a moment."));
            QVERIFY(!till()->saving());
            QCOMPARE(till()->lineCount(), 2);
            QCOMPARE(till()->total(), QStringLiteral("539.99"));
            QCOMPARE(h->text(QStringLiteral("tillBillDiscount")), QStringLiteral("50"));
            QVERIFY(!till()->hasLastBill());
        });
        // Counted after the other program has let go, so a save that was merely delayed and not
        // dropped would show up here. Nothing may be waiting to be synced either.
        QCOMPARE(h->app().store().count("sale"), 0u);
        QCOMPARE(h->app().pendingCount(), 0);

        // The same bill is saved without being touched, which shows that the refusal left it
        // complete. The old message is gone once the save succeeds.
        pressSave();
        QCOMPARE(h->app().error(), QString());
        QCOMPARE(h->app().store().count("sale"), 1u);
        QCOMPARE(till()->lineCount(), 0);
        QVERIFY(till()->hasLastBill());
        QCOMPARE(h->app().pendingCount(), 1);
    }

    // The bill lives in the model and not in the page, so the fields have to be filled from the
    // model again when the page comes back. Both the model and the texts on screen are compared.
    void theBillStaysWhileOtherScreensShow() {
        ringUpExample();
        till()->setCustomerId(QStringLiteral("c-1"));
        till()->setReceived(QStringLiteral("300"));
        h->app().navigate(QStringLiteral("home"));
        // Waits until the page is really gone. Going back sooner could find the old page still
        // showing its fields, and the test would prove nothing.
        QVERIFY(h->waitFor([&] { return !h->shown(QStringLiteral("TillPage")); }));
        h->app().navigate(QStringLiteral("pos"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("TillPage")); }));
        QCOMPARE(till()->lineCount(), 2);
        QCOMPARE(h->text(QStringLiteral("tillQty0")), QStringLiteral("2"));
        QCOMPARE(h->text(QStringLiteral("tillDiscount0")), QStringLiteral("10"));
        QCOMPARE(h->text(QStringLiteral("tillBillDiscount")), QStringLiteral("50"));
        QCOMPARE(h->text(QStringLiteral("tillReceived")), QStringLiteral("300"));
        QCOMPARE(till()->customerIndex(), 1);
    }

    // Asks for the name, then the phone. Escape at the phone means there is none, and the customer
    // is still stored and chosen; Escape at the name gives the whole thing up, as
    // cancellingTheNameStops shows.
    void newCustomerIsStoredAndChosen() {
        h->click(QStringLiteral("tillNewCustomer"));
        QVERIFY(h->waitFor([&] { return promptReady("tillNamePromptField"); }));
        h->typeText(QStringLiteral("tillNamePromptField"), QStringLiteral("Zara\n"));
        QVERIFY(h->waitFor([&] { return promptReady("tillPhonePromptField"); }));
        QTest::keyClick(h->quickWindow(), Qt::Key_Escape);  // no phone
        QVERIFY(h->waitFor([&] { return !till()->customerId().isEmpty(); }));
        const auto stored = h->app().store().get("customer", till()->customerId().toStdString());
        QVERIFY(stored.has_value());
        QCOMPARE((*stored)["name"], "Zara");
        QVERIFY((*stored)["phone"].is_null());
        // The seeded customer and Zara make two. The walk-in customer is not in this list, though
        // the picker shows it first, so customerIndex runs one ahead of a place in the list.
        QCOMPARE(till()->customers().size(), 2);
        QCOMPARE(h->app().pendingCount(), 1);
    }

    // The search box is left holding a barcode with one match, so an Enter that strayed into it
    // would add Milk. The customer prompts are then closed with Enter, and the bill must stay
    // empty.
    void enterThatConfirmsAPromptAddsNothingToTheBill() {
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("111"));
        QCOMPARE(till()->resultRows()->count(), 1);
        h->click(QStringLiteral("tillNewCustomer"));
        QVERIFY(h->waitFor([&] { return promptReady("tillNamePromptField"); }));
        h->typeText(QStringLiteral("tillNamePromptField"), QStringLiteral("Zara\n"));
        QVERIFY(h->waitFor([&] { return promptReady("tillPhonePromptField"); }));
        h->typeText(QStringLiteral("tillPhonePromptField"), QStringLiteral("0300\n"));
        QVERIFY(h->waitFor([&] { return !till()->customerId().isEmpty(); }));
        // The key that closed the prompt is let go in the search box: it is not its Enter.
        qobject_cast<QQuickItem*>(h->item(QStringLiteral("tillSearch")))->forceActiveFocus();
        // Sends the release alone, with no press in the box before it. An Enter rule that acted on
        // the release would add the line here.
        QTest::keyRelease(h->quickWindow(), Qt::Key_Return);
        QVERIFY(h->waitIdle());
        QCOMPARE(till()->lineCount(), 0);
    }

    // A name of spaces counts as no name: nothing is stored and the call returns false. A phone of
    // spaces is stored as null, so it cannot be taken for a number. Blanks decide only whether
    // there is a value; the space before Zara is kept.
    void blankNamesMakeNoCustomerAndBlankPhonesNoPhone() {
        QVERIFY(!till()->createCustomer(QStringLiteral("   "), QStringLiteral("0300")));
        QCOMPARE(h->app().store().count("customer"), 1u);
        QVERIFY(till()->createCustomer(QStringLiteral(" Zara"), QStringLiteral("  ")));
        const auto stored = h->app().store().get("customer", till()->customerId().toStdString());
        QVERIFY(stored.has_value());
        QCOMPARE((*stored)["name"], " Zara");  // kept as typed
        QVERIFY((*stored)["phone"].is_null());
    }

    // No phone is asked for and nothing is stored. The one customer counted is the seeded one, and
    // the bill stays with the walk-in customer.
    void cancellingTheNameStops() {
        h->click(QStringLiteral("tillNewCustomer"));
        QVERIFY(h->waitFor([&] { return promptReady("tillNamePromptField"); }));
        QTest::keyClick(h->quickWindow(), Qt::Key_Escape);
        QVERIFY(h->waitIdle());
        QCOMPARE(h->app().store().count("customer"), 1u);
        QCOMPARE(till()->customerId(), QString());
    }

    void pulledProductsReachTheSearchAfterASync() {
        {
            // Writes through its own connection, as a sync beside the running till would. The
            // inner block closes it before the lists are refreshed, so the till reads what has
            // been committed to the file.
            auto sync = LocalStore::open(h->app().storePath().toStdString());
            applyChanges(
                *sync,
                Json::array(
                    {{{"entity", "product_variant"},
                      {"id", "v99"},
                      {"version", 9},
                      {"deleted", false},
                      {"data",
                       {{"product_id", "p-tea"}, {"name", "Kashmiri"}, {"barcode", "9999"}}}}}));
            // The cursor is moved up to the version of the change just applied, so the store looks
            // as it does after a finished pull.
            putSetting(*sync, "cursor", 9);
        }
        till()->refreshTillLists();  // as the controller does after each sync
        // The refresh returns before the goods are taken in. A scan typed without this wait would
        // take the waiting path, which the next test covers.
        QVERIFY(h->waitFor([&] { return !till()->catalogueLoading(); }));
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("9999\n"));
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].name),
                 QStringLiteral("Tea – Kashmiri"));
    }

    // A scan straight after a sync, while the catalogue is still taking in what was pulled,
    // is added once the goods are in, by Enter in the search or by the scanner elsewhere; a
    // code still unknown then is told "not found", and nothing is added for it.
    void aScanWhileThePulledGoodsAreTakenInIsAddedOnceTheyAreIn() {
        // Each call brings in one new kind of tea and starts the catalogue loading again. The
        // versions go up from call to call, 10, 11 and 12, and the cursor goes with them.
        const auto pull = [&](const char* id, int version, const char* barcode) {
            auto sync = LocalStore::open(h->app().storePath().toStdString());
            applyChanges(
                *sync,
                Json::array(
                    {{{"entity", "product_variant"},
                      {"id", id},
                      {"version", version},
                      {"deleted", false},
                      {"data",
                       {{"product_id", "p-tea"}, {"name", "Masala"}, {"barcode", barcode}}}}}));
            putSetting(*sync, "cursor", version);
            till()->refreshTillLists();  // as the controller does after each sync
        };
        pull("v98", 10, "9898");
        QVERIFY(till()->catalogueLoading());
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("9898"));
        // Asserted just before Enter so the test cannot pass by luck: had the goods come in by
        // now, the scan would take the ordinary path and the waiting one would go untested.
        QVERIFY(till()->catalogueLoading());
        QTest::keyClick(h->quickWindow(), Qt::Key_Return);
        QVERIFY(
            h->waitFor([&] { return !till()->catalogueLoading() && till()->lineCount() == 1; }));
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].name),
                 QStringLiteral("Tea – Masala"));
        QCOMPARE(till()->notFound(), QString());

        pull("v97", 11, "9797");
        QVERIFY(till()->catalogueLoading());
        // Goes in through scan, as when the scanner is used away from the search box. False here
        // means that nothing was added yet; the code is kept, and the line appears once loading
        // ends.
        QCOMPARE(till()->scan(QStringLiteral("9797")), false);  // not yet: it waits
        QCOMPARE(till()->notFound(), QString());
        QVERIFY(
            h->waitFor([&] { return !till()->catalogueLoading() && till()->lineCount() == 2; }));

        // This pull is only there to make the catalogue load while 5555 is entered; the code
        // belongs to none of the goods. The verdict comes after loading, and the two lines rung up
        // before stay as they are.
        pull("v96", 12, "9696");
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("5555\n"));
        QVERIFY(h->waitFor([&] { return !till()->catalogueLoading(); }));
        QVERIFY(h->waitIdle());
        QCOMPARE(till()->notFound(), QStringLiteral("5555"));
        QCOMPARE(till()->lineCount(), 2);
    }

    // Pair with the demo shop by the start address, ring up two scanned items, pay cash,
    // save, print the receipt to a PDF, sync, and find the sale on the website.
    void endToEndScanPayPrintSyncFindOnSite() {
        // Skips instead of failing where the website program was not built, since the rest needs
        // it running on this machine.
        if (!SiteProcess::available()) QSKIP("velmora-site is not built");
        const QByteArray secret = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        qputenv("VELMORA_ADMIN_SECRET", secret);  // kept out of the process list
        SiteProcess site;
        QVERIFY(site.start());
        // The site took its copy of the environment when it started, so clearing the variable does
        // not disturb it, and programs started later in this test do not inherit it.
        qunsetenv("VELMORA_ADMIN_SECRET");

        h = std::make_unique<AppHarness>();
        // The address and the pairing link must be set before create, as they are what the app
        // pairs with when it starts. The shop's goods come from the site this time, so seedShop is
        // not called.
        h->config.websiteUrl = site.url();
        h->config.startAddress = QStringLiteral("quendrix://localhost/?pair=") + site.pairCode();
        h->create();
        QVERIFY(h->start(30000));
        QVERIFY(h->waitFor([&] { return h->app().screen() == QStringLiteral("home"); }));
        QVERIFY(h->waitIdle());
        h->app().navigate(QStringLiteral("pos"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("TillPage")); }));
        QVERIFY(h->waitFor([&] { return !till()->catalogueLoading(); }));

        h->typeText(QStringLiteral("tillSearch"), demoBarcode(1) + QStringLiteral("\n"));
        h->typeText(QStringLiteral("tillSearch"), demoBarcode(5) + QStringLiteral("\n"));
        QCOMPARE(till()->lineCount(), 2);
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].name),
                 QStringLiteral("Fresh milk – 1 litre"));
        QCOMPARE(QString::fromStdString(till()->bill().lines()[1].name),
                 QStringLiteral("Butter – 200 g"));
        QCOMPARE(till()->total(), QStringLiteral("700"));
        const int cash = till()->paymentMethodIndex();
        // Stops the test if no method is chosen, because looking up a negative place in the list
        // on the next line would abort the whole program.
        QVERIFY(cash >= 0);
        QCOMPARE(till()->paymentMethods().at(cash).toMap().value("name").toString(),
                 QStringLiteral("نقد"));

        h->click(QStringLiteral("tillSave"));
        // No received amount was typed, so the bill is paid with the exact total. That is why one
        // payment of 700 is looked for on the website further down.
        QVERIFY(h->waitFor([&] { return till()->hasLastBill(); }));
        QCOMPARE(h->app().error(), QString());
        // Dereferenced without a check because the wait above has already established that there
        // is a last bill. The copy keeps the number and ids for comparing with the receipt and the
        // website.
        const Json sale = *till()->bill().lastBill();
        const QString number = QString::fromStdString(sale["number"].get<std::string>());
        QVERIFY(number.startsWith(QStringLiteral("INV-K")));  // the site's device prefix

        // The save started a visible sync (online): the outbox empties.
        QVERIFY(
            h->waitFor([&] { return !h->app().syncing() && h->app().pendingCount() == 0; }, 20000));
        QVERIFY(h->waitIdle());

        // Print: the dialog is replaced by one that sends the receipt to a PDF file.
        QTemporaryDir pdfDir;
        // The folder is temporary and is deleted when the test ends, so the PDF has to be read
        // before then.
        const QString pdf = pdfDir.filePath(QStringLiteral("receipt.pdf"));
        // The function takes the place of the print dialog: it sets up the printer and returns
        // true, as if the cashier had accepted. The path is captured by value, so the function
        // does not depend on the local variable.
        h->app().receipt()->setDialogForTesting([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QSignalSpy printed(h->app().receipt(), &ReceiptPrinter::dialogFinished);
        QVERIFY(h->shown(QStringLiteral("tillPrint")));
        h->click(QStringLiteral("tillPrint"));
        // The signal may come during the click itself or later. QSignalSpy::wait only waits for a
        // new signal, so without looking at the count first an early one would be missed and the
        // test would time out.
        QVERIFY(printed.count() > 0 || printed.wait(5000));
        QVERIFY(printed.at(0).at(1).toBool());
        QProcess text;
        // Needs pdftotext on the path; without it the wait below fails. The final dash sends the
        // text to standard output, where the test reads it.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(10000));
        const QString receipt = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(receipt.contains(number), qPrintable(receipt));
        QVERIFY2(receipt.contains(QStringLiteral("Butter – 200 g")), qPrintable(receipt));

        auto http = makeCurlTransport();
        HttpRequest request;
        request.url = site.url().toStdString() + "/admin/sales?business=DEMO";
        request.headers = {{"X-Admin-Secret", secret.toStdString()}};
        const HttpResponse answer = http->send(request);
        QCOMPARE(answer.status, 200);
        const Json sales = Json::parse(answer.body);
        QVERIFY(sales.is_array());
        Json data;
        // The shop may have other sales, so this one is picked out by its id. If it is not there,
        // data stays null, and the check below fails showing the start of the answer.
        for (const Json& record : sales)
            if (record.value("id", Json()) == sale["id"]) data = record.value("data", Json());
        QVERIFY2(data.is_object(), answer.body.substr(0, 400).c_str());
        QCOMPARE(QString::fromStdString(data["number"].get<std::string>()), number);
        QCOMPARE(data["grand_total"].get<double>(), 700.0);
        QCOMPARE(data["items"].size(), std::size_t(2));
        QCOMPARE(data["items"][1]["name"], "Butter – 200 g");
        QCOMPARE(data["payments"].size(), std::size_t(1));
        QCOMPARE(data["payments"][0]["amount"].get<double>(), 700.0);
        QCOMPARE(data["payments"][0]["payment_method_id"],
                 sale["payments"][0]["payment_method_id"]);
    }

    // A bill put aside with F7, another begun, the till closed: both come back, the held
    // one from its list by keys, and each is saved once.
    void heldBillsAndTheBillInProgressSurviveARestart() {
        // Goes through two restarts. The first must bring back both the held bill and the one in
        // progress; the second must bring back neither, as both have been saved by then.
        ringUpExample();
        QTest::keyClick(h->quickWindow(), Qt::Key_F7);
        QCOMPARE(till()->lineCount(), 0);
        QCOMPARE(till()->heldCount(), 1);
        QCOMPARE(till()->billDiscount(), QStringLiteral("0"));
        QVERIFY(searchHasFocus());
        // The entry in the list carries the number of lines and the total, which tell the cashier
        // one held bill from another. Two lines are counted, though the bill has three items.
        const QVariantMap held = till()->heldBills().at(0).toMap();
        QCOMPARE(held.value("lines").toInt(), 2);
        QCOMPARE(held.value("total").toString(), QStringLiteral("539.99"));
        QVERIFY(!held.value("time").toString().isEmpty());
        // Begins a second bill of 99.99, so the restart has one held bill and one in progress to
        // tell apart.
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("600\n"));
        QCOMPARE(till()->lineCount(), 1);

        h->close();
        // The same harness is used again, so the new app opens the data folder that the first one
        // left.
        h->create();
        QVERIFY(h->start());
        h->app().navigate(QStringLiteral("pos"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("TillPage")); }));
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(till()->total(), QStringLiteral("99.99"));
        QCOMPARE(till()->heldCount(), 1);

        // The screen just opened settles below the lines above it before a press lands.
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillHeldButton")); }));
        QTest::qWait(100);
        h->click(QStringLiteral("tillHeldButton"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillHeld0")); }));
        // The list takes the keyboard when it opens with its first bill ready, so Enter alone
        // brings that bill back.
        QTest::keyClick(h->quickWindow(), Qt::Key_Return);
        QCOMPARE(till()->total(), QStringLiteral("539.99"));
        QCOMPARE(h->text(QStringLiteral("tillBillDiscount")), QStringLiteral("50"));
        // The bill that was on screen is held in its place, not dropped.
        QCOMPARE(till()->heldCount(), 1);
        // Recalling swaps the two: 539.99 comes to the screen and 99.99 goes to the list, so the
        // held count stays at 1.
        QCOMPARE(till()->heldBills().at(0).toMap().value("total").toString(),
                 QStringLiteral("99.99"));
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return h->app().store().count("sale") == 1; }));
        QVERIFY(h->waitFor([&] { return !till()->saving(); }));
        QCOMPARE(till()->lineCount(), 0);

        // The screen is empty after the save, so this time there is nothing to put in the list in
        // exchange and the count falls to 0.
        QVERIFY(till()->recallBill(0));
        QCOMPARE(till()->heldCount(), 0);
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return h->app().store().count("sale") == 2; }));
        QVERIFY(h->waitFor([&] { return !till()->saving(); }));
        // Only the two sales go out; nothing of the held bills is in a synced table.
        QCOMPARE(h->app().store().count("outbox"), std::size_t(2));
        // Starts once more to show that a saved bill is not brought back. If it were, the same
        // goods could be sold twice.
        h->close();
        h->create();
        QVERIFY(h->start());
        QCOMPARE(till()->lineCount(), 0);
        QCOMPARE(till()->heldCount(), 0);
    }

    // The data folder as a power cut leaves it, taken while the till runs: the bill in
    // progress is there, as typed.
    void aCrashKeepsTheBillInProgress() {
        ringUpExample();
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("۱۰۰۰"));
        // Declared before the second harness so that it is destroyed after it: the folder must
        // outlive the app that has its store open there.
        QTemporaryDir crashed;
        const QDir from(h->config.dataDir);
        // The first app is still running, so nothing written on closing can help. The files must
        // be copied together, hidden ones too, because the latest changes may sit in SQLite's side
        // files and not yet in the main one.
        for (const QString& name : from.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::copy(from.filePath(name), crashed.filePath(name)));

        AppHarness after;
        after.config.dataDir = crashed.path();
        after.create();
        QVERIFY(after.start());
        TillModel* restored = after.app().till();
        QCOMPARE(restored->lineCount(), 2);
        QCOMPARE(restored->total(), QStringLiteral("539.99"));
        // The received amount comes back in the Urdu digits it was typed in, and it is still read
        // as 1000, which gives the 460.01 change.
        QCOMPARE(restored->received(), QStringLiteral("۱۰۰۰"));
        QCOMPARE(restored->change(), QStringLiteral("460.01"));
    }

    // An empty bill makes no entry, so a stray F7 does not fill the list with bills of nothing.
    // With no held bill the button for the list is off.
    void holdingAnEmptyBillDoesNothing() {
        QTest::keyClick(h->quickWindow(), Qt::Key_F7);
        QCOMPARE(till()->heldCount(), 0);
        QVERIFY(!h->item(QStringLiteral("tillHeldButton"))->property("enabled").toBool());
    }

    // 539.99: 300 on the card, 300 cash; the change is 60.01 from the cash part alone.
    void splitCashAndCardGivesChangeOnlyFromCash() {
        ringUpExample();
        QCOMPARE(till()->paymentMethodId(), QStringLiteral("pm-2"));
        // Splitting adds a second payment and gives it the method that is not chosen yet, here the
        // card, as cash is the bill's own method.
        h->click(QStringLiteral("tillSplit"));
        QCOMPARE(till()->otherPayments().size(), 1);
        QCOMPARE(till()->otherPayments().at(0).toMap().value("methodId").toString(),
                 QStringLiteral("pm-1"));
        h->typeText(QStringLiteral("tillOtherAmount0"), QStringLiteral("700"));
        // 700 on the card is more than the bill of 539.99. Change is given from cash alone, so the
        // extra could not be handed back and the bill cannot be saved.
        QVERIFY(!till()->canSave());
        retype(QStringLiteral("tillOtherAmount0"), QStringLiteral("300"));
        h->typeText(QStringLiteral("tillReceived"), QStringLiteral("300"));
        // The card covers 300 and leaves 239.99 for the cash. Of the 300 in cash, 60.01 goes back.
        QCOMPARE(till()->change(), QStringLiteral("60.01"));
        QVERIFY(!till()->showCredit());
        h->click(QStringLiteral("tillSave"));
        QVERIFY(h->waitFor([&] { return h->app().store().count("sale") == 1; }));
        const Json sale = h->app().store().all("sale").at(0);
        QCOMPARE(sale["payments"].size(), std::size_t(2));
        QCOMPARE(sale["payments"][0]["payment_method_id"], "pm-1");
        QCOMPARE(sale["payments"][0]["amount"].get<double>(), 300.0);
        QCOMPARE(sale["payments"][1]["payment_method_id"], "pm-2");
        // The cash payment is stored as the 239.99 that was kept, without the change. With the
        // card's 300 it makes exactly 539.99, so nothing is due. The added payment comes first in
        // the sale and the bill's own method last.
        QCOMPARE(sale["payments"][1]["amount"].get<double>(), 239.99);
        QVERIFY(sale["payments"][0]["number"] != sale["payments"][1]["number"]);
        QCOMPARE(sale["due_total"].get<double>(), 0.0);
        QVERIFY(h->waitFor([&] { return !till()->saving(); }));
        // The split belongs to the saved bill alone; the next one starts with a single payment
        // again.
        QCOMPARE(till()->otherPayments().size(), 0);
    }
};

// Makes the program's main, which creates the application object and runs the test class. The
// class is declared in a source file, so the code that moc generates for its Q_OBJECT has to be
// included after it, or the program does not link.
QTEST_MAIN(TillTest)
#include "till_test.moc"
