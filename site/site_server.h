// The stand-in website's HTTP(S) server: device API, panel pages, update downloads and the
// test-only admin endpoints. bind() then run() on one thread; stop() from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "site/faults.h"
#include "site/site_store.h"

namespace httplib {
class Server;
}

namespace quendrix::site {

struct SiteOptions {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string dbPath = ":memory:";
    std::string certFile;
    std::string keyFile;
    std::string updatesDir;
    std::string publicUrl;
    std::string adminSecret;
    bool chunkedDownloads = false;
    bool verbose = false;
    std::optional<FaultPlan> fault;
};

class SiteServer {
  public:
    explicit SiteServer(SiteOptions options);
    ~SiteServer();

    // Binds the listening socket; returns the port. Throws when it cannot.
    int bind();
    // Serves until stop(); returns false when serving failed.
    bool run();
    void stop();

    SiteStore& store() { return m_store; }
    Faults& faults() { return m_faults; }
    // "http://127.0.0.1:PORT" (or https, or the public address when one was given).
    std::string origin() const;

  private:
    void addDeviceApi();
    void addPages();
    void addDownloads();
    void addAdmin();

    SiteOptions m_options;
    SiteStore m_store;
    Faults m_faults;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    int m_listenSocket = -1;  // kept to widen its queue once bound
};

}  // namespace quendrix::site
