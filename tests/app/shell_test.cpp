// The window shell and the controller: screens at start-up, the sync runs with their
// lines, quitting during a sync, navigation rules, online and offline events, the header's
// pills and the dock.
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/screens/home/home_model.h"
#include "app/screens/setup/setup_model.h"
#include "app/screens/update/update_model.h"
#include "core/net/http_transport.h"
#include "core/store/record_id.h"
#include "core/sync/device_link.h"
#include "core/sync/outbox.h"
#include "support/app_harness.h"
#include "support/fake_site.h"
#include "support/site_process.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// Compared as a whole string against the error line, so the text here has to match the till's
// wording character by character. The same holds for the signed-out message below.
const QString kNoInternet = QStringLiteral("انٹرنیٹ نہیں ہے۔ کام جاری رکھیں، بعد میں سنک کریں۔");
const QString kSignedOut =
    QStringLiteral("یہ آلہ بند کر دیا گیا ہے یا لاگ اِن ختم ہو گیا۔ دوبارہ سیٹ اپ کریں۔");

// Mutations the site refuses: a base version for a record it has never seen.
void appendStaleMutations(LocalStore& store, int count) {
    store.transaction({"outbox"}, [&] {
        for (int i = 0; i < count; ++i) {
            MutationSpec draft;
            draft.entity = "customer";
            // A new id in each round puts every mutation on a record of its own, so asking for 2
            // gives two refusals and not one record changed twice.
            draft.recordId = newRecordId();
            draft.baseVersion = 7;
            draft.changes = Json{{"name", "Stale " + std::to_string(i)}};
            appendMutation(store, makeMutation(draft));
        }
    });
}

// An answer with has_more false ends a sync after a single page, which is why tests that queue one
// of these can expect one request for one sync.
FakeReply emptyPull() {
    return {200, Json{{"changes", Json::array()}, {"cursor", 0}, {"has_more", false}}};
}

// The count is the total since the spy was made, so a second sync on the same spy is awaited with
// 2. The spy has to exist before the sync can start, or its signal is missed. Waiting for the jobs
// as well keeps the checks that follow from racing with work still running. Gives false after 20
// seconds.
bool waitForSyncs(AppHarness& h, QSignalSpy& spy, int count) {
    return h.waitFor([&] { return spy.count() >= count && h.app().jobs()->running() == 0; }, 20000);
}

// Breaks the store under the running till, as a damaged or foreign-written file would.
bool dropTables(AppHarness& h, std::initializer_list<const char*> tables) {
    // This is a second connection to the same database file, beside the one the till keeps open.
    // The path comes from the controller, so create() must have run.
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(h.app().storePath().toUtf8().constData(), &db) == SQLITE_OK;
    // A job of the till (a backup, a sync's write) may hold the store for a moment.
    sqlite3_busy_timeout(db, 10000);
    // The && stops at the first failure: later tables are then left alone, and the connection's
    // error text still belongs to the statement that failed.
    for (const char* t : tables)
        ok = ok && sqlite3_exec(db, (std::string("DROP TABLE ") + t).c_str(), nullptr, nullptr,
                                nullptr) == SQLITE_OK;
    // The message belongs to the connection, so it is read before the close. SQLite normally hands
    // back a handle even when opening fails, and that handle has to be closed too.
    if (!ok) qWarning("dropping tables: %s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// A pulled change of an entity the till does not keep a table for.
Json otherChange(int n) {
    // The number goes into both the id and the data: otherChange(2) is record "w2" with n = 2.
    // Different numbers therefore give separate records, and each counts as one received change.
    return Json{{"entity", "widget"},
                {"id", "w" + std::to_string(n)},
                {"version", 1},
                {"data", {{"n", n}}}};
}

}  // namespace

// Each test builds its own till with AppHarness, and the order of steps matters. Settings, the
// link and stored records are put in place before create(), which makes the controller. Spies go
// between create() and start(), because start() may begin the first sync. Tests that want to run
// their own sync call handleOffline() before start() to keep that first one away. FakeSite plays
// queued answers and can hold one back, while SiteProcess gives the till a running site to link
// to. Sites are declared before the till, so they outlive it.
class ShellTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Nothing calls seedLinked() here, so the store holds no token. That alone must lead start()
    // from the loading screen to setup and keep every sync from starting.
    void setupWithoutTokenHasNoTabsSyncOrDock() {
        AppHarness h;
        h.create();
        QCOMPARE(h.app().screen(), QStringLiteral("loading"));
        QSignalSpy syncing(&h.app(), &AppController::syncingChanged);
        QVERIFY(h.start());
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
        QVERIFY(h.waitFor([&] { return h.shown("SetupPage"); }, 3000));
        QVERIFY(!h.shown("tabs"));
        QVERIFY(!h.shown("syncButton"));
        QVERIFY(!h.shown("dock"));
        QVERIFY(h.shown("languageChip"));
        QVERIFY(h.shown("themeChip"));
        // Neither at start nor from the sync timer.
        h.app().syncTimer().setInterval(5);
        // At 5 ms the timer can fire about twenty times in the 100 ms wait below. A count of 0
        // then says that the timer's sync was turned away, and not that the timer had no chance to
        // fire.
        h.app().syncTimer().start();
        QTest::qWait(100);
        QCOMPARE(syncing.count(), 0);
        // Narrow: still no dock on the setup screen.
        h.quickWindow()->setMinimumSize(QSize(1, 1));
        // 700 is below the 760 at which a linked till shows its dock, so a missing dock here is
        // due to the setup screen and not to the width.
        h.quickWindow()->resize(700, 800);
        QTest::qWait(50);
        QVERIFY(!h.shown("dock"));
    }

    void storedTokenShowsHomeAndAQuietSyncWithoutConnectionShowsNothing() {
        AppHarness h;
        h.seedLinked();  // a server on a closed port
        h.create();
        // Set before start(), so any line written by the start-up sync would replace it and be
        // noticed.
        h.app().setNote(QStringLiteral("kept"));
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        QVERIFY(h.start());
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
        QVERIFY(waitForSyncs(h, finished, 1));
        // The signal's first argument tells whether the sync succeeded. The failure is reported
        // here to listeners only, while the note and error lines stay as they were.
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(h.app().note(), QStringLiteral("kept"));
        QCOMPARE(h.app().error(), QString());
        QVERIFY(h.shown("tabs"));
        QVERIFY(h.shown("syncButton"));
        QCOMPARE(h.text("brandName"), QStringLiteral("Demo Kiryana"));
    }

    void offlineAtStartRunsNoSync() {
        AppHarness h;
        h.seedLinked();
        h.create();
        // Has to come before start(); with the till still online, start() would begin the quiet
        // sync itself.
        h.app().handleOffline();
        QSignalSpy syncing(&h.app(), &AppController::syncingChanged);
        QVERIFY(h.start());
        // That something does not happen can only be checked after the event loop has had time to
        // run it, hence the fixed wait before the count.
        QTest::qWait(100);
        QCOMPARE(syncing.count(), 0);
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
    }

    void pairingCodeIsIgnoredWithAStoredToken() {
        FakeSite site;
        site.reply(emptyPull());
        AppHarness h;
        h.seedLinked(site.url());
        // The website address and the linked server are the same fake site, so a pairing attempt
        // would show up in its request list, which is searched below.
        h.config.websiteUrl = site.url();
        h.config.startAddress = QStringLiteral("quendrix://localhost/?pair=abcd-1234");
        h.create();
        QSignalSpy linking(h.app().setup(), &SetupModel::linkingChanged);
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        QVERIFY(h.start());
        // Waiting for the start-up sync first means that the loop below searches the requests
        // after the till has done its start-up work, not an empty list.
        QVERIFY(waitForSyncs(h, finished, 1));
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
        QCOMPARE(linking.count(), 0);
        for (const FakeRequest& r : site.requests())
            QVERIFY2(!r.path.startsWith(QStringLiteral("/api/v1/devices/pair")),
                     qPrintable(r.path));
        // The address is cleaned all the same.
        QCOMPARE(h.app().shownAddress(), QStringLiteral("quendrix://localhost/"));
    }

    // Two mutations are queued, so the line must end with 2 refused. How many records the site
    // sends is left open, so the line is compared by its beginning and its end, with the received
    // count between them unchecked.
    void quietSyncShowsTheLineOnlyWhenSomethingWasRefused_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("ur") << "ur" << QStringLiteral("سنک مکمل: 0 بھیجے، ")
                            << QStringLiteral(" وصول، 2 رد");
        QTest::newRow("en") << "en"
                            << "Sync complete: 0 sent, "
                            << " received, 2 refused";
    }
    void quietSyncShowsTheLineOnlyWhenSomethingWasRefused() {
        QFETCH(QString, language);
        QFETCH(QString, start);
        QFETCH(QString, end);
        SiteProcess site;
        QVERIFY(site.start());
        AppHarness h;
        QVERIFY(h.linkTo(site));
        appendStaleMutations(h.store(), 2);
        h.setPreference(QStringLiteral("bp_lang"), language);
        h.create();
        h.app().setNote(QStringLiteral("before"));
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        QVERIFY(h.start());
        QVERIFY(waitForSyncs(h, finished, 1));
        const QString note = h.app().note();
        QVERIFY2(note.startsWith(start), qPrintable(note));
        QVERIFY2(note.endsWith(end), qPrintable(note));
        // The refused mutations no longer count as pending. The second sync below relies on this:
        // it has nothing left that could be refused, and so nothing to show.
        QCOMPARE(h.app().pendingCount(), 0);
        // Nothing refused: the quiet sync leaves the note line as it was.
        h.app().setNote(QStringLiteral("before"));
        h.app().autoSync();
        // The same spy is used again, so 2 here means one more sync after the first.
        QVERIFY(waitForSyncs(h, finished, 2));
        QCOMPARE(finished.last().first().toBool(), true);
        QCOMPARE(h.app().note(), QStringLiteral("before"));
    }

    // When nothing was refused the line stops after the received count, without the refused part
    // that the quiet sync's test expects.
    void visibleSyncShowsItsLineInEitherLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en"
                            << "Sync complete: 0 sent, 0 received";
        QTest::newRow("ur") << "ur"
                            << "سنک مکمل: 0 بھیجے، 0 وصول";
    }
    void visibleSyncShowsItsLineInEitherLanguage() {
        QFETCH(QString, language);
        SiteProcess site;
        QVERIFY(site.start());
        AppHarness h;
        QVERIFY(h.linkTo(site));
        h.setPreference(QStringLiteral("bp_lang"), language);
        h.create();
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        QVERIFY(h.start());
        QVERIFY(waitForSyncs(h, finished, 1));  // the quiet one takes the demo shop
        QVERIFY(h.app().lastSyncAt().size() > 0);
        // An old failure is planted so that the empty error line at the end shows that a visible
        // sync clears it, and not that there never was one.
        h.app().setError(QStringLiteral("old failure"));
        QStringList notes;
        // The progress text is soon replaced by the closing line, so every change of the note is
        // collected as it happens instead of being read at some moment.
        connect(&h.app(), &AppController::noteChanged, this, [&] { notes << h.app().note(); });
        h.click(QStringLiteral("syncButton"));
        QVERIFY(waitForSyncs(h, finished, 2));
        // value(0) gives an empty string if no note was set, so the comparison fails cleanly
        // instead of reading past the list. The Urdu text goes through tr(), which lets one line
        // serve both language rows.
        QCOMPARE(notes.value(0), h.app().tr(QStringLiteral("سنک ہو رہا ہے…")));
        QTEST(h.app().note(), "expected");
        QCOMPARE(h.app().error(), QString());
        QVERIFY(h.waitFor([&] { return h.text("noteLineText") == h.app().note(); }, 2000));
    }

    // The first page brings 2 changes and says more follow; the second brings 1. The visible sync
    // must show 2 in between and 3 at the end, while the quiet one leaves the note alone
    // throughout.
    void visibleSyncReportsTheChangesReceivedAfterEachPage_data() {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("visible") << false;
        QTest::newRow("quiet shows no progress") << true;
    }
    void visibleSyncReportsTheChangesReceivedAfterEachPage() {
        QFETCH(bool, quiet);
        FakeSite site;
        site.reply({200, Json{{"changes", {otherChange(1), otherChange(2)}},
                              {"cursor", 2},
                              {"has_more", true}}});
        // Holding the second answer freezes the sync between its pages, so the progress note can
        // be looked at without racing against the closing line.
        site.reply({200, Json::object(), true});  // the second page is held
        AppHarness h;
        h.seedLinked(site.url());
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        h.app().setNote(QStringLiteral("kept"));
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        // Being marked offline kept the start-up sync away, but runSync still goes to the site.
        // The requests counted below therefore all belong to this one sync.
        h.app().runSync(quiet);
        // The second request is sent only once the first page has been received, so from here on
        // the first two changes are in hand.
        QVERIFY(h.waitFor([&] { return site.requests().size() == 2; }));
        QTest::qWait(50);
        if (quiet) {
            QCOMPARE(h.app().note(), QStringLiteral("kept"));
        } else {
            QVERIFY(h.waitFor(
                [&] { return h.app().note() == QStringLiteral("2 تبدیلیاں آ گئیں…"); }, 2000));
        }
        site.release(
            {200, Json{{"changes", {otherChange(3)}}, {"cursor", 3}, {"has_more", false}}});
        QVERIFY(waitForSyncs(h, finished, 1));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(h.app().note(),
                 quiet ? QStringLiteral("kept") : QStringLiteral("سنک مکمل: 0 بھیجے، 3 وصول"));
        // The stored cursor is the one from the last page, 3, and no longer the 2 that came with
        // the first.
        QCOMPARE(getSetting(h.app().store(), "cursor").value_or(Json()), Json(3));
    }

    // Every path from a slot, a timer or a QML call that reads the store shows the store's
    // message in the error line; an exception must never reach Qt's event loop.
    void aStoreThatCannotBeReadShowsItsMessageInsteadOfThrowing() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        // The start-up jobs have to be finished before tables disappear, so that the errors
        // checked below come from the actions in the list and not from a job still under way.
        QVERIFY(h.waitIdle());
        QVERIFY(dropTables(h, {"outbox", "other"}));
        // These actions run while the meta table still exists, so they fail on the dropped tables
        // alone. The last entry calls by name through the meta-object, the way QML reaches the
        // method.
        const std::pair<const char*, std::function<void()>> actions[] = {
            {"refreshStatus", [&] { h.app().refreshStatus(); }},
            {"the milk screen", [&] { h.app().navigate(QStringLiteral("milk")); }},
            {"after a saved bill", [&] { h.app().afterSave(); }},
            {"from QML", [&] { QMetaObject::invokeMethod(&h.app(), "refreshStatus"); }},
        };
        for (const auto& [name, act] : actions) {
            // Cleared before each action, or the message left by the previous one would let the
            // next pass without setting its own.
            h.app().setError(QString());
            act();
            QVERIFY2(!h.app().error().isEmpty(), name);
        }
        // The token cannot be read: the automatic sync from the online event and the sync
        // timer shows why and starts nothing.
        QVERIFY(dropTables(h, {"meta"}));
        QSignalSpy syncing(&h.app(), &AppController::syncingChanged);
        h.app().setError(QString());
        h.app().handleOnline();
        QVERIFY(!h.app().error().isEmpty());
        h.app().setError(QString());
        // Changing the interval of a running QTimer restarts it with the new period, so no start()
        // is needed after start-up has set it going.
        h.app().syncTimer().setInterval(5);
        QVERIFY(h.waitFor([&] { return !h.app().error().isEmpty(); }, 2000));
        // The error appears without the syncing flag ever changing, so the token is read before a
        // sync counts as started.
        QCOMPARE(syncing.count(), 0);
        h.waitIdle();
    }

    // Only the quiet sync without a connection keeps the old note and shows no error. In the other
    // rows the note is emptied and the error line gives the reason, even for quiet syncs.
    void failuresByStatus_data() {
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("note");
        QTest::newRow("quiet 500 shows the server's message") << true << 500 << "Server is busy"
                                                              << "";
        QTest::newRow("visible 500") << false << 500 << "Server is busy"
                                     << "";
        QTest::newRow("quiet 401") << true << 401 << kSignedOut << "";
        QTest::newRow("visible 401") << false << 401 << kSignedOut << "";
        QTest::newRow("quiet without connection") << true << 0 << ""
                                                  << "kept";
        QTest::newRow("visible without connection") << false << 0 << kNoInternet << "";
    }
    void failuresByStatus() {
        QFETCH(bool, quiet);
        QFETCH(int, status);
        FakeSite site;
        AppHarness h;
        // 0 is not an HTTP status; it marks the rows in which no site answers. The till is then
        // linked to the harness's default server and the fake site goes unused.
        if (status == 0) {
            h.seedLinked();
        } else {
            h.seedLinked(site.url());
            // Four copies are queued so that up to four requests from the sync meet the same
            // failure.
            for (int i = 0; i < 4; ++i) site.reply({status, Json{{"message", "Server is busy"}}});
        }
        h.create();
        h.app().handleOffline();  // no start-up sync; the test runs its own
        QVERIFY(h.start());
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        h.app().setNote(QStringLiteral("kept"));
        if (!quiet) h.app().runSync(false);
        if (quiet) h.app().runSync(true);
        QVERIFY(waitForSyncs(h, finished, 1));
        QTEST(h.app().error(), "error");
        QTEST(h.app().note(), "note");
        QVERIFY(!h.app().syncing());
        // No failure leaves a working screen or forgets the link.
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
        QVERIFY(hasStoredToken(h.app().store()));
    }

    // The Urdu text is taken from cutoffMessage itself and so follows any change there. The
    // English one is written out, so changing the Urdu wording without its translation makes this
    // row fail.
    void anAnswerTooLargeToTakeSaysSoInTheChosenLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("Urdu") << "ur" << QString::fromUtf8(cutoffMessage(HttpCutoff::TooLarge));
        QTest::newRow("English")
            << "en"
            << QStringLiteral(
                   "The website's answer was larger than the till accepts and was stopped.");
    }
    void anAnswerTooLargeToTakeSaysSoInTheChosenLanguage() {
        QFETCH(QString, language);
        FakeSite site;
        FakeReply huge;
        // 33 << 20 is 34,603,008 bytes against a limit of 33,554,432, so the body is exactly 1 MiB
        // too long.
        huge.rawBody = QByteArray(33 << 20, ' ');  // over the 32 MiB any answer may have
        // One answer for the quiet sync and one for the visible sync that follows it.
        for (int i = 0; i < 2; ++i) site.reply(huge);
        AppHarness h;
        h.setPreference(QString::fromLatin1(Language::kKey), language);
        h.seedLinked(site.url());
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        h.app().runSync(true);  // an automatic sync ends silently, as without an answer
        QVERIFY(waitForSyncs(h, finished, 1));
        QCOMPARE(h.app().error(), QString());
        h.app().runSync(false);
        QVERIFY(waitForSyncs(h, finished, 2));
        QTEST(h.app().error(), "error");
        QVERIFY(hasStoredToken(h.app().store()));
    }

    void aSyncAskedForWhileOneRunsIsDropped() {
        FakeSite site;
        // Held, so the first sync stays open for as long as the test needs to ask for others.
        site.reply({200, Json::object(), true});
        AppHarness h;
        h.seedLinked(site.url());
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        h.app().handleOnline();  // starts the quiet sync, held by the site
        QVERIFY(h.waitFor([&] { return site.requests().size() == 1; }));
        QVERIFY(h.app().syncing());
        QVERIFY(!h.item("syncButton")->property("enabled").toBool());
        h.app().runSync(false);
        h.app().autoSync();
        QTest::qWait(100);
        // Still the one request of the first sync: neither the visible nor the automatic attempt
        // was sent, and neither was waiting in line.
        QCOMPARE(site.requests().size(), 1);
        QCOMPARE(h.app().note(), QString());  // the dropped visible sync did not start
        site.release({}, true);
        QVERIFY(h.waitFor([&] { return !h.app().syncing(); }));
    }

    void navigationRules() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        h.app().setNote(QStringLiteral("note stays"));
        // Both lines are filled before navigating, because the rule treats them differently: a
        // change of screen clears the error but keeps the note.
        h.app().setError(QStringLiteral("old error"));
        h.app().navigate(QStringLiteral("bills"));
        QCOMPARE(h.app().error(), QString());
        QCOMPARE(h.app().note(), QStringLiteral("note stays"));
        QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("bills"); }));
        QSignalSpy focus(&h.app(), &AppController::tillFocusRequested);
        h.app().navigate(QStringLiteral("pos"));
        QCOMPARE(h.app().screen(), QStringLiteral("pos"));
        // This check is free of races: no events are processed between navigate() and here, so a
        // delayed request cannot have arrived yet. A count of 1 would mean that the focus was
        // asked for at once.
        QCOMPARE(focus.count(), 0);  // 50 ms later
        QVERIFY(focus.wait(1000));
        QVERIFY(h.item(QStringLiteral("tab_pos"))->property("on").toBool());
        QVERIFY(!h.item(QStringLiteral("tab_home"))->property("on").toBool());
    }

    void onlineAndOfflineEvents() {
        FakeSite site;
        site.reply(emptyPull());
        AppHarness h;
        h.seedLinked(site.url());
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        QCOMPARE(h.text("onlinePill"), QStringLiteral("آف لائن"));
        QSignalSpy syncing(&h.app(), &AppController::syncingChanged);
        // The till is already offline, so this repeats the event and must not start anything.
        h.app().handleOffline();
        QTest::qWait(50);
        QCOMPARE(syncing.count(), 0);
        h.app().handleOnline();
        QVERIFY(h.app().online());
        QCOMPARE(h.text("onlinePill"), QStringLiteral("آن لائن"));
        // The request is awaited before the end of the sync, so that "not syncing" on the next
        // line means finished and not merely not yet begun.
        QVERIFY(h.waitFor([&] { return !site.requests().isEmpty(); }));
        QVERIFY(h.waitFor([&] { return !h.app().syncing(); }));
        // Offline while a sync runs: only the flag changes, the sync ends by itself.
        site.reply({200, Json::object(), true});
        h.app().runSync(false);
        // Requests add up over the whole test: the first belongs to the sync started by going
        // online, the second to this one.
        QVERIFY(h.waitFor([&] { return site.requests().size() == 2; }));
        h.app().handleOffline();
        QVERIFY(h.app().syncing());
        site.release(emptyPull());
        QVERIFY(h.waitFor([&] { return !h.app().syncing(); }));
    }

    void pendingPillOnEveryScreenButSetup_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("shown");
        for (const char* s : {"loading", "home", "pos", "bills", "milk"})
            QTest::newRow(s) << QString::fromLatin1(s) << true;
        QTest::newRow("setup") << "setup" << false;
    }
    // start() is never called; each screen is set directly and refreshStatus() fetches the count
    // of 5. The pill keeps that text even on the setup screen, where it is only hidden, so the
    // text is checked in every row.
    void pendingPillOnEveryScreenButSetup() {
        QFETCH(QString, screen);
        AppHarness h;
        h.seedLinked();
        appendStaleMutations(h.store(), 5);
        h.create();
        h.app().refreshStatus();
        h.app().setScreen(screen);
        QTest::qWait(20);
        QTEST(h.shown(QStringLiteral("pendingPill")), "shown");
        QCOMPARE(h.item(QStringLiteral("pendingPill"))->property("text").toString(),
                 QStringLiteral("5 بھیجنا باقی"));
    }

    void narrowWindowShowsTheDockInsteadOfTabs() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        QVERIFY(h.shown(QStringLiteral("tabs")));
        QVERIFY(!h.shown(QStringLiteral("dock")));
        h.quickWindow()->setMinimumSize(QSize(1, 1));
        // 760 is the widest window that still has the dock. One pixel more, tried at the end of
        // the test, takes it away again.
        h.quickWindow()->resize(760, 800);
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("dock")); }, 2000));
        QVERIFY(!h.shown(QStringLiteral("tabs")));
        QVERIFY(!h.shown(QStringLiteral("dock_milk")));  // no milk flag
        h.click(QStringLiteral("dock_pos"));
        QCOMPARE(h.app().screen(), QStringLiteral("pos"));
        h.quickWindow()->resize(761, 800);
        QVERIFY(h.waitFor([&] { return !h.shown(QStringLiteral("dock")); }, 2000));
    }

    // With the milk flag the dock has five buttons in their order; the panel entries open
    // the panel (here offline: its message) and leave the screen as it is.
    void dockWithTheMilkFlagAndThePanelEntries() {
        AppHarness h;
        h.setPreference(QStringLiteral("bp_lang"), QStringLiteral("en"));
        h.seedLinked();
        // Stored before create(), as this record is what turns the milk flag on. The flag is
        // awaited further down because it need not be set the moment start() returns.
        h.store().put("other", Json{{"entity", "milk_subscription"}, {"id", "7"}, {"version", 2}});
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.app().home()->milk(); }));
        const QString needsInternet = QStringLiteral(
            "This part needs the internet. Bills, items and customers work without it.");
        h.click(QStringLiteral("tab_panel"));
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
        QCOMPARE(h.app().error(), needsInternet);
        h.quickWindow()->setMinimumSize(QSize(1, 1));
        h.quickWindow()->resize(700, 800);
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("dock_milk")); }, 2000));
        // Starts below zero so that a first button at the very left edge, x = 0, still counts as
        // further right.
        qreal lastX = -1;
        for (const char* key : {"dock_home", "dock_pos", "dock_bills", "dock_milk", "dock_panel"}) {
            auto* item = qobject_cast<QQuickItem*>(h.item(QString::fromLatin1(key)));
            QVERIFY2(item && item->isVisible(), key);
            const qreal x = item->mapToScene(QPointF(0, 0)).x();
            QVERIFY2(x > lastX, key);  // left to right in English
            lastX = x;
        }
        h.click(QStringLiteral("dock_milk"));
        QCOMPARE(h.app().screen(), QStringLiteral("milk"));
        QVERIFY(h.item(QStringLiteral("dock_milk"))->property("on").toBool());
        // The tab's click left the same message behind; without clearing it, the check after the
        // dock's click would pass even if that click did nothing.
        h.app().setError(QString());
        h.click(QStringLiteral("dock_panel"));
        QCOMPARE(h.app().screen(), QStringLiteral("milk"));
        QCOMPARE(h.app().error(), needsInternet);
    }

    // The automatic sync reads the token from the store each time it is asked.
    void automaticSyncReadsTheTokenEachTime() {
        FakeSite site;
        site.reply(emptyPull());
        AppHarness h;
        h.seedLinked(site.url());
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        // Written straight to the store behind the running controller, so a token remembered from
        // start-up would still lead to a request and fail the test.
        putSetting(h.app().store(), "token", "");
        h.app().handleOnline();
        QTest::qWait(100);
        QVERIFY(site.requests().isEmpty());
        QVERIFY(!h.app().syncing());
        storeToken(h.app().store(), "tok-later");
        QSignalSpy finished(&h.app(), &AppController::syncFinished);
        h.app().autoSync();
        QVERIFY(waitForSyncs(h, finished, 1));
        // The only answer queued at the beginning is still unused at this point, so the single
        // request is the one made with the new token.
        QCOMPARE(site.requests().size(), 1);
        QVERIFY(site.requests().first().head.contains("Bearer tok-later"));
    }

    void headerControlsStayInsideTheWindow_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        // Two languages with four widths make eight rows. 761 is the narrowest width with tabs and
        // the tightest case for them; 700 checks the header in the dock layout.
        for (const char* lang : {"ur", "en"})
            for (int width : {900, 761, 700, 1280})
                QTest::addRow("%s %d", lang, width) << QString::fromLatin1(lang) << width;
    }
    void headerControlsStayInsideTheWindow() {
        QFETCH(QString, language);
        QFETCH(int, width);
        AppHarness h;
        h.setPreference(QStringLiteral("bp_lang"), language);
        h.seedLinked(QStringLiteral("http://127.0.0.1:9"),
                     QStringLiteral("المدینہ کریانہ اینڈ جنرل اسٹور، گلبرگ"));
        // A long shop name and a two-digit pending count make the header's contents wide, which is
        // when controls would be pushed over the edge.
        appendStaleMutations(h.store(), 12);
        h.create();
        h.app().handleOffline();
        QVERIFY(h.start());
        h.quickWindow()->setMinimumSize(QSize(1, 1));
        h.quickWindow()->resize(width, 800);
        QTest::qWait(50);
        for (const char* name : {"brand", "onlinePill", "pendingPill", "syncButton", "languageChip",
                                 "themeChip", "tabs"}) {
            auto* item = qobject_cast<QQuickItem*>(h.item(QString::fromLatin1(name)));
            QVERIFY2(item, name);
            // Items hidden at this width, such as the tabs at 700, have no place to check. A
            // missing item still fails on the line above.
            if (!item->isVisible()) continue;
            const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(r.left() >= 0 && r.right() <= width, name);
        }
        // The line under the header starts below it.
        auto* header = qobject_cast<QQuickItem*>(h.item(QStringLiteral("header")));
        h.app().setNote(QStringLiteral("x"));
        QTest::qWait(20);
        auto* note = qobject_cast<QQuickItem*>(h.item(QStringLiteral("noteLine")));
        // Both positions are taken in scene coordinates, since the two items may have different
        // parents. Equal values pass: the line may touch the header but not overlap it.
        QVERIFY(note->mapToScene(QPointF(0, 0)).y() >=
                header->mapToScene(QPointF(0, header->height())).y());
    }

    // The count goes 0 after create(), 1 after start(), stays at 1 on going offline and becomes 2
    // on going online. No link is seeded, so the checks do not depend on a token.
    void updateChecksAtStartEveryPeriodAndOnGoingOnline() {
        AppHarness h;
        h.create();
        QCOMPARE(h.app().update()->checksStarted(), 0);
        QVERIFY(h.start());
        QCOMPARE(h.app().update()->checksStarted(), 1);
        h.app().handleOffline();
        QCOMPARE(h.app().update()->checksStarted(), 1);
        h.app().handleOnline();
        QCOMPARE(h.app().update()->checksStarted(), 2);
        h.app().updateTimer().setInterval(5);
        // At least 3 and not exactly 3, because a 5 ms timer may fire more than once before the
        // count is read.
        QVERIFY(h.waitFor([&] { return h.app().update()->checksStarted() >= 3; }, 2000));
    }

    void timersHaveTheirPeriods() {
        AppHarness h;
        h.create();
        QVERIFY(h.start());
        // The periods are in milliseconds: one minute for the clock, five minutes for the sync,
        // and 6 × 3600 × 1000 = 21,600,000, six hours, for the update check.
        QCOMPARE(h.app().clockTimer().interval(), 60000);
        QCOMPARE(h.app().syncTimer().interval(), 300000);
        QCOMPARE(h.app().updateTimer().interval(), 21600000);
        QVERIFY(h.app().clockTimer().isActive());
        QVERIFY(h.app().syncTimer().isActive());
        QVERIFY(h.app().updateTimer().isActive());
        QCOMPARE(h.app().detectPlatform(), QStringLiteral("windows"));
    }

    // A sync whose second page never comes: closing the window abandons it within seconds
    // (not after the minute a stalled answer is given), and the first page stays whole.
    void closingTheWindowDuringAStalledSyncEndsWithinSeconds() {
        FakeSite site;
        site.reply(
            {200,
             Json{{"changes",
                   {{{"entity", "widget"}, {"id", "w1"}, {"version", 1}, {"data", {{"n", 1}}}}}},
                  {"cursor", 1},
                  {"has_more", true}}});
        site.reply({200, Json::object(), true});  // held: no answer ever
        QTemporaryDir keep;                       // the data folder outlives the till
        // Held by pointer so that the till can be destroyed in the middle of the test, while the
        // site and the data folder live on for the checks afterwards.
        auto h = std::make_unique<AppHarness>();
        h->config.dataDir = keep.path();
        h->seedLinked(site.url());
        h->create();
        QVERIFY(h->start());  // linked and online: a quiet sync starts
        // A second request means that the first page has arrived and the sync is now stuck waiting
        // for the next one.
        QVERIFY(h->waitFor([&] { return site.requests().size() == 2; }));
        QVERIFY(h->app().syncing());

        QElapsedTimer closing;
        closing.start();
        h->quickWindow()->close();
        h.reset();  // what the end of main() does: the window, then the controller
        // A correctness bound, far above the second or so it takes.
        QVERIFY2(closing.elapsed() < 20000, qPrintable(QString::number(closing.elapsed())));

        // Opened only after the till is gone, so this reads what really reached the file and not
        // what a running controller still held.
        auto store =
            LocalStore::open((keep.path() + QStringLiteral("/business-pos.db")).toStdString());
        // The cursor and the record of the first page are both there, so the page was saved
        // together with its position and the next sync can go on from 1.
        QCOMPARE(*getSetting(*store, "cursor"), Json(1));
        QVERIFY(store->get("other", Json::array({"widget", "w1"})).has_value());
        // The time of the last sync is missing because the sync never finished; a page saved on
        // the way does not count as a completed one.
        QVERIFY(!getSetting(*store, "last_sync_at").has_value());
    }
};

// Supplies main() and runs the private slots as tests, once per row where a matching _data slot
// exists. The moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
