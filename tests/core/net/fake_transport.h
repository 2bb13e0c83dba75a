// A scripted HttpTransport for unit tests: records every request and answers through a
// handler (by default 200 with "{}").
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "core/net/http_transport.h"

namespace quendrix::testing {

// Stands in for the network: send stores a copy of the request, then returns the handler's
// response or the default one. A test passes its handler at construction, often building responses
// with answer, and afterwards inspects requests, using headerOf to look up a header.
class FakeTransport : public HttpTransport {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit FakeTransport(Handler handler = {}) : m_handler(std::move(handler)) {}

    HttpResponse send(const HttpRequest& request) override {
        {
            std::lock_guard lock(m_mutex);
            requests.push_back(request);
        }
        // The lock is already released, so a handler may call send itself, but handlers can
        // overlap when several threads send.
        if (m_handler) return m_handler(request);
        return answer(200, "{}");
    }

    static HttpResponse answer(int status, std::string body) {
        HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        return response;
    }

    static std::optional<std::string> headerOf(const HttpRequest& request,
                                               const std::string& name) {
        for (const auto& [key, value] : request.headers) {
            if (key == name) return value;
        }
        return std::nullopt;
    }

    // Reading this takes no lock, so wait until no send is running.
    std::vector<HttpRequest> requests;

  private:
    Handler m_handler;
    std::mutex m_mutex;
};

}  // namespace quendrix::testing
