#include "core/net/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include "core/build_config.h"
#ifdef _WIN32
#include "core/platform/proxy_choice.h"
#include "core/platform/windows/system_proxy.h"
#endif

namespace quendrix {

std::string defaultCaBundle() {
    const char* value = std::getenv("QUENDRIX_CA_BUNDLE");
    return value ? std::string(value) : std::string();
}

namespace {

using Clock = std::chrono::steady_clock;

#ifdef _WIN32
// libcurl reads only the proxy environment variables; when none is set, the proxy the user
// chose in Windows is honoured.
std::optional<std::string> windowsProxyFor(const std::string& url) {
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        if (std::getenv(name)) return std::nullopt;
    }
    return proxyForUrl(win::readSystemProxySettings(), url);
}
#endif

struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    CURL* handle = nullptr;
    bool headSent = false;
    bool aborted = false;
    bool stalled = false;
    bool tooSlow = false;
    bool tooLarge = false;
    std::chrono::seconds window{60};
    curl_off_t minBytesPerSec = 0;
    std::uint64_t maxBodyBytes = 0;
    std::uint64_t bodyBytes = 0;
    bool cancelled = false;
    const std::atomic<bool>* cancel = nullptr;
    curl_off_t seen = -1;  // bytes moved both ways at the last look
    Clock::time_point lastByte = Clock::now();
    // Bytes moved both ways, and received, by each moment: a few a second, reaching back one
    // window.
    struct Sample {
        Clock::time_point at;
        curl_off_t moved;
        curl_off_t received;
    };
    std::deque<Sample> samples;
};

// Both checks are our own: curl's low-speed check averages over its window, so a burst hides
// a stall for seconds. Here no byte for one window is a stall (no answer, as a dead link),
// and fewer bytes than the minimum rate allows over the last whole window ends it too: as a
// trickle when some of the answer came in that window, else as a stall (a peer that sits on
// the request).
int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->cancel && transfer->cancel->load()) {
        transfer->cancelled = true;
        return 1;
    }
    const auto now = Clock::now();
    const curl_off_t moved = downloaded + uploaded;
    if (moved != transfer->seen) {
        transfer->seen = moved;
        transfer->lastByte = now;
    } else if (now - transfer->lastByte >= transfer->window) {
        transfer->stalled = true;
        return 1;
    }
    auto& samples = transfer->samples;
    if (samples.empty() || now - samples.back().at >= std::chrono::milliseconds(200)) {
        samples.push_back({now, moved, downloaded});
    }
    // Keep the newest sample that is at least one window old, and all after it.
    while (samples.size() > 1 && now - samples[1].at >= transfer->window) samples.pop_front();
    const Transfer::Sample& then = samples.front();
    if (transfer->minBytesPerSec > 0 && now - then.at >= transfer->window) {
        const std::chrono::duration<double> seconds = now - then.at;
        if (static_cast<double>(moved - then.moved) <
            static_cast<double>(transfer->minBytesPerSec) * seconds.count()) {
            (downloaded > then.received ? transfer->tooSlow : transfer->stalled) = true;
            return 1;
        }
    }
    return 0;
}

void sendHead(Transfer& transfer) {
    if (transfer.headSent || !transfer.request->onHead) return;
    transfer.headSent = true;
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    transfer.request->onHead(static_cast<int>(status), transfer.response->headers);
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    // Body bytes only flow for the final answer, so its status and headers are complete.
    sendHead(*transfer);
    transfer->bodyBytes += length;
    if (transfer->bodyBytes > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    if (transfer->request->onChunk) {
        if (!transfer->request->onChunk(std::string_view(data, length))) {
            transfer->aborted = true;
            return 0;  // makes curl stop with a write error
        }
    } else {
        transfer->response->body.append(data, length);
    }
    return length;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer begins (after a 100 Continue or a followed redirect).
        transfer->response->headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        transfer->response->headers.emplace_back(trim(line.substr(0, colon)),
                                                 trim(line.substr(colon + 1)));
    }
    return length;
}

bool isHeaderText(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

class CurlTransport final : public HttpTransport {
  public:
    explicit CurlTransport(CurlTransportOptions options) : m_options(std::move(options)) {
        if (m_options.caBundle.empty()) m_options.caBundle = defaultCaBundle();
        if (m_options.userAgent.empty()) {
            m_options.userAgent = std::string("Quendrix/") + build::kVersion;
        }
    }

    ~CurlTransport() override {
        for (CURL* handle : m_idle) curl_easy_cleanup(handle);
    }

    HttpResponse send(const HttpRequest& request) override {
        HttpResponse response;
        // curl sends header lines as given: a line break inside one would start a header (or a
        // request) of the peer's choosing, so such a request is never sent.
        for (const auto& [name, value] : request.headers) {
            if (!isHeaderText(name) || name.find(':') != std::string::npos ||
                !isHeaderText(value)) {
                response.error = "a request header holds a line break or a NUL; nothing was sent";
                return response;
            }
        }
        if (m_options.cancel && m_options.cancel->load()) {
            response.error = "the transfer was cancelled";
            return response;
        }
        if (!m_options.allowPlainHttp && !isHttpsUrl(request.url)) {
            response.error = "only https addresses are reached by this build; nothing was sent";
            return response;
        }
        CURL* handle = take();
        if (!handle) {
            response.error = "the HTTP client could not start";
            return response;
        }
        Transfer transfer;
        transfer.request = &request;
        transfer.response = &response;
        transfer.handle = handle;
        transfer.window = std::chrono::seconds(m_options.stallTimeoutSec);
        transfer.minBytesPerSec = m_options.minBytesPerSec;
        transfer.maxBodyBytes =
            request.maxBodyBytes > 0 ? request.maxBodyBytes : m_options.maxBodyBytes;
        transfer.cancel = m_options.cancel.get();
        char errorText[CURL_ERROR_SIZE] = {0};
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers) {
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        }
        // curl would otherwise wait for "100 Continue" before sending a larger body.
        headers = curl_slist_append(headers, "Expect:");

        curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
        const char* protocols = m_options.allowPlainHttp ? "http,https" : "https";
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        // A declared length over the limit ends the answer before its body; without one the
        // write callback counts.
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(transfer.maxBodyBytes));
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, m_options.followRedirects ? 1L : 0L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_options.caBundle.empty()) {
            curl_easy_setopt(handle, CURLOPT_CAINFO, m_options.caBundle.c_str());
        }
#ifdef _WIN32
        // Set on every request: handles are reused, and the setting may have changed.
        const std::optional<std::string> proxy = windowsProxyFor(request.url);
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy ? proxy->c_str() : nullptr);
#endif
        curl_easy_setopt(handle, CURLOPT_USERAGENT, m_options.userAgent.c_str());
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);

        if (request.method == "GET") {
            curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        } else if (request.method == "HEAD") {
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        } else {
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (request.body) {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body->size()));
        }

        const CURLcode code = curl_easy_perform(handle);
        long status = 0;
        if (code == CURLE_OK) {
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
            sendHead(transfer);
        }
        curl_slist_free_all(headers);
        HttpCutoff cutoff = HttpCutoff::None;
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) cutoff = HttpCutoff::TooLarge;
        if (transfer.tooSlow) cutoff = HttpCutoff::TooSlow;
        // The error buffer names only the host, port and the failing step.
        std::string reason =
            cutoff == HttpCutoff::TooLarge
                ? "the answer was longer than " + std::to_string(transfer.maxBodyBytes) + " bytes"
            : cutoff == HttpCutoff::TooSlow
                ? "fewer than " + std::to_string(transfer.minBytesPerSec) +
                      " bytes a second moved for " + std::to_string(m_options.stallTimeoutSec) +
                      " seconds"
            : transfer.stalled ? "nothing of the answer came for " +
                                     std::to_string(m_options.stallTimeoutSec) + " seconds"
            : transfer.aborted ? "the download was stopped"
            : transfer.cancelled ? "the transfer was cancelled"
            : errorText[0]     ? std::string(errorText)
                               : std::string(curl_easy_strerror(code));
        release(handle);

        if (code != CURLE_OK || status == 0) {
            HttpResponse none;
            none.error = std::move(reason);
            none.cutoff = cutoff;
            return none;
        }
        response.status = static_cast<int>(status);
        return response;
    }

  private:
    CURL* take() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                CURL* handle = m_idle.back();
                m_idle.pop_back();
                return handle;
            }
        }
        return curl_easy_init();
    }

    // Reset keeps the handle's open connections, so the next request can reuse them.
    void release(CURL* handle) {
        curl_easy_reset(handle);
        std::lock_guard lock(m_mutex);
        m_idle.push_back(handle);
    }

    CurlTransportOptions m_options;
    std::mutex m_mutex;
    std::vector<CURL*> m_idle;
};

}  // namespace

std::shared_ptr<HttpTransport> makeCurlTransport(CurlTransportOptions options) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return std::make_shared<CurlTransport>(std::move(options));
}

}  // namespace quendrix
