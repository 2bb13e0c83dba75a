// One till per data folder: a later start hands its start address to the running till
// (exactly as given) and ends; a folder whose till died, or that a restart gave up, is free
// again.
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/controller/app_controller.h"
#include "app/host/single_instance.h"
#include "core/platform/private_files.h"
#include "support/app_harness.h"
#include "support/fake_site.h"
#include "support/site_process.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// A later start on `dir`, run on its own thread: its hand-over waits for an answer that
// the running till gives on the test's event loop.
class LaterStart {
  public:
    LaterStart(const QString& dir, const QString& address, int waitMs = 5000)
        : m_thread([this, dir, address, waitMs] {
              SingleInstance later(dir);
              m_result = later.start(address, waitMs);
              m_done = true;
          }) {}
    ~LaterStart() {
        if (m_thread.joinable()) m_thread.join();
    }
    bool done() const { return m_done; }
    SingleInstance::Start result() {
        if (m_thread.joinable()) m_thread.join();
        return m_result;
    }

  private:
    std::atomic<bool> m_done{false};
    SingleInstance::Start m_result = SingleInstance::Start::NoAnswer;
    std::thread m_thread;
};

// The till binary on the offscreen platform.
void startTill(QProcess& p, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUENDRIX_APP_BIN), args);
}

}  // namespace

class InstanceTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aLaterStartHandsItsAddressOverExactly_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("no address") << QString();
        QTest::newRow("pairing link") << QStringLiteral("quendrix://localhost/?pair=ABCD-1234");
        // Passed on as given: the running till's own reading refuses what is not a code.
        QTest::newRow("line break kept")
            << QStringLiteral("quendrix://localhost/?pair=ABCD-1234\n");
        QTest::newRow("urdu and spaces") << QStringLiteral("quendrix://x/?note=عمران خان&pair=1");
    }
    void aLaterStartHandsItsAddressOverExactly() {
        QFETCH(QString, address);
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.start(QString()), SingleInstance::Start::First);
        QVERIFY(first.holding());
        QSignalSpy activated(&first, &SingleInstance::activated);

        LaterStart later(dir.path(), address);
        QVERIFY(QTest::qWaitFor([&] { return activated.count() == 1; }, 10000));
        QCOMPARE(activated.at(0).at(0).toString(), address);
        QVERIFY(QTest::qWaitFor([&] { return later.done(); }, 10000));
        QCOMPARE(later.result(), SingleInstance::Start::HandedOver);
        QVERIFY(first.holding());
    }

    void theSameFolderSpelledOtherwiseMeetsTheSameTill() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
        const QString data = dir.filePath(QStringLiteral("data"));
        QCOMPARE(SingleInstance::serverName(data + QLatin1Char('/')),
                 SingleInstance::serverName(dir.filePath(QStringLiteral("./data"))));
        QVERIFY(SingleInstance::serverName(dir.path()) != SingleInstance::serverName(data));
        SingleInstance first(data);
        QCOMPARE(first.start(QString()), SingleInstance::Start::First);
        QSignalSpy activated(&first, &SingleInstance::activated);
        LaterStart later(dir.filePath(QStringLiteral("x/../data/")),
                         QStringLiteral("quendrix://a"));
        QVERIFY(QTest::qWaitFor([&] { return activated.count() == 1; }, 10000));
        QCOMPARE(later.result(), SingleInstance::Start::HandedOver);
    }

    void theSocketNeverSitsInTheSharedTemporaryFolder() {
        QTemporaryDir dir;
        const QString name = SingleInstance::serverName(dir.path());
        QVERIFY2(name.startsWith(QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/')),
                 qPrintable(name));
        // A folder too deep for a socket path uses the user's own runtime folder.
        const QString deep = dir.path() + QLatin1Char('/') + QString(120, QLatin1Char('d'));
        QVERIFY(QDir().mkpath(deep));
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QVERIFY2(SingleInstance::serverName(deep).startsWith(runtime + QLatin1Char('/')),
                 qPrintable(SingleInstance::serverName(deep)));
    }

    void aHeldFolderWhoseTillDoesNotAnswerIsReportedNotShared() {
        QTemporaryDir dir;
        QLockFile held(dir.filePath(QStringLiteral("till.lock")));  // held, nobody listens
        held.setStaleLockTime(0);
        QVERIFY(held.tryLock(0));
        SingleInstance later(dir.path());
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(later.start(QStringLiteral("quendrix://a"), 600), SingleInstance::Start::NoAnswer);
        QVERIFY(waited.elapsed() >= 600);
        QVERIFY(!later.holding());
    }

    void aFolderWhoseTillDiedIsFreeAgain() {
        QTemporaryDir dir;
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            QLockFile lock(dir.filePath(QStringLiteral("till.lock")));
            _exit(lock.tryLock(0) ? 0 : 1);  // ends without giving the lock back
        }
        int status = 0;
        waitpid(child, &status, 0);
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("till.lock"))));
        SingleInstance next(dir.path());
        QCOMPARE(next.start(QString(), 2000), SingleInstance::Start::First);
    }

    void aReleasedFolderGoesToTheNextStart() {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.claim());
        SingleInstance second(dir.path());
        QVERIFY(!second.claim());
        first.release();  // as a restart does before it starts the new process
        QVERIFY(second.claim());
        QVERIFY(!first.claim());
    }

    // Two real tills on one folder: the second ends at once, and the pairing link it was
    // opened with pairs the first, which then syncs (and quits after its screenshot).
    void aSecondTillHandsItsPairingLinkToTheFirst() {
        if (!SiteProcess::available()) QSKIP("velmora-site is not built");
        SiteProcess site;
        QVERIFY(site.start());
        QTemporaryDir dir;
        if (isUnderSharedFolder(dir.path().toStdString()))
            QSKIP("the temporary folder is under a shared /tmp, where the till keeps no data");
        const QString data = dir.filePath(QStringLiteral("data"));
        const QString shot = dir.filePath(QStringLiteral("home.png"));
        QProcess first;
        startTill(first, {QStringLiteral("--data-dir"), data, QStringLiteral("--server"),
                          site.url(), QStringLiteral("--screenshot-after-sync"), shot});
        QVERIFY(first.waitForStarted());
        // Up once the folder is held and the store made.
        QVERIFY(QTest::qWaitFor(
            [&] { return QFileInfo::exists(data + QStringLiteral("/business-pos.db")); }, 30000));

        QProcess second;
        startTill(second, {QStringLiteral("--data-dir"), data,
                           QStringLiteral("quendrix://localhost/?pair=") + site.pairCode()});
        QVERIFY(second.waitForFinished(30000));
        QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());
        QCOMPARE(first.state(), QProcess::Running);

        QVERIFY(first.waitForFinished(90000));
        QVERIFY2(first.exitCode() == 0, first.readAllStandardError().constData());
        QVERIFY(QFileInfo::exists(shot));
        auto store = LocalStore::open((data + QStringLiteral("/business-pos.db")).toStdString());
        QVERIFY(getSetting(*store, "token").has_value());
        QVERIFY(store->count("product") > 0);  // the first sync after pairing
    }

    void aHandedOverAddressPairsAnUnlinkedTill() {
        FakeSite site;
        site.reply({200, Json{{"token", "t-1"},
                              {"device", {{"id", 7}, {"name", "Counter"}}},
                              {"business", {{"code", "DEMO"}, {"name", "Demo Kiryana"}}}}});
        site.reply({200, Json{{"changes", Json::array()}, {"cursor", 0}, {"has_more", false}}});
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
        h.app().openStartAddress(QStringLiteral("quendrix://localhost/?pair=abcd-1234"));
        QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("home"); }));
        QVERIFY(h.waitIdle());
        QCOMPARE(site.requests().at(0).path, QStringLiteral("/api/v1/devices/pair"));
        QCOMPARE(site.requests().at(0).json()["pair_code"], "ABCD-1234");
        QCOMPARE(h.app().shownAddress(), QStringLiteral("quendrix://localhost/"));
        // Linked now: a later pairing link is read but pairs nothing.
        const int requests = site.requests().size();
        h.app().openStartAddress(QStringLiteral("quendrix://localhost/?pair=EFGH-5678"));
        QVERIFY(h.waitIdle());
        QCOMPARE(site.requests().size(), requests);
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
    }
};

QTEST_MAIN(InstanceTest)
#include "instance_test.moc"
