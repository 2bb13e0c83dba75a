// The HTTP seam of the till: one request in, one answer out. Implementations must allow
// calls from several threads at once (a panel link may overlap a sync).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendrix {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;  // none: the request carries no body
    // When set, the answer's body is handed over piece by piece instead of being kept in
    // HttpResponse::body (large downloads). Returning false aborts: the answer then counts
    // as no answer (status 0).
    std::function<bool(std::string_view chunk)> onChunk;
    // When set, called once with the final answer's status and headers as soon as they
    // are known: before its first body chunk, or at the end when the answer has no body.
    std::function<void(int status, const HttpHeaders& headers)> onHead;
};

struct HttpResponse {
    // 0 when no answer came: refused, unresolvable, TLS failure, broken before the answer
    // was complete, stalled, or aborted by onChunk.
    int status = 0;
    HttpHeaders headers;  // names as received
    std::string body;
    // For status 0: why, in plain words for a support log. Never holds a header or a body.
    std::string error;

    // The first header of that name (case-insensitive), or none.
    std::optional<std::string> header(std::string_view name) const;
};

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // Never throws for network trouble; that is status 0.
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

}  // namespace quendrix
