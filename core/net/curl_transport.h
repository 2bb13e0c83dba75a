// The HttpTransport on libcurl: http and https with certificate and host-name checks always
// on, the system's proxy settings, time-outs that turn a dead link into "no answer".
// One transport may be shared by every thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/net/http_transport.h"

namespace quendrix {

struct CurlTransportOptions {
    // A PEM file of extra CA certificates to trust instead of the system's store (the
    // stand-in website's own certificate in tests). Empty: the setting QUENDRIX_CA_BUNDLE
    // from the environment, else the system's store.
    std::string caBundle;
    long connectTimeoutMs = 10'000;  // no connection within this: no answer
    long stallTimeoutSec = 60;       // no byte for this long: no answer
    bool followRedirects = false;    // a redirect is an answer of its own unless asked
    std::string userAgent;           // empty: "Quendrix/<version>"
    // Once this holds true, transfers under way end within about a second and new ones are
    // not started; each counts as no answer. The till sets it when it quits.
    std::shared_ptr<const std::atomic<bool>> cancel;
};

// The CA bundle the default options use: the environment's QUENDRIX_CA_BUNDLE, or empty.
std::string defaultCaBundle();

std::shared_ptr<HttpTransport> makeCurlTransport(CurlTransportOptions options = {});

}  // namespace quendrix
