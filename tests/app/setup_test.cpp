// Linking the device: the start address, pairing at start-up, sign-in with the two-step
// code and the business choice, the stored link and the first sync.
#include <sqlite3.h>

#include <QSignalSpy>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/jobs.h"
#include "app/screens/setup/setup_model.h"
#include "core/net/api_error.h"
#include "core/sync/device_link.h"
#include "support/app_harness.h"
#include "support/fake_site.h"
#include "support/site_process.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// The tests that compare with these Urdu texts set no language, so they also rest on the till
// starting in Urdu in the harness.
const QString kNoConnection = QStringLiteral("ویب سائٹ سے رابطہ نہیں ہو سکا۔ انٹرنیٹ دیکھیں۔");
const QString kConnecting = QStringLiteral("آپ کے کاروبار سے جوڑا جا رہا ہے…");

// A full link answer, given to a pairing request and to a sign-in alike. The token is a parameter
// so that a test can look for its own value in the store and in the next request.
FakeReply linkAnswer(const std::string& token = "tok-123") {
    return {200, Json{{"token", token},
                      {"device", {{"id", 9}, {"name", "Computer"}, {"doc_prefix", "K01"}}},
                      {"business", {{"id", 3}, {"code", "FAKE"}, {"name", "Fake Shop"}}},
                      {"user", {{"id", 1}, {"name", "Owner"}}}}};
}

// The reply for the first sync, queued right after a link answer because the till pulls as soon as
// it is linked. With has_more false one pull is enough, and the finished note counts 0 received.
FakeReply emptyPull() {
    return {200, Json{{"changes", Json::array()}, {"cursor", 0}, {"has_more", false}}};
}

// The field errors are left out of the body when there are none, so a caller that passes only a
// message tests that the message alone is enough for the till.
FakeReply refusal(int status, const std::string& message, Json errors = Json::object()) {
    Json body{{"message", message}};
    if (!errors.empty()) body["errors"] = errors;
    return {status, body};
}

// Starts the stand-in website and the till against it, on the setup screen.
bool startAgainst(AppHarness& h, SiteProcess& site) {
    // The site has to run before its address can be put in the config, and the config is filled in
    // before create() builds the till from it.
    if (!site.start()) return false;
    h.config.websiteUrl = site.url();
    h.create();
    return h.start();
}

// Matches by the start of the path, so a query string after it does not matter. The order of the
// site's list is kept, which lets a caller take the second sign-in with value(1).
QList<FakeRequest> requestsTo(const FakeSite& site, const QString& path) {
    QList<FakeRequest> out;
    for (const FakeRequest& r : site.requests())
        if (r.path.startsWith(path)) out << r;
    return out;
}

}  // namespace

// Each test sets up a till of its own. FakeSite gives scripted replies and keeps the requests for
// inspection; SiteProcess is used where the website's own behaviour counts, such as its limit on
// wrong passwords, the two-step code or a link that must last over a restart.
class SetupTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test runs the test of the same name once for each row. The device name expected is the
    // default one, which depends on two things: the language, and whether the desktop host is
    // present ("Computer" with it, "Counter 1" without it).
    void signInSendsTheTypedFieldsAndShowsTheRefusal_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("hostPresent");
        QTest::addColumn<QString>("deviceName");
        QTest::newRow("ur") << "ur" << true << QStringLiteral("کمپیوٹر");
        QTest::newRow("en") << "en" << true << "Computer";
        QTest::newRow("ur outside the desktop host") << "ur" << false << QStringLiteral("کاؤنٹر 1");
        QTest::newRow("en outside the desktop host") << "en" << false << "Counter 1";
    }
    // The login is trimmed only in the request: the form keeps the spaces as typed. The password
    // goes out untouched, since spaces at its ends may belong to it.
    void signInSendsTheTypedFieldsAndShowsTheRefusal() {
        QFETCH(QString, language);
        QFETCH(bool, hostPresent);
        FakeSite site;
        site.reply(refusal(422, "The login or password is wrong.",
                           Json{{"login", {"The login or password is wrong."}}}));
        AppHarness h;
        h.config.hostPresent = hostPresent;
        // The extra slash must not end up doubled in the request: with "//api/v1/..." the path
        // would no longer match the prefix looked for below, and the count of one would fail.
        h.config.websiteUrl = site.url() + QStringLiteral("/");
        // The language is stored before create(), so the till starts in it and the default device
        // name is made in that language.
        h.setPreference(QStringLiteral("bp_lang"), language);
        h.create();
        QVERIFY(h.start());
        SetupModel* setup = h.app().setup();
        h.typeText(QStringLiteral("setupLogin"), QStringLiteral("  demo@velmora.pk "));
        // The line feed stands for Enter, which submits the form; it does not become part of the
        // password, as the comparison with " pa ss " shows.
        h.typeText(QStringLiteral("setupPassword"), QStringLiteral(" pa ss \n"));
        // Both conditions are needed: linking() is also false before the sign-in has begun, so
        // alone it could end the wait too early.
        QVERIFY(h.waitFor([&] { return !site.requests().isEmpty() && !setup->linking(); }));
        const QList<FakeRequest> sent = requestsTo(site, QStringLiteral("/api/v1/app/sign-in"));
        QCOMPARE(sent.size(), 1);
        const Json body = sent.first().json();
        QCOMPARE(QString::fromStdString(body["login"].get<std::string>()),
                 QStringLiteral("demo@velmora.pk"));
        QCOMPARE(QString::fromStdString(body["password"].get<std::string>()),
                 QStringLiteral(" pa ss "));
        // No code was asked for yet, so the field is sent as null and not as an empty text.
        QVERIFY(body["two_factor_code"].is_null());
        QFETCH(QString, deviceName);
        QCOMPARE(QString::fromStdString(body["name"].get<std::string>()), deviceName);
        // A refusal of this kind is shown in the server's own words, so the text is the same in
        // the Urdu rows.
        QCOMPARE(h.app().error(), QStringLiteral("The login or password is wrong."));
        QCOMPARE(setup->login(), QStringLiteral("  demo@velmora.pk "));
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
    }

    // The wait comes in seconds and is shown in whole minutes, rounded up, so that nobody is told
    // to try too early: 900 gives 15, 45 gives 1 and 61 gives 2. HTTP also allows a date in
    // Retry-After; that and a missing header both lead to the text without a number.
    void tooManyTriesSayHowLongToWaitInTheChosenLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ur, 15 minutes")
            << "ur" << QByteArray("900")
            << QStringLiteral("بہت زیادہ غلط کوششیں ہو گئیں۔ 15 منٹ بعد دوبارہ کوشش کریں۔");
        QTest::newRow("en, 15 minutes")
            << "en" << QByteArray("900") << "Too many wrong tries. Try again in 15 min.";
        QTest::newRow("en, 45 seconds is a minute")
            << "en" << QByteArray("45") << "Too many wrong tries. Try again in 1 min.";
        QTest::newRow("en, 61 seconds are two minutes")
            << "en" << QByteArray("61") << "Too many wrong tries. Try again in 2 min.";
        QTest::newRow("ur, no wait given")
            << "ur" << QByteArray()
            << QStringLiteral("بہت زیادہ غلط کوششیں ہو گئیں۔ تھوڑی دیر بعد دوبارہ کوشش کریں۔");
        QTest::newRow("en, a date instead of seconds")
            << "en" << QByteArray("Wed, 30 Dec 2026 09:00:00 GMT")
            << "Too many wrong tries. Try again a little later.";
    }
    // Unlike a 422, whose message is shown as received, a 429 gets a text of the till's own, made
    // from the Retry-After header. The message in the reply speaks of 15 minutes in every row, so
    // the rows with another wait show that it is not used.
    void tooManyTriesSayHowLongToWaitInTheChosenLanguage() {
        QFETCH(QString, language);
        QFETCH(QByteArray, retryAfter);
        QFETCH(QString, shown);
        FakeSite site;
        // The second argument is a raw header line and so carries its own CR LF; an empty one
        // leaves the header out.
        site.reply(refusal(429, "Too many wrong tries. Try again in 15 minutes."),
                   retryAfter.isEmpty() ? QByteArray() : "Retry-After: " + retryAfter + "\r\n");
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.setPreference(QStringLiteral("bp_lang"), language);
        h.create();
        QVERIFY(h.start());
        h.typeText(QStringLiteral("setupLogin"), QStringLiteral("demo@velmora.pk"));
        h.typeText(QStringLiteral("setupPassword"), QStringLiteral("guess\n"));
        QVERIFY(
            h.waitFor([&] { return !site.requests().isEmpty() && !h.app().setup()->linking(); }));
        QCOMPARE(h.app().error(), shown);
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
        // The typed password stays, so the person can try again after the wait without filling in
        // the form anew.
        QCOMPARE(h.app().setup()->password(), QStringLiteral("guess"));
    }

    // Runs against the site's own limit: five tries get the plain refusal, in the server's
    // English, and the sixth gets the till's Urdu text with the wait.
    void theSiteHoldsBackTheSixthWrongPasswordAndTheTillSaysSo() {
        SiteProcess site;
        AppHarness h;
        QVERIFY(startAgainst(h, site));
        SetupModel* setup = h.app().setup();
        h.typeText(QStringLiteral("setupLogin"), site.login());
        // Each Enter sends the field as it is: "x", "xx", ... all wrong.
        for (int i = 0; i < 5; ++i) {
            h.typeText(QStringLiteral("setupPassword"), QStringLiteral("x\n"));
            QVERIFY(h.waitFor([&] { return !setup->linking() && !h.app().error().isEmpty(); }));
            QCOMPARE(h.app().error(), QStringLiteral("The login or password is wrong."));
        }
        h.typeText(QStringLiteral("setupPassword"), QStringLiteral("x\n"));
        // Waits for the word for minutes and not just for some error, because the fifth refusal
        // may still be on view and would satisfy a looser check.
        QVERIFY(h.waitFor(
            [&] { return !setup->linking() && h.app().error().contains(QStringLiteral("منٹ")); }));
        // The exact second does not matter here: whatever is left of a minute, from 1 to 60
        // seconds, rounds up to 1.
        QCOMPARE(h.app().error(),
                 QStringLiteral("بہت زیادہ غلط کوششیں ہو گئیں۔ 1 منٹ بعد دوبارہ کوشش کریں۔"));
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
    }

    // Covers each way of submitting (Enter, the button, a direct call) while the password is
    // empty, then the direct call with only the login empty.
    void formIsNotSentWithoutLoginAndPassword() {
        FakeSite site;
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        h.typeText(QStringLiteral("setupLogin"), QStringLiteral("demo@velmora.pk\n"));
        h.click(QStringLiteral("setupSubmit"));
        // Nor by a direct call, with either field empty.
        h.app().setup()->signIn();
        h.app().setup()->setLogin(QString());
        h.app().setup()->setPassword(QStringLiteral("pw"));
        h.app().setup()->signIn();
        // That nothing was sent cannot be waited for, so a request sent by mistake gets some time
        // to reach the site before the check.
        QTest::qWait(100);
        QVERIFY(site.requests().isEmpty());
        QVERIFY(!h.app().setup()->linking());
    }

    void aSecondSubmissionWhileLinkingSendsNothing() {
        FakeSite site;
        // The true holds the reply back until release() is called, which keeps the till linking
        // for as long as the test needs.
        site.reply({200, Json::object(), true});
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        SetupModel* setup = h.app().setup();
        setup->setLogin(QStringLiteral("a@b.pk"));
        setup->setPassword(QStringLiteral("x"));
        setup->signIn();
        // The first request must have arrived before the second try; otherwise the count of one at
        // the end could not tell the two apart.
        QVERIFY(h.waitFor([&] { return site.requests().size() == 1; }));
        QVERIFY(setup->linking());
        QVERIFY(!h.item(QStringLiteral("setupSubmit"))->property("enabled").toBool());
        // Tried both directly and through the button: the disabled button stops only the click, so
        // signIn() has to refuse by itself while linking.
        setup->signIn();
        h.click(QStringLiteral("setupSubmit"));
        QTest::qWait(100);
        QCOMPARE(site.requests().size(), 1);
        // Ends the held request without a usable answer. The till reports it as a missing
        // connection, stops linking and keeps the password for another try.
        site.release({}, true);
        QVERIFY(h.waitFor([&] { return !setup->linking(); }));
        QCOMPARE(h.app().error(), kNoConnection);
        QCOMPARE(setup->password(), QStringLiteral("x"));
    }

    // With no server there is no message to pass on, so the till shows its own text, and both
    // fields stay filled for the next try.
    void noConnectionKeepsTheForm() {
        AppHarness h;  // the website is a closed port
        h.create();
        QVERIFY(h.start());
        SetupModel* setup = h.app().setup();
        setup->setLogin(QStringLiteral("a@b.pk"));
        setup->setPassword(QStringLiteral("secret"));
        setup->signIn();
        QVERIFY(h.waitFor([&] { return !setup->linking() && !h.app().error().isEmpty(); }));
        QCOMPARE(h.app().error(), kNoConnection);
        QCOMPARE(setup->login(), QStringLiteral("a@b.pk"));
        QCOMPARE(setup->password(), QStringLiteral("secret"));
    }

    // The 409 has a ticket but no list of businesses. The till takes the missing list as an empty
    // one and still goes to the choice, where the way back must be on view, as there is nothing to
    // choose.
    void businessChoiceWithoutBusinessesShowsAnEmptyList() {
        FakeSite site;
        site.reply(
            {409,
             Json{{"message", "Choose a business"}, {"choose_business", true}, {"ticket", "t-1"}}});
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        SetupModel* setup = h.app().setup();
        setup->setLogin(QStringLiteral("owner"));
        setup->setPassword(QStringLiteral("pw"));
        setup->signIn();
        QVERIFY(h.waitFor([&] { return setup->step() == QStringLiteral("choose"); }));
        QVERIFY(!setup->linking());
        QCOMPARE(setup->businesses().size(), 0);
        // The 409 is a step of the sign-in and not a failure, so its message is not shown as an
        // error.
        QCOMPARE(h.app().error(), QString());
        // The model's step changes before the form is sure to have been redrawn, so the button is
        // waited for separately.
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("setupBack")); }, 2000));
        QVERIFY(!h.shown(QStringLiteral("setupLogin")));
        h.click(QStringLiteral("setupBack"));
        QCOMPARE(setup->step(), QStringLiteral("login"));
        QCOMPARE(setup->login(), QStringLiteral("owner"));
        QCOMPARE(setup->password(), QStringLiteral("pw"));
    }

    // The replies are used in the order they are queued: the business choice for the first
    // sign-in, the link for the second one, then the pull of the first sync.
    void choosingABusinessSendsTheTicketAndLinks() {
        FakeSite site;
        site.reply({409, Json{{"choose_business", true},
                              {"ticket", "t-9"},
                              {"businesses",
                               {{{"code", "A1"}, {"name", "First"}},
                                {{"code", "B2"}, {"name", "دوسری دکان"}}}}}});
        site.reply(linkAnswer());
        site.reply(emptyPull());
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        SetupModel* setup = h.app().setup();
        setup->setLogin(QStringLiteral("owner"));
        setup->setPassword(QStringLiteral("pw"));
        setup->signIn();
        QVERIFY(h.waitFor([&] { return setup->businesses().size() == 2; }));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("biz_1")); }, 2000));
        // The rows count from 0, so biz_1 is the second business, whose code B2 is expected in the
        // request.
        h.click(QStringLiteral("biz_1"));
        QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("home"); }));
        // Index 1 is the second sign-in. It identifies the person by the ticket from the 409, so
        // the password does not travel again.
        const Json body = requestsTo(site, QStringLiteral("/api/v1/app/sign-in")).value(1).json();
        QCOMPARE(QString::fromStdString(body["ticket"].get<std::string>()), QStringLiteral("t-9"));
        QCOMPARE(QString::fromStdString(body["business_code"].get<std::string>()),
                 QStringLiteral("B2"));
        QVERIFY(!body.contains("password"));
        // The choice is put away once the device is linked, so a later setup begins at the login
        // with no old businesses in the list.
        QCOMPARE(setup->step(), QStringLiteral("login"));
        QCOMPARE(setup->businesses().size(), 0);
        // The home screen comes up while the first sync may still be running, so the end of
        // linking is waited for on its own.
        QVERIFY(h.waitFor([&] { return !setup->linking(); }));
        QCOMPARE(h.app().businessName(), QStringLiteral("Fake Shop"));
    }

    // A refused ticket is of no more use, so the till drops the list and returns to the login,
    // where signing in again can bring a new one.
    void aRefusedBusinessChoiceGoesBackToLogin() {
        FakeSite site;
        site.reply({409, Json{{"choose_business", true},
                              {"ticket", "t-9"},
                              {"businesses", {{{"code", "A1"}, {"name", "First"}}}}}});
        site.reply(refusal(422, "The ticket has expired."));
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        SetupModel* setup = h.app().setup();
        setup->setLogin(QStringLiteral("owner"));
        setup->setPassword(QStringLiteral("pw"));
        setup->signIn();
        QVERIFY(h.waitFor([&] { return setup->step() == QStringLiteral("choose"); }));
        // signIn() with a code makes the choice of that business directly, without a press on its
        // row.
        setup->signIn(QStringLiteral("A1"));
        QVERIFY(h.waitFor([&] { return !setup->linking() && !h.app().error().isEmpty(); }));
        QCOMPARE(h.app().error(), QStringLiteral("The ticket has expired."));
        QCOMPARE(setup->step(), QStringLiteral("login"));
        QCOMPARE(setup->businesses().size(), 0);
    }

    // A pairing code is accepted with 8 to 12 characters out of letters, digits and "-", the
    // hyphen counted: ab12-cd3ef has ten and goes out in capitals, while three or thirteen are
    // refused. The query and the fragment leave the shown address whether or not the code was
    // good, and the path stays.
    void startAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sentCode");  // empty: no pairing request
        QTest::addColumn<QString>("shown");
        QTest::newRow("nine characters, lower case") << "quendrix://localhost/?pair=ab12-cd3ef#x"
                                                     << "AB12-CD3EF"
                                                     << "quendrix://localhost/";
        QTest::newRow("three characters") << "quendrix://localhost/?pair=abc"
                                          << ""
                                          << "quendrix://localhost/";
        QTest::newRow("a character outside the set") << "quendrix://localhost/path?pair=abcd_1234"
                                                     << ""
                                                     << "quendrix://localhost/path";
        QTest::newRow("thirteen characters") << "quendrix://localhost/?pair=ABCDEFGHJKLMN"
                                             << ""
                                             << "quendrix://localhost/";
        // The check has to hold for the whole decoded value. A regular expression ending in "$"
        // may also match before a last line feed and would let this one through.
        QTest::newRow("a trailing line feed") << "quendrix://localhost/?pair=ABCD-1234%0A"
                                              << ""
                                              << "quendrix://localhost/";
        QTest::newRow("a trailing CR LF") << "quendrix://localhost/?pair=ABCD-1234%0D%0A"
                                          << ""
                                          << "quendrix://localhost/";
        QTest::newRow("a leading space") << "quendrix://localhost/?pair=%20ABCD-1234"
                                         << ""
                                         << "quendrix://localhost/";
        // In a query a plus may be read as itself or as a space; neither belongs to a code, so the
        // result is the same.
        QTest::newRow("a trailing plus") << "quendrix://localhost/?pair=ABCD-1234+"
                                         << ""
                                         << "quendrix://localhost/";
        // Unicode counts these as digits too, so a general test for digits would accept them; a
        // pairing code takes just 0 to 9.
        QTest::newRow("Urdu digits") << "quendrix://localhost/?pair=ABCD-%DB%B1%DB%B2%DB%B3%DB%B4"
                                     << ""
                                     << "quendrix://localhost/";
        // The code parameter starts no pairing, yet it is taken out of the shown address like
        // pair.
        QTest::newRow("only code") << "quendrix://localhost/?code=DEMO"
                                   << ""
                                   << "quendrix://localhost/";
        // An empty pair is the exception: there is no code to take out, so the address stays as it
        // was.
        QTest::newRow("empty pair stays") << "quendrix://localhost/?pair="
                                          << ""
                                          << "quendrix://localhost/?pair=";
    }
    // Rows without a code to send must reach the setup screen with no request made. The others are
    // stopped halfway, with the answer held, to look at the loading screen, and then refused.
    void startAddress() {
        QFETCH(QString, address);
        QFETCH(QString, sentCode);
        FakeSite site;
        site.reply({200, Json::object(), true});
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.config.startAddress = address;
        h.create();
        // Compared before start(): the address is already cleaned when the till has been created,
        // not only after the pairing.
        QTEST(h.app().shownAddress(), "shown");
        // The controller is started directly because the held answer keeps start-up from
        // finishing, and the test has to look at it in between.
        h.app().start();
        if (sentCode.isEmpty()) {
            QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("setup"); }));
            QTest::qWait(50);
            QVERIFY(site.requests().isEmpty());
            return;
        }
        // The loading screen shows the connecting text while the pairing runs.
        QVERIFY(h.waitFor([&] { return site.requests().size() == 1; }));
        QCOMPARE(h.app().screen(), QStringLiteral("loading"));
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("bootText")); }, 2000));
        QCOMPARE(h.text(QStringLiteral("bootText")), kConnecting);
        const FakeRequest pair = site.requests().first();
        QCOMPARE(pair.path, QStringLiteral("/api/v1/devices/pair"));
        QCOMPARE(QString::fromStdString(pair.json()["pair_code"].get<std::string>()), sentCode);
        // Refused: the setup screen with the server's message; the code is used up.
        site.release(refusal(422, "This code is not valid.",
                             Json{{"pair_code", {"This code is not valid."}}}));
        QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("setup"); }));
        QCOMPARE(h.app().error(), QStringLiteral("This code is not valid."));
        QVERIFY(h.app().setup()->pendingPairCode().isEmpty());
        QVERIFY(!h.app().setup()->linking());
    }

    // Follows a pairing from the start address to the end of the first sync: what is stored, how
    // the token is kept, and that the person sees the sync running on the home screen.
    void pairingStoresTheLinkProtectedAndRunsTheFirstSyncVisibly() {
        FakeSite site;
        site.reply(linkAnswer("tok-secret-1"));
        site.reply(emptyPull());
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.config.startAddress = QStringLiteral("quendrix://localhost/?pair=ABCD-1234");
        h.create();
        QStringList notesOnHome;
        // The note of the running sync is replaced by the time start() returns, so the notes are
        // collected as they change. Those from before the home screen are left out, so the first
        // one kept proves that the sync runs where it can be seen.
        connect(&h.app(), &AppController::noteChanged, this, [&] {
            if (h.app().screen() == QStringLiteral("home")) notesOnHome << h.app().note();
        });
        QVERIFY(h.start());
        QCOMPARE(h.app().screen(), QStringLiteral("home"));
        QCOMPARE(notesOnHome.value(0), QStringLiteral("سنک ہو رہا ہے…"));
        QCOMPARE(h.app().note(), QStringLiteral("سنک مکمل: 0 بھیجے، 0 وصول"));
        LocalStore& store = h.app().store();
        QCOMPARE(getSetting(store, "cursor").value_or(Json()), Json(0));
        QCOMPARE(getSetting(store, "server").value_or(Json()), Json(site.url().toStdString()));
        QCOMPARE(getSetting(store, "business").value_or(Json())["name"], Json("Fake Shop"));
        QVERIFY(getSetting(store, "user").has_value());
        const std::string kept = getSetting(store, "token").value_or(Json("")).get<std::string>();
        // The stored setting must not contain the token in readable form, while storedToken() must
        // still give back exactly what the site sent.
        QVERIFY(kept.find("tok-secret-1") == std::string::npos);
        QCOMPARE(storedToken(store).value_or(""), std::string("tok-secret-1"));
        // The pull carried the token as its bearer.
        const FakeRequest pull = requestsTo(site, QStringLiteral("/api/v1/sync/pull")).value(0);
        QVERIFY(pull.head.contains("Bearer tok-secret-1"));
        QVERIFY(!h.app().setup()->linking());
        QVERIFY(h.app().setup()->pairCode().isEmpty());
        QCOMPARE(h.text(QStringLiteral("brandName")), QStringLiteral("Fake Shop"));
    }

    // A 200 alone does not make a link. Without a token the business in the answer is not stored
    // either, so the device is not left half linked, and the form keeps its password.
    void aLinkAnswerWithoutATokenStoresNothing() {
        FakeSite site;
        site.reply({200, Json{{"device", {{"id", 9}}}, {"business", {{"name", "No Token"}}}}});
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        SetupModel* setup = h.app().setup();
        setup->setLogin(QStringLiteral("a@b.pk"));
        setup->setPassword(QStringLiteral("pw"));
        setup->signIn();
        QVERIFY(h.waitFor([&] { return !setup->linking() && !h.app().error().isEmpty(); }));
        QCOMPARE(h.app().error(), QString::fromUtf8(kUnusableAnswerMessage));
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
        QVERIFY(!hasStoredToken(h.app().store()));
        QVERIFY(!getSetting(h.app().store(), "business").has_value());
        QCOMPARE(setup->password(), QStringLiteral("pw"));
    }

    // A failed pairing must not hold up start-up. The pending code is dropped, so it is not sent
    // again by itself, and the person goes on from the setup screen.
    void pairingWithoutConnectionLeavesTheSetupScreenWithItsMessage() {
        AppHarness h;  // the website is a closed port
        h.config.startAddress = QStringLiteral("quendrix://localhost/?pair=ABCD-1234");
        h.create();
        QVERIFY(h.start());
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
        QCOMPARE(h.app().error(), kNoConnection);
        QVERIFY(h.app().setup()->pendingPairCode().isEmpty());
        QVERIFY(!h.app().setup()->linking());
        // Start-up went on after the failed pairing.
        QVERIFY(h.app().clockTimer().isActive());
        QVERIFY(h.app().syncTimer().isActive());
    }

    // The request body reads the installation's id from the store: a store that cannot be
    // read shows its message, sends nothing and leaves the form usable.
    void aStoreThatCannotBeReadStopsTheSignInWithItsMessage() {
        FakeSite site;
        AppHarness h;
        h.config.websiteUrl = site.url();
        h.create();
        QVERIFY(h.start());
        // Start-up's own work must have ended before the table is taken away, or the failure could
        // come from there and not from the sign-in.
        QVERIFY(h.waitIdle());
        sqlite3* db = nullptr;
        // A second connection to the same file changes the schema under the running till; SQLite
        // notices this at the till's next read, which then fails.
        QCOMPARE(sqlite3_open(h.app().storePath().toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "DROP TABLE meta", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        SetupModel* setup = h.app().setup();
        h.typeText(QStringLiteral("setupLogin"), QStringLiteral("a@b.pk"));
        h.typeText(QStringLiteral("setupPassword"), QStringLiteral("pw\n"));
        QVERIFY(h.waitFor([&] { return !h.app().error().isEmpty(); }, 2000));
        QVERIFY(!setup->linking());
        QCOMPARE(setup->step(), QStringLiteral("login"));
        QTest::qWait(50);
        QVERIFY(site.requests().isEmpty());
        QVERIFY(h.item(QStringLiteral("setupSubmit"))->property("enabled").toBool());
    }

    // The token is present but was not written in its protected form, so it cannot be read back.
    // The till then starts as an unlinked one, even with a server stored beside it. Both are
    // written before create(), so start-up finds them.
    void aTokenThatCannotBeUnprotectedCountsAsNone() {
        AppHarness h;
        putSetting(h.store(), "token", "not-a-protected-token");
        putSetting(h.store(), "server", "http://127.0.0.1:9");
        h.create();
        QVERIFY(h.start());
        QCOMPARE(h.app().screen(), QStringLiteral("setup"));
    }

    // Three sign-ins in a row: the first is refused and brings up the two-step field, the second
    // adds the code and leads to the choice, the third picks a business. Login and password are
    // set once and must last through the steps.
    void signInAgainstTheSiteWithTheTwoStepCodeAndTheBusinessChoice() {
        SiteProcess site;
        AppHarness h;
        QVERIFY(startAgainst(h, site));
        SetupModel* setup = h.app().setup();
        QVERIFY(!h.shown(QStringLiteral("setupTwoStep")));
        setup->setLogin(site.ownerLogin());
        setup->setPassword(site.ownerPassword());
        setup->signIn();
        QVERIFY(h.waitFor([&] { return !setup->linking() && setup->twoStepShown(); }));
        QVERIFY(!h.app().error().isEmpty());
        QVERIFY(h.waitFor([&] { return h.shown(QStringLiteral("setupTwoStep")); }, 2000));
        setup->setTwoFactorCode(site.twoFactorCode());
        setup->signIn();
        QVERIFY(h.waitFor([&] { return setup->step() == QStringLiteral("choose"); }));
        QCOMPARE(h.app().error(), QString());
        QCOMPARE(setup->businesses().size(), 2);
        setup->signIn(setup->businesses().first().toMap().value(QStringLiteral("code")).toString());
        QVERIFY(h.waitFor([&] { return h.app().screen() == QStringLiteral("home"); }));
        // The first sync pulls the business's real records from the site, so it gets a longer
        // limit; how many there are depends on the site, which is why only the beginning of the
        // note is compared.
        QVERIFY(h.waitFor([&] { return !setup->linking(); }, 30000));
        QCOMPARE(h.app().error(), QString());
        QVERIFY(h.app().note().startsWith(QStringLiteral("سنک مکمل: ")));
        QVERIFY(setup->twoStepShown());  // stays for the life of the interface
        // Once linked, the password and the two-step code are wiped from the form; the login is no
        // secret and stays.
        QVERIFY(setup->password().isEmpty());
        QVERIFY(setup->twoFactorCode().isEmpty());
        QCOMPARE(setup->login(), site.ownerLogin());
    }

    void aLinkedDeviceNeverShowsSetupAgain() {
        SiteProcess site;
        QVERIFY(site.start());
        // Declared outside both tills, so the data folder outlives the first one and the second
        // finds what it stored.
        QTemporaryDir dir;
        {
            // The inner block ends the first till before the second opens the same folder, as
            // closing and starting the program would.
            AppHarness h;
            h.config.dataDir = dir.path();
            h.config.websiteUrl = site.url();
            h.config.startAddress = QStringLiteral("quendrix://localhost/?pair=") + site.pairCode();
            h.create();
            QVERIFY(h.start(30000));
            QCOMPARE(h.app().screen(), QStringLiteral("home"));
            QVERIFY(h.app().businessName().size() > 0);
        }
        // This till gets no start address, so the home screen can only come from the link stored
        // in the shared folder.
        AppHarness again;
        again.config.dataDir = dir.path();
        again.config.websiteUrl = site.url();
        again.create();
        QVERIFY(again.start());
        QCOMPARE(again.app().screen(), QStringLiteral("home"));
    }
};

// Supplies main() for the test program. The moc file is included below because the class with
// Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(SetupTest)
#include "setup_test.moc"
