// The stand-in website for the site's own tests: the shared starter with its admin calls
// over cpp-httplib. One object per site; use it from the test's thread.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/site_starter.h"

namespace quendrix::testing {

class SiteProcess : public SiteStarter {
  public:
    using Json = nlohmann::ordered_json;

    explicit SiteProcess(std::vector<std::string> args = {}, std::string program = {})
        : SiteStarter(std::move(args), std::move(program)) {}

    Json adminGet(const std::string& path) {
        auto res = client().Get(path.c_str(), httplib::Headers{{"X-Admin-Secret", adminSecret()}});
        return checked(res, path);
    }
    Json adminPost(const std::string& path, const Json& body = Json::object()) {
        auto res = client().Post(path.c_str(), httplib::Headers{{"X-Admin-Secret", adminSecret()}},
                                 body.dump(), "application/json");
        return checked(res, path);
    }
    Json adminDelete(const std::string& path) {
        auto res =
            client().Delete(path.c_str(), httplib::Headers{{"X-Admin-Secret", adminSecret()}});
        return checked(res, path);
    }

    // A two-step code of `login` that the site takes now (moving its clock on a step when the
    // current code was already used).
    std::string twoFactorCode(const std::string& login) {
        return adminPost("/admin/two-factor-code", {{"login", login}})["code"];
    }
    // Moves the site's clock on (waits, expiries, two-step codes); returns its new time.
    long long advanceClock(long long seconds) {
        return adminPost("/admin/clock", {{"advance_seconds", seconds}})["now"];
    }

  private:
    httplib::Client client() {
        httplib::Client c("127.0.0.1", port());
        c.set_read_timeout(120, 0);
        return c;
    }

    static Json checked(const httplib::Result& res, const std::string& path) {
        if (!res) throw std::runtime_error("admin " + path + ": no answer");
        if (res->status < 200 || res->status > 299) {
            throw std::runtime_error("admin " + path + ": " + std::to_string(res->status) + " " +
                                     res->body);
        }
        return Json::parse(res->body);
    }
};

}  // namespace quendrix::testing
