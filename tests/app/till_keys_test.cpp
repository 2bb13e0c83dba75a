// The till by keyboard and scanner on the offscreen platform, with key events that carry
// their times as a keyboard's do: a scan reaches the bill from any field and leaves the
// field as it was, a fast person is not a scanner, every key of the help, "not found", and
// the focus coming back to the search box.
#include <QPrinter>
#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "app/models/receipt_printer.h"
#include "app/models/till_model.h"
#include "app/screens/help/help_model.h"
#include "app/screens/shift/shift_model.h"
#include "core/sales/held_bills.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

const QString kSugar = QStringLiteral("8960000000017");
const QString kRice = QStringLiteral("8960000000024");
const QString kUnknown = QStringLiteral("8969999999991");

void seedShop(AppHarness& h) {
    h.seedLinked();
    LocalStore& s = h.store();
    s.put("product", {{"id", "p-sugar"}, {"name", "Sugar"}, {"name_ur", "چینی"}});
    s.put("product", {{"id", "p-rice"}, {"name", "Rice"}});
    s.put("product", {{"id", "p-milk"}, {"name", "Milk"}});
    s.put("product_variant", {{"id", "v1"},
                              {"product_id", "p-sugar"},
                              {"name", "1 kg"},
                              {"barcode", kSugar.toStdString()},
                              {"sale_price", 150}});
    s.put("product_variant", {{"id", "v2"},
                              {"product_id", "p-rice"},
                              {"name", "5 kg"},
                              {"barcode", kRice.toStdString()},
                              {"sale_price", 2050}});
    s.put("product_variant", {{"id", "v3"},
                              {"product_id", "p-milk"},
                              {"name", "1 litre"},
                              {"barcode", "8960000000031"},
                              {"sale_price", 220}});
    s.put("product_variant", {{"id", "v4"},
                              {"product_id", "p-milk"},
                              {"name", "half litre"},
                              {"barcode", "8960000000048"},
                              {"sale_price", 115}});
    s.put("payment_method", {{"id", "pm-cash"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("customer", {{"id", "c-1"}, {"name", "Imran Khan"}, {"phone", "0333-1234503"}});
    s.put("customer", {{"id", "c-2"}, {"name", "احمد علی"}, {"phone", "03001234501"}});
    s.put("customer", {{"id", "c-3"}, {"name", "Zara"}});
}

// The times the platform gave the key presses a window received.
class KeyStamps : public QObject {
  public:
    explicit KeyStamps(QWindow* window) : m_window(window) { window->installEventFilter(this); }
    ~KeyStamps() override { m_window->removeEventFilter(this); }
    std::size_t count() const { return m_stamps.size(); }
    qint64 longestGap() const {
        qint64 longest = 0;
        for (std::size_t i = 1; i < m_stamps.size(); ++i)
            longest = std::max(longest, m_stamps[i] - m_stamps[i - 1]);
        return longest;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            m_stamps.push_back(static_cast<qint64>(static_cast<QKeyEvent*>(event)->timestamp()));
        return QObject::eventFilter(watched, event);
    }

  private:
    QWindow* m_window;
    std::vector<qint64> m_stamps;
};

Qt::Key keyOf(QChar c) {
    if (c.isDigit()) return static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
    if (c.isLetter() && c.toLatin1())
        return static_cast<Qt::Key>(Qt::Key_A + (c.toUpper().toLatin1() - 'A'));
    if (c == QLatin1Char('+')) return Qt::Key_Plus;
    if (c == QLatin1Char('-')) return Qt::Key_Minus;
    if (c == QLatin1Char('.')) return Qt::Key_Period;
    if (c == QLatin1Char(' ')) return Qt::Key_Space;
    return Qt::Key_unknown;
}

}  // namespace

class TillKeysTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> h;
    // The keyboard's clock: every key event carries a time, as a real keyboard's does.
    qint64 m_time = 5'000'000;

    TillModel* till() { return h->app().till(); }
    QQuickWindow* window() { return h->quickWindow(); }
    QQuickItem* quick(const char* name) {
        return qobject_cast<QQuickItem*>(h->item(QString::fromLatin1(name)));
    }
    bool hasFocus(const char* name) {
        QQuickItem* item = quick(name);
        return item && item->hasActiveFocus();
    }
    bool searchHasFocus() { return hasFocus("tillSearch"); }
    // A popup (a prompt, a list, the help) is open; popups hang off the item that holds them.
    bool isOpen(const char* owner, const char* name) {
        QObject* holder = h->item(QString::fromLatin1(owner));
        QObject* popup = holder ? holder->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
        return popup && popup->property("visible").toBool();
    }

    // One key down and up at the keyboard's clock, `gap` ms after the key before.
    void keyAt(Qt::Key key, const QString& text, int gap,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        m_time += gap;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        press.setTimestamp(static_cast<quint64>(m_time));
        QCoreApplication::sendEvent(window(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        release.setTimestamp(static_cast<quint64>(m_time + 1));
        QCoreApplication::sendEvent(window(), &release);
    }
    // Types `text` with `gap` ms between keys (the first comes after a pause of its own).
    void typeAt(const QString& text, int gap) {
        bool first = true;
        for (const QChar c : text) {
            keyAt(keyOf(c), QString(c), first ? 1000 : gap);
            first = false;
        }
    }
    void enterAt(int gap) { keyAt(Qt::Key_Return, QStringLiteral("\r"), gap); }
    // A person: 150 ms between keys. A USB scanner: 4 ms, and Enter.
    void person(const QString& text) { typeAt(text, 150); }
    void personEnter() { enterAt(150); }
    void scanner(const QString& code) {
        typeAt(code, 4);
        enterAt(4);
    }
    void focus(const char* name) {
        QQuickItem* item = quick(name);
        QVERIFY2(item, name);
        item->forceActiveFocus();
        QVERIFY(h->waitFor([&] { return item->hasActiveFocus(); }));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window(), key, modifiers);
    }
    QString quantity(int row) {
        return QString::fromStdString(
            till()->bill().lines()[static_cast<std::size_t>(row)].quantity);
    }
    QString lineName(int row) {
        return QString::fromStdString(till()->bill().lines()[static_cast<std::size_t>(row)].name);
    }
    // Rings up sugar by a scan into the search box.
    void ringUpSugar() {
        focus("tillSearch");
        scanner(kSugar);
        QCOMPARE(till()->lineCount(), 1);
    }
    void printToPdf(QTemporaryDir& dir) {
        const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
        h->app().receipt()->setDialogForTesting([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }

  private Q_SLOTS:
    void init() {
        h = std::make_unique<AppHarness>();
        seedShop(*h);
        h->create();
        QVERIFY(h->start());
        QVERIFY(h->openTill());
    }
    void cleanup() { h.reset(); }

    // ---- the scanner ----

    void aScanLeavesTheFocusedFieldAsItWasAndAddsTheItem_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("quantity") << "tillQty0"
                                  << "3";
        QTest::newRow("price") << "tillPrice0"
                               << "140";
        QTest::newRow("line discount") << "tillDiscount0"
                                       << "5";
        QTest::newRow("received") << "tillReceived"
                                  << "500";
        QTest::newRow("bill discount") << "tillBillDiscount"
                                       << "20";
        QTest::newRow("search box") << "tillSearch"
                                    << "ric";
    }
    void aScanLeavesTheFocusedFieldAsItWasAndAddsTheItem() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        ringUpSugar();
        focus(field.toLatin1().constData());
        person(typed);  // the field took the focus with its text selected: typing replaces it
        QCOMPARE(h->text(field), typed);
        typeAt(kRice, 4);
        QVERIFY(h->text(field).endsWith(kRice));  // the keys reached the field as they came
        enterAt(4);
        // The field holds what the person typed, and so does the bill.
        QCOMPARE(h->text(field), typed);
        const TillLine& sugar = till()->bill().lines()[0];
        const QString stored =
            field == QStringLiteral("tillQty0")           ? QString::fromStdString(sugar.quantity)
            : field == QStringLiteral("tillPrice0")       ? QString::fromStdString(sugar.unitPrice)
            : field == QStringLiteral("tillDiscount0")    ? QString::fromStdString(sugar.discount)
            : field == QStringLiteral("tillReceived")     ? till()->received()
            : field == QStringLiteral("tillBillDiscount") ? till()->billDiscount()
                                                          : till()->query();
        QCOMPARE(stored, typed);
        // The scanned item is on the bill, the one typed into the field untouched.
        QCOMPARE(till()->lineCount(), 2);
        QCOMPARE(lineName(1), QStringLiteral("Rice – 5 kg"));
        QCOMPARE(quantity(1), QStringLiteral("1"));
        QCOMPARE(till()->selectedLine(), 1);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        if (field == QStringLiteral("tillSearch")) {
            // The box keeps the person's text and its results for another try.
            QCOMPARE(till()->results().size(), 1);
        } else {
            QCOMPARE(h->text(QStringLiteral("tillSearch")), QString());
        }
        // A second scan raises the scanned line.
        scanner(kRice);
        QCOMPARE(quantity(1), QStringLiteral("2"));
    }

    // On a narrow window two payment parts scroll the page down to Save; a scan while the
    // cashier types the cash received, in either script, still rings the item up and leaves
    // the amount as typed.
    void aScanOnANarrowSplitBillAddsTheItemAndKeepsTheAmountTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("Latin digits") << QStringLiteral("1,250");
        QTest::newRow("Urdu digits") << QStringLiteral("۱۲۵۰");
    }
    void aScanOnANarrowSplitBillAddsTheItemAndKeepsTheAmountTyped() {
        QFETCH(QString, typed);
        h = std::make_unique<AppHarness>();
        seedShop(*h);
        h->store().put("payment_method", {{"id", "pm-card"}, {"name", "کارڈ"}, {"kind", "card"}});
        h->create();
        window()->setMinimumSize(QSize(1, 1));
        window()->resize(700, 800);
        QVERIFY(h->start());
        QVERIFY(h->openTill());
        ringUpSugar();
        h->click(QStringLiteral("tillSplit"));
        h->click(QStringLiteral("tillSplit"));
        QCOMPARE(till()->otherPayments().size(), 2);
        QQuickItem* pageView = quick("page");
        QVERIFY(pageView);
        QVERIFY(h->waitFor([&] { return pageView->property("contentY").toDouble() > 0; }));
        focus("tillReceived");
        person(typed);
        scanner(kRice);
        QCOMPARE(h->text(QStringLiteral("tillReceived")), typed);
        QCOMPARE(till()->received(), typed);
        QCOMPARE(till()->lineCount(), 2);
        QCOMPARE(lineName(1), QStringLiteral("Rice – 5 kg"));
        QCOMPARE(till()->otherPayments().size(), 2);
        scanner(kRice);
        QCOMPARE(quantity(1), QStringLiteral("2"));
    }

    void aScanWhileTheCustomerPickerIsOpenKeepsTheCustomer() {
        till()->setCustomerId(QStringLiteral("c-1"));
        focus("tillCustomer");
        QVERIFY(h->waitFor([&] { return isOpen("tillCustomer", "tillCustomerList"); }));
        person(QStringLiteral("zar"));  // a search under way in the picker
        QCOMPARE(h->text(QStringLiteral("tillCustomer")), QStringLiteral("zar"));
        scanner(kSugar);
        QCOMPARE(till()->customerId(), QStringLiteral("c-1"));
        QCOMPARE(till()->lineCount(), 1);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        // Left, the picker shows the customer still chosen.
        QVERIFY(h->waitFor([&] {
            return h->text(QStringLiteral("tillCustomer")) ==
                   h->item(QStringLiteral("tillCustomer"))->property("currentText").toString();
        }));
        QVERIFY(h->text(QStringLiteral("tillCustomer")).contains(QStringLiteral("Imran Khan")));
    }

    void aScanReachesTheBillUnderAPromptAndFromTheHeader() {
        h->click(QStringLiteral("tillNewCustomer"));
        QVERIFY(h->waitFor([&] { return hasFocus("tillNamePromptField"); }));
        person(QStringLiteral("Zar"));
        scanner(kSugar);
        // The item is on the bill; the prompt is still asking, with the name as typed.
        QCOMPARE(till()->lineCount(), 1);
        QVERIFY(isOpen("TillPage", "tillNamePrompt"));
        QCOMPARE(h->text(QStringLiteral("tillNamePromptField")), QStringLiteral("Zar"));
        QVERIFY(hasFocus("tillNamePromptField"));
        press(Qt::Key_Escape);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        QCOMPARE(h->app().store().count("customer"), 3u);  // no customer named by a barcode
        // A click on the header's sync button left the focus there.
        focus("syncButton");
        scanner(kRice);
        QCOMPARE(till()->lineCount(), 2);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        // Away from the till, a burst of keys is only typing.
        h->app().navigate(QStringLiteral("milk"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("MilkPage")); }));
        focus("milkDay");
        scanner(kRice);
        QCOMPARE(till()->lineCount(), 2);
        // In the drawer's cash a scan is refused, not read as an amount.
        h->app().navigate(QStringLiteral("shift"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("shiftOpeningCash")); }));
        QQuickItem* cash = quick("shiftOpeningCash")->property("input").value<QQuickItem*>();
        QVERIFY(cash);
        cash->forceActiveFocus();
        QVERIFY(h->waitFor([&] { return cash->hasActiveFocus(); }));
        person(QStringLiteral("500"));
        scanner(kRice);
        QVERIFY(!h->app().shift()->open());
        QCOMPARE(cash->property("text").toString(), QStringLiteral("500"));
        QCOMPARE(till()->lineCount(), 2);
    }

    void aPersonTypingFastIsNoScanner() {
        ringUpSugar();
        // 60 ms between keys is quick for a person, and still typing: the quantity is 12.
        focus("tillQty0");
        typeAt(QStringLiteral("12"), 60);
        enterAt(60);
        QCOMPARE(quantity(0), QStringLiteral("12"));
        QCOMPARE(till()->lineCount(), 1);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));  // Enter confirmed the field
        // Four digits at 45 ms and Enter into the received field: typed, then Enter saves.
        focus("tillReceived");
        typeAt(QStringLiteral("2000"), 45);
        QCOMPARE(h->text(QStringLiteral("tillReceived")), QStringLiteral("2000"));
        QCOMPARE(till()->received(), QStringLiteral("2000"));
        enterAt(45);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().store().count("sale"), 1u);
        const auto sale = h->app().store().all("sale").at(0);
        QCOMPARE(sale["items"].size(), std::size_t(1));
        QCOMPARE(sale["payments"][0]["amount"].get<double>(), 1800.0);
        // A barcode typed by hand into the search box is found the ordinary way.
        focus("tillSearch");
        typeAt(kRice, 90);
        enterAt(90);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(lineName(0), QStringLiteral("Rice – 5 kg"));
        QCOMPARE(h->text(QStringLiteral("tillSearch")), QString());
    }

    void aPersonAtARealKeyboardIsNoScanner() {
        ringUpSugar();
        focus("tillQty0");
        // The platform stamps each key with its own clock; a person's keys come apart.
        for (const char c : QByteArray("25")) {
            QTest::qWait(70);
            QTest::keyClick(window(), c);
        }
        QTest::qWait(70);
        QTest::keyClick(window(), Qt::Key_Return);
        QCOMPARE(quantity(0), QStringLiteral("25"));
        QCOMPARE(till()->lineCount(), 1);
    }

    void aRealKeyboardBurstIsAScanAndTheGapIsASetting() {
        // The longest gap the setting allows, so a busy test machine still reads a burst.
        till()->setScanGapMs(100000);
        QCOMPARE(till()->scanGapMs(), 200);
        QCOMPARE(h->item(QStringLiteral("tillScanWatch"))->property("maxGapMs").toInt(), 200);
        // The platform stamps the keys, so a stalled machine can stretch one gap past the
        // setting; such a burst says nothing about the watch and is tried again on a new bill.
        bool burst = false;
        for (int attempt = 0; attempt < 5 && !burst; ++attempt) {
            if (attempt > 0) {
                cleanup();
                init();
                till()->setScanGapMs(200);
            }
            ringUpSugar();
            focus("tillQty0");
            KeyStamps stamps(window());
            for (const QChar c : kRice) QTest::keyClick(window(), c.toLatin1());
            QTest::keyClick(window(), Qt::Key_Return);
            QCOMPARE(stamps.count(), static_cast<std::size_t>(kRice.size() + 1));
            burst = stamps.longestGap() < 200;
            if (!burst) qInfo("a gap of %lld ms: the burst is tried again", stamps.longestGap());
        }
        QVERIFY2(burst, "the machine never sent the burst within 200 ms a key");
        QCOMPARE(till()->lineCount(), 2);
        QCOMPARE(quantity(0), QStringLiteral("1"));
        QCOMPARE(h->text(QStringLiteral("tillQty0")), QStringLiteral("1"));
        // The setting is this device's own preference, not a record of the store.
        QCOMPARE(h->app().preferences().value(QStringLiteral("scan_gap_ms")),
                 std::optional<QString>(QStringLiteral("200")));
    }

    void aScanThatFindsNothingSaysSoAndChangesNothing() {
        ringUpSugar();
        focus("tillQty0");
        person(QStringLiteral("2"));
        scanner(kUnknown);
        QCOMPARE(quantity(0), QStringLiteral("2"));
        QCOMPARE(h->text(QStringLiteral("tillQty0")), QStringLiteral("2"));
        QCOMPARE(till()->lineCount(), 1);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillNotFound")); }));
        QCOMPARE(h->text(QStringLiteral("tillNotFoundCode")), kUnknown);
        QVERIFY(searchHasFocus());
        // Typing in the box again takes the message away.
        person(QStringLiteral("r"));
        QVERIFY(h->waitFor([&] { return !h->shown(QStringLiteral("tillNotFound")); }));
        // An Enter that finds nothing says so too; one that finds several does not.
        person(QStringLiteral("zzz"));
        personEnter();
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillNotFound")); }));
        QCOMPARE(h->text(QStringLiteral("tillNotFoundCode")), QStringLiteral("rzzz"));
        QCOMPARE(h->text(QStringLiteral("tillSearch")), QStringLiteral("rzzz"));  // kept to mend
        till()->setQuery(QStringLiteral("milk"));
        QVERIFY(!till()->enter());
        QCOMPARE(till()->notFound(), QString());
        h->app().language()->setLanguage(QStringLiteral("en"));
        till()->scan(kUnknown);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillNotFound")); }));
        QStringList texts;
        for (QQuickItem* child : quick("tillNotFound")->childItems())
            texts << child->property("text").toString();
        QVERIFY2(texts.contains(QStringLiteral("Not found")), qPrintable(texts.join(u'|')));
    }

    // ---- keys ----

    void f2OpensTheTillFromAnyScreenWithTheFocusInSearch() {
        h->app().navigate(QStringLiteral("home"));
        QVERIFY(h->waitFor([&] { return !h->shown(QStringLiteral("TillPage")); }));
        press(Qt::Key_F2);
        QVERIFY(h->waitFor([&] { return h->app().screen() == QStringLiteral("pos"); }));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        h->app().navigate(QStringLiteral("bills"));
        QVERIFY(h->waitFor([&] { return h->app().screen() == QStringLiteral("bills"); }));
        press(Qt::Key_F2);
        QVERIFY(h->waitFor(
            [&] { return h->app().screen() == QStringLiteral("pos") && searchHasFocus(); }));
        // On the till itself, from another field.
        focus("tillReceived");
        press(Qt::Key_F2);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
    }

    void upAndDownMoveTheHighlightAndEnterAddsIt() {
        person(QStringLiteral("milk"));
        QCOMPARE(till()->results().size(), 2);
        QCOMPARE(till()->highlighted(), -1);
        press(Qt::Key_Down);
        QCOMPARE(till()->highlighted(), 0);
        QVERIFY(h->item(QStringLiteral("tillResult0"))->property("highlighted").toBool());
        press(Qt::Key_Down);
        press(Qt::Key_Down);  // stays on the last
        QCOMPARE(till()->highlighted(), 1);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QCOMPARE(till()->highlighted(), 0);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(lineName(0), QStringLiteral("Milk – half litre"));
        QVERIFY(searchHasFocus());
        // From nothing highlighted, Up goes to the last result.
        person(QStringLiteral("milk"));
        press(Qt::Key_Up);
        QCOMPARE(till()->highlighted(), 1);
        // New text drops the highlight; Enter then follows the usual rule (one result).
        press(Qt::Key_Escape);
        person(QStringLiteral("1 litre"));
        QCOMPARE(till()->highlighted(), -1);
        QCOMPARE(till()->results().size(), 1);
        press(Qt::Key_Return);
        QCOMPARE(lineName(1), QStringLiteral("Milk – 1 litre"));
    }

    void plusMinusAndDeleteActOnTheSelectedLine() {
        ringUpSugar();
        scanner(kRice);
        QCOMPARE(till()->selectedLine(), 1);  // the one last added
        QVERIFY(h->item(QStringLiteral("tillLine1"))->property("selected").toBool());
        press(Qt::Key_Plus);
        QCOMPARE(quantity(1), QStringLiteral("2"));
        press(Qt::Key_Minus);
        press(Qt::Key_Minus);  // never to 0: Delete removes a line
        QCOMPARE(quantity(1), QStringLiteral("1"));
        QCOMPARE(h->text(QStringLiteral("tillSearch")), QString());
        press(Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(till()->selectedLine(), 0);
        press(Qt::Key_Plus, Qt::KeypadModifier);  // the keypad's plus
        QCOMPARE(quantity(0), QStringLiteral("2"));
        press(Qt::Key_Down, Qt::ControlModifier);
        press(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(till()->selectedLine(), 1);
        // A fraction steps by whole units and stays exact.
        till()->setLineQuantity(1, QStringLiteral("1.1"));
        press(Qt::Key_Plus);
        QCOMPARE(quantity(1), QStringLiteral("2.1"));
        // Editing a line selects it.
        focus("tillPrice0");
        person(QStringLiteral("160"));
        QCOMPARE(till()->selectedLine(), 0);
        focus("tillSearch");
        press(Qt::Key_Delete);
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(lineName(0), QStringLiteral("Rice – 5 kg"));
        QCOMPARE(till()->selectedLine(), 0);
        // With text in the box the keys are typing.
        person(QStringLiteral("a+"));
        QCOMPARE(h->text(QStringLiteral("tillSearch")), QStringLiteral("a+"));
        QCOMPARE(quantity(0), QStringLiteral("2.1"));
        // From a button the keys reach the line too.
        focus("tillClear");
        press(Qt::Key_Plus);
        QCOMPARE(quantity(0), QStringLiteral("3.1"));
        press(Qt::Key_Delete);
        QCOMPARE(till()->lineCount(), 0);
        QCOMPARE(till()->selectedLine(), -1);
    }

    void aQuantityThatIsNotANumberIsLeftToMend() {
        ringUpSugar();
        till()->setLineQuantity(0, QStringLiteral("2x"));
        press(Qt::Key_Plus);
        QCOMPARE(quantity(0), QStringLiteral("2x"));
    }

    void f3PutsTheFocusInTheSelectedPriceAndEnterGoesBackToSearch() {
        ringUpSugar();
        scanner(kRice);
        press(Qt::Key_F3);
        QVERIFY(h->waitFor([&] { return hasFocus("tillPrice1"); }));
        person(QStringLiteral("2000"));
        personEnter();
        QCOMPARE(QString::fromStdString(till()->bill().lines()[1].unitPrice),
                 QStringLiteral("2000"));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        for (const char* field : {"tillQty0", "tillDiscount0", "tillBillDiscount"}) {
            focus(field);
            person(QStringLiteral("1"));
            personEnter();
            QVERIFY2(h->waitFor([&] { return searchHasFocus(); }), field);
        }
        QCOMPARE(till()->lineCount(), 2);
        QCOMPARE(h->app().store().count("sale"), 0u);
    }

    void f4AndF5ReachTheAmountsAndEnterInReceivedSaves() {
        ringUpSugar();
        press(Qt::Key_F5);
        QVERIFY(h->waitFor([&] { return hasFocus("tillBillDiscount"); }));
        person(QStringLiteral("10"));
        personEnter();
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        press(Qt::Key_F4);
        QVERIFY(h->waitFor([&] { return hasFocus("tillReceived"); }));
        person(QStringLiteral("200"));
        QCOMPARE(h->text(QStringLiteral("tillChange")), QStringLiteral("60"));
        personEnter();
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().store().count("sale"), 1u);
        QCOMPARE(till()->lineCount(), 0);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
    }

    void f6FindsTheCustomerByPartOfANameOrPhone() {
        press(Qt::Key_F6);
        QVERIFY(h->waitFor([&] { return hasFocus("tillCustomer"); }));
        QVERIFY(h->waitFor([&] { return isOpen("tillCustomer", "tillCustomerList"); }));
        person(QStringLiteral("khan"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillCustomerEntry0")); }));
        QVERIFY(!h->item(QStringLiteral("tillCustomerEntry1")));
        personEnter();
        QCOMPARE(till()->customerId(), QStringLiteral("c-1"));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        // By part of the phone, in Urdu digits too.
        press(Qt::Key_F6);
        QVERIFY(h->waitFor([&] { return hasFocus("tillCustomer"); }));
        keyAt(Qt::Key_unknown, QStringLiteral("۰۳۰۰"), 1000);
        QVERIFY(h->waitFor([&] {
            return h->item(QStringLiteral("tillCustomerEntry0")) &&
                   !h->item(QStringLiteral("tillCustomerEntry1"));
        }));
        personEnter();
        QCOMPARE(till()->customerId(), QStringLiteral("c-2"));
        // Down and Up walk the whole list from the choice; Escape keeps the choice.
        press(Qt::Key_F6);
        QVERIFY(h->waitFor([&] { return hasFocus("tillCustomer"); }));
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        press(Qt::Key_Escape);
        QCOMPARE(till()->customerId(), QStringLiteral("c-2"));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        QVERIFY(!isOpen("TillPage", "tillClearPrompt"));  // that Escape was the picker's
        press(Qt::Key_F6);
        QVERIFY(h->waitFor([&] { return hasFocus("tillCustomer"); }));
        for (int i = 0; i < 5; ++i) press(Qt::Key_Up);
        press(Qt::Key_Return);
        QCOMPARE(till()->customerId(), QString());  // the walk-in customer heads the list
    }

    void f9CtrlEnterAndF10Save() {
        ringUpSugar();
        press(Qt::Key_F9);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().store().count("sale"), 1u);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        press(Qt::Key_F9);  // an empty bill is not saved, as the button says
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().store().count("sale"), 1u);
        ringUpSugar();
        press(Qt::Key_Return, Qt::ControlModifier);
        // Saved off the UI thread: wait for the sale itself, not for the flag, which may
        // not be up yet.
        QVERIFY(h->waitFor(
            [&] { return h->app().store().count("sale") == 2u && !h->app().till()->saving(); }));

        QTemporaryDir dir;
        printToPdf(dir);
        QSignalSpy printed(h->app().receipt(), &ReceiptPrinter::dialogFinished);
        ringUpSugar();
        focus("tillReceived");
        press(Qt::Key_F10);
        QVERIFY(h->waitFor(
            [&] { return h->app().store().count("sale") == 3u && !h->app().till()->saving(); }));
        QVERIFY(printed.count() > 0 || printed.wait(5000));
        QVERIFY(printed.at(0).at(1).toBool());
        const Json saved = *till()->bill().lastBill();
        QCOMPARE(h->app().receipt()->lastBill()->value("id", Json()), saved["id"]);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        // A refused F10 prints nothing, then or with the next save.
        ringUpSugar();
        focus("tillReceived");
        person(QStringLiteral("10"));  // credit for the walk-in customer: refused
        press(Qt::Key_F10);
        QVERIFY(!h->app().error().isEmpty());
        QCOMPARE(h->app().store().count("sale"), 3u);
        till()->setCustomerId(QStringLiteral("c-1"));
        press(Qt::Key_F9);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().store().count("sale"), 4u);
        QTest::qWait(ReceiptPrinter::kDialogDelayMs * 3);
        QCOMPARE(printed.count(), 1);
    }

    void escapeClosesAPromptEmptiesTheSearchThenAsksToClearTheBill() {
        ringUpSugar();
        till()->setCustomerId(QStringLiteral("c-1"));
        till()->setReceived(QStringLiteral("100"));
        h->click(QStringLiteral("tillNewCustomer"));
        QVERIFY(h->waitFor([&] { return hasFocus("tillNamePromptField"); }));
        // The language changes under the prompt; Escape still closes it.
        h->app().language()->setLanguage(QStringLiteral("en"));
        press(Qt::Key_Escape);
        QVERIFY(h->waitFor([&] { return !isOpen("TillPage", "tillNamePrompt"); }));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        QVERIFY(!isOpen("TillPage", "tillClearPrompt"));
        h->app().language()->setLanguage(QStringLiteral("ur"));
        person(QStringLiteral("ric"));
        press(Qt::Key_Escape);
        QCOMPARE(h->text(QStringLiteral("tillSearch")), QString());
        QCOMPARE(till()->lineCount(), 1);
        QVERIFY(!isOpen("TillPage", "tillClearPrompt"));
        // Nothing left to empty: the bill, after asking.
        press(Qt::Key_Escape);
        QVERIFY(h->waitFor([&] { return isOpen("TillPage", "tillClearPrompt"); }));
        press(Qt::Key_Escape);  // not now
        QVERIFY(h->waitFor([&] { return !isOpen("TillPage", "tillClearPrompt"); }));
        QCOMPARE(till()->lineCount(), 1);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        press(Qt::Key_Escape);
        QVERIFY(h->waitFor([&] { return hasFocus("tillClearPromptOk"); }));
        press(Qt::Key_Return);
        QVERIFY(h->waitFor([&] { return !isOpen("TillPage", "tillClearPrompt"); }));
        QCOMPARE(till()->lineCount(), 0);
        QCOMPARE(till()->customerId(), QString());
        QCOMPARE(till()->received(), QString());
        QCOMPARE(till()->billDiscount(), QStringLiteral("0"));
        QCOMPARE(till()->paymentMethodId(), QStringLiteral("pm-cash"));
        QCOMPARE(h->app().store().count("sale"), 0u);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        // An empty bill is not asked about.
        press(Qt::Key_Escape);
        QTest::qWait(50);
        QVERIFY(!isOpen("TillPage", "tillClearPrompt"));
        // The clear-bill button asks the same.
        ringUpSugar();
        h->click(QStringLiteral("tillClear"));
        QVERIFY(h->waitFor([&] { return isOpen("TillPage", "tillClearPrompt"); }));
        h->click(QStringLiteral("tillClearPromptOk"));
        QCOMPARE(till()->lineCount(), 0);
    }

    // A part paid by another method belongs to the bill: clearing the bill takes it too, and
    // a bill of nothing but such a part is still asked about.
    void clearingTheBillTakesAnotherMethodsPartWithIt() {
        till()->addOtherPayment(QStringLiteral("pm-cash"));
        till()->setOtherPaymentAmount(0, QStringLiteral("۵۰"));
        focus("tillSearch");
        press(Qt::Key_Escape);
        QVERIFY(h->waitFor([&] { return isOpen("TillPage", "tillClearPrompt"); }));
        QVERIFY(h->waitFor([&] { return hasFocus("tillClearPromptOk"); }));
        press(Qt::Key_Return);
        QVERIFY(h->waitFor([&] { return !isOpen("TillPage", "tillClearPrompt"); }));
        QCOMPARE(till()->otherPayments().size(), 0);
        QVERIFY(!readKeptBills(h->app().store()).current);  // nor is it kept on the device
        ringUpSugar();
        till()->addOtherPayment(QStringLiteral("pm-cash"));
        till()->setOtherPaymentAmount(0, QStringLiteral("100"));
        focus("tillSearch");
        press(Qt::Key_Escape);
        QVERIFY(h->waitFor([&] { return hasFocus("tillClearPromptOk"); }));
        press(Qt::Key_Return);
        QCOMPARE(till()->lineCount(), 0);
        QCOMPARE(till()->otherPayments().size(), 0);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
    }

    void theFocusComesBackToSearchAfterSaveAddPromptPrintAndError() {
        ringUpSugar();
        focus("tillBillDiscount");
        h->click(QStringLiteral("tillSave"));                             // saved by a click
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().store().count("sale"), 1u);
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));

        focus("tillReceived");
        h->click(QStringLiteral("tillPrint"));  // printed
        QTemporaryDir dir;
        printToPdf(dir);
        QSignalSpy printed(h->app().receipt(), &ReceiptPrinter::dialogFinished);
        QVERIFY(printed.wait(5000));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));

        ringUpSugar();
        focus("tillReceived");
        person(QStringLiteral("50"));
        h->click(QStringLiteral("tillSave"));  // refused: credit needs a customer
        QVERIFY(h->waitFor([&] { return !h->app().error().isEmpty(); }));
        QCOMPARE(h->app().error(), QStringLiteral("ادھار کے لیے گاہک چنیں"));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        // An error from elsewhere (a sync) does not take the focus from a field being typed in.
        focus("tillPrice0");
        h->app().setError(QStringLiteral("HTTP 500"));
        QTest::qWait(50);
        QVERIFY(hasFocus("tillPrice0"));

        h->click(QStringLiteral("tillNewCustomer"));  // a prompt, answered
        QVERIFY(h->waitFor([&] { return hasFocus("tillNamePromptField"); }));
        h->typeText(QStringLiteral("tillNamePromptField"), QStringLiteral("Bilal\n"));
        QVERIFY(h->waitFor([&] { return hasFocus("tillPhonePromptField"); }));
        h->typeText(QStringLiteral("tillPhonePromptField"), QStringLiteral("0321\n"));
        QVERIFY(h->waitFor([&] { return !till()->customerId().isEmpty(); }));
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));

        focus("tillQty0");
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("rice"));
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("tillResult0")); }));
        h->click(QStringLiteral("tillResult0"));  // added by a click
        QCOMPARE(till()->lineCount(), 2);
        QVERIFY(searchHasFocus());
    }

    void tooltipsNameTheKeys() {
        ringUpSugar();
        const auto tip = [&](const char* name) {
            return h->item(QString::fromLatin1(name))->property("tooltip").toString();
        };
        QVERIFY(tip("tillSave").contains(QStringLiteral("F9")));
        QVERIFY(tip("tillSave").contains(QStringLiteral("Ctrl+Enter")));
        QVERIFY(tip("tillClear").contains(QStringLiteral("Esc")));
        QVERIFY(tip("tillRemove0").contains(QStringLiteral("Delete")));
        QVERIFY(tip("helpChip").contains(QStringLiteral("F1")));
        QVERIFY(tip("tab_pos").contains(QStringLiteral("F2")));
        h->app().language()->setLanguage(QStringLiteral("en"));
        QVERIFY(
            h->waitFor([&] { return tip("tillSave").startsWith(QStringLiteral("Save bill (")); }));
        HelpModel* help = h->app().help();
        for (const char* action :
             {"till", "price", "received", "discount", "customer", "save", "print", "escape"})
            QVERIFY2(!help->keysOf(QString::fromLatin1(action)).isEmpty(), action);
    }

    void f1ShowsEveryKeyInBothLanguages() {
        press(Qt::Key_F1);
        QVERIFY(h->waitFor([&] { return isOpen("help", "helpOverlay"); }));
        const QVariantList keys = h->app().help()->keys();
        QVERIFY(keys.size() >= 15);
        QVERIFY(h->waitFor([&] { return h->item(QStringLiteral("helpKey0")); }));
        QCOMPARE(h->item(QStringLiteral("helpKey0"))->property("keys").toString(),
                 QStringLiteral("F1"));
        QCOMPARE(h->item(QStringLiteral("helpKey0"))->property("text").toString(),
                 QStringLiteral("یہ مدد کھولیں"));
        // The keys work over the help only for the help itself.
        press(Qt::Key_F9);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));  // saved off the UI thread
        QCOMPARE(h->app().store().count("sale"), 0u);
        h->app().language()->setLanguage(QStringLiteral("en"));
        QVERIFY(h->waitFor([&] {
            return h->item(QStringLiteral("helpKey0"))->property("text").toString() ==
                   QStringLiteral("Open this help");
        }));
        // Every line has its English text.
        for (int i = 0; i < keys.size(); ++i) {
            const QString urdu = keys.at(i).toMap().value(QStringLiteral("text")).toString();
            QVERIFY2(h->app().tr(urdu) != urdu, qPrintable(urdu));
        }
        press(Qt::Key_Escape);
        QVERIFY(h->waitFor([&] { return !isOpen("help", "helpOverlay"); }));
        QVERIFY(!h->app().help()->shown());
        QVERIFY(h->waitFor([&] { return searchHasFocus(); }));
        // F1 again, and F1 to close; the header's chip opens it too.
        press(Qt::Key_F1);
        QVERIFY(h->waitFor([&] { return isOpen("help", "helpOverlay"); }));
        press(Qt::Key_F1);
        QVERIFY(h->waitFor([&] { return !isOpen("help", "helpOverlay"); }));
        h->click(QStringLiteral("helpChip"));
        QVERIFY(h->waitFor([&] { return isOpen("help", "helpOverlay"); }));
        h->click(QStringLiteral("helpClose"));
        QVERIFY(h->waitFor([&] { return !isOpen("help", "helpOverlay"); }));
    }
};

QTEST_MAIN(TillKeysTest)
#include "till_keys_test.moc"
