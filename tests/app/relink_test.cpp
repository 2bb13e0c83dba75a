// Setting a linked till up again: after a refused token, to the same business (the unsent
// changes are pushed) or to another one (refused while changes are unsent; the old records
// cleared, the numbers going on); a typed pairing code, its retry, the device's own name
// and the sign-in form's comforts.
#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/models/till_model.h"
#include "app/screens/setup/setup_model.h"
#include "core/sales/held_bills.h"
#include "core/sales/record_sale.h"
#include "core/sync/device_link.h"
#include "core/sync/sync_engine.h"
#include "support/app_harness.h"
#include "support/fake_site.h"
#include "support/site_process.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// A bill of the first pulled variant (a line of its own where the business has none), paid
// with the first payment method; returns the stored sale.
Json sellOne(LocalStore& store) {
    const std::vector<Json> variants = store.all("product_variant");
    const std::string variant =
        variants.empty() ? std::string("v-typed") : variants.at(0)["id"].get<std::string>();
    const Json method = store.all("payment_method").at(0);
    return recordSale(store, {{variant, "Item", 1, 100}}, {{method["id"].get<std::string>(), 100}});
}

// The counter part of a document number (INV-K01-000012 → 12).
int numberCount(const Json& sale) {
    const std::string number = sale["number"].get<std::string>();
    return std::stoi(number.substr(number.rfind('-') + 1));
}

// Presses a button by its key, as a person does with the form scrolled anywhere.
void press(AppHarness& h, const QString& button) {
    qobject_cast<QQuickItem*>(h.item(button))->forceActiveFocus();
    QTest::keyClick(h.quickWindow(), Qt::Key_Space);
}

// The barcode of a variant the till sells. The site's ids are random, so the first variant
// by id is sometimes the demo's retired lamp, which the till rightly does not find.
std::string sellableBarcode(LocalStore& store) {
    for (const Json& v : store.all("product_variant")) {
        const auto product = store.get("product", v.value("product_id", std::string()));
        const std::string barcode = v.value("barcode", std::string());
        if (v.value("is_active", false) && product && product->value("is_active", false) &&
            !barcode.empty())
            return barcode;
    }
    return {};
}

bool syncOnce(AppHarness& h) {
    QSignalSpy ended(&h.app(), &AppController::syncFinished);
    h.app().runSync(false);
    return h.waitFor([&] { return !ended.isEmpty(); }, 30000);
}

// Linked through the site's pairing code, started and synced once.
bool startLinked(AppHarness& h, SiteProcess& site) {
    if (!site.start() || !h.linkTo(site)) return false;
    h.config.websiteUrl = site.url();
    h.create();
    if (!h.start(30000) || h.app().screen() != QStringLiteral("home")) return false;
    // The catalogue of the business, pulled once the start-up sync has ended.
    h.waitFor([&] { return !h.app().syncing(); }, 30000);
    return syncOnce(h) && h.app().store().count("product_variant") > 0;
}

}  // namespace

class RelinkTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aRefusedTokenLeadsToSetupAgainAndTheOutboxIsPushed() {
        SiteProcess site;
        AppHarness h;
        QVERIFY(startLinked(h, site));
        LocalStore& store = h.app().store();
        const Json sold = sellOne(store);
        storeToken(store, "revoked-token");
        QVERIFY(syncOnce(h));
        QVERIFY(h.app().signedOut());
        QVERIFY(h.shown(QStringLiteral("setupAgainFromError")));
        QCOMPARE(pendingCount(store), std::size_t{1});

        h.click(QStringLiteral("setupAgainFromError"));
        QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("setup"); }));
        QVERIFY(h.shown(QStringLiteral("setupBackHome")));
        h.typeText(QStringLiteral("setupLogin"), site.login());
        h.typeText(QStringLiteral("setupPassword"), site.password() + QStringLiteral("\n"));
        QVERIFY(h.waitFor([&] { return !h.app().setup()->linking(); }, 30000));
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
        QCOMPARE(h.app().error(), QString());
        QCOMPARE(pendingCount(store), std::size_t{0});
        // The bill went up and stays, beside the business's bills pulled from the website.
        const std::optional<Json> kept = store.get("sale", sold["id"]);
        QVERIFY(kept);
        QCOMPARE((*kept)["number"], sold["number"]);
        QVERIFY(!h.app().signedOut());
    }

    void anotherBusinessIsRefusedWhileChangesAreUnsentThenClearsAndNumbersGoOn() {
        SiteProcess site;
        AppHarness h;
        QVERIFY(startLinked(h, site));
        LocalStore& store = h.app().store();
        const Json first = sellOne(store);
        const Json before = *getSetting(store, "business");
        const std::size_t ownProducts = store.count("product");
        // A bill put aside and one in progress, of this business's goods, scanned.
        QVERIFY(h.openTill());
        const std::string barcode = sellableBarcode(store);
        QVERIFY(!barcode.empty());
        const QString scan = QString::fromStdString(barcode) + QStringLiteral("\n");
        h.typeText(QStringLiteral("tillSearch"), scan);
        QVERIFY(h.waitFor([&] { return h.app().till()->lineCount() > 0; }));
        QVERIFY(h.app().till()->holdBill());
        h.typeText(QStringLiteral("tillSearch"), scan);
        QVERIFY(h.waitFor([&] { return h.app().till()->lineCount() > 0; }));
        QCOMPARE(h.app().till()->heldCount(), 1);

        h.app().setupAgain();
        SetupModel* setup = h.app().setup();
        h.typeText(QStringLiteral("setupLogin"), site.ownerLogin());
        h.typeText(QStringLiteral("setupPassword"), site.ownerPassword() + QStringLiteral("\n"));
        QVERIFY(h.waitFor([&] { return !setup->linking(); }, 30000));
        // The two-step field takes the focus when it comes.
        QVERIFY(setup->twoStepShown());
        QVERIFY(h.waitFor([&] {
            auto* input = qvariant_cast<QQuickItem*>(h.item("setupTwoStep")->property("input"));
            return input && input->hasActiveFocus();
        }));
        h.typeText(QStringLiteral("setupTwoStep"), site.twoFactorCode() + QStringLiteral("\n"));
        QVERIFY(h.waitFor([&] { return setup->step() == QStringLiteral("choose"); }, 30000));
        int other = -1;
        for (int i = 0; i < setup->businesses().size(); ++i) {
            const QString code = setup->businesses()[i].toMap()[QStringLiteral("code")].toString();
            if (before.value("code", "") != code.toStdString()) other = i;
        }
        QVERIFY(other >= 0);
        h.click(QStringLiteral("biz_") + QString::number(other));
        QVERIFY(h.waitFor([&] { return setup->unsentToLose() > 0; }, 30000));
        QCOMPARE(setup->unsentToLose(), 1);
        QVERIFY(h.app().error().contains(QStringLiteral("1")));
        QVERIFY(h.app().error().contains(QStringLiteral("quendrix-cli export")));
        QCOMPARE(*getSetting(store, "business"), before);
        QCOMPARE(pendingCount(store), std::size_t{1});
        QVERIFY(h.shown(QStringLiteral("setupGiveUpUnsent")));

        // The first press only asks again, in plain words; nothing is lost yet.
        press(h, QStringLiteral("setupGiveUpUnsent"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("setupGiveUpQuestion")); }));
        QVERIFY(!h.shown(QStringLiteral("setupGiveUpUnsent")));
        QCOMPARE(*getSetting(store, "business"), before);
        QCOMPARE(pendingCount(store), std::size_t{1});
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));

        press(h, QStringLiteral("setupGiveUpConfirm"));
        QVERIFY(h.waitFor([&] { return !setup->linking(); }, 30000));
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
        QVERIFY(*getSetting(store, "business") != before);
        QCOMPARE(pendingCount(store), std::size_t{0});
        QCOMPARE(store.count("sale"), std::size_t{0});
        // The new business's goods, pulled afresh, and none of the previous one's.
        QVERIFY(store.count("product") > 0);
        QVERIFY(store.count("product") < ownProducts);
        QVERIFY(!store.get("sale", first["id"]));
        // The previous business's bills kept on the device go with it.
        QCOMPARE(h.app().till()->heldCount(), 0);
        QCOMPARE(h.app().till()->lineCount(), 0);
        QVERIFY(readKeptBills(store).held.empty());
        QVERIFY(!readKeptBills(store).current);
        // The counters stayed: the next bill's number goes on past the last one.
        QVERIFY(numberCount(sellOne(store)) > numberCount(first));
    }

    void aTypedPairingCodeIsCheckedAndRetriedAfterNoConnection() {
        AppHarness h;  // the website is a closed port
        h.create();
        QVERIFY(h.start());
        SetupModel* setup = h.app().setup();
        h.typeText(QStringLiteral("setupPairCode"), QStringLiteral("ab1\n"));
        QVERIFY(h.app().error().contains(QStringLiteral("ABCD-1234")));
        QVERIFY(!setup->linking());

        setup->setPairCode(QString());
        h.typeText(QStringLiteral("setupPairCode"), QStringLiteral("abcd-1234\n"));
        QVERIFY(h.waitFor([&] { return setup->retryShown(); }));
        QCOMPARE(h.app().error(), QStringLiteral("ویب سائٹ سے رابطہ نہیں ہو سکا۔ انٹرنیٹ دیکھیں۔"));
        QCOMPARE(setup->pairCode(), QStringLiteral("abcd-1234"));
        QVERIFY(h.shown(QStringLiteral("setupPairSubmit")));
    }

    void theChosenDeviceNameIsSentAndShownOnHome() {
        FakeSite site;
        site.reply(
            {200, Json{{"token", "tok-1"},
                       {"device", {{"id", 9}, {"name", "Front counter"}, {"doc_prefix", "K01"}}},
                       {"business", {{"id", 3}, {"name", "Fake Shop"}}}}});
        site.reply({200, Json{{"changes", Json::array()}, {"cursor", 0}, {"has_more", false}}});
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        // Over the default name, as a person types a name of their own.
        auto* nameInput = qvariant_cast<QQuickItem*>(
            h.item(QStringLiteral("setupDeviceName"))->property("input"));
        QVERIFY(nameInput);
        nameInput->forceActiveFocus();
        QTest::keyClick(h.quickWindow(), Qt::Key_A, Qt::ControlModifier);
        h.typeText(QStringLiteral("setupDeviceName"), QStringLiteral("Front counter"));
        h.typeText(QStringLiteral("setupPairCode"), QStringLiteral("ABCD-1234\n"));
        QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("home"); }));
        QCOMPARE(site.requests().value(0).json()["name"], Json("Front counter"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("homeDeviceName")); }));
    }

    void thePasswordCanBeShownAndCapsLockIsHinted() {
        AppHarness h;
        h.create();
        QVERIFY(h.start());
        auto* input = qvariant_cast<QQuickItem*>(h.item("setupPassword")->property("input"));
        QVERIFY(input);
        QCOMPARE(input->property("echoMode").toInt(), 2);  // TextInput.Password
        h.click(QStringLiteral("setupShowPassword"));
        QCOMPARE(input->property("echoMode").toInt(), 0);  // TextInput.Normal
        h.typeText(QStringLiteral("setupPassword"), QStringLiteral("A"));
        QVERIFY(h.shown(QStringLiteral("setupCapsLock")));
        h.typeText(QStringLiteral("setupPassword"), QStringLiteral("a"));
        QVERIFY(!h.shown(QStringLiteral("setupCapsLock")));
    }
};

QTEST_MAIN(RelinkTest)
#include "relink_test.moc"
