// The one place a failure becomes the message a person sees. UI thread only.
#pragma once

#include <QString>
#include <exception>

namespace quendrix {

class Language;

// The text table's words for a website that did not answer.
inline constexpr const char* kNoConnectionText = "ویب سائٹ سے رابطہ نہیں ہو سکا۔ انٹرنیٹ دیکھیں۔";

// The message of a failure in the chosen language (Urdu without a language). The core's
// exceptions carry the text table's Urdu, which is looked up; words that are not in the table
// (a server's, the system's) show as they are. The website's refusal shows its own message;
// no answer shows the cut-off's text or else `noAnswerText`. A printer's failure shows its
// text, then what the system said as it is. A failure thrown with its cause
// (std::throw_with_nested) shows the cause's message, then its own. A failure that is no
// std::exception shows the table's text for an unexpected failure.
QString failureText(const std::exception_ptr& error, const Language* language,
                    const char* noAnswerText = kNoConnectionText);

}  // namespace quendrix
