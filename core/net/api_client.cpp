/*
 * Turns calls into JSON requests, sends them through the transport and turns each answer into a
 * Json body or an ApiError. The endpoint methods lead to makeRequest, which adds the headers and
 * the token, and then to answerTo. Both answer readers go through successTo, the one place that
 * sends, checks status and nesting, and throws. Members are set in the constructor and only read
 * afterwards, so building and sending a request can happen on different threads.
 */
#include "core/net/api_client.h"

#include <cstdint>

#include "core/net/curl_transport.h"
#include "core/platform/json_reader.h"
#include "core/platform/json_text.h"
#include "core/platform/word_scan.h"

namespace quendrix {
namespace {

// Records are a few levels deep; an answer nested far deeper is refused before it is read, as
// copying and writing such a tree would go as deep on the stack.
constexpr int kMaxAnswerNesting = 64;

// The first quote or backslash at `at` or after it, or the text's end: eight bytes at a time,
// as most of an answer's bytes are inside its strings.
std::size_t nextQuoteOrEscape(const std::string& text, std::size_t at) {
    while (text.size() - at >= 8 && !quoteOrBackslash(wordAt(text.data() + at))) at += 8;
    while (at < text.size() && text[at] != '"' && text[at] != '\\') ++at;
    // Equals text.size() when neither is found, so the caller must check before indexing. `at`
    // must not exceed the size, or the unsigned subtraction above wraps.
    return at;
}

// Whether the JSON text opens more than `limit` arrays and objects inside one another
// (brackets inside strings do not count; the text need not be valid JSON).
bool nestedBeyond(const std::string& text, int limit) {
    // One flat pass without recursion, so the check itself needs no more stack however deep the
    // text goes. With a limit of 64, the 64th open bracket passes and the 65th ends the scan.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inString) i = nextQuoteOrEscape(text, i);
        if (i == text.size()) break;
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Empty or unreadable text becomes an empty object, but valid JSON of another kind, such as an
// array, comes through as it is. Hence the is_object tests where error bodies are read.
Json readBody(const std::string& text) {
    if (text.empty()) return Json::object();
    std::optional<Json> parsed = readJson(text);
    return parsed ? std::move(*parsed) : Json::object();
}

// '%' is refused too, so a cursor holding "%20" is sent as "%2520" and decodes back to the same
// text.
bool keepsMeaningInQuery(unsigned char c) {
    if (c <= 0x20 || c >= 0x7f) return false;
    switch (c) {
        case '"':
        case '#':
        case '%':
        case '&':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return false;
        default:
            return true;
    }
}

}  // namespace

// Only the first field of `errors` is tried. If its list is empty or does not start with a
// non-empty text, `message` is next, not the second field.
std::string errorAnswerMessage(const Json& body, int status) {
    if (body.is_object()) {
        const auto errors = body.find("errors");
        if (errors != body.end() && errors->is_object() && !errors->empty()) {
            const Json& first = errors->begin().value();
            if (first.is_array() && !first.empty() && first.front().is_string() &&
                !first.front().get_ref<const std::string&>().empty()) {
                return first.front().get<std::string>();
            }
        }
        const auto message = body.find("message");
        if (message != body.end() && message->is_string() &&
            !message->get_ref<const std::string&>().empty()) {
            return message->get<std::string>();
        }
    }
    return errorStatusMessage(status, "ur");
}

std::optional<std::int64_t> retryAfterSeconds(const std::optional<std::string>& header) {
    if (!header) return std::nullopt;
    std::string_view text = *header;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Nine digits at most keep the value under a billion, far from overflow. " 120 " gives 120,
    // while "-5" and "1.5" give none.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::int64_t seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    return seconds;
}

std::string cursorText(const Json& cursor) {
    std::string plain;
    if (cursor.is_string()) {
        plain = cursor.get<std::string>();
    } else if (cursor.is_number()) {
        plain = toJsonText(cursor);
    } else if (cursor.is_null()) {
        plain = "0";
    } else {
        plain = toJsonText(cursor);
    }
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(plain.size());
    // The unsigned type keeps bytes from 0x80 up positive, so the shift gives a valid index into
    // `hex`. A space, 0x20, gives 2 and 0 and becomes %20.
    for (unsigned char c : plain) {
        if (keepsMeaningInQuery(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

ApiClient::ApiClient(ApiClientConfig config)
    : m_baseUrl(std::move(config.baseUrl)),
      m_getToken(std::move(config.getToken)),
      m_transport(std::move(config.transport)) {
    // The paths used here start with "/", so a slash kept at the end would be doubled.
    if (!m_baseUrl.empty() && m_baseUrl.back() == '/') m_baseUrl.pop_back();
    if (!m_transport) m_transport = makeCurlTransport();
}

Json ApiClient::request(const std::string& method, const std::string& path,
                        const std::optional<Json>& body) const {
    return answerTo(makeRequest(method, path, body));
}

HttpRequest ApiClient::makeRequest(const std::string& method, const std::string& path,
                                   const std::optional<Json>& body) const {
    HttpRequest request;
    request.method = method;
    request.url = m_baseUrl + path;
    request.headers.emplace_back("Accept", "application/json");
    if (body) {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = toJsonText(*body);
    }
    // The token is fixed into the request at this point; a request sent later still carries it.
    if (m_getToken) {
        const std::optional<std::string> token = m_getToken();
        if (token && !token->empty())
            request.headers.emplace_back("Authorization", "Bearer " + *token);
    }
    return request;
}

Json ApiClient::answerTo(const HttpRequest& request) const {
    return readBody(successTo(request).body);
}

JsonWithText ApiClient::answerWithTextTo(const HttpRequest& request) const {
    HttpResponse response = successTo(request);
    if (response.body.empty()) return JsonWithText(Json::object());
    std::optional<JsonWithText> read = readJsonWithText(std::move(response.body));
    return read ? std::move(*read) : JsonWithText(Json::object());
}

HttpResponse ApiClient::successTo(const HttpRequest& request) const {
    HttpResponse response = m_transport->send(request);
    // Handled before the range test below, which would otherwise treat a missing answer as a
    // refusal by the website.
    if (response.status == 0) throw ApiError::noAnswer(response.cutoff);

    const bool success = response.status >= 200 && response.status <= 299;
    // Must come before readBody and the callers' own parsing. A success is returned as unparsed
    // text, so each caller can read it in its own way.
    const bool tooDeep = nestedBeyond(response.body, kMaxAnswerNesting);
    if (tooDeep && success) throw ApiError(kUnusableAnswerMessage, response.status);
    if (success) return response;
    // A refusal nested too deep still tells its status (and its wait).
    Json data = tooDeep ? Json::object() : readBody(response.body);
    Json errors = Json::object();
    // Any shape other than an object leaves `errors` empty, so code that looks up field names in
    // it still works.
    if (data.is_object()) {
        const auto found = data.find("errors");
        if (found != data.end() && found->is_object()) errors = *found;
    }
    // Built before the throw, which moves `data` away.
    std::string message = errorAnswerMessage(data, response.status);
    throw ApiError(std::move(message), response.status, std::move(errors), std::move(data),
                   retryAfterSeconds(response.header("Retry-After")));
}

Json ApiClient::pairDevice(const Json& body) const {
    return request("POST", "/api/v1/devices/pair", body);
}

Json ApiClient::appSignIn(const Json& body) const {
    return request("POST", "/api/v1/app/sign-in", body);
}

Json ApiClient::panelLink(const std::string& page, const std::string& inappOrigin) const {
    Json body = Json::object();
    body["page"] = page;
    body["inapp"] = inappOrigin;
    return request("POST", "/api/v1/app/panel-link", body);
}

Json ApiClient::push(const Json& mutations) const {
    Json body = Json::object();
    body["mutations"] = mutations.is_array() ? mutations : Json::array();
    return request("POST", "/api/v1/sync/push", body);
}

Json ApiClient::pull(const Json& cursor, int limit) const {
    return answerTo(pullRequest(cursor, limit));
}

// A null cursor with a limit of 500 asks for cursor=0&limit=500.
HttpRequest ApiClient::pullRequest(const Json& cursor, int limit) const {
    return makeRequest(
        "GET", "/api/v1/sync/pull?cursor=" + cursorText(cursor) + "&limit=" + std::to_string(limit),
        std::nullopt);
}

std::shared_ptr<ApiClient> makeApiClient(ApiClientConfig config) {
    return std::make_shared<ApiClient>(std::move(config));
}

}  // namespace quendrix
