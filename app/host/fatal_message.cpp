/*
 * Builds the message for a failed start by turning the fixed English reason into its Urdu source
 * and translating that into the chosen language, then ends the process through fatalStop, which
 * gets the reason untranslated.
 */
#include "app/host/fatal_message.h"

#include "app/controller/language.h"
#include "app/controller/preferences.h"
#include "app/host/startup_thread.h"
#include "core/text/language.h"
#include "core/text/translate.h"

#ifdef Q_OS_WIN
#include "core/platform/windows/process_start.h"
#endif

namespace quendrix {

namespace {

const char* const kTitle = "ویلمورا";
const char* const kHeadline = "ویلمورا شروع نہیں ہو سکا۔";

// The Urdu source of each fixed reason; the text table gives them back in English.
std::string_view urduReason(std::string_view reason) {
    // Compared by text, not by pointer, so the wording must equal the constant exactly; a reason
    // that matches none goes to translate() as it came.
    if (reason == kThreadFailedMessage) return "8 MiB اسٹیک والا تھریڈ نہیں بن سکا";
    if (reason == kContextFailedMessage) return "ایپ کی ابتدائی ترتیب بنتے ہوئے ناکام ہو گئی";
    if (reason == kBuildFailedMessage) return "ایپ بناتے وقت خرابی ہوئی";
    if (reason == kAlreadyOpenMessage)
        return "اس ڈیٹا فولڈر پر پہلے سے کھلا ٹِل جواب نہیں دے رہا؛ اسے بند کر کے دوبارہ شروع کریں";
    return reason;
}

}  // namespace

FatalMessage fatalMessage(std::string_view reason, std::string_view detail,
                          const std::string& language) {
    FatalMessage m;
    m.title = translate(kTitle, language);
    m.text = translate(kHeadline, language) + "\n\n" + translate(urduReason(reason), language);
    // An empty detail adds no trailing blank lines, so the text then ends with the reason.
    if (!detail.empty()) m.text += "\n\n" + translate(detail, language);
    m.rightToLeft = isRightToLeft(language);
    return m;
}

std::string chosenLanguage(const QString& dataDir) {
    // Reads the preferences afresh from the folder, because a start can fail before main() has
    // built a controller to ask.
    Preferences prefs(preferencesPath(dataDir));
    return Language(prefs).code().toStdString();
}

void stopStart(const char* reason, const std::string& detail, const QString& dataDir) {
#ifdef Q_OS_WIN
    const FatalMessage m = fatalMessage(reason, detail, chosenLanguage(dataDir));
    win::showErrorBox(m.title, m.text, m.rightToLeft);
#else
    (void)dataDir;
#endif
    fatalStop(reason, detail.c_str());
}

}  // namespace quendrix
