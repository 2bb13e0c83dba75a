/*
 * Puts the store behind an HTTP or HTTPS server and decides what a request must pass on its way
 * there. The constructor sets up the server and registers the routes; bind() then opens the port,
 * run() blocks while requests are served, and stop() ends it from another thread. Device calls
 * meet the body limit, the injected faults and the token check, where these apply, before their
 * JSON reaches m_store. Admin calls have a gate of their own and skip the faults. The routes share
 * m_options, m_store and m_faults.
 */
#include "site/site_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <sys/socket.h>
#endif

#include "site/crypto.h"
#include "site/html.h"
#include "site/http_reply.h"
#include "site/request_body.h"
#include "site/site_time.h"
#include "site/two_step_code.h"

namespace quendrix::site {
namespace {

using httplib::Request;
using httplib::Response;

// Takes the scheme in two spellings, "Bearer " and "bearer ". The size test asks for at least one
// character after the seven of the prefix. Anything else gives an empty token, which authed passes
// to authenticate() like any other.
std::string bearerToken(const Request& req) {
    std::string h = req.get_header_value("Authorization");
    if (h.size() > 7 && (h.compare(0, 7, "Bearer ") == 0 || h.compare(0, 7, "bearer ") == 0)) {
        return h.substr(7);
    }
    return {};
}

// The length limit is what lets callers use std::stoll without catching: 18 digits stay below the
// largest 64-bit number, about 9.2 * 10^18. A sign, a space or an empty text is refused.
bool allDigits(const std::string& s, size_t maxLength) {
    return !s.empty() && s.size() <= maxLength &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the whole file into memory. None means it could not be opened; an empty file gives an
// empty string instead.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Compares the text of the peer address. The third form is how an IPv4 peer appears on an IPv6
// socket. Other addresses of the 127 range do not count as loopback here.
bool isLoopback(const std::string& addr) {
    return addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1";
}

// Wraps a handler with the injected fault that applies to its path.
httplib::Server::Handler withFaults(Faults& faults, httplib::Server::Handler handler) {
    // faults is held by reference and so must outlive the route; the server's m_faults does. The
    // handler is copied.
    return [&faults, handler](const Request& req, Response& res) {
        auto plan = faults.take(req.path);
        if (!plan) return handler(req, res);
        // In these two modes the handler does not run, so the request changes nothing in the
        // store.
        if (plan->mode == "status" || plan->mode == "not_json") {
            bool text = plan->mode == "not_json" || plan->notJson;
            // A status given in the plan wins. Without one, "status" answers 502 and "not_json"
            // answers 200, which gives the client an HTML page under a success code.
            res.status = plan->status ? plan->status : (plan->mode == "status" ? 502 : 200);
            if (text) {
                res.set_content("<html><body><h1>Bad Gateway</h1>nginx</body></html>", "text/html");
            } else {
                res.set_content(Json{{"message", "The service is having trouble."}}.dump(),
                                "application/json");
            }
            return;
        }
        // The request thread sleeps before the handler runs, so the store does its work late and
        // the answer itself is complete.
        if (plan->mode == "slow") {
            std::this_thread::sleep_for(std::chrono::milliseconds(plan->delayMs));
            return handler(req, res);
        }
        // What is left is "drop" or a stall. The handler runs first, so its changes are kept
        // although the client does not get a whole answer in time, as when a connection breaks
        // after a push was stored.
        handler(req, res);
        std::string body = res.body.empty() ? std::string(64, ' ') : res.body;
        // Both parts need at least one byte, or the first write would send nothing and the offset
        // would stay at 0. An empty body has become 64 spaces, and one of a single byte grows to
        // 3, with half at 1.
        if (body.size() < 2) body.append(2, ' ');
        std::string type = res.get_header_value("Content-Type");
        res.headers.erase("Content-Type");  // the provider sets it again
        res.body.clear();
        const size_t half = body.size() / 2;
        const bool drop = plan->mode == "drop";
        const int delayMs = plan->delayMs;
        // The provider runs after this lambda has returned, so it takes copies and no reference to
        // plan or res. For a body of 101 bytes the first call writes 50 and the next one starts at
        // offset 50. There "drop" ends the connection, while a stall waits and then sends the
        // other 51. The full length was announced beforehand, so the client can tell that
        // something is missing.
        res.set_content_provider(
            body.size(), type.empty() ? "application/json" : type.c_str(),
            [body, half, drop, delayMs](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0) return sink.write(body.data(), half);
                if (drop) return false;  // closes the connection mid-body
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                return sink.write(body.data() + offset, body.size() - offset);
            });
    };
}

}  // namespace

// The store's path is read from m_options, which must be initialised before m_store. The
// constructor throws on bad certificate options, and a database that cannot be opened throws from
// the store, so no half-built server is left.
SiteServer::SiteServer(SiteOptions options)
    : m_options(std::move(options)), m_store(m_options.dbPath) {
    if (!m_options.certFile.empty() || !m_options.keyFile.empty()) {
        if (m_options.certFile.empty() || m_options.keyFile.empty()) {
            throw std::invalid_argument("--cert and --key go together");
        }
        auto ssl = std::make_unique<httplib::SSLServer>(m_options.certFile.c_str(),
                                                        m_options.keyFile.c_str());
        // SSLServer does not throw when the files cannot be loaded; it has to be asked.
        if (!ssl->is_valid()) {
            throw std::invalid_argument("the certificate or key cannot be loaded");
        }
        m_server = std::move(ssl);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    if (m_options.fault) m_faults.set(*m_options.fault);

    // Headers and body go out in separate writes; without this a small answer waits for the
    // peer's delayed ACK (about 40 ms a request).
    m_server->set_tcp_nodelay(true);
    // Setting this callback replaces the library's default one, so the defaults are applied by
    // hand first. The socket is remembered because bind() needs it to widen the queue.
    m_server->set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        m_listenSocket = static_cast<int>(sock);
    });
    // The server-wide ceiling. Routes with small bodies get a tighter limit from withBodyLimit;
    // the admin routes have just this one.
    m_server->set_payload_max_length(kLargeBodyLimit);
    m_server->set_keep_alive_max_count(100000);
    // In seconds: an idle connection is closed after this long. Stopping waits for such
    // connections, so a larger value also lengthens an orderly stop.
    m_server->set_keep_alive_timeout(5);
    // Reached by what a route lets through, such as a DbError from the store. The exception is
    // thrown again just to read its text, which goes to the log, while the client gets a fixed
    // sentence without details.
    m_server->set_exception_handler([](const Request&, Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::cerr << "velmora-site: request failed: " << what << std::endl;
        sendError(res, 500, "The server could not handle this request.");
    });
    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
            // Only answers that have no content of their own (a path nobody serves).
            if (res.body.empty() && !res.has_header("Content-Type") && res.status >= 400) {
                const char* message = res.status == 404   ? "Not found."
                                      : res.status == 413 ? "The body is too large."
                                                          : "Request failed.";
                sendJson(res, res.status, Json{{"message", message}});
            }
            return httplib::Server::HandlerResponse::Unhandled;
        }));
    if (m_options.verbose) {
        m_server->set_logger([](const Request& req, const Response& res) {
            // The last part of such a path is the secret that opens the page, so it is not logged.
            // The query string is not part of req.path and stays out of the log too.
            std::string path = req.path.rfind("/panel/open/", 0) == 0 ? "/panel/open/…" : req.path;
            std::cerr << req.method << ' ' << path << ' ' << res.status << std::endl;
        });
    }
    addDeviceApi();
    addPages();
    addDownloads();
    addAdmin();
}

SiteServer::~SiteServer() = default;

// Both ways of binding report failure as a port that is not positive, so one check covers them.
// With port 0 the system picks a free port, and m_port then holds the real one for origin().
int SiteServer::bind() {
    if (m_options.port == 0) {
        m_port = m_server->bind_to_any_port(m_options.host);
    } else {
        m_port = m_server->bind_to_port(m_options.host, m_options.port) ? m_options.port : -1;
    }
    if (m_port <= 0) {
        throw std::runtime_error("cannot listen on " + m_options.host + ":" +
                                 std::to_string(m_options.port));
    }
#ifndef _WIN32
    // The library listens with a queue of 5 unaccepted connections; a burst of side-by-side
    // requests on a loaded machine overflowed it and had connections reset unanswered.
    // Listening again on the bound socket only widens the queue.
    if (m_listenSocket >= 0) ::listen(m_listenSocket, 128);
#endif
    return m_port;
}

// Blocks until stop() is called, and needs a successful bind() first.
bool SiteServer::run() { return m_server->listen_after_bind(); }

void SiteServer::stop() { m_server->stop(); }

std::string SiteServer::origin() const {
    if (!m_options.publicUrl.empty()) {
        // Callers append a path that begins with a slash, so slashes at the end are removed; an
        // address ending in two of them loses both.
        std::string url = m_options.publicUrl;
        while (!url.empty() && url.back() == '/') url.pop_back();
        return url;
    }
    std::string scheme = m_options.certFile.empty() ? "http" : "https";
    // A colon in the host means an IPv6 address, which needs brackets so that its own colons are
    // not taken for the one before the port.
    std::string host =
        m_options.host.find(':') != std::string::npos ? "[" + m_options.host + "]" : m_options.host;
    return scheme + "://" + host + ":" + std::to_string(m_port);
}

void SiteServer::addDeviceApi() {
    auto& s = *m_server;
    // Wraps a route that needs a linked device. The fault is outermost, so an injected status is
    // answered without a look at the token. The device found here is passed on, and the route
    // takes the business from it rather than from the request.
    auto authed = [this](auto body) {
        return withFaults(m_faults, [this, body](const Request& req, Response& res) {
            auto device = m_store.authenticate(bearerToken(req));
            if (!device) {
                return sendError(res, 401,
                                 "This device is not linked or was switched off. Link it again.");
            }
            body(*device, req, res);
        });
    };

    // The layers run from the outside in: the body is read under its limit, then a fault may step
    // in, then the JSON is checked. The body is thus off the connection even when a fault answers,
    // and the connection can be used again. Pairing and sign-in do not go through authed, so they
    // can be called without a device token.
    s.Post("/api/v1/devices/pair",
           withBodyLimit(kSmallBodyLimit,
                         withFaults(m_faults, [this](const Request& req, Response& res) {
                             if (auto body = jsonBody(req, res, true))
                                 sendAnswer(res, m_store.pairDevice(*body, req.remote_addr));
                         })));
    s.Post("/api/v1/app/sign-in",
           withBodyLimit(kSmallBodyLimit,
                         withFaults(m_faults, [this](const Request& req, Response& res) {
                             if (auto body = jsonBody(req, res, true))
                                 sendAnswer(res, m_store.signIn(*body, req.remote_addr));
                         })));
    // The token is checked after the body has been read but before it is parsed, so an unlinked
    // device costs no parsing. A body over the limit gets 413 whatever its token.
    s.Post("/api/v1/sync/push",
           withBodyLimit(kLargeBodyLimit,
                         authed([this](const DeviceAuth& d, const Request& req, Response& res) {
                             if (auto body = jsonBody(req, res, true))
                                 sendAnswer(res, m_store.push(d, *body));
                         })));
    s.Get("/api/v1/sync/pull",
          authed([this](const DeviceAuth& d, const Request& req, Response& res) {
              // Without parameters the feed is read from its start, in pages of up to 500.
              std::string cursor = req.has_param("cursor") ? req.get_param_value("cursor") : "0";
              std::string limit = req.has_param("limit") ? req.get_param_value("limit") : "500";
              if (!allDigits(cursor, 18)) {
                  return sendAnswer(res, errorAnswer(422, "The cursor is not valid.",
                                                     {{"cursor", {"The cursor is not valid."}}}));
              }
              // Zero has to be caught apart from the digit check, since "0" and "000" are digits
              // too. The answer is a 422 that names the field, in the same shape as the one for
              // the cursor.
              if (!allDigits(limit, 9) || std::stoll(limit) == 0) {
                  return sendAnswer(
                      res, errorAnswer(422, "The limit must be a positive number.",
                                       {{"limit", {"The limit must be a positive number."}}}));
              }
              // A larger wish is cut down without an error: limit=5000 reads at most 1000, so a
              // client must not take a page shorter than it asked for as the end of the feed.
              int64_t n = std::min<int64_t>(std::stoll(limit), 1000);
              // The site's own time for the page, so a client's timing can tell it apart from
              // the transfer (the pull's benchmark does).
              const auto start = std::chrono::steady_clock::now();
              const std::string page = m_store.pull(d, std::stoll(cursor), n);
              const std::chrono::duration<double, std::milli> spent =
                  std::chrono::steady_clock::now() - start;
              // The dur value is in milliseconds, as the header's format has it. pull() returns
              // text that is already JSON, so it is sent as it is.
              res.set_header("Server-Timing", "feed;dur=" + std::to_string(spent.count()));
              res.set_content(page, "application/json");
          }));
    s.Post("/api/v1/app/panel-link",
           withBodyLimit(kSmallBodyLimit,
                         authed([this](const DeviceAuth& d, const Request& req, Response& res) {
                             auto body = jsonBody(req, res, true);
                             if (!body) return;
                             // The fallback is the server's own address. If it listens on a
                             // wildcard address, a device could not open that, so the Host header,
                             // the name the device itself used, is preferred when it looks like a
                             // host with an optional port. A configured public URL beats both. A
                             // bracketed IPv6 Host does not match the pattern and keeps the
                             // fallback.
                             std::string origin = this->origin();
                             std::string host = req.get_header_value("Host");
                             static const std::regex kHost("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$");
                             if (m_options.publicUrl.empty() && std::regex_match(host, kHost)) {
                                 origin =
                                     (m_options.certFile.empty() ? "http://" : "https://") + host;
                             }
                             sendAnswer(res, m_store.panelLink(d, *body, origin));
                         })));
}

void SiteServer::addPages() {
    auto& s = *m_server;
    // The pattern takes lower-case hex digits, so other text after the last slash does not reach
    // the store and ends as a 404.
    s.Get(R"(/panel/open/([0-9a-f]{1,128}))",
          withFaults(m_faults, [this](const Request& req, Response& res) {
              // Set before the outcome is known, so the expired page carries them too. The address
              // contains the secret: no-store keeps the page out of caches, and no-referrer keeps
              // the address from being passed on when the link back is followed.
              res.set_header("Cache-Control", "no-store");
              res.set_header("Referrer-Policy", "no-referrer");
              // This uses the link up, so loading the same address again shows the 410 page.
              auto page = m_store.openPanelLink(req.matches[1]);
              if (!page) {
                  res.status = 410;
                  res.set_content(htmlPage("Link expired",
                                           "<h1>This link has expired or was already used.</h1>"
                                           "<p>Open the page again from the till.</p>"),
                                  "text/html; charset=utf-8");
                  return;
              }
              // Read without a check because panelLink stores a page only after finding its title.
              // A key removed from the titles would leave links stored under it without one here.
              std::string title = *panelPageTitle(page->page);
              std::string body = "<h1 id=\"page\">" + htmlEscape(title) + "</h1>" +
                                 "<p id=\"business\">" + htmlEscape(page->businessName) + "</p>" +
                                 "<p><a id=\"back\" href=\"" + htmlEscape(page->inapp) +
                                 "/\">واپس ایپ میں — Back to the till</a></p>";
              res.set_content(htmlPage(title, body), "text/html; charset=utf-8");
          }));
    s.Get("/app", withFaults(m_faults, [](const Request& req, Response& res) {
              std::string inapp = req.get_param_value("inapp");
              std::string body =
                  "<h1 id=\"page\">پینل — Panel</h1><p>Sign in to open the panel.</p>";
              // The parameter comes straight from the address bar, so it becomes a link only when
              // it is a bare origin. A missing parameter is an empty text, fails the test, and the
              // page is shown without the link.
              if (isOrigin(inapp)) {
                  body += "<p><a id=\"back\" href=\"" + htmlEscape(inapp) +
                          "/\">واپس ایپ میں — Back to the till</a></p>";
              }
              res.set_content(htmlPage("Panel", body), "text/html; charset=utf-8");
          }));
    // Not wrapped in withFaults, so the front page answers normally while a fault is set.
    s.Get("/", [](const Request&, Response& res) {
        res.set_content(
            htmlPage("Velmora", "<h1>Velmora</h1><p>Stand-in website for the till.</p>"),
            "text/html; charset=utf-8");
    });
}

void SiteServer::addDownloads() {
    auto& s = *m_server;
    // This name also fits the pattern of the next route, and the library takes the first route
    // that matches, so it has to be registered first. Otherwise a missing file would give 404
    // instead of 204, and a present one would be sent as plain bytes.
    s.Get("/downloads/update.json", withFaults(m_faults, [this](const Request&, Response& res) {
              if (m_options.updatesDir.empty()) {
                  res.status = 204;
                  return;
              }
              // Read afresh for each request, so the file can be replaced while the site runs.
              auto text = readFile(std::filesystem::path(m_options.updatesDir) / "update.json");
              if (!text) {
                  res.status = 204;
                  return;
              }
              res.set_header("Cache-Control", "no-store");
              res.set_content(*text, "application/json");
          }));
    // A name has up to 200 characters, no slash, and does not start with a dot, which keeps it to
    // one entry directly inside the updates directory.
    s.Get(R"(/downloads/([A-Za-z0-9_][A-Za-z0-9._-]{0,199}))",
          withFaults(m_faults, [this](const Request& req, Response& res) {
              namespace fs = std::filesystem;
              std::string name = req.matches[1];
              std::error_code ec;
              fs::path path = fs::path(m_options.updatesDir) / name;
              // The empty directory is tested first, because the path would then be the bare name,
              // looked up in the working directory. The error code form of is_regular_file gives
              // false on a failure instead of throwing.
              if (m_options.updatesDir.empty() || name.find("..") != std::string::npos ||
                  !fs::is_regular_file(path, ec)) {
                  return sendError(res, 404, "Not found.");
              }
              auto bytes = readFile(path);
              if (!bytes) return sendError(res, 404, "Not found.");
              if (m_options.chunkedDownloads) {
                  // Chunked transfer: the answer carries no Content-Length.
                  auto data = std::make_shared<std::string>(std::move(*bytes));
                  res.set_chunked_content_provider(
                      "application/octet-stream", [data](size_t offset, httplib::DataSink& sink) {
                          if (offset >= data->size()) {
                              sink.done();
                              return true;
                          }
                          // A file of 150000 bytes goes out as 65536, 65536 and 18928; the next
                          // call finds the offset at the end and finishes. An empty file finishes
                          // on the first call.
                          size_t n = std::min<size_t>(64 * 1024, data->size() - offset);
                          return sink.write(data->data() + offset, n);
                      });
              } else {
                  res.set_content(std::move(*bytes), "application/octet-stream");
              }
          }));
}

void SiteServer::addAdmin() {
    auto& s = *m_server;
    // Every admin call: loopback peer and the admin secret, else refused.
    auto admin = [this](auto body) {
        // There is no withFaults here, so a fault on every path can still be read and cleared
        // through the admin calls.
        return [this, body](const Request& req, Response& res) {
            // With no secret configured the answer is the same 404 as for an unknown path, even
            // from loopback. This also keeps an empty configured secret from matching a missing
            // header in the comparison below.
            if (m_options.adminSecret.empty()) return sendError(res, 404, "Not found.");
            if (!isLoopback(req.remote_addr)) return sendError(res, 403, "Forbidden.");
            if (!equalConstantTime(req.get_header_value("X-Admin-Secret"), m_options.adminSecret)) {
                return sendError(res, 403, "Forbidden.");
            }
            // The type is not required here, so a test can post JSON without a Content-Type. A GET
            // without a body gives an empty object, which lets the routes below call value() on
            // it.
            auto json = jsonBody(req, res);
            if (!json) return;
            // Turns bad input into 422: invalid_argument comes from the checks in the routes, and
            // the JSON exception from value() when a field has the wrong type or the body is not
            // an object. Other exceptions go on to the server's handler and become 500.
            try {
                body(*json, req, res);
            } catch (const std::invalid_argument& e) {
                sendError(res, 422, e.what());
            } catch (const nlohmann::json::exception& e) {
                sendError(res, 422, std::string("bad value: ") + e.what());
            }
        };
    };
    // The business named by ?business= or the body's "business"; DEMO or the first by default.
    auto business = [this](const Json& body, const Request& req) -> Business {
        // The query parameter wins over the body. The object test comes before value(), which
        // throws on an array or a plain value.
        std::string code = req.get_param_value("business");
        if (code.empty() && body.is_object()) code = body.value("business", std::string());
        if (code.empty()) {
            if (auto demo = m_store.findBusiness("DEMO")) return *demo;
            auto all = m_store.businesses();
            // front() on an empty list is undefined, so this case is thrown here and answered 422.
            if (all.empty()) throw std::invalid_argument("there is no business yet");
            return all.front();
        }
        auto b = m_store.findBusiness(code);
        if (!b) throw std::invalid_argument("there is no business " + code);
        return *b;
    };

    s.Get("/admin/businesses", admin([this](const Json&, const Request&, Response& res) {
              Json out = Json::array();
              for (auto& b : m_store.businesses()) out.push_back(b.record);
              sendJson(res, 200, out);
          }));
    s.Post("/admin/businesses", admin([this](const Json& body, const Request&, Response& res) {
               Business b = m_store.createBusiness(body.value("code", std::string()),
                                                   body.value("name", std::string()),
                                                   body.value("extra", Json::object()));
               std::string code = m_store.createPairCode(b.bid, {}, body.value("pair_uses", 1));
               sendJson(res, 201, Json{{"business", b.record}, {"pair_code", code}});
           }));
    s.Post("/admin/accounts", admin([this](const Json& body, const Request&, Response& res) {
               AccountInput in;
               in.name = body.value("name", std::string());
               in.email = body.value("email", std::string());
               in.mobile = body.value("mobile", std::string());
               in.password = body.value("password", std::string());
               if (body.contains("two_factor_code")) {
                   throw std::invalid_argument(
                       "two-step codes are time-based: give two_factor_secret (base32) or "
                       "two_factor: true");
               }
               in.twoFactorSecret = body.value("two_factor_secret", std::string());
               // A secret given by the caller is kept, and two_factor: true matters only without
               // one. The 20 random bytes are 160 bits, which base32 writes as 32 characters. The
               // answer carries the secret, so the caller can compute codes from it.
               if (in.twoFactorSecret.empty() && body.value("two_factor", false)) {
                   in.twoFactorSecret = base32Encode(randomBytes(20));
               }
               in.businessCodes = body.value("businesses", std::vector<std::string>());
               Json out{{"id", m_store.createAccount(in)}};
               if (!in.twoFactorSecret.empty()) out["two_factor_secret"] = in.twoFactorSecret;
               sendJson(res, 201, out);
           }));
    s.Post("/admin/two-factor-code", admin([this](const Json& body, const Request&, Response& res) {
               std::string login = body.value("login", std::string());
               sendJson(res, 200, Json{{"code", m_store.currentTwoStepCode(login, true)}});
           }));
    s.Post("/admin/clock", admin([this](const Json& body, const Request&, Response& res) {
               int64_t seconds = body.value("advance_seconds", int64_t{0});
               // The clock is moved forward by at most 315360000 seconds, ten years of 365 days. A
               // negative step would bring expired links back to life, since their expiry is
               // compared with the current time.
               if (seconds < 0 || seconds > 10 * 365 * 86400) {
                   throw std::invalid_argument("advance_seconds is 0 to ten years");
               }
               sendJson(res, 200, Json{{"now", advanceClock(seconds)}});
           }));
    s.Post("/admin/pair-codes",
           admin([this, business](const Json& body, const Request& req, Response& res) {
               Business b = business(body, req);
               // Left out, uses is 1 and the lifetime 86400 seconds, one day. The int64_t default
               // makes value() read the number as 64 bits.
               std::string code = m_store.createPairCode(
                   b.bid, body.value("code", std::string()), body.value("uses", 1),
                   body.value("ttl_seconds", int64_t{24 * 3600}));
               sendJson(res, 201, Json{{"pair_code", code}, {"business", b.code}});
           }));
    s.Get("/admin/faults", admin([this](const Json&, const Request&, Response& res) {
              // With no fault set the answer is JSON null, not an empty object.
              auto plan = m_faults.current();
              sendJson(res, 200, plan ? plan->toJson() : Json());
          }));
    s.Post("/admin/faults", admin([this](const Json& body, const Request&, Response& res) {
               // Parsed completely before set(), so a plan that fromJson refuses leaves the
               // current one in force. The answer shows the plan as it was understood.
               FaultPlan plan = FaultPlan::fromJson(body);
               m_faults.set(plan);
               sendJson(res, 200, plan.toJson());
           }));
    s.Delete("/admin/faults", admin([this](const Json&, const Request&, Response& res) {
                 m_faults.clear();
                 sendJson(res, 200, Json::object());
             }));
    s.Post("/admin/seed",
           admin([this, business](const Json& body, const Request& req, Response& res) {
               Business b = business(body, req);
               // The zero is an int64_t because value() takes its result type from the default. A
               // missing count therefore seeds nothing and is not an error.
               int64_t count = body.value("count", int64_t{0});
               if (count < 0 || count > 10000000)
                   throw std::invalid_argument("count is 0 to 10000000");
               SeedResult r = m_store.seed(b.bid, count, body.value("entity", std::string("mixed")),
                                           body.value("delete_every", int64_t{0}));
               sendJson(res, 200,
                        Json{{"business", b.code},
                             {"count", r.count},
                             {"first_version", r.firstVersion},
                             {"last_version", r.lastVersion},
                             {"id_prefix", r.idPrefix}});
           }));
    s.Post(
        "/admin/changes",
        admin([this, business](const Json& body, const Request& req, Response& res) {
            Business b = business(body, req);
            std::vector<ChangeInput> changes;
            // The whole list is converted before writeChanges is called, so an entry with a field
            // of the wrong type gives 422 and nothing is written. Without "changes" the list is
            // empty.
            for (const auto& c : body.value("changes", Json::array())) {
                changes.push_back({c.value("entity", std::string()), c.value("id", std::string()),
                                   c.value("data", Json::object()), c.value("deleted", false)});
            }
            sendJson(res, 200, Json{{"versions", m_store.writeChanges(b.bid, changes)}});
        }));
    s.Post("/admin/devices/revoke",
           admin([this](const Json& body, const Request& req, Response& res) {
               std::string id = body.value("device_id", std::string());
               if (id.empty()) throw std::invalid_argument("name the device_id (or \"*\")");
               // Does not use the business helper above, which would fall back to DEMO. When no
               // business is named, bid stays 0 and goes to revokeDevices like that; a name that
               // is given but unknown is refused, so a typing error does not widen the call.
               int64_t bid = 0;
               std::string code = req.get_param_value("business");
               if (code.empty()) code = body.value("business", std::string());
               if (!code.empty()) {
                   auto b = m_store.findBusiness(code);
                   if (!b) throw std::invalid_argument("there is no business " + code);
                   bid = b->bid;
               }
               sendJson(res, 200, Json{{"revoked", m_store.revokeDevices(id, bid)}});
           }));
    s.Get("/admin/devices",
          admin([this, business](const Json& body, const Request& req, Response& res) {
              sendJson(res, 200, m_store.devices(business(body, req).bid));
          }));
    s.Get("/admin/records",
          admin([this, business](const Json& body, const Request& req, Response& res) {
              // Only deleted=1 asks for deleted records; "true" or a missing parameter counts as
              // no. A missing entity is passed on as an empty text.
              sendJson(res, 200,
                       m_store.records(business(body, req).bid, req.get_param_value("entity"),
                                       req.get_param_value("deleted") == "1"));
          }));
    s.Get("/admin/sales",
          admin([this, business](const Json& body, const Request& req, Response& res) {
              // The same query as /admin/records with the entity fixed to "sale" and deleted off,
              // so those two parameters are ignored here.
              sendJson(res, 200, m_store.records(business(body, req).bid, "sale", false));
          }));
    s.Get("/admin/mutations",
          admin([this, business](const Json& body, const Request& req, Response& res) {
              sendJson(res, 200,
                       m_store.mutations(business(body, req).bid, req.get_param_value("entity"),
                                         req.get_param_value("status")));
          }));
    s.Get("/admin/feed",
          admin([this, business](const Json& body, const Request& req, Response& res) {
              sendJson(res, 200, m_store.feedStats(business(body, req).bid));
          }));
}

}  // namespace quendrix::site
