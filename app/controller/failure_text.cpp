#include "app/controller/failure_text.h"

#include "app/controller/language.h"
#include "core/net/api_error.h"

namespace quendrix {
namespace {

const char* const kUnexpectedFailure = "غیر متوقع خرابی";

QString tableText(const std::string& urdu, const Language* language) {
    return QString::fromStdString(language ? language->tr(urdu) : urdu);
}

}  // namespace

QString failureText(const std::exception_ptr& error, const Language* language,
                    const char* noAnswerText) {
    if (!error) return tableText(kUnexpectedFailure, language);
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        if (e.isOffline()) return tableText(e.noAnswerMessage(noAnswerText), language);
        // The website's own words as sent; a bare status in the chosen language.
        return QString::fromStdString(
            e.messageIn(language ? language->code().toStdString() : std::string("ur")));
    } catch (const std::exception& e) {
        return tableText(e.what(), language);
    } catch (...) {
        return tableText(kUnexpectedFailure, language);
    }
}

}  // namespace quendrix
