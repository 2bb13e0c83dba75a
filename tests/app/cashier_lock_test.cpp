// The cashier lock on the offscreen platform with real keys: the till starts locked while a
// cashier has a PIN, Ctrl+L locks it, the PIN (typed in Latin or Urdu digits) opens it, a
// wrong one is refused and a few of them make the cashier wait, the idle time locks it, each
// saved bill is kept on the device with its cashier, and the managing screen, in both
// languages.
#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/models/cashier_lock_model.h"
#include "app/models/till_model.h"
#include "app/screens/help/help_model.h"
#include "core/cashier/bill_cashier.h"
#include "core/cashier/cashier_book.h"
#include "core/platform/clock.h"
#include "core/platform/device_file.h"
#include "support/app_harness.h"
#include "tests/core/sales/catalog_fixture.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// A linked shop with one variant (barcode 500) and two cashiers: Ali with PIN 2580, Sara
// without one.
void seedShop(AppHarness& h) {
    h.seedLinked();
    putCatalog(h.store());
    LocalStore& s = h.store();
    s.put("payment_method", {{"id", "pm-2"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("product", {{"id", "p-rice"}, {"name", "Rice"}});
    s.put("product_variant",
          {{"id", "r-1"}, {"product_id", "p-rice"}, {"barcode", "500"}, {"sale_price", 100}});
    CashierBook book;
    setCashierPin(book, addCashier(book, "Ali").id, "2580");
    addCashier(book, "Sara");
    writeCashierBook(s, book);
}

}  // namespace

class CashierLockTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> h;
    std::int64_t m_now = 1'700'000'000'000;

    CashierLockModel* lock() { return h->app().lock(); }
    bool lockShown() { return h->shown(QStringLiteral("lockPin")); }
    bool pinHasFocus() {
        auto* input =
            qvariant_cast<QQuickItem*>(h->item(QStringLiteral("lockPin"))->property("input"));
        return input && input->hasActiveFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(h->quickWindow(), k, modifiers);
    }
    // Types into whatever has the keyboard, as a cashier does on the lock screen.
    void typeKeys(const QString& text) {
        for (const QChar c : text) {
            if (c == QLatin1Char('\n'))
                key(Qt::Key_Return);
            else {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(h->quickWindow(), &press);
                QCoreApplication::sendEvent(h->quickWindow(), &release);
            }
        }
    }
    void startShop(const QString& language) {
        h = std::make_unique<AppHarness>();
        seedShop(*h);
        h->setPreference(QString::fromLatin1(Language::kKey), language);
        h->create();
        QVERIFY(h->start());
        QCOMPARE(h->app().screen(), QStringLiteral("home"));
    }

  private Q_SLOTS:
    void init() {
        m_now = 1'700'000'000'000;
        setClockForTesting([this] { return m_now; });
    }
    void cleanup() {
        h.reset();
        setClockForTesting({});
    }

    void lockAndUnlockByKeys_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("wrongText");
        QTest::newRow("ur") << QStringLiteral("ur") << QStringLiteral("پن درست نہیں۔");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Wrong PIN.");
    }
    void lockAndUnlockByKeys() {
        QFETCH(QString, language);
        QFETCH(QString, wrongText);
        startShop(language);
        // A cashier has a PIN: nobody sells before signing in.
        QVERIFY(lock()->locked());
        QVERIFY(h->waitFor([&] { return lockShown() && pinHasFocus(); }));
        // The keys of the screen below are held back while it is locked.
        key(Qt::Key_F2);
        QCOMPARE(h->app().screen(), QStringLiteral("home"));

        typeKeys(QStringLiteral("1111\n"));
        QVERIFY(lock()->locked());
        QCOMPARE(h->text(QStringLiteral("lockMessage")), wrongText);
        QVERIFY(pinHasFocus());
        // The PIN in Urdu digits opens it.
        typeKeys(QString::fromUtf8("۲۵۸۰\n"));
        QVERIFY(h->waitFor([&] { return !lock()->locked() && !lockShown(); }));
        QCOMPARE(lock()->cashierName(), QStringLiteral("Ali"));
        QVERIFY(h->shown(QStringLiteral("settingsCashierName")));

        // Ctrl+L locks it again; ↓ chooses Sara, who has no PIN: Enter opens it.
        key(Qt::Key_L, Qt::ControlModifier);
        QVERIFY(h->waitFor([&] { return lockShown() && pinHasFocus(); }));
        QCOMPARE(lock()->chosen(), 0);
        key(Qt::Key_Down);
        QCOMPARE(lock()->chosen(), 1);
        key(Qt::Key_Return);
        QVERIFY(h->waitFor([&] { return !lock()->locked(); }));
        QCOMPARE(lock()->cashierName(), QStringLiteral("Sara"));

        // Ctrl+L is in the key list that F1 shows.
        QCOMPARE(h->app().help()->keysOf(QStringLiteral("lock")), QStringLiteral("Ctrl+L"));
        QVERIFY(
            h->app().help()->sequences(QStringLiteral("lock")).contains(QStringLiteral("Ctrl+L")));
    }

    void wrongPinsMakeTheCashierWaitAndTheLineFollowsTheLanguage() {
        startShop(QStringLiteral("ur"));
        QVERIFY(h->waitFor([&] { return lockShown() && pinHasFocus(); }));
        for (int i = 0; i < kFreeTries; ++i) typeKeys(QStringLiteral("0000\n"));
        QCOMPARE(h->text(QStringLiteral("lockMessage")),
                 QString::fromUtf8("بہت زیادہ غلط پن۔ 30 سیکنڈ بعد دوبارہ کوشش کریں۔"));
        // Even the right PIN waits.
        m_now += 10'000;
        typeKeys(QStringLiteral("2580\n"));
        QVERIFY(lock()->locked());
        h->app().language()->setLanguage(QStringLiteral("en"));
        QVERIFY(h->waitFor([&] {
            return h->text(QStringLiteral("lockMessage")) ==
                   QStringLiteral("Too many wrong PINs. Try again in 20 seconds.");
        }));
        m_now += 20'000;
        typeKeys(QStringLiteral("2580\n"));
        QVERIFY(h->waitFor([&] { return !lock()->locked(); }));
    }

    void theIdleTimeLocksTheTill() {
        startShop(QStringLiteral("en"));
        QVERIFY(h->waitFor([&] { return lockShown() && pinHasFocus(); }));
        typeKeys(QStringLiteral("2580\n"));
        QVERIFY(h->waitFor([&] { return !lock()->locked(); }));
        QCOMPARE(lock()->idleMinutes(), 5);
        m_now += 4 * 60'000;
        QTest::qWait(1500);
        QVERIFY(!lock()->locked());
        // A key resets the idle time.
        key(Qt::Key_Shift);
        m_now += 2 * 60'000;
        QTest::qWait(1500);
        QVERIFY(!lock()->locked());
        m_now += 3 * 60'000 + 1;
        QVERIFY(h->waitFor([&] { return lock()->locked() && lockShown(); }, 5000));
    }

    void aSavedBillIsKeptOnTheDeviceWithItsCashier() {
        startShop(QStringLiteral("ur"));
        QVERIFY(h->waitFor([&] { return lockShown() && pinHasFocus(); }));
        typeKeys(QStringLiteral("2580\n"));
        QVERIFY(h->waitFor([&] { return !lock()->locked(); }));
        QVERIFY(h->openTill());
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("500\n"));
        key(Qt::Key_F9);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));
        QCOMPARE(h->app().store().count("sale"), std::size_t{1});

        // Sara takes over: her bill is hers.
        key(Qt::Key_L, Qt::ControlModifier);
        QVERIFY(h->waitFor([&] { return lockShown() && pinHasFocus(); }));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QVERIFY(h->waitFor([&] { return !lock()->locked(); }));
        QVERIFY(h->openTill());
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("500\n"));
        key(Qt::Key_F9);
        QVERIFY(h->waitFor([&] { return !h->app().till()->saving(); }));
        QCOMPARE(h->app().store().count("sale"), std::size_t{2});

        LocalStore& store = h->app().store();
        QStringList names;
        for (const Json& sale : store.all("sale")) {
            const auto who = billCashierOf(store, sale["id"].get<std::string>());
            QVERIFY(who);
            names << QString::fromStdString(who->cashier.name);
        }
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Ali"), QStringLiteral("Sara")}));
        // Nothing of it goes to the website.
        for (const Json& entry : store.all("outbox")) {
            QVERIFY(entry.dump().find("Ali") == std::string::npos);
            QVERIFY(entry.dump().find("Sara") == std::string::npos);
        }
    }

    void theManagingScreenAddsCashiersAndSetsPins_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("formText");
        QTest::newRow("ur") << QStringLiteral("ur")
                            << QString::fromUtf8("پن 4 سے 8 ہندسوں کا ہوتا ہے۔");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("A PIN has 4 to 8 digits.");
    }
    void theManagingScreenAddsCashiersAndSetsPins() {
        QFETCH(QString, language);
        QFETCH(QString, formText);
        startShop(language);
        QVERIFY(h->waitFor([&] { return lockShown() && pinHasFocus(); }));
        typeKeys(QStringLiteral("2580\n"));
        QVERIFY(h->waitFor([&] { return !lock()->locked(); }));
        // The device settings card sits below the fold: the button is pressed by its key.
        qobject_cast<QQuickItem*>(h->item(QStringLiteral("settingsCashiers")))->forceActiveFocus();
        key(Qt::Key_Space);
        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("cashiersNewName")); }));
        QCOMPARE(h->app().screen(), QStringLiteral("cashiers"));

        h->typeText(QStringLiteral("cashiersNewName"), QStringLiteral("Bilal\n"));
        QVERIFY(h->waitFor([&] { return lock()->cashiers().size() == 3; }));
        QCOMPARE(h->text(QStringLiteral("cashiersNewName")), QString());
        h->typeText(QStringLiteral("cashiersNewName"), QStringLiteral("bilal\n"));
        QVERIFY(!h->text(QStringLiteral("cashiersMessage")).isEmpty());
        QCOMPARE(lock()->cashiers().size(), 3);

        QVERIFY(h->waitFor([&] { return h->shown(QStringLiteral("cashierPin_2")); }));
        h->typeText(QStringLiteral("cashierPin_2"), QStringLiteral("12\n"));
        QCOMPARE(h->text(QStringLiteral("cashiersMessage")), formText);
        QCOMPARE(h->text(QStringLiteral("cashierPin_2")), QStringLiteral("12"));
        h->typeText(QStringLiteral("cashierPin_2"), QString::fromUtf8("۳۴\n"));  // now 12۳۴
        QVERIFY(h->waitFor([&] {
            return lock()->cashiers().at(2).toMap().value(QStringLiteral("hasPin")).toBool();
        }));
        QCOMPARE(h->text(QStringLiteral("cashiersMessage")), QString());
        h->click(QStringLiteral("idle_1"));
        QCOMPARE(lock()->idleMinutes(), 1);

        // Kept on the device, the PIN only as its hash.
        const CashierBook book = readCashierBook(h->app().store());
        QCOMPARE(book.cashiers.size(), std::size_t{3});
        QCOMPARE(book.idleMinutes, 1);
        // The salt and hash are random text that may hold any four digits: the PIN must be
        // nowhere else, and not be the hash itself.
        Json stored = Json::parse(*readDeviceFile(cashierBookPath(h->app().store())));
        for (Json& cashier : stored["cashiers"]) {
            Json& pin = cashier["pin"];
            if (!pin.is_object()) continue;
            QVERIFY(pin.value("hash", std::string()) != "1234");
            QVERIFY(pin.value("salt", std::string()) != "1234");
            pin.erase("hash");
            pin.erase("salt");
        }
        QVERIFY(stored.dump().find("1234") == std::string::npos);

        // Bilal opens the till with it.
        h->click(QStringLiteral("cashiersLockNow"));
        QVERIFY(h->waitFor([&] { return lockShown() && pinHasFocus(); }));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        typeKeys(QStringLiteral("1234\n"));
        QVERIFY(h->waitFor([&] { return !lock()->locked(); }));
        QCOMPARE(lock()->cashierName(), QStringLiteral("Bilal"));
    }

    void withoutCashiersTheTillNeverLocks() {
        h = std::make_unique<AppHarness>();
        h->seedLinked();
        h->create();
        QVERIFY(h->start());
        QVERIFY(!lock()->locked());
        key(Qt::Key_L, Qt::ControlModifier);
        m_now += 3'600'000;
        QTest::qWait(1500);
        QVERIFY(!lock()->locked());
        QVERIFY(!lock()->cashierMark());
    }
};

QTEST_MAIN(CashierLockTest)
#include "cashier_lock_test.moc"
