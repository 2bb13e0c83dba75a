/*
 * Fetches an update package into memory through a given transport, under a size limit, and reports
 * progress to an optional channel. downloadPackage() refuses an unsuitable address or size before
 * sending; the head and chunk callbacks then collect the body and emit events while send() runs.
 * Afterwards it judges the answer and delivers the events that could not be sent live. Success
 * ends with Finished; a failure throws UpdateError, possibly after Started and some Progress, but
 * without Finished.
 */
#include "core/update/download.h"

#include <charconv>
#include <vector>

#include "core/update/update_check.h"
#include "core/update/update_error.h"
#include "core/update/update_settings.h"

namespace quendrix {

Json DownloadEvent::toJson() const {
    switch (kind) {
        case Kind::Started: {
            Json data = Json::object();
            // An unknown length is sent as an explicit null, so the key is present either way.
            data["contentLength"] = contentLength ? Json(*contentLength) : Json(nullptr);
            return Json{{"event", "Started"}, {"data", data}};
        }
        case Kind::Progress:
            return Json{{"event", "Progress"}, {"data", {{"chunkLength", chunkLength}}}};
        case Kind::Finished:
            break;
    }
    return Json{{"event", "Finished"}, {"data", nullptr}};
}

std::optional<std::uint64_t> parseContentLength(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::nullopt;
    std::uint64_t length = 0;
    const char* end = value->data() + value->size();
    // For an unsigned type from_chars() takes no sign and no leading blank, and the ptr check
    // refuses trailing text: 12a counts as unknown, not as 12.
    const auto [ptr, error] = std::from_chars(value->data(), end, length);
    if (error != std::errc() || ptr != end) return std::nullopt;
    return length;
}

std::string downloadPackage(HttpTransport& transport, const std::string& url,
                            const std::string& currentVersion, const DownloadChannel& channel,
                            const HttpHeaders& headers, std::optional<std::uint64_t> size) {
    if (!isHttpsUrl(url)) {
        throw UpdateError("The update package address must use a secure protocol like `https`.");
    }
    if (size && *size > kMaxPackageBytes) throw UpdateError(cutoffMessage(HttpCutoff::TooLarge));
    // A stated size tightens the limit for this package; without one the general maximum applies.
    const std::uint64_t limit = size.value_or(kMaxPackageBytes);
    HttpRequest request;
    request.url = url;
    request.maxBodyBytes = limit;
    request.headers = headers;
    if (!hasHeader(headers, "Accept")) {
        request.headers.emplace_back("Accept", "application/octet-stream");
    }
    if (!hasHeader(headers, "User-Agent")) {
        request.headers.emplace_back("User-Agent", updaterUserAgent(currentVersion));
    }
    // Events flow while the body arrives once the head shows a good answer; an error page
    // never shows up as download progress. A transport that gives no head has its chunk
    // sizes kept and replayed once the answer is known to be good.
    std::string package;
    std::vector<std::uint64_t> chunks;
    bool live = false;
    // Both callbacks hold references to locals of this function, so the transport must not call
    // them after send() returns.
    request.onHead = [&](int status, const HttpHeaders& answerHeaders) {
        if (status < 200 || status > 299 || !channel) return;
        live = true;
        DownloadEvent started;
        for (const auto& [name, value] : answerHeaders) {
            if (sameHeaderName(name, "Content-Length")) {
                started.contentLength = parseContentLength(value);
                break;
            }
        }
        channel(started);
    };
    // Counted here too: the package is held in memory, whatever the transport does.
    bool tooLarge = false;
    request.onChunk = [&](std::string_view chunk) {
        // Written as a subtraction so that no sum can overflow. The package stays at or below the
        // limit, so the difference cannot wrap either: with a limit of 10 and 8 bytes held, a
        // chunk of 3 exceeds the 2 left.
        if (chunk.size() > limit - package.size()) {
            tooLarge = true;
            return false;
        }
        package.append(chunk);
        if (live) {
            DownloadEvent progress;
            progress.kind = DownloadEvent::Kind::Progress;
            progress.chunkLength = chunk.size();
            channel(progress);
        } else {
            chunks.push_back(chunk.size());
        }
        return true;
    };
    const HttpResponse response = transport.send(request);
    if (response.status == 0) {
        // The local flag takes precedence, so a download refused by the chunk callback is reported
        // as too large whatever cutoff the transport names. If there is no cutoff message, the
        // transport's own error text is used.
        if (const char* cutoff = cutoffMessage(tooLarge ? HttpCutoff::TooLarge : response.cutoff)) {
            throw UpdateError(cutoff);
        }
        throw UpdateError(response.error.empty() ? "the update package could not be downloaded"
                                                 : response.error);
    }
    if (response.status < 200 || response.status > 299) {
        throw UpdateError("Download request failed with status: " +
                          std::to_string(response.status));
    }
    if (package.empty() && !response.body.empty()) {
        // A transport that ignores onChunk still gives the whole body at once.
        if (response.body.size() > limit) throw UpdateError(cutoffMessage(HttpCutoff::TooLarge));
        package = response.body;
        // The head may have come through onHead although no chunk did. Started is then already
        // out, and the whole body counts as one Progress.
        if (live) {
            DownloadEvent progress;
            progress.kind = DownloadEvent::Kind::Progress;
            progress.chunkLength = package.size();
            channel(progress);
        } else {
            chunks.push_back(package.size());
        }
    }
    // live is set together with the early Started event, so this block cannot send a second one.
    if (channel && !live) {
        DownloadEvent started;
        started.contentLength = parseContentLength(response.header("Content-Length"));
        channel(started);
        for (const std::uint64_t size : chunks) {
            DownloadEvent progress;
            progress.kind = DownloadEvent::Kind::Progress;
            progress.chunkLength = size;
            channel(progress);
        }
    }
    if (channel) {
        DownloadEvent finished;
        finished.kind = DownloadEvent::Kind::Finished;
        channel(finished);
    }
    return package;
}

}  // namespace quendrix
