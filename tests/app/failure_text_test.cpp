// The one place a failure becomes the message a person sees, in both languages.
#include "app/controller/failure_text.h"

#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "core/net/api_error.h"
#include "core/print/printer_error.h"
#include "core/store/local_store.h"
#include "core/text/translate.h"

namespace quendrix {

class FailureTextTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aFailureShowsInTheChosenLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("ur") << QStringLiteral("ur");
        QTest::newRow("en") << QStringLiteral("en");
    }

    void aFailureShowsInTheChosenLanguage() {
        QFETCH(QString, language);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Preferences prefs(dir.filePath(QStringLiteral("preferences.ini")));
        Language chosen(prefs);
        chosen.setLanguage(language);
        const std::string code = language.toStdString();
        auto shown = [&](std::exception_ptr error) {
            return failureText(error, &chosen).toStdString();
        };
        auto table = [&](const char* urdu) { return translate(urdu, code); };

        // The core's own texts come through the text table.
        QCOMPARE(shown(std::make_exception_ptr(StoreBusyError())), table(kStoreBusyMessage));
        // No answer: the caller's text, or the cut-off's when the transport ended it.
        QCOMPARE(shown(std::make_exception_ptr(ApiError::noAnswer())), table(kNoConnectionText));
        QCOMPARE(failureText(std::make_exception_ptr(ApiError::noAnswer()), &chosen,
                             kUnusableAnswerMessage)
                     .toStdString(),
                 table(kUnusableAnswerMessage));
        QVERIFY(shown(std::make_exception_ptr(ApiError::noAnswer(HttpCutoff::TooLarge))) !=
                table(kNoConnectionText));
        // The website's refusal shows its own words, as they came.
        QCOMPARE(shown(std::make_exception_ptr(ApiError("رسید نمبر غلط ہے", 422))),
                 std::string("رسید نمبر غلط ہے"));
        // Words that are not the till's show as they are.
        QCOMPARE(shown(std::make_exception_ptr(std::runtime_error("disk I/O error"))),
                 std::string("disk I/O error"));
        // A printer's failure: its text, then the system's words as they came, kept left to
        // right inside an Urdu sentence.
        QCOMPARE(shown(std::make_exception_ptr(PrinterError(kPrinterUnreachable, "10.0.0.5:9100"))),
                 table(kPrinterUnreachable) + " \u202a(10.0.0.5:9100)\u202c");
        QCOMPARE(shown(std::make_exception_ptr(PrinterError(kPrinterPaperOut))),
                 table(kPrinterPaperOut));
        // A failure thrown with its cause says why first, then what it means.
        const char* const billKept = "بل محفوظ ہے، دوبارہ پرنٹ کر سکتے ہیں۔";
        std::exception_ptr withCause;
        try {
            try {
                throw PrinterError(kPrinterCoverOpen);
            } catch (...) {
                std::throw_with_nested(std::runtime_error(billKept));
            }
        } catch (...) {
            withCause = std::current_exception();
        }
        QCOMPARE(shown(withCause), table(kPrinterCoverOpen) + " " + table(billKept));
        // Something that is no std::exception still says something, never nothing.
        const std::string unexpected = shown(std::make_exception_ptr(42));
        QVERIFY(!unexpected.empty());
        QCOMPARE(unexpected, table("غیر متوقع خرابی"));
        QCOMPARE(shown(nullptr), unexpected);
    }

    void withoutALanguageTheTextIsUrdu() {
        QCOMPARE(failureText(std::make_exception_ptr(StoreBusyError()), nullptr).toStdString(),
                 std::string(kStoreBusyMessage));
    }
};

}  // namespace quendrix

QTEST_MAIN(quendrix::FailureTextTest)
#include "failure_text_test.moc"
