/*
 * Turns a platform name into at most one update offer and packs the real work into the offer's
 * `run` closure. The check asks its source first: the host on the desktop, the site's manifest on
 * the phone. When there is something to install, it copies what the install needs into the
 * closure, so the offer can outlive the context it came from. Running the offer downloads, reports
 * whole percentages and gives back a status text.
 */
#include "core/update/update_flow.h"

#include <cmath>

#include "core/update/update_error.h"

namespace quendrix {
namespace {

std::string textField(const Json& object, const char* field) {
    const auto it = object.find(field);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Removes the plug-in listener however the run ends.
struct ListenerGuard {
    // Stays null until the plug-in hands over a listener, so the destructor has nothing to remove
    // if registering throws.
    std::unique_ptr<PhoneUpdateListener> listener;
    ~ListenerGuard() {
        if (listener) listener->remove();
    }
};

std::optional<UpdateOffer> desktopOffer(const UpdateFlowContext& context) {
    if (!context.host) return std::nullopt;
    const auto record = context.host->hostUpdateCheck();
    if (!record) return std::nullopt;
    UpdateOffer offer;
    offer.version = record->version;
    offer.notes = record->notes.value_or("");
    offer.kind = "update";
    offer.handle = record->handle;
    const std::shared_ptr<UpdateFacility> host = context.host;
    const std::function<void()> restart = context.restart;
    const UpdateHandle handle = record->handle;
    // Captures copies, not the context: the user may accept the offer long after the check
    // returned.
    offer.run = [host, restart, handle](const ProgressCallback& progress) {
        std::uint64_t total = 0;
        std::uint64_t received = 0;
        // The callback refers to the two counters on this stack frame, so no event may arrive
        // after this call returns.
        host->hostUpdateDownloadAndInstall(handle, [&](const DownloadEvent& event) {
            if (event.kind == DownloadEvent::Kind::Started) {
                // A download without a known length keeps `total` at 0, and then no percentage is
                // reported at all.
                total = event.contentLength.value_or(0);
            } else if (event.kind == DownloadEvent::Kind::Progress) {
                received += event.chunkLength;
                if (total != 0 && progress) progress(progressPercent(received, total));
            }
        });
        // Windows ends the process once the installer runs; elsewhere this is reached.
        if (restart) restart();
        return std::string("installing");
    };
    return offer;
}

std::optional<UpdateOffer> phoneOffer(const UpdateFlowContext& context, std::string site) {
    while (!site.empty() && site.back() == '/') site.pop_back();
    // A site made only of slashes is empty by now and gives no offer, like a missing transport or
    // plug-in.
    if (site.empty() || !context.transport || !context.phone) return std::nullopt;

    HttpRequest request;
    const std::int64_t now = context.nowMillis ? context.nowMillis() : 0;
    request.url = site + "/downloads/update.json?t=" + std::to_string(now);
    request.headers = {{"Cache-Control", "no-cache, no-store"}, {"Pragma", "no-cache"}};
    const HttpResponse response = context.transport->send(request);
    // Status 0 means the transport got no HTTP answer, which throws; an answer outside 200 to 299,
    // such as 404, just means no offer.
    if (response.status == 0) throw UpdateError(response.error);
    if (response.status < 200 || response.status > 299) return std::nullopt;
    const Json manifest = Json::parse(response.body);

    const std::shared_ptr<PhoneUpdater> phone = context.phone;
    const std::string kind = compareAndroidRelease(manifest, phone->getInfo());
    if (kind == "none") return std::nullopt;
    const Json& android = manifest["android"];
    UpdateOffer offer;
    offer.version = textField(android, "versionName");
    if (offer.version.empty()) offer.version = textField(manifest, "version");
    offer.notes = textField(manifest, "notes");
    offer.kind = kind;
    offer.url = textField(android, "url");
    const std::string url = offer.url;
    const std::string sha256 = textField(android, "sha256");
    const Json code = android["versionCode"];
    // The code may be a number or text: "42" is read as 42, while text that does not start with a
    // number makes std::stod throw, which fails the check.
    const double versionCode =
        code.is_number() ? code.get<double>() : std::stod(code.get<std::string>());
    offer.run = [phone, url, sha256, versionCode](const ProgressCallback& progress) {
        ListenerGuard guard;
        guard.listener = phone->addListener("downloadProgress", [progress](const Json& event) {
            const auto it = event.find("percent");
            if (progress && it != event.end() && it->is_number()) {
                progress(static_cast<int>(std::lround(it->get<double>())));
            }
        });
        const Json result = phone->downloadAndInstallApk(url, sha256, versionCode);
        const std::string status = textField(result, "status");
        // This run does not retry after opening the settings; the returned status tells the caller
        // that permission was missing.
        if (status == "permission_needed") phone->openInstallPermissionSettings();
        return status;
    };
    return offer;
}

}  // namespace

int progressPercent(std::uint64_t received, std::uint64_t total) {
    // Must come before the next test, which would otherwise report 100 for an unknown total.
    if (total == 0) return 0;
    if (received >= total) return 100;
    // Halves round up; a double is exact enough for any real package size.
    return static_cast<int>(
        std::floor(static_cast<double>(received) * 100.0 / static_cast<double>(total) + 0.5));
}

std::optional<UpdateOffer> checkForUpdate(const UpdateFlowContext& context,
                                          const std::string& site) {
    if (context.platform == "windows") return desktopOffer(context);
    if (context.platform != "android") return std::nullopt;
    return phoneOffer(context, site);
}

}  // namespace quendrix
