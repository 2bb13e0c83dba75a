// Writing the stand-in website's JSON answers. Any thread.
#pragma once

#include <httplib.h>

#include <string>

#include "site/site_store.h"

namespace quendrix::site {

// Invalid UTF-8 in the body is replaced rather than thrown on, so a bad byte in a text cannot stop
// the answer.
inline void sendJson(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

inline void sendError(httplib::Response& res, int status, const std::string& message) {
    sendJson(res, status, Json{{"message", message}});
}

inline void sendAnswer(httplib::Response& res, const Answer& a) {
    // Only a positive wait is sent; at 0 the header is left out.
    if (a.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(a.retryAfterSeconds));
    sendJson(res, a.status, a.body);
}

}  // namespace quendrix::site
