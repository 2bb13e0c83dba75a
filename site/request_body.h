// Reading a request's JSON body before any work is done with it: a size limit kept while the
// body is read, the declared type, and a nesting limit checked before the body is parsed (a
// parser builds one value per level, so a body of "[" alone would take gigabytes). Any thread.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "site/site_store.h"

namespace quendrix::site {

// Sign-in, pairing and panel links carry a few small fields.
inline constexpr size_t kSmallBodyLimit = 16 * 1024;
// A push of 500 mutations; also the limit of every other body.
inline constexpr size_t kLargeBodyLimit = 16 * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;

// True when `text` opens more than `limit` arrays and objects inside one another (brackets
// inside strings do not count). Reads the text once and builds nothing.
bool nestsDeeperThan(std::string_view text, int limit);

// A POST handler that keeps at most `limit` bytes of the body: a longer one is read to its end
// and dropped, so the connection stays usable, and answered 413. `handler` then finds the body
// in its request as usual.
httplib::Server::HandlerWithContentReader withBodyLimit(size_t limit,
                                                        httplib::Server::Handler handler);

// The body as JSON; an empty body is an empty object. Answers 400 (or 415) and returns none
// otherwise. `declared`: the body must also be declared as JSON, as a real website's JSON
// reader requires (it reads a body of another type as no input at all).
std::optional<Json> jsonBody(const httplib::Request& req, httplib::Response& res,
                             bool declared = false);

}  // namespace quendrix::site
