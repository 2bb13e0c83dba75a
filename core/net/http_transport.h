// The HTTP seam of the till: one request in, one answer out. Implementations must allow
// calls from several threads at once (a panel link may overlap a sync).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendrix {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Why the transport itself ended an answer that had begun to arrive.
enum class HttpCutoff {
    None,
    TooLarge,  // the body passed the request's limit
    TooSlow,   // bytes trickled below the minimum rate for the whole window
};

// What the user is told for a cutoff: an Urdu source text of the text table; nullptr for
// HttpCutoff::None (plain no-answer, which each caller words its own way).
const char* cutoffMessage(HttpCutoff cutoff);

// Header names (and URL schemes) compare without regard to ASCII case.
bool sameHeaderName(std::string_view a, std::string_view b);

// Whether `headers` hold one named `name`.
bool hasHeader(const HttpHeaders& headers, std::string_view name);

// True when `url` starts with "https://" (the scheme in any case).
bool isHttpsUrl(std::string_view url);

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
    // The most body bytes this answer may have; 0: the transport's own limit. A longer body
    // is no answer (status 0, HttpCutoff::TooLarge).
    std::uint64_t maxBodyBytes = 0;
};

struct HttpResponse {
    // 0 when no answer came: refused, unresolvable, TLS failure, broken before the answer
    // was complete, stalled, too slow, too large, or aborted by onChunk.
    int status = 0;
    HttpHeaders headers;  // names as received
    std::string body;
    // For status 0: why, in plain words for a support log. Never holds a header or a body.
    std::string error;
    // For status 0: whether the transport cut the answer off itself, and why.
    HttpCutoff cutoff = HttpCutoff::None;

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
