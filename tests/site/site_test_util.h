// Small helpers for the site's tests: JSON calls with an optional bearer token.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/site/site_process.h"

namespace quendrix::testing {

using Json = nlohmann::ordered_json;

// Gives the site's tests one way to call the site and read its answers. pairFresh makes a business
// through the admin calls, pairs a device to it and puts the token into an Api; the calls of that
// Api then send the token and turn each answer into a Reply. mutation builds the entries that
// Api::push sends. postFrom fills the same Reply through a plain socket, without a token. Failed
// calls do not throw here: they leave status 0 and a null body, so a test has to look at the
// status first.
struct Reply {
    int status = 0;  // 0: no answer
    Json body;       // null when the body was not JSON
    std::string text;
    std::string retryAfter;  // the Retry-After header; empty when none
};

inline Json descriptor(const std::string& deviceId) {
    return Json{{"device_id", deviceId},
                {"kind", "desktop"},
                {"name", "کمپیوٹر"},
                {"platform", "linux"},
                {"app_version", "1.3.1"}};
}

// Works on its own copy of `base`. Only top-level keys are merged: a key in both takes the value
// from `more`, nested objects included.
inline Json with(Json base, const Json& more) {
    for (auto& [k, v] : more.items()) base[k] = v;
    return base;
}

class Api {
  public:
    // The port is read once, here, so the site must already be listening.
    explicit Api(const SiteProcess& site) : m_client("127.0.0.1", site.port()) {
        m_client.set_read_timeout(60, 0);
    }
    // For a client set up by the caller, which keeps its own address and timeouts; client()
    // prefers it to m_client.
    explicit Api(std::unique_ptr<httplib::Client> client) : m_owned(std::move(client)) {}

    httplib::Client& client() { return m_owned ? *m_owned : m_client; }
    void setToken(std::string token) { m_token = std::move(token); }

    Reply post(const std::string& path, const Json& body) {
        return read(client().Post(path.c_str(), headers(), body.dump(), "application/json"));
    }
    // Sends the text untouched but still labelled as JSON, for bodies that Json could not produce.
    Reply postText(const std::string& path, const std::string& body) {
        return read(client().Post(path.c_str(), headers(), body, "application/json"));
    }
    Reply get(const std::string& path) { return read(client().Get(path.c_str(), headers())); }
    Reply pull(long long cursor, int limit = 500) {
        return get("/api/v1/sync/pull?cursor=" + std::to_string(cursor) +
                   "&limit=" + std::to_string(limit));
    }
    Reply push(const std::vector<Json>& mutations) {
        Json body = Json::object();
        // Set to an array up front, so that an empty vector sends [] and not null.
        body["mutations"] = Json::array();
        for (const auto& m : mutations) body["mutations"].push_back(m);
        return post("/api/v1/sync/push", body);
    }

  private:
    httplib::Headers headers() const {
        httplib::Headers h{{"Accept", "application/json"}};
        // Without a token the header is left out, as in the pairing call that fetches the token.
        if (!m_token.empty()) h.emplace("Authorization", "Bearer " + m_token);
        return h;
    }
    static Reply read(const httplib::Result& res) {
        Reply r;
        if (!res) return r;
        r.status = res->status;
        r.text = res->body;
        r.retryAfter = res->get_header_value("Retry-After");
        // With exceptions turned off, a body that is not JSON comes back as discarded and is
        // turned into null; `text` still has it for failure messages.
        Json j = Json::parse(res->body, nullptr, false);
        r.body = j.is_discarded() ? Json() : j;
        return r;
    }

    httplib::Client m_client{"127.0.0.1", 1};
    std::unique_ptr<httplib::Client> m_owned;
    std::string m_token;
};

// A JSON POST to the site from another loopback address (127.0.0.2, ...), as from another
// machine: the site tells peers apart by their address.
inline Reply postFrom(const std::string& source, int port, const std::string& path,
                      const Json& body) {
    Reply r;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return r;
    // Zeroed, so the source port is 0 and the system picks a free one.
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(static_cast<uint16_t>(port));
    // bind has to come before connect: it fixes the source address that the site sees.
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return r;
    }
    const std::string text = body.dump();
    // "Connection: close" has the site end the connection after its answer, which is what ends the
    // recv loop below.
    const std::string request = "POST " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                "Content-Length: " +
                                std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" +
                                text;
    // send may take only part of the request, so it goes on from there. MSG_NOSIGNAL turns a
    // closed connection into an error instead of a signal that would end the test program.
    for (size_t sent = 0; sent < request.size();) {
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char chunk[4096];
    for (ssize_t n; (n = recv(fd, chunk, sizeof chunk, 0)) > 0;)
        answer.append(chunk, static_cast<size_t>(n));
    close(fd);
    const size_t headEnd = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) return r;
    // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 429 ..." gives 429.
    r.status = std::stoi(answer.substr(9, 3));
    const std::string head = answer.substr(0, headEnd);
    if (size_t at = head.find("\r\nRetry-After: "); at != std::string::npos) {
        // 15 is the length of the searched text, line break included. If no line break follows,
        // substr stops at the end of the head.
        size_t start = at + 15;
        r.retryAfter = head.substr(start, head.find("\r\n", start) - start);
    }
    r.text = answer.substr(headEnd + 4);
    Json j = Json::parse(r.text, nullptr, false);
    r.body = j.is_discarded() ? Json() : j;
    return r;
}

// A fresh business with an empty feed and a device paired to it; the Api carries its token.
struct PairedDevice {
    // The site's whole answer to the pairing, with the device's id under "device".
    Json link;
    std::string businessCode;
};

inline PairedDevice pairFresh(SiteProcess& site, Api& api, const std::string& code,
                              const std::string& deviceId = "device-a") {
    Json made = site.adminPost("/admin/businesses", Json{{"code", code}, {"name", code + " shop"}});
    Reply r = api.post("/api/v1/devices/pair",
                       with(descriptor(deviceId), {{"pair_code", made["pair_code"]}}));
    EXPECT_EQ(r.status, 200) << r.text;
    api.setToken(r.body.value("token", std::string()));
    return {r.body, code};
}

// An upsert with a null base version, which the site takes without a version check. The time is
// fixed, so equal arguments give equal mutations; tests alter the result for other operations.
inline Json mutation(const std::string& id, const std::string& entity, const std::string& record,
                     Json changes, Json baseVersion = nullptr) {
    return Json{{"mutation_id", id},
                {"entity", entity},
                {"op", "upsert"},
                {"record_id", record},
                {"base_version", baseVersion},
                {"changes", std::move(changes)},
                {"device_time", "2026-12-30T05:00:00.000Z"}};
}

}  // namespace quendrix::testing
