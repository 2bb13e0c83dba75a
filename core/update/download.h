// The package download: status checks, the progress events and the package held whole in
// memory. Blocking network work; call it off the UI thread. Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/net/http_transport.h"
#include "core/platform/json.h"

namespace quendrix {

struct DownloadEvent {
    enum class Kind { Started, Progress, Finished };
    Kind kind = Kind::Started;
    std::optional<std::uint64_t> contentLength;  // Started: the Content-Length, if any
    std::uint64_t chunkLength = 0;               // Progress: bytes in this chunk

    // {"event": "Started", "data": {"contentLength": n or null}}, and so on.
    Json toJson() const;
};

// Receives the events of one download in order, on the downloading thread.
using DownloadChannel = std::function<void(const DownloadEvent&)>;

// The largest package the till downloads: it is held whole in memory before verification.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{512} << 20;

// GETs `url` (https only) with Accept "application/octet-stream" unless `headers` name one,
// and the updater's User-Agent. Sends Started (with the Content-Length), one Progress per
// chunk and Finished, and returns the whole body. The body may hold at most `size` bytes
// (the manifest's, when it gives one) or else kMaxPackageBytes; a longer one is stopped as
// it arrives. Throws UpdateError: an address that is not https, a `size` above
// kMaxPackageBytes (before any request), "Download request failed with status: N" for a
// non-2xx answer, the cutoff message of a body too long or too slow, or the HTTP client's
// error text when the connection fails. No event is sent for a refused answer.
std::string downloadPackage(HttpTransport& transport, const std::string& url,
                            const std::string& currentVersion, const DownloadChannel& channel,
                            const HttpHeaders& headers = {},
                            std::optional<std::uint64_t> size = std::nullopt);

// The Content-Length header as a whole number; none when absent or not a number.
std::optional<std::uint64_t> parseContentLength(const std::optional<std::string>& value);

}  // namespace quendrix
