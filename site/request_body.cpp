/*
 * Turns a request body into JSON in two stages. withBodyLimit wraps a route's handler, collects
 * the body under a size limit and passes on a copy of the request that carries it. jsonBody,
 * called from inside a handler, then checks the declared type and the nesting before it parses.
 * Both write the error answer themselves, so a caller that gets no value back must simply return.
 */
#include "site/request_body.h"

#include <cctype>

#include "site/http_reply.h"

namespace quendrix::site {
namespace {

// True for "application/json" and "+json" types, parameters (charset) allowed.
bool isJsonType(const std::string& contentType) {
    std::string type;
    // "Application/JSON; charset=utf-8" is cut at the semicolon and lowered to "application/json".
    // Without a semicolon find gives npos and the whole text is kept.
    for (char c : contentType.substr(0, contentType.find(';'))) {
        if (c != ' ' && c != '\t')
            type += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The size test keeps type.size() - 5 from wrapping around below zero on a short type.
    return type == "application/json" || (type.size() > 5 && type.rfind("application/", 0) == 0 &&
                                          type.compare(type.size() - 5, 5, "+json") == 0);
}

}  // namespace

bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[[" is answered at its third bracket. A closing bracket at
            // depth 0 is ignored, so a leading "]]" does not buy two extra levels.
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

httplib::Server::HandlerWithContentReader withBodyLimit(size_t limit,
                                                        httplib::Server::Handler handler) {
    return
        [limit, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res,
                                              const httplib::ContentReader& read) {
            std::string body;
            bool tooLarge = false;
            const bool complete = read([&](const char* data, size_t size) {
                if (!tooLarge && body.size() + size > limit) {
                    tooLarge = true;
                    // The swap gives the memory back at once. Returning true below keeps the
                    // reading going to the end of the body. A body of exactly the limit passes:
                    // with 16384, one of 16385 bytes is the first to be dropped.
                    std::string().swap(body);
                }
                if (!tooLarge) body.append(data, size);
                return true;
            });
            // The server refuses a declared length above its own limit without reading it.
            if (tooLarge || (!complete && res.status == 413)) {
                return sendError(res, 413,
                                 "The body is too large: at most " + std::to_string(limit / 1024) +
                                     " KB are taken here.");
            }
            if (!complete) return sendError(res, 400, "The body could not be read.");
            httplib::Request withBody = req;
            withBody.body = std::move(body);
            handler(withBody, res);
        };
}

std::optional<Json> jsonBody(const httplib::Request& req, httplib::Response& res, bool declared) {
    // Tested before the type, so a request without a body needs no Content-Type.
    if (req.body.empty()) return Json::object();
    if (declared && !isJsonType(req.get_header_value("Content-Type"))) {
        sendError(res, 415, "The body must be sent as JSON (Content-Type: application/json).");
        return std::nullopt;
    }
    if (nestsDeeperThan(req.body, kMaxJsonDepth)) {
        sendError(res, 400,
                  "The body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels.");
        return std::nullopt;
    }
    // The last argument turns exceptions off: broken text gives a discarded value instead of a
    // throw.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) {
        sendError(res, 400, "The body is not valid JSON.");
        return std::nullopt;
    }
    return body;
}

}  // namespace quendrix::site
