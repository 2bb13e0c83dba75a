// The phone app's updater plug-in (QuendrixUpdater) as the update flow uses it, and the
// classification of the manifest's `android` release against the installed app.
// The interface is implemented by the phone build's bridge (and by fakes in tests).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/json.h"

namespace quendrix {

struct PhoneAppInfo {
    Json versionCode;        // a number, or numeric text
    std::string certSha256;  // one or more certificate digests joined by commas
};

class PhoneUpdateListener {
  public:
    virtual ~PhoneUpdateListener() = default;
    virtual void remove() = 0;
};

class PhoneUpdater {
  public:
    virtual ~PhoneUpdater() = default;
    // The installed app; none when the plug-in cannot tell.
    virtual std::optional<PhoneAppInfo> getInfo() = 0;
    // "downloadProgress": the callback receives events carrying `percent`.
    virtual std::unique_ptr<PhoneUpdateListener> addListener(
        const std::string& event, std::function<void(const Json& event)> callback) = 0;
    // An object with `status`; "permission_needed" when the phone forbids installing.
    virtual Json downloadAndInstallApk(const std::string& url, const std::string& sha256,
                                       double versionCode) = 0;
    virtual void openInstallPermissionSettings() = 0;
};

// Lower case with every character other than 0-9 and a-f removed ("AB:CD" -> "abcd").
std::string normaliseDigest(std::string_view digest);

// "none" (no `android` object, no info, or a versionCode not numerically greater than the
// installed one), "reinstall" (the installed app was signed by another certificate) or
// "update".
std::string compareAndroidRelease(const Json& manifest, const std::optional<PhoneAppInfo>& info);

}  // namespace quendrix
