// The one failure of the website's device API client. Plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/net/http_transport.h"
#include "core/platform/json.h"

namespace quendrix {

// The message of an answer that came with a success status but cannot be used (no token in a
// link answer, no cursor in a pull answer: a login page of a public network, for instance).
inline constexpr const char* kUnusableAnswerMessage =
    "ویب سائٹ کا جواب سمجھ نہیں آیا۔ بعد میں دوبارہ کوشش کریں۔";

// An error answer that says nothing of its own: "%1" is the status.
inline constexpr const char* kErrorStatusMessage = "ویب سائٹ سے غلطی کا جواب آیا (کوڈ %1)۔";

// kErrorStatusMessage in `language` ("ur" or "en") with the status filled in.
std::string errorStatusMessage(int status, std::string_view language);

class ApiError : public std::runtime_error {
  public:
    ApiError(std::string message, int status, Json errors = Json::object(),
             Json data = Json::object(), std::optional<std::int64_t> retryAfterSeconds = {});
    // No answer came ("offline", status 0), or the transport cut it off.
    static ApiError noAnswer(HttpCutoff cutoff = HttpCutoff::None);

    // What screens show; "offline" when no answer came (callers replace that by their own).
    // The website's own message as it sent it, else errorStatusMessage in Urdu.
    const std::string& message() const { return m_message; }
    // message() in `language`: the status text through the text table, the website's own
    // message as it is.
    std::string messageIn(std::string_view language) const;
    // The answer's HTTP status, 0 when no answer came.
    int status() const { return m_status; }
    // Field name -> list of message texts; an empty object when the answer had none.
    const Json& errors() const { return m_errors; }
    // The answer's whole body; an empty object when none came or it was not JSON.
    const Json& data() const { return m_data; }

    bool isOffline() const { return m_status == 0; }
    // For status 0: why the transport ended the answer, when it did.
    HttpCutoff cutoff() const { return m_cutoff; }
    // For status 0: the text to show (Urdu, through the text table): the cutoff's, else the
    // caller's own `offlineText`.
    const char* noAnswerMessage(const char* offlineText) const {
        const char* cut = cutoffMessage(m_cutoff);
        return cut ? cut : offlineText;
    }
    // The account needs its two-step sign-in code.
    bool needsTwoFactorCode() const;
    // A sign-in for a login of several businesses: data() holds `ticket` and `businesses`.
    bool isBusinessChoice() const;
    // The website refuses for now after too many tries (status 429).
    bool isTooManyTries() const { return m_status == 429; }
    // How long the answer asked to wait (its Retry-After in seconds); none when it did not say.
    const std::optional<std::int64_t>& retryAfterSeconds() const { return m_retryAfter; }

  private:
    std::string m_message;
    int m_status;
    Json m_errors;
    Json m_data;
    HttpCutoff m_cutoff = HttpCutoff::None;
    std::optional<std::int64_t> m_retryAfter;
};

}  // namespace quendrix
