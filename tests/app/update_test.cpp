// The update bar and flow in the app: an offer from velmora-site over HTTPS, the progress
// shown while installing, the failure line, and the checks that follow the online flag.
#include <QQuickItem>
#include <QtTest>
#include <atomic>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/screens/update/update_model.h"
#include "core/text/text_table.h"
#include "support/app_harness.h"
#include "support/site_process.h"
#include "tests/core/update/update_test_support.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// Runs the app in AppHarness and checks what its update bar shows and what UpdateModel does with
// an offer. Most desktop cases take their facility from scriptedFacility, one talks to a running
// site process over HTTPS, and the phone cases pair FakePhone with PrefixTransport. The order is
// seed, create, replace facility and callbacks, then start, because start brings the first check.
// Installer start and process exit are replaced on the desktop facilities, so an install run ends
// inside the test. The package below is exactly 1000 bytes (2 + 998), which the scripted header
// and chunk sizes rely on.
const std::string kExe = std::string("MZ") + std::string(998, 'q');

// The site presents this certificate and the app is given the same file as its CA bundle, so both
// ends must use one file.
QString cert() {
    return QString::fromStdString((updateTestData() / "site-test-cert.pem").string());
}
QString key() { return QString::fromStdString((updateTestData() / "site-test-key.pem").string()); }

// A manifest naming `package` as served under /downloads/ by `base`, signed for `signedFor`.
Json manifest(const std::string& base, const std::string& version, const std::string& name,
              const std::string& signature) {
    // The version and the signature come in separately. Callers keep them in step by signing with
    // the same number, for example "1.3.2" with "version:1.3.2".
    return {{"version", version},
            {"notes", "نئے بل"},
            {"pub_date", "2026-12-30T05:00:00Z"},
            {"platforms",
             {{"windows-x86_64-nsis",
               {{"url", base + "/downloads/" + name}, {"signature", signature}}}}}};
}

// Answers every request whose address starts with `prefix` (the phone's manifest carries
// the time in its query).
class PrefixTransport : public HttpTransport {
  public:
    PrefixTransport(std::string prefix, std::string body)
        : m_prefix(std::move(prefix)), m_body(std::move(body)) {}
    HttpResponse send(const HttpRequest& request) override {
        HttpResponse response;
        // rfind with start position 0 can match only at the very beginning, so this is a
        // starts-with test. Any other address gets a default-built response without the body.
        if (request.url.rfind(m_prefix, 0) != 0) return response;
        response.status = 200;
        response.body = m_body;
        return response;
    }

  private:
    std::string m_prefix;
    std::string m_body;
};

// The phone's updater plug-in: installed versionCode 41, signed with certificate "abcd".
class FakePhone : public PhoneUpdater {
  public:
    // Nothing is registered anywhere, so removing has nothing to undo.
    struct Listener : PhoneUpdateListener {
        void remove() override {}
    };
    // The phone's manifest offers versionCode 42, one above this 41. The certificate is written
    // "AB:CD" here and "abcd" there, and the two must count as equal, so case and colons may not
    // matter in the comparison.
    std::optional<PhoneAppInfo> getInfo() override { return PhoneAppInfo{41, "AB:CD"}; }
    // The callback is dropped, so a phone run in these tests gets no progress events.
    std::unique_ptr<PhoneUpdateListener> addListener(const std::string&,
                                                     std::function<void(const Json&)>) override {
        return std::make_unique<Listener>();
    }
    // The address and checksum are ignored. The call is counted first, and the answer is whatever
    // the test put in status.
    Json downloadAndInstallApk(const std::string&, const std::string&, double) override {
        ++downloads;
        return Json{{"status", status}};
    }
    void openInstallPermissionSettings() override { ++settingsOpened; }

    // A plain string, so a test changes it before the app starts using the fake.
    std::string status = "started";
    // Atomic, so a waiting test can read the count even if the call is made on another thread.
    std::atomic<int> downloads = 0;
    std::atomic<int> settingsOpened = 0;
};

// The certificate decides the kind of offer against FakePhone: "abcd" gives "update", "ffff" gives
// "reinstall".
Json phoneManifest(const std::string& certSha256) {
    return {{"version", "1.3.2"},
            {"android",
             {{"versionCode", 42},
              {"url", "https://site.test/downloads/quendrix.apk"},
              {"sha256", "S256"},
              {"certSha256", certSha256}}}};
}

}  // namespace

// Qt Test runs the private slots on one object in the order they are declared. The temporary
// folder is therefore shared by the tests, while the installer count is set back before each of
// them.
class UpdateTest : public QObject {
    Q_OBJECT

    // A facility over a scripted transport: the package comes in 333, 333 and 334 bytes.
    // With `size`, the manifest says how long the package is.
    std::shared_ptr<UpdateFacility> scriptedFacility(const std::string& package,
                                                     const std::string& signedContent,
                                                     HttpHeaders headers = {{"Content-Length",
                                                                             "1000"}},
                                                     std::optional<std::uint64_t> size = {}) {
        auto transport = std::make_shared<FakeTransport>();
        const std::string base = "https://site.test";
        // The signature covers signedContent and the download serves package. Passing two
        // different strings yields a correctly formed offer whose signature check fails.
        Json announced =
            manifest(base, "1.3.2", "q.exe", minisignSign(signedContent, "version:1.3.2"));
        // Left out unless given, so the manifest then says nothing about the length.
        if (size) announced["platforms"]["windows-x86_64-nsis"]["size"] = *size;
        transport->answer(base + "/downloads/update.json", {200, announced.dump()});
        // The chunk sizes add up to 1000 and fit kExe. They also set how many progress steps a run
        // can show.
        transport->answer(base + "/downloads/q.exe",
                          {200, package, std::move(headers), {333, 333, 334}});
        UpdateSettings settings;
        settings.endpoints = {base + "/downloads/update.json"};
        settings.publicKey = devPublicKeyText();
        // One step below the announced 1.3.2, which is what makes it an offer.
        settings.currentVersion = "1.3.1";
        auto facility = std::make_shared<UpdateFacility>(settings, transport);
        facility->setTempParent(m_temp.path());
        // Counts instead of launching anything. The lambda holds this object, so the count is
        // visible to whichever test installed the facility.
        facility->setInstallerStarter([this](const PreparedInstall&) { ++m_installersStarted; });
        // An empty exit keeps the test process alive after a successful install, so the checks
        // that follow can still run.
        facility->setProcessExit([] {});
        return facility;
    }

    TempDir m_temp;
    int m_installersStarted = 0;

  private Q_SLOTS:
    void initTestCase() {
        // A skip here skips the whole class, since the manifests are signed with that tool.
        if (!haveMinisign()) QSKIP("the minisign tool is not installed");
    }
    // Tests wait for the count to reach exactly 1, which a leftover from an earlier test would
    // break.
    void init() { m_installersStarted = 0; }

    void barAppearsWhenTheSitePublishesANewerVersion() {
        if (!SiteProcess::available()) QSKIP("velmora-site is not built");
        // Declared before the site, so it is destroyed after it and the served folder outlives the
        // process reading it.
        TempDir served;
        SiteProcess site;
        QVERIFY(site.start({QStringLiteral("--cert"), cert(), QStringLiteral("--key"), key(),
                            QStringLiteral("--updates"),
                            QString::fromStdString(served.path().string())}));
        QVERIFY(site.url().startsWith(QStringLiteral("https://")));
        // Set before the app is created, so its first HTTPS request can already accept the test
        // certificate.
        qputenv("QUENDRIX_CA_BUNDLE", cert().toUtf8());
        const std::string base = site.url().toStdString();
        writeFile(served.path() / "q.exe", kExe);
        // Published first with the running version, so the first check gets a valid answer that is
        // not an offer.
        writeFile(served.path() / "update.json",
                  manifest(base, "1.3.1", "q.exe", minisignSign(kExe, "version:1.3.1")).dump());

        AppHarness h;
        h.config.websiteUrl = site.url();
        h.seedLinked(site.url());
        h.create();
        int restarts = 0;
        h.app().update()->setRestart([&] { ++restarts; });
        // This test keeps the facility the app built from its own configuration and only replaces
        // its outward effects. The update address is therefore tested too.
        h.app().update()->facility().setTempParent(m_temp.path());
        h.app().update()->facility().setInstallerStarter(
            [this](const PreparedInstall&) { ++m_installersStarted; });
        h.app().update()->facility().setProcessExit([] {});
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        // Shows that a check did run, so the missing offer below comes from the answer and not
        // from a check that never started.
        QCOMPARE(h.app().update()->checksStarted(), 1);
        QVERIFY(!h.app().update()->offer());  // 1.3.1 is the running version
        QVERIFY(!h.shown(QStringLiteral("UpdateBar")));

        writeFile(served.path() / "update.json",
                  manifest(base, "1.3.2", "q.exe", minisignSign(kExe, "version:1.3.2")).dump());
        // Called directly, so the test need not wait for the periodic check.
        h.app().update()->runUpdateCheck();
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
        QCOMPARE(h.text(QStringLiteral("updateVersion")), QStringLiteral("1.3.2"));
        QCOMPARE(h.text(QStringLiteral("updateTitle")), QString::fromUtf8("نیا ورژن دستیاب ہے"));
        QCOMPARE(
            h.text(QStringLiteral("updateDetail")),
            QString::fromUtf8("ایک بٹن سے، دوبارہ انسٹال کیے بغیر۔ آپ کا سارا ڈیٹا محفوظ رہے گا۔"));
        QCOMPARE(h.app().update()->notes(), QString::fromUtf8("نئے بل"));

        // Shown on every working screen.
        h.app().navigate(QStringLiteral("pos"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));

        h.click(QStringLiteral("updateButton"));
        // The installer starter is called while the run is still going on, so the count alone is
        // too early. The wait also needs installing to be false before progress, note and restarts
        // are read.
        QVERIFY(
            h.waitFor([&] { return m_installersStarted == 1 && !h.app().update()->installing(); }));
        QCOMPARE(h.app().update()->progress(), 100);
        QCOMPARE(
            h.app().note(),
            QString::fromUtf8("نیا ورژن انسٹال ہو رہا ہے… اگر فون پوچھے تو \"اپڈیٹ\" دبائیں۔"));
        QCOMPARE(restarts, 1);
        QVERIFY(h.app().error().isEmpty());
        QVERIFY(h.shown(QStringLiteral("UpdateBar")));  // the offer stays after a run

        // Nothing newer any more: the bar goes.
        writeFile(served.path() / "update.json",
                  manifest(base, "1.3.1", "q.exe", minisignSign(kExe, "version:1.3.1")).dump());
        h.app().update()->runUpdateCheck();
        QVERIFY(h.waitFor([&] { return !h.shown(QStringLiteral("UpdateBar")); }));
        qunsetenv("QUENDRIX_CA_BUNDLE");
    }

    void progressShowsWholePercentsWhileDownloading() {
        AppHarness h;
        h.seedLinked();
        h.create();
        // Replaced before start, so the first check already uses the scripted answers.
        h.app().update()->setFacility(scriptedFacility(kExe, kExe));
        h.app().update()->setRestart([] {});
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));

        QStringList shown;
        QList<int> percents;
        // Percent and text are read inside the signal to pair each value with what the bar showed
        // at that moment. After the run only the last step would be left.
        connect(h.app().update(), &UpdateModel::progressChanged, this, [&] {
            percents << h.app().update()->progress();
            shown << h.text(QStringLiteral("updateDetail"));
        });
        bool disabledWhileInstalling = false;
        connect(h.app().update(), &UpdateModel::installingChanged, this, [&] {
            if (h.app().update()->installing()) {
                // Must be read while installing is true, because the wait below returns only after
                // the run has ended.
                disabledWhileInstalling =
                    !h.item(QStringLiteral("updateButton"))->property("enabled").toBool();
            }
        });
        h.click(QStringLiteral("updateButton"));
        QVERIFY(
            h.waitFor([&] { return m_installersStarted == 1 && !h.app().update()->installing(); }));
        // Shares are rounded to the nearest percent: 333 of 1000 is 33.3 and gives 33, 666 of 1000
        // is 66.6 and gives 67, and the last chunk gives 100.
        QCOMPARE(percents, (QList<int>{33, 67, 100}));
        const QString downloading = QString::fromUtf8("ڈاؤن لوڈ ہو رہا ہے…");
        QCOMPARE(shown, (QStringList{downloading + QStringLiteral(" 33%"),
                                     downloading + QStringLiteral(" 67%"),
                                     downloading + QStringLiteral(" 100%")}));
        QVERIFY(disabledWhileInstalling);
    }

    void withoutALengthTheBarStaysAtZero() {
        AppHarness h;
        h.seedLinked();
        h.create();
        // The empty braces replace the default headers, so no Content-Length is sent, and no size
        // is announced either. The total stays unknown.
        h.app().update()->setFacility(scriptedFacility(kExe, kExe, {}));
        h.app().update()->setRestart([] {});
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
        int progressChanges = 0;
        connect(h.app().update(), &UpdateModel::progressChanged, this, [&] { ++progressChanges; });
        QString shownWhileInstalling;
        connect(h.app().update(), &UpdateModel::installingChanged, this, [&] {
            // The signal comes at the start and at the end of a run. The test keeps only the text
            // from the start.
            if (h.app().update()->installing()) {
                shownWhileInstalling = h.text(QStringLiteral("updateDetail"));
            }
        });
        h.click(QStringLiteral("updateButton"));
        QVERIFY(
            h.waitFor([&] { return m_installersStarted == 1 && !h.app().update()->installing(); }));
        QCOMPARE(shownWhileInstalling, QString::fromUtf8("ڈاؤن لوڈ ہو رہا ہے…") + " 0%");
        // With no total there is no share to work out, so progress never moves, not even to 100
        // when the install succeeds.
        QCOMPARE(progressChanges, 0);
        QCOMPARE(h.app().update()->progress(), 0);
    }

    void aBadSignatureShowsTheFailureLine() {
        AppHarness h;
        h.seedLinked();
        h.create();
        std::string other = kExe;
        // Byte 10 lies in the run of 'q', so this is a real change with the length still 1000.
        // Only the signature can tell the two apart.
        other[10] = 'X';
        h.app().update()->setFacility(scriptedFacility(kExe, other));
        int restarts = 0;
        h.app().update()->setRestart([&] { ++restarts; });
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
        // Placed before the click, so the comparison below shows that the run's own failure has
        // replaced it.
        h.app().setError(QStringLiteral("old error"));
        h.click(QStringLiteral("updateButton"));
        QVERIFY(h.waitFor(
            [&] { return !h.app().error().isEmpty() && !h.app().update()->installing(); }));
        QCOMPARE(h.app().error(), QString::fromUtf8("اپڈیٹ نہیں ہو سکی") +
                                      QStringLiteral(": The signature verification failed"));
        // The button is usable again and the offer stays, so the user can try once more.
        QVERIFY(h.item(QStringLiteral("updateButton"))->property("enabled").toBool());
        QCOMPARE(m_installersStarted, 0);
        QCOMPARE(restarts, 0);
        QVERIFY(h.shown(QStringLiteral("UpdateBar")));
    }

    void aPackageLongerThanAnnouncedIsStoppedAndSaysSoInEnglishToo() {
        AppHarness h;
        // Stored before create, so the app comes up in English.
        h.setPreference(QString::fromLatin1(Language::kKey), QStringLiteral("en"));
        h.seedLinked();
        h.create();
        // The announced size is 999 and no Content-Length is sent, so the limit comes from the
        // manifest. Two chunks make 666 and pass; the third brings the total to 1000, one byte too
        // many.
        h.app().update()->setFacility(scriptedFacility(kExe, kExe, {}, kExe.size() - 1));
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
        h.click(QStringLiteral("updateButton"));
        QVERIFY(h.waitFor(
            [&] { return !h.app().error().isEmpty() && !h.app().update()->installing(); }));
        QCOMPARE(h.app().error(),
                 QStringLiteral("The update did not work: The website's answer was larger than "
                                "the till accepts and was stopped."));
        QCOMPARE(m_installersStarted, 0);
    }

    void noCheckWhileOfflineAndOneOnGoingOnline() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().update()->setFacility(scriptedFacility(kExe, kExe));
        // Comes before start, so the check that start would otherwise bring is held back.
        h.app().handleOffline();
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        h.app().update()->runUpdateCheck();  // the timer's tick while offline
        QVERIFY(h.waitIdle());
        // Neither start nor the direct call counted as a check, so the offline test comes before
        // the counter is raised.
        QCOMPARE(h.app().update()->checksStarted(), 0);
        QVERIFY(!h.shown(QStringLiteral("UpdateBar")));

        h.app().handleOnline();
        // Read without waiting: going online starts the check within the call itself. The bar
        // follows once the answer has arrived.
        QCOMPARE(h.app().update()->checksStarted(), 1);
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
    }

    void browserGetsNoBar() {
        AppHarness h;
        // A newer version is still on offer from the scripted facility, so the missing bar is due
        // to this flag alone.
        h.config.hostPresent = false;
        h.seedLinked();
        h.create();
        h.app().update()->setFacility(scriptedFacility(kExe, kExe));
        QVERIFY(h.start());
        QVERIFY(h.waitIdle());
        QVERIFY(!h.app().update()->offer());
        QVERIFY(!h.shown(QStringLiteral("UpdateBar")));
    }

    void phoneReinstallOnlyExplains() {
        AppHarness h;
        h.config.websiteUrl = QStringLiteral("https://site.test");
        h.seedLinked();
        h.create();
        auto phone = std::make_shared<FakePhone>();
        h.app().update()->setPlatform(QStringLiteral("android"));
        h.app().update()->setPhoneUpdater(phone);
        // The prefix ends at "?t=", so the changing time after it does not matter. Certificate
        // "ffff" differs from the installed one, which turns the offer into a reinstall.
        h.app().update()->setPhoneTransport(std::make_shared<PrefixTransport>(
            "https://site.test/downloads/update.json?t=", phoneManifest("ffff").dump()));
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
        QCOMPARE(h.app().update()->kind(), QStringLiteral("reinstall"));
        QVERIFY(h.waitIdle());
        // Emptied once the app is idle, so the text compared below can only come from the click.
        h.app().setNote(QString());
        h.click(QStringLiteral("updateButton"));
        QVERIFY(h.waitIdle());
        QCOMPARE(h.app().note(), QString::fromStdString(oldAppUpdateText()));
        QCOMPARE(phone->downloads.load(), 0);
        QVERIFY(!h.app().update()->installing());
        QVERIFY(h.shown(QStringLiteral("UpdateBar")));
    }

    void phonePermissionNeededSaysWhereToAllowIt() {
        AppHarness h;
        // Ends in a slash, unlike the address in the reinstall test. Both must lead to the same
        // manifest address, without a double slash.
        h.config.websiteUrl = QStringLiteral("https://site.test/");
        h.seedLinked();
        h.create();
        auto phone = std::make_shared<FakePhone>();
        phone->status = "permission_needed";
        h.app().update()->setPlatform(QStringLiteral("android"));
        h.app().update()->setPhoneUpdater(phone);
        h.app().update()->setPhoneTransport(std::make_shared<PrefixTransport>(
            "https://site.test/downloads/update.json?t=", phoneManifest("abcd").dump()));
        int restarts = 0;
        h.app().update()->setRestart([&] { ++restarts; });
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
        QCOMPARE(h.app().update()->kind(), QStringLiteral("update"));
        QVERIFY(h.waitIdle());
        h.click(QStringLiteral("updateButton"));
        // The fake counts the download before it returns its status, so the test also waits for
        // the run to end before reading the note.
        QVERIFY(
            h.waitFor([&] { return phone->downloads == 1 && !h.app().update()->installing(); }));
        QCOMPARE(h.app().note(),
                 QString::fromUtf8("فون کی سیٹنگ میں \"اس ذریعے سے ایپ انسٹال کرنے کی اجازت\" آن "
                                   "کریں، پھر واپس آ کر دوبارہ \"ابھی اپڈیٹ کریں\" دبائیں۔"));
        // The note and the settings page go together: the user is taken there once and told to
        // press the button again afterwards.
        QCOMPARE(phone->settingsOpened.load(), 1);
        QCOMPARE(restarts, 0);  // the phone installs by itself
        QVERIFY(h.app().error().isEmpty());
    }

    void theBarsLookAndPlace() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().update()->setFacility(scriptedFacility(kExe, kExe));
        h.app().update()->setRestart([] {});
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
        QObject* background = h.item(QStringLiteral("updateBarBackground"));
        QVERIFY(background);
        QCOMPARE(background->property("radius").toReal(), 18.0);
        QCOMPARE(background->property("borderWidth").toReal(), 1.0);
        auto* tile = qobject_cast<QQuickItem*>(h.item(QStringLiteral("updateIconTile")));
        QVERIFY(tile);
        QCOMPARE(tile->size(), QSizeF(38, 38));
        QQuickItem* bolt = nullptr;
        QQuickItem* tileBox = nullptr;
        // The children are told apart by their properties: the icon by its name value, the box by
        // having a radius at all. isValid is false for an item without that property.
        for (QQuickItem* child : tile->childItems()) {
            if (child->property("name").toString() == QStringLiteral("bolt")) bolt = child;
            if (child->property("radius").isValid()) tileBox = child;
        }
        QVERIFY(bolt && tileBox);
        QCOMPARE(bolt->property("size").toReal(), 18.0);
        QCOMPARE(bolt->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(tileBox->property("radius").toReal(), 12.0);
        QObject* button = h.item(QStringLiteral("updateButton"));
        QCOMPARE(button->property("iconName").toString(), QStringLiteral("up"));
        QCOMPARE(button->property("text").toString(), QString::fromUtf8("ابھی اپڈیٹ کریں"));
        auto* bar = qobject_cast<QQuickItem*>(h.item(QStringLiteral("UpdateBar")));
        // The bar fades in, so full opacity is waited for rather than compared at once.
        QVERIFY(h.waitFor([&] { return bar->opacity() == 1.0; }));  // risen in

        QString iconWhileInstalling;
        connect(h.app().update(), &UpdateModel::installingChanged, this, [&] {
            if (h.app().update()->installing()) {
                // Taken at the start of the run, since the icon is tied to installing and the
                // checks come later.
                iconWhileInstalling = button->property("iconName").toString();
            }
        });
        h.click(QStringLiteral("updateButton"));
        QVERIFY(h.waitFor([&] { return m_installersStarted == 1; }));
        QCOMPARE(iconWhileInstalling, QStringLiteral("sync"));
        QVERIFY(h.waitFor([&] { return !h.app().update()->installing(); }));

        // Not on the loading screen; back on the others.
        h.app().setScreen(QStringLiteral("loading"));
        QVERIFY(h.waitFor([&] { return !h.shown(QStringLiteral("UpdateBar")); }));
        h.app().setScreen(QStringLiteral("home"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("UpdateBar")); }));
    }

    void aFailedCheckKeepsTheOffer() {
        AppHarness h;
        h.seedLinked();
        h.create();
        h.app().update()->setFacility(scriptedFacility(kExe, kExe));
        QVERIFY(h.start());
        QVERIFY(h.waitFor([&] { return h.app().update()->offer(); }));
        // Keeps the running version at 1.3.1, so the only difference that matters is an endpoint
        // the check cannot use. The transport behind it has no answers either.
        UpdateSettings broken;
        broken.endpoints = {"http://site.test/downloads/update.json"};  // refused: not https
        broken.currentVersion = "1.3.1";
        h.app().update()->setFacility(
            std::make_shared<UpdateFacility>(broken, std::make_shared<FakeTransport>()));
        h.app().update()->runUpdateCheck();
        QVERIFY(h.waitIdle());
        // The offer found through the first facility survives both the exchange and the failed
        // check.
        QVERIFY(h.app().update()->offer());
        // A failed check stays silent, unlike a failed install, which fills the error line.
        QVERIFY(h.app().error().isEmpty() && h.app().note().isEmpty());
    }
};

// Supplies main for this test program. The generated moc file is included after it because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(UpdateTest)
#include "update_test.moc"
