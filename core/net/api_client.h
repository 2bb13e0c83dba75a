// The client of the website's device API (/api/v1/...). A client holds only its
// configuration, so one client may serve several threads at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/net/api_error.h"
#include "core/net/http_transport.h"
#include "core/platform/json.h"
#include "core/platform/json_reader.h"

namespace quendrix {

struct ApiClientConfig {
    std::string baseUrl;  // scheme, host, optional port and path; one trailing "/" is dropped
    // Asked before every request; an empty text or none sends no Authorization.
    std::function<std::optional<std::string>()> getToken;
    // The HTTP transport; none: the libcurl one with default options.
    std::shared_ptr<HttpTransport> transport;
};

// Every operation returns the answer's body (an object; a body that is not JSON reads as
// an empty one) or throws ApiError.
class ApiClient {
  public:
    explicit ApiClient(ApiClientConfig config);

    const std::string& baseUrl() const { return m_baseUrl; }

    // POST /api/v1/devices/pair with makePairBody(...). Answer: token, device, business, user.
    Json pairDevice(const Json& body) const;
    // POST /api/v1/app/sign-in with makeSignInBody(...) or makeBusinessChoiceBody(...).
    // A login of several businesses fails with 409 (ApiError::isBusinessChoice()).
    Json appSignIn(const Json& body) const;
    // POST /api/v1/app/panel-link {page, inapp}. Answer: url.
    Json panelLink(const std::string& page, const std::string& inappOrigin) const;
    // POST /api/v1/sync/push {mutations}. Answer: results.
    Json push(const Json& mutations) const;
    // GET /api/v1/sync/pull?cursor=C&limit=L. Answer: changes, cursor, has_more.
    Json pull(const Json& cursor, int limit = 500) const;

    // One request: method, path below the base address, optional JSON body.
    Json request(const std::string& method, const std::string& path,
                 const std::optional<Json>& body) const;

    // The same in two steps, so the sending may run on another thread: the request is made on
    // the calling thread (getToken is asked there, as it may read that thread's store), and
    // answerTo sends it and reads the answer on any thread, throwing as request does.
    HttpRequest makeRequest(const std::string& method, const std::string& path,
                            const std::optional<Json>& body) const;
    Json answerTo(const HttpRequest& request) const;
    // The same, keeping the answer's text with it, so its records can be stored as they came.
    JsonWithText answerWithTextTo(const HttpRequest& request) const;
    // The request pull(cursor, limit) sends.
    HttpRequest pullRequest(const Json& cursor, int limit = 500) const;

  private:
    // The answer of a success (2xx); throws ApiError for anything else.
    HttpResponse successTo(const HttpRequest& request) const;

    std::string m_baseUrl;
    std::function<std::optional<std::string>()> m_getToken;
    std::shared_ptr<HttpTransport> m_transport;
};

std::shared_ptr<ApiClient> makeApiClient(ApiClientConfig config);

// The message of an error answer: the first message of the first field in `errors`, else a
// non-empty `message`, else errorStatusMessage in Urdu.
std::string errorAnswerMessage(const Json& body, int status);

// A Retry-After value in seconds ("120"); none for anything else, the HTTP-date form included
// (the device's clock may be off, so a date says nothing reliable about the wait).
std::optional<std::int64_t> retryAfterSeconds(const std::optional<std::string>& header);

// The pull's cursor as written into the address: text as is, numbers in decimal. Bytes that
// would change the address's meaning (space, controls, '#', '&', '%', non-ASCII ...) are
// percent-encoded; a well-formed cursor passes unchanged.
std::string cursorText(const Json& cursor);

}  // namespace quendrix
