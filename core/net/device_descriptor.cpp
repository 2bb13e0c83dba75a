/*
 * Builds the JSON bodies that link a device. deviceDescriptor reads the device's identifier from
 * the store, making and saving one on first use. The body builders never touch the store: each
 * copies the descriptor it is given and adds its own fields, so one descriptor can serve several
 * requests.
 */
#include "core/net/device_descriptor.h"

#include <algorithm>
#include <cctype>

#include "core/build_config.h"
#include "core/store/record_id.h"

namespace quendrix {
namespace {

// Empty or all-blank text returns early; otherwise substr would be asked to start at npos and
// would throw std::out_of_range.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// The first `limit` characters of UTF-8 text, never splitting one.
std::string firstCharacters(const std::string& text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. With limit 2, "aéb"
        // (61 C3 A9 62) counts 61 and C3, then stops at 62 and returns the first three bytes.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

}  // namespace

std::string currentPlatform() {
#if defined(_WIN32)
    return "windows";
#elif defined(__ANDROID__)
    return "android";
#elif defined(__APPLE__)
    return "macos";
#elif defined(__linux__)
    return "linux";
#else
    return "";
#endif
}

Json deviceDescriptor(LocalStore& store, const std::string& name, const std::string& platform) {
    std::string deviceId;
    const std::optional<Json> stored = getSetting(store, "device_id");
    // A stored value that is not a string counts as missing and is replaced below; get would throw
    // on it.
    if (stored && stored->is_string()) deviceId = stored->get<std::string>();
    if (deviceId.empty()) {
        deviceId = newRecordId();
        // Saved at once, so that later calls send the same identifier.
        putSetting(store, "device_id", deviceId);
    }
    Json descriptor = Json::object();
    descriptor["device_id"] = deviceId;
    descriptor["kind"] = "desktop";
    descriptor["name"] = name;
    descriptor["platform"] = firstCharacters(platform, 40);
    descriptor["app_version"] = build::kVersion;
    return descriptor;
}

Json makePairBody(const Json& descriptor, const std::string& pairCode) {
    Json body = descriptor;
    std::string code = trimmed(pairCode);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    body["pair_code"] = code;
    return body;
}

Json makeSignInBody(const Json& descriptor, const std::string& login, const std::string& password,
                    const std::string& twoFactorCode) {
    Json body = descriptor;
    body["login"] = trimmed(login);
    body["password"] = password;
    // The key is present either way.
    body["two_factor_code"] = twoFactorCode.empty() ? Json(nullptr) : Json(twoFactorCode);
    return body;
}

Json makeBusinessChoiceBody(const Json& descriptor, const std::string& ticket,
                            const Json& businessCode) {
    Json body = descriptor;
    body["ticket"] = ticket;
    body["business_code"] = businessCode;
    return body;
}

}  // namespace quendrix
