// The host: command line and start address, the 8 MiB start-up thread, the fatal stops,
// the window's settings and the Windows resource script.
#include <pthread.h>

#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

#include "app/controller/preferences.h"
#include "app/host/fatal_message.h"
#include "app/host/host_options.h"
#include "app/host/identity.h"
#include "app/host/startup_thread.h"
#include "app/host/url_scheme.h"
#include "app/host/window_placement.h"
#include "core/build_config.h"
#include "core/store/local_store.h"
#include "core/text/language.h"
#include "core/platform/private_files.h"
#include "support/app_harness.h"
#include "support/site_process.h"

using namespace quendrix;
using namespace quendrix::testing;

// Exercises the start-up code in two ways. Plain functions such as parseHostOptions, isPairCode,
// fatalMessage and windowPlacement are called in this process with made-up input. The whole
// program, QUENDRIX_APP_BIN, is also run as a child and judged by its exit code, its error output
// and the files it leaves. Qt Test calls every private slot as a test, and a slot ending in _data
// fills the table for the slot of the same name. The class has no fields, so each test builds its
// own folder, process or window and can be run alone.
class HostTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Each row streams its values in the order of the addColumn calls: the arguments first, then
    // the expected fields. A plain literal is stored as a QString, so "" fits the QString columns,
    // while the list columns need a real QStringList.
    void parsesTheCommandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("startAddress");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QStringList>("restart");
        QTest::addColumn<QString>("error");
        const QString pair = QStringLiteral("quendrix://localhost/?pair=abcd-1234");
        QTest::newRow("nothing") << QStringList{} << ""
                                 << ""
                                 << ""
                                 << "" << QStringList{} << "";
        // The address goes to startAddress and drops out of restartArguments, so a start from
        // those arguments does not carry the pairing address again. The option and its value stay,
        // in their order.
        QTest::newRow("start address is consumed")
            << QStringList{pair, QStringLiteral("--data-dir"), QStringLiteral("/d")} << pair << ""
            << "/d"
            << "" << QStringList{QStringLiteral("--data-dir"), QStringLiteral("/d")} << "";
        // The scheme is matched without regard to case, but the address is kept as typed, not
        // lower-cased.
        QTest::newRow("scheme in capitals")
            << QStringList{QStringLiteral("QUENDRIX://x/?pair=ABCDEFGH")}
            << "QUENDRIX://x/?pair=ABCDEFGH"
            << ""
            << ""
            << "" << QStringList{} << "";
        // Just the first address is taken. The second one is treated like an ordinary argument and
        // stays in restartArguments.
        QTest::newRow("second address is passed on")
            << QStringList{pair, QStringLiteral("quendrix://other")} << pair << ""
            << ""
            << "" << QStringList{QStringLiteral("quendrix://other")} << "";
        // Both slashes at the end are cut from server, while restartArguments keeps the argument
        // exactly as given. This row also covers the "--name=value" form; other rows use two
        // separate arguments.
        QTest::newRow("server with trailing slashes")
            << QStringList{QStringLiteral("--server=http://127.0.0.1:8080//")} << ""
            << "http://127.0.0.1:8080"
            << ""
            << "" << QStringList{QStringLiteral("--server=http://127.0.0.1:8080//")} << "";
        QTest::newRow("screenshot option")
            << QStringList{QStringLiteral("--screenshot-after-sync"), QStringLiteral("/tmp/a.png")}
            << ""
            << ""
            << ""
            << "/tmp/a.png"
            << QStringList{QStringLiteral("--screenshot-after-sync"), QStringLiteral("/tmp/a.png")}
            << "";
        // Arguments meant for Qt itself raise no error and are passed on.
        QTest::newRow("other arguments stay")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << ""
            << ""
            << ""
            << "" << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << "";
        // An option at the very end has no value to take. The result is an error text and an empty
        // restartArguments, not a guess at a value.
        QTest::newRow("value missing") << QStringList{QStringLiteral("--server")} << ""
                                       << ""
                                       << ""
                                       << "" << QStringList{} << "--server needs a value";
    }
    void parsesTheCommandLine() {
        QFETCH(QStringList, args);
        // The second argument is the lookup for environment variables. Returning an empty string
        // for each name keeps the tester's own QUENDRIX_ variables out of the expected results.
        const HostOptions o = parseHostOptions(args, [](const char*) { return QString(); });
        QTEST(o.startAddress, "startAddress");
        QTEST(o.server, "server");
        QTEST(o.dataDir, "dataDir");
        QTEST(o.screenshotAfterSync, "shot");
        QTEST(o.restartArguments, "restart");
        QTEST(o.error, "error");
    }

    void environmentGivesDevelopmentDefaultsAndOptionsWin() {
        // Replaces the real environment, so nothing has to be set in or cleared from the process.
        // An unknown name gives an empty string.
        auto env = [](const char* name) {
            if (qstrcmp(name, "QUENDRIX_SERVER") == 0) return QStringLiteral("http://env:1/");
            if (qstrcmp(name, "QUENDRIX_DATA_DIR") == 0) return QStringLiteral("/env-data");
            return QString();
        };
        HostOptions o = parseHostOptions({}, env);
        QCOMPARE(o.server, QStringLiteral("http://env:1"));
        QCOMPARE(o.dataDir, QStringLiteral("/env-data"));
        o = parseHostOptions({QStringLiteral("--server"), QStringLiteral("http://arg:2")}, env);
        QCOMPARE(o.server, QStringLiteral("http://arg:2"));
    }

    void aReleaseBuildHasNoDevelopmentSwitches() {
        auto env = [](const char* name) {
            if (qstrcmp(name, "QUENDRIX_SERVER") == 0) return QStringLiteral("http://env:1/");
            return QString();
        };
        // Two development switches mixed with --data-dir, which has to work in both kinds of
        // build.
        const QStringList args = {QStringLiteral("--server"), QStringLiteral("http://evil:2"),
                                  QStringLiteral("--screenshot-after-sync=/tmp/a.png"),
                                  QStringLiteral("--data-dir"), QStringLiteral("/d")};
        // The last argument, false, selects release behaviour. The server is offered both on the
        // command line and by env, so an empty result shows that neither source is used.
        const HostOptions release = parseHostOptions(args, env, false);
        QCOMPARE(release.server, QString());
        QCOMPARE(release.screenshotAfterSync, QString());
        QCOMPARE(release.dataDir, QStringLiteral("/d"));
        // A switch that is ignored is not an error, so the start goes on.
        QCOMPARE(release.error, QString());
        // Passed on untouched, like any argument the till does not know.
        QCOMPARE(release.restartArguments, args);
        // The same arguments with true fill both fields. This shows that the empty fields above
        // come from the build kind and not from badly formed arguments.
        const HostOptions development = parseHostOptions(args, env, true);
        QCOMPARE(development.server, QStringLiteral("http://evil:2"));
        QCOMPARE(development.screenshotAfterSync, QStringLiteral("/tmp/a.png"));
        QCOMPARE(build::kDevelopmentBuild, true);  // the tests run a development build
    }

    void pairingCodeOfAStartAddress_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("code");
        // Hyphens count towards the length: "ABCD-123" is 8 characters and the next row is 12, the
        // two ends of the accepted range. The rows with 7 and 13 fall just outside it.
        QTest::newRow("eight") << "ABCD-123" << true;
        QTest::newRow("twelve, lower case") << "abcd-1234-ef" << true;
        QTest::newRow("seven") << "ABCD-12" << false;
        QTest::newRow("thirteen") << "ABCD-1234-EFG" << false;
        // Ten characters is an accepted length, so only the line feed can fail this row. A regular
        // expression that ends in a plain $ would let it through, because $ also matches before a
        // final line feed.
        QTest::newRow("trailing line feed") << "ABCD-1234\n" << false;
        QTest::newRow("trailing CR LF") << "ABCD-1234\r\n" << false;
        QTest::newRow("leading line feed") << "\nABCD-1234" << false;
        QTest::newRow("trailing space") << "ABCD-1234 " << false;
        QTest::newRow("inner space") << "ABCD 1234" << false;
        QTest::newRow("tab") << "ABCD\t1234" << false;
        QTest::newRow("underscore") << "ABCD_1234" << false;
        QTest::newRow("a further parameter") << "ABCD-1234&x" << false;
        // Nine characters, again a good length. Digits and letters must be the ASCII ones, so a
        // check based on Unicode classes would wrongly accept this row and the next.
        QTest::newRow("Urdu digits") << QString::fromUtf8("ABCD-۱۲۳۴") << false;
        QTest::newRow("full-width letters") << QString::fromUtf8("ＡＢＣＤ-1234") << false;
        // The explicit length of 10 keeps the NUL in the string. Without it the conversion would
        // stop after nine characters and give a valid code.
        QTest::newRow("NUL") << QString::fromUtf8("ABCD-1234\0", 10) << false;
        QTest::newRow("empty") << "" << false;
    }
    void pairingCodeOfAStartAddress() {
        QFETCH(QString, value);
        QTEST(isPairCode(value), "code");
    }

    // The expected values are written out here, so a change of name or version must also be made
    // in this test. The version is looked for again in the compiled Windows resource.
    void identityIsFixed() {
        QCOMPARE(QString::fromLatin1(identity::kProductName), QStringLiteral("Quendrix"));
        QCOMPARE(QString::fromLatin1(identity::kVersion), QStringLiteral("1.3.1"));
        QCOMPARE(QString::fromLatin1(identity::kPackageName), QStringLiteral("quendrix-pos"));
        QVERIFY(QString::fromLatin1(identity::kAppId).endsWith(QStringLiteral(".pos.desktop")));
        // The data folder's path ends in kAppId, so changing that id also changes where the
        // program looks for existing data by default.
        QVERIFY(defaultDataDir().endsWith(QString::fromLatin1(identity::kAppId)));
        // The quotes keep a program path with spaces in one piece. Windows puts the opened address
        // in place of %1.
        QCOMPARE(urlSchemeCommand(QStringLiteral("/opt/q/quendrix")),
                 QStringLiteral("\"/opt/q/quendrix\" \"%1\""));
    }

    void startupThreadHasAnEightMebibyteStack() {
        // Written on the other thread and read below without a lock, so runOnStartupThread must
        // not return before the function has finished.
        std::size_t stack = 0;
        QVERIFY(runOnStartupThread([&] {
            pthread_attr_t attr;
            // Reads the attributes of the thread that is running, so this is the stack it really
            // got and not the size that was asked for. The call fills attr, which then has to be
            // destroyed.
            pthread_getattr_np(pthread_self(), &attr);
            pthread_attr_getstacksize(&attr, &stack);
            pthread_attr_destroy(&attr);
        }));
        QVERIFY2(stack >= kStartupStackBytes, qPrintable(QString::number(stack)));
        // Deep recursion that a 1 MiB stack would not survive.
        std::function<int(int)> deep = [&](int n) -> int {
            // 1500 levels of at least 4096 bytes need about 5.9 MiB, which fits in 8 MiB but not
            // in 1 MiB. The volatile writes stop the compiler from dropping the array.
            volatile char pad[4096];
            pad[0] = static_cast<char>(n);
            // The last level returns pad[0], which is 0 there, and each level above adds one, so
            // deep(1500) gives 1500.
            return n == 0 ? pad[0] : deep(n - 1) + 1;
        };
        int depth = 0;
        QVERIFY(runOnStartupThread([&] { depth = deep(1500); }));
        QCOMPARE(depth, 1500);
    }

    void startupThreadCarriesFailuresBack() {
        // An exception cannot unwind from one thread into another. It has to be caught on the
        // start-up thread and thrown again in the caller, with its type kept.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runOnStartupThread([] {
                                     throw std::runtime_error("broken context");
                                 }));
        // A stack that cannot be had: the thread is not created.
        QVERIFY(!runOnStartupThread([] {}, std::size_t(1) << 62));
    }

    void badCommandLineStopsWithTheContextMessage() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child run on a machine without a display. The rest of
        // the environment is inherited.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // --data-dir without its value makes the option parsing fail, so no data folder is needed
        // for this run.
        p.start(QStringLiteral(QUENDRIX_APP_BIN), {QStringLiteral("--data-dir")});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(p.exitCode() != 0);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(QString::fromLatin1(kContextFailedMessage)), qPrintable(err));
    }

    // The box a failed start shows on Windows: every fixed reason in both languages, the
    // detail after it (translated when it is one of the till's own texts).
    void aFailedStartIsToldInTheChosenLanguage() {
        for (const char* reason : {kThreadFailedMessage, kContextFailedMessage, kBuildFailedMessage,
                                   kAlreadyOpenMessage}) {
            // An empty detail adds nothing: the comparison below is exact, so the text must end
            // with the reason.
            const FatalMessage en = fatalMessage(reason, {}, "en");
            QCOMPARE(QString::fromStdString(en.title), QStringLiteral("Velmora"));
            QCOMPARE(QString::fromStdString(en.text),
                     QStringLiteral("Velmora could not start.\n\n") + QString::fromUtf8(reason));
            QVERIFY(!en.rightToLeft);
            const FatalMessage ur = fatalMessage(reason, {}, "ur");
            QCOMPARE(QString::fromStdString(ur.title), QStringLiteral("ویلمورا"));
            QVERIFY(QString::fromStdString(ur.text).startsWith(
                QStringLiteral("ویلمورا شروع نہیں ہو سکا۔")));
            // If a reason had no Urdu translation, the English text would show up here. The reason
            // is printed to tell which one failed.
            QVERIFY2(!QString::fromStdString(ur.text).contains(QString::fromUtf8(reason)), reason);
            QVERIFY(ur.rightToLeft);
        }
        // A detail that is not one of the known texts is shown as it is after a blank line, even
        // in an Urdu message.
        const FatalMessage options =
            fatalMessage(kContextFailedMessage, "--server needs a value", "ur");
        QVERIFY(QString::fromStdString(options.text)
                    .endsWith(QStringLiteral("\n\n--server needs a value")));
        const FatalMessage busy = fatalMessage(kBuildFailedMessage, kStoreBusyMessage, "en");
        QVERIFY(QString::fromStdString(busy.text).endsWith(
            QStringLiteral("The data is in use by another program right now. "
                           "Nothing was saved; try again in a moment.")));
    }

    void theChosenLanguageIsReadFromTheDataFolder() {
        QTemporaryDir dir;
        // A folder that does not exist and, below, one without saved preferences both give Urdu.
        // The steps of this test build on each other, so their order matters.
        QCOMPARE(QString::fromStdString(chosenLanguage(dir.filePath(QStringLiteral("none")))),
                 QStringLiteral("ur"));
        QCOMPARE(QString::fromStdString(chosenLanguage(dir.path())), QStringLiteral("ur"));
        Preferences prefs(preferencesPath(dir.path()));
        // chosenLanguage is given only the folder, so the value must have reached the disk when
        // setValue returns, while prefs is still in use.
        QVERIFY(prefs.setValue(QStringLiteral("bp_lang"), QStringLiteral("en")));
        QCOMPARE(QString::fromStdString(chosenLanguage(dir.path())), QStringLiteral("en"));
        // The cookie the screen writes with each change wins, as at start-up.
        QVERIFY(prefs.setCookie(QString::fromStdString(languageCookie("ur"))));
        // bp_lang still says "en" at this point, so "ur" shows that the cookie was read and
        // preferred.
        QCOMPARE(QString::fromStdString(chosenLanguage(dir.path())), QStringLiteral("ur"));
    }

    void storeThatCannotBeOpenedStopsWithTheBuildMessage() {
        QTemporaryDir dir;
        // The program refuses a folder in a shared place, so a stop there would prove nothing
        // about the bad store. The test is skipped, not failed.
        if (isUnderSharedFolder(dir.path().toStdString()))
            QSKIP("the temporary folder is under a shared /tmp, where the till keeps no data");
        // The name must be the one the program opens. With another name it would not meet this
        // file at all.
        QFile notAStore(dir.filePath(QStringLiteral("business-pos.db")));
        QVERIFY(notAStore.open(QIODevice::WriteOnly));
        notAStore.write(QByteArray(4096, 'x'));
        // Closing flushes the bytes to disk before the child process looks at them.
        notAStore.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUENDRIX_APP_BIN), {QStringLiteral("--data-dir"), dir.path()});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(p.exitCode() != 0);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(QString::fromLatin1(kBuildFailedMessage)), qPrintable(err));
    }

    void aDataFolderUnderTheSharedTmpIsRefused() {
        // The process id keeps runs at the same time apart. The folder is only named here, never
        // created.
        const QString shared =
            QStringLiteral("/tmp/quendrix-host-test-%1").arg(QCoreApplication::applicationPid());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUENDRIX_APP_BIN), {QStringLiteral("--data-dir"), shared});
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(p.exitCode() != 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QString::fromUtf8(kSharedTempFolderText)), qPrintable(err));
        // The refusal has to come before anything is written: since the test did not make the
        // folder, its existence would mean the program did.
        QVERIFY(!QFileInfo::exists(shared));
    }

    void pairsFromTheStartAddressAndWritesAScreenshotAfterTheFirstSync() {
        SiteProcess site;
        // The site has to be running first, because its address and pairing code go on the
        // program's command line.
        QVERIFY(site.start());
        QTemporaryDir dir;
        if (isUnderSharedFolder(dir.path().toStdString()))
            QSKIP("the temporary folder is under a shared /tmp, where the till keeps no data");
        const QString shot = dir.filePath(QStringLiteral("home.png"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // The data folder does not exist yet, so the program must create it and start unpaired.
        // The code is sent in lower case to show that pairing accepts it that way.
        p.start(QStringLiteral(QUENDRIX_APP_BIN),
                {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("data")),
                 QStringLiteral("--server"), site.url(),
                 QStringLiteral("quendrix://localhost/?pair=") + site.pairCode().toLower(),
                 QStringLiteral("--screenshot-after-sync"), shot});
        // Nothing closes the window from here: the program has to pair, sync, write the picture
        // and end by itself with exit code 0.
        QVERIFY(p.waitForFinished(90000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QImage image(shot);
        QCOMPARE(image.size(), QSize(1280, 800));
        // Drawn: the page background in the margin, not the colour before the first frame.
        const QColor margin = image.pixelColor(4, 400);
        // The expected red and blue are 241 and 249, with room for small rounding. The window's
        // own colour, #4f46e5, has 79 and 229, so a picture taken too early fails on both.
        QVERIFY2(qAbs(margin.red() - 0xf1) < 4 && qAbs(margin.blue() - 0xf9) < 4,
                 qPrintable(margin.name()));
    }

    void windowOpensWithItsSettings() {
        AppHarness h;
        h.create();
        QQuickWindow* w = h.quickWindow();
        QCOMPARE(w->title(), QStringLiteral("Velmora · ویلمورا"));
        QCOMPARE(w->size(), QSize(1280, 800));
        QCOMPARE(w->minimumSize(), QSize(900, 600));
        // 16777215 is Qt's value for "no maximum", so the window may grow freely.
        QCOMPARE(w->maximumSize().width() >= 16777215, true);
        QCOMPARE(w->color(), QColor(QStringLiteral("#4f46e5")));
        // Centred on the screen (within the few pixels of the platform's frame).
        const QRect area = w->screen()->availableGeometry();
        QVERIFY(qAbs(w->geometry().center().x() - area.center().x()) <= 8);
        QVERIFY(qAbs(w->geometry().center().y() - area.center().y()) <= 8);
        QVERIFY(!(w->flags() & Qt::FramelessWindowHint));
        QVERIFY(!(w->flags() & Qt::WindowStaysOnTopHint));
    }

    void windowOpensWithinTheAvailableArea_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("placed");
        // Half of the space left over on each axis: (1920 - 1280) / 2 = 320 and (1040 - 800) / 2 =
        // 120.
        QTest::newRow("large screen: centred at the wanted size")
            << QRect(0, 0, 1920, 1040) << QMargins() << QRect(320, 120, 1280, 800);
        // The frame leaves 1366 - 2 = 1364 by 728 - 31 = 697. The width fits and is centred, 1 +
        // (1364 - 1280) / 2 = 43. The height is cut to 697 and starts at 30, below the title bar.
        // The result is the area inside the frame.
        QTest::newRow("1366 by 768 with a task bar: shorter, top on the screen")
            << QRect(0, 0, 1366, 728) << QMargins(1, 30, 1, 1) << QRect(43, 30, 1280, 697);
        // The minimum size wins over the area. Centring 900 in 800 would give x = 50, left of the
        // area, so the corner is used and the window runs over on the right and at the bottom.
        QTest::newRow("area below the minimum: the minimum, from the area's corner")
            << QRect(100, 50, 800, 500) << QMargins() << QRect(100, 50, 900, 600);
        // The area's own origin has to be added: x starts at 1920, and y is (1024 - 800) / 2 =
        // 112.
        QTest::newRow("second screen to the right")
            << QRect(1920, 0, 1280, 1024) << QMargins() << QRect(1920, 112, 1280, 800);
    }
    void windowOpensWithinTheAvailableArea() {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QTEST(windowPlacement(QSize(1280, 800), QSize(900, 600), available, frame), "placed");
    }

    void windowsResourceScriptCompiles() {
        const QString windres =
            QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
        // The cross compiler is an optional tool, so a machine without it skips the test.
        if (windres.isEmpty()) QSKIP("x86_64-w64-mingw32-windres is not installed");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("quendrix.res.o"));
        QProcess p;
        p.start(windres, {QStringLiteral(QUENDRIX_WINDOWS_RC), QStringLiteral("-O"),
                          QStringLiteral("coff"), QStringLiteral("-o"), out});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray res = f.readAll();
        // Version strings are stored as UTF-16 with the low byte first, so each ASCII character is
        // followed by a zero byte: "1.3.1" becomes '1', 0, '.', 0 and so on. This works for ASCII
        // text only.
        auto utf16 = [](const char* s) {
            QByteArray b;
            for (const char* c = s; *c; ++c) b.append(*c).append('\0');
            return b;
        };
        for (const char* text : {"CompanyName", "quendrix", "ProductName", "Quendrix",
                                 "FileDescription", "FileVersion", "1.3.1", "ProductVersion"})
            QVERIFY2(res.contains(utf16(text)), text);
        // The manifest is embedded as plain bytes, so it is searched without utf16. Version 6 of
        // the common controls gives the themed look on Windows.
        QVERIFY(res.contains("Microsoft.Windows.Common-Controls"));
        QVERIFY(res.contains("version=\"6.0.0.0\""));
        // Each icon image begins with the PNG signature, so seven matches mean that every size was
        // taken into the resource.
        QCOMPARE(res.count(QByteArray("\x89PNG", 4)), 7);
    }

    void iconGroupHoldsSevenPngSizes() {
        QFileInfo rc(QStringLiteral(QUENDRIX_WINDOWS_RC));
        QFile ico(rc.dir().filePath(QStringLiteral("quendrix.ico")));
        QVERIFY(ico.open(QIODevice::ReadOnly));
        const QByteArray data = ico.readAll();
        QVERIFY(data.size() > 6);
        // Numbers in an .ico file are little-endian. Building them from single bytes makes the
        // result independent of the machine's byte order and of alignment.
        auto u16 = [&](int at) { return quint8(data[at]) | (quint8(data[at + 1]) << 8); };
        auto u32 = [&](int at) { return quint32(u16(at)) | (quint32(u16(at + 2)) << 16); };
        // Type 1 marks an icon; a cursor file has 2. The count comes next, and a wrong one ends
        // the test before the loop relies on it.
        QCOMPARE(u16(2), 1);
        QCOMPARE(u16(4), 7);
        QList<int> sizes;
        for (int i = 0; i < 7; ++i) {
            // A 6-byte header is followed by entries of 16 bytes, so the third entry starts at 6 +
            // 32 = 38.
            const int entry = 6 + 16 * i;
            // The width is a single byte and cannot hold 256, so the format writes 0 for it.
            const int size = quint8(data[entry]) == 0 ? 256 : quint8(data[entry]);
            sizes << size;
            // The entry holds the image's length at +8 and its offset in the file at +12. A range
            // outside the file gives short or empty data, which then fails to load.
            const QByteArray png = data.mid(int(u32(entry + 12)), int(u32(entry + 8)));
            QImage image;
            QVERIFY(image.loadFromData(png, "PNG"));
            QCOMPARE(image.size(), QSize(size, size));
            // The logo's green fills the middle of every size.
            const QColor centre = image.pixelColor(size / 2, size - 2);
            // Black, grey and white have equal red and green, so a blank or colourless picture
            // fails here. For size 16 the pixel checked is (8, 14).
            QVERIFY(centre.green() > centre.red());
        }
        // The order counts too: the entries must run from the smallest to the largest.
        QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it,
// or the program does not link.
QTEST_MAIN(HostTest)
#include "host_test.moc"
