// The HttpTransport on libcurl: https (and http in development builds) with certificate and
// host-name checks always on, the system's proxy settings, time-outs, a minimum rate and a
// body limit that turn a dead, trickling or endless answer into "no answer".
// One transport may be shared by every thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/build_config.h"
#include "core/net/http_transport.h"

namespace quendrix {

struct CurlTransportOptions {
    // A PEM file of extra CA certificates to trust instead of the system's store (the
    // stand-in website's own certificate in tests). Empty: the setting QUENDRIX_CA_BUNDLE
    // from the environment, else the system's store.
    std::string caBundle;
    long connectTimeoutMs = 10'000;  // no connection within this: no answer
    // The window of the two checks below: no byte at all for this long is no answer; fewer
    // than minBytesPerSec a second, both ways together, over a whole window is no answer
    // too (HttpCutoff::TooSlow), so a peer that trickles cannot hold a request for hours.
    long stallTimeoutSec = 60;
    long minBytesPerSec = 1024;
    // The largest body an answer may have when the request names no limit of its own: far
    // above any page of the device API, far below what would exhaust memory.
    std::uint64_t maxBodyBytes = std::uint64_t{32} << 20;
    bool followRedirects = false;  // a redirect is an answer of its own unless asked
    // http:// addresses are sent only when this is on (development builds: the stand-in
    // website on loopback); off, such a request is no answer and nothing is sent.
    bool allowPlainHttp = build::kDevelopmentBuild;
    std::string userAgent;  // empty: "Quendrix/<version>"
    // Once this holds true, transfers under way end within about a second and new ones are
    // not started; each counts as no answer. The till sets it when it quits.
    std::shared_ptr<const std::atomic<bool>> cancel;
};

// The CA bundle the default options use: the environment's QUENDRIX_CA_BUNDLE, or empty.
std::string defaultCaBundle();

std::shared_ptr<HttpTransport> makeCurlTransport(CurlTransportOptions options = {});

}  // namespace quendrix
