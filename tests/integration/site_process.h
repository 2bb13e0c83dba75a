// The stand-in website for the integration tests and benchmarks: the shared starter with its
// admin calls over the till's own HTTP transport. Use from one thread.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/net/curl_transport.h"
#include "core/store/local_store.h"
#include "tests/support/site_starter.h"

namespace quendrix::testing {

class SiteProcess : public SiteStarter {
  public:
    explicit SiteProcess(std::vector<std::string> args = {})
        : SiteStarter(std::move(args)), m_transport(makeCurlTransport()) {}

    ~SiteProcess() { stop(); }

    Json adminPost(const std::string& path, const Json& body) const {
        return admin("POST", path, body);
    }
    Json adminGet(const std::string& path) const { return admin("GET", path, std::nullopt); }
    Json adminDelete(const std::string& path) const { return admin("DELETE", path, std::nullopt); }

    // A two-step code of `login` that the site takes now (moving its clock on a step when the
    // current code was already used).
    std::string twoFactorCode(const std::string& login) const {
        return adminPost("/admin/two-factor-code", {{"login", login}})["code"];
    }

    int stop() {
        m_transport.reset();  // its kept-alive connections would hold the site's stop up
        return SiteStarter::stop();
    }

  private:
    Json admin(const std::string& method, const std::string& path,
               const std::optional<Json>& body) const {
        if (!m_transport) throw std::runtime_error("admin " + path + ": the site was stopped");
        HttpRequest request;
        request.method = method;
        request.url = url() + path;
        request.headers = {{"X-Admin-Secret", adminSecret()}, {"Content-Type", "application/json"}};
        if (body) request.body = body->dump();
        const HttpResponse response = m_transport->send(request);
        if (response.status < 200 || response.status > 299) {
            throw std::runtime_error("admin " + path + ": HTTP " + std::to_string(response.status) +
                                     " " + response.body);
        }
        return response.body.empty() ? Json::object() : Json::parse(response.body);
    }

    std::shared_ptr<HttpTransport> m_transport;
};

}  // namespace quendrix::testing
