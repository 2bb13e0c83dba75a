/*
 * Builds the failure that the API client throws and answers questions about it from the stored
 * status, `errors` and `data`.
 */
#include "core/net/api_error.h"

#include "core/text/translate.h"

namespace quendrix {

// The base class is initialized first, so it copies `message` before the member takes it over.
ApiError::ApiError(std::string message, int status, Json errors, Json data,
                   std::optional<std::int64_t> retryAfterSeconds)
    : std::runtime_error(message),
      m_message(std::move(message)),
      m_status(status),
      m_errors(std::move(errors)),
      m_data(std::move(data)),
      m_retryAfter(retryAfterSeconds) {}

ApiError ApiError::noAnswer(HttpCutoff cutoff) {
    ApiError error("offline", 0);
    error.m_cutoff = cutoff;
    return error;
}

std::string errorStatusMessage(int status, std::string_view language) {
    std::string text = translate(kErrorStatusMessage, language);
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, std::to_string(status));
    return text;
}

std::string ApiError::messageIn(std::string_view language) const {
    // A status text is recognised by comparing with its Urdu form; only then can it be rebuilt in
    // another language.
    if (m_status != 0 && m_message == errorStatusMessage(m_status, "ur"))
        return errorStatusMessage(m_status, language);
    return m_message;
}

bool ApiError::needsTwoFactorCode() const {
    return m_errors.is_object() && m_errors.contains("two_factor_code");
}

// The flag must be the boolean true; a 1 or "true" does not count, nor does any status but 409.
bool ApiError::isBusinessChoice() const {
    if (m_status != 409 || !m_data.is_object()) return false;
    const auto flag = m_data.find("choose_business");
    return flag != m_data.end() && flag->is_boolean() && flag->get<bool>();
}

}  // namespace quendrix
