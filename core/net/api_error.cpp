#include "core/net/api_error.h"

namespace quendrix {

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

bool ApiError::needsTwoFactorCode() const {
    return m_errors.is_object() && m_errors.contains("two_factor_code");
}

bool ApiError::isBusinessChoice() const {
    if (m_status != 409 || !m_data.is_object()) return false;
    const auto flag = m_data.find("choose_business");
    return flag != m_data.end() && flag->is_boolean() && flag->get<bool>();
}

}  // namespace quendrix
