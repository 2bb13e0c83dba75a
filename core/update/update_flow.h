// The update offer the UI shows and the check that makes it, for the desktop (through the
// host's update facility), the phone (the manifest's `android` part and the updater
// plug-in) and the browser (never an offer). Blocking: run checks and offers off the UI
// thread; callbacks are called on the running thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/net/http_transport.h"
#include "core/update/phone_updater.h"
#include "core/update/update_facility.h"

namespace quendrix {

// Receives whole percentages while an offer runs.
using ProgressCallback = std::function<void(int percent)>;

struct UpdateOffer {
    std::string version;
    std::string notes;                   // empty when none
    std::string kind;                    // "update" or "reinstall" (phone only)
    std::string url;                     // phone only: the package address
    std::optional<UpdateHandle> handle;  // desktop: the host's record, to release later
    // Downloads and installs; finishes with a status text, or throws with the message.
    std::function<std::string(const ProgressCallback&)> run;
};

struct UpdateFlowContext {
    std::string platform;                      // "windows", "android" or "web"
    std::shared_ptr<UpdateFacility> host;      // desktop
    std::function<void()> restart;             // the host's process restart (desktop)
    std::shared_ptr<PhoneUpdater> phone;       // phone
    std::shared_ptr<HttpTransport> transport;  // phone: the manifest request
    std::function<std::int64_t()> nowMillis;   // phone: the cache-busting query
};

// round(received * 100 / total), halves up, never above 100; 0 while total is 0.
int progressPercent(std::uint64_t received, std::uint64_t total);

// An offer, or none. Throws (UpdateError, or the transport's failure) when the check
// failed; the caller keeps its previous offer then.
std::optional<UpdateOffer> checkForUpdate(const UpdateFlowContext& context,
                                          const std::string& site);

}  // namespace quendrix
