// Shared set-up of the sync benchmarks: velmora-site on loopback, a fresh store file linked
// to a business of the site, and a transport that measures the time spent waiting on it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "core/net/curl_transport.h"
#include "core/net/device_descriptor.h"
#include "core/sync/device_link.h"
#include "tests/integration/site_process.h"

namespace quendrix::bench {

// Forwards to the real transport; adds up the wall time of each request.
class TimingTransport : public HttpTransport {
  public:
    TimingTransport() : m_inner(makeCurlTransport()) {}
    HttpResponse send(const HttpRequest& request) override {
        const auto start = std::chrono::steady_clock::now();
        HttpResponse response = m_inner->send(request);
        m_nanos += std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
        return response;
    }
    double seconds() const { return static_cast<double>(m_nanos.load()) / 1e9; }
    void reset() { m_nanos = 0; }

  private:
    std::shared_ptr<HttpTransport> m_inner;
    std::atomic<long long> m_nanos{0};
};

// A temp folder holding the store and the token key, removed at the end.
class BenchDir {
  public:
    BenchDir() {
        m_dir = std::filesystem::temp_directory_path() /
                ("quendrix-sync-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        setenv("XDG_DATA_HOME", m_dir.c_str(), 1);
    }
    ~BenchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string freshStorePath() {
        const auto path = m_dir / ("store-" + std::to_string(++m_count) + ".db");
        return path.string();
    }

  private:
    std::filesystem::path m_dir;
    int m_count = 0;
};

// Links `store` to `business` through a new pairing code.
inline void linkStore(testing::SiteProcess& site, LocalStore& store, const std::string& business,
                      const std::shared_ptr<HttpTransport>& transport) {
    const Json code = site.adminPost("/admin/pair-codes", {{"business", business}});
    ApiClientConfig config;
    config.baseUrl = site.url();
    config.transport = transport;
    const Json answer = makeApiClient(config)->pairDevice(
        makePairBody(deviceDescriptor(store), code["pair_code"].get<std::string>()));
    saveLinkSettings(store, site.url(), answer);
}

}  // namespace quendrix::bench
