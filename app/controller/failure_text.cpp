#include "app/controller/failure_text.h"

#include "app/controller/language.h"
#include "core/net/api_error.h"
#include "core/print/printer_error.h"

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
    } catch (const PrinterError& e) {
        QString message = tableText(e.text(), language);
        // The address and the system's words stay left to right inside an Urdu sentence.
        if (!e.detail().empty())
            message += QStringLiteral(" \u202a(") + QString::fromStdString(e.detail()) +
                       QStringLiteral(")\u202c");
        return message;
    } catch (const std::exception& e) {
        // A failure that carries its cause says why first, then what it means.
        const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
        if (nested && nested->nested_ptr())
            return failureText(nested->nested_ptr(), language, noAnswerText) + QLatin1Char(' ') +
                   tableText(e.what(), language);
        return tableText(e.what(), language);
    } catch (...) {
        return tableText(kUnexpectedFailure, language);
    }
}

}  // namespace quendrix
