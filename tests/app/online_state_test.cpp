// The header's honest online state on the offscreen platform: online while the website
// answered the last request, "website not reached" while the network is there but the
// website is not, offline without a network; and which system reports count as a network.
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/controller/network_watch.h"
#include "app/screens/home/home_model.h"
#include "support/app_harness.h"
#include "support/fake_site.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

FakeReply emptyPull() {
    return {200, Json{{"changes", Json::array()}, {"cursor", 0}, {"has_more", false}}};
}

// A loopback port that nothing listens on: the request cannot reach a website.
QString closedPort() { return QStringLiteral("http://127.0.0.1:9"); }

}  // namespace

class OnlineStateTest : public QObject {
    Q_OBJECT

    static bool syncEnds(AppHarness& h, QSignalSpy& finished, int count) {
        return h.waitFor(
            [&] { return finished.count() >= count && h.app().jobs()->running() == 0; }, 20000);
    }

  private Q_SLOTS:
    void everyNetworkTheSystemReportsCounts_data() {
        QTest::addColumn<int>("reachability");
        QTest::addColumn<bool>("network");
        using R = QNetworkInformation::Reachability;
        QTest::newRow("online") << int(R::Online) << true;
        // Windows behind a proxy or filter whose own internet probe fails.
        QTest::newRow("site") << int(R::Site) << true;
        QTest::newRow("local") << int(R::Local) << true;
        QTest::newRow("unknown") << int(R::Unknown) << true;
        QTest::newRow("disconnected") << int(R::Disconnected) << false;
    }
    void everyNetworkTheSystemReportsCounts() {
        QFETCH(int, reachability);
        QFETCH(bool, network);
        QCOMPARE(NetworkWatch::hasNetwork(QNetworkInformation::Reachability(reachability)),
                 network);
    }

    void theHeaderTellsTheThreeStatesApart() {
        FakeSite site;
        site.reply(emptyPull());  // the quiet sync at start-up
        AppHarness h;
        h.seedLinked(site.url());
        h.create();
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        QVERIFY(h.start());
        QVERIFY(syncEnds(h, finished, 1));
        QCOMPARE(h.app().connection(), QStringLiteral("online"));
        QCOMPARE(h.text(QStringLiteral("onlinePill")), QStringLiteral("آن لائن"));

        // The website stops answering: the network is still there.
        h.app().setApiBase(closedPort());
        h.app().runSync(true);
        QVERIFY(syncEnds(h, finished, 2));
        QCOMPARE(h.app().connection(), QStringLiteral("unreached"));
        QCOMPARE(h.text(QStringLiteral("onlinePill")), QStringLiteral("ویب سائٹ سے رابطہ نہیں"));
        QCOMPARE(h.app().error(), QString());  // a quiet sync stays quiet about it
        h.app().language()->setLanguage(QStringLiteral("en"));
        QCOMPARE(h.text(QStringLiteral("onlinePill")), QStringLiteral("Website not reached"));

        // No network at all, whatever the website did last.
        h.app().handleOffline();
        QCOMPARE(h.app().connection(), QStringLiteral("offline"));
        QCOMPARE(h.text(QStringLiteral("onlinePill")), QStringLiteral("Offline"));
        h.app().handleOnline();  // its automatic sync still cannot reach the website
        QVERIFY(syncEnds(h, finished, 3));
        QCOMPARE(h.text(QStringLiteral("onlinePill")), QStringLiteral("Website not reached"));

        // Any answer of the website counts as reaching it, a refusal included.
        h.app().setApiBase(site.url());
        site.reply({500, Json{{"message", "Server error"}}});
        h.app().runSync(true);
        QVERIFY(syncEnds(h, finished, 4));
        QCOMPARE(h.app().connection(), QStringLiteral("online"));
        QCOMPARE(h.text(QStringLiteral("onlinePill")), QStringLiteral("Online"));
    }

    void aPanelLinkThatCannotReachTheWebsiteSaysSoInTheHeader() {
        AppHarness h;
        h.seedLinked(closedPort());
        h.create();
        h.app().handleOffline();  // no automatic sync: the panel's request alone
        QVERIFY(h.start());
        h.app().handleOnline();
        h.app().setApiBase(closedPort());
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        QVERIFY(syncEnds(h, finished, 1));  // the online event's sync
        QCOMPARE(h.app().connection(), QStringLiteral("unreached"));
        // The website answers the panel request, if only to refuse it: it is reached.
        FakeSite site;
        site.reply({401, Json{{"message", "Unauthenticated."}}});
        h.app().setApiBase(site.url());
        h.app().home()->openPanelPage(QString());
        QVERIFY(
            h.waitFor([&] { return !site.requests().isEmpty() && !h.app().home()->opening(); }));
        QCOMPARE(h.app().connection(), QStringLiteral("online"));
    }
};

QTEST_MAIN(OnlineStateTest)
#include "online_state_test.moc"
