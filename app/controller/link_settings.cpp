/*
 * Reads and writes the device token in the store's settings and builds API clients that fetch it
 * through a callback. The callback looks in the store each time it is called, so a client sees a
 * token stored after it was made.
 */
#include "app/controller/link_settings.h"

#include "core/platform/token_protection.h"
#include "core/sync/device_link.h"

namespace quendrix {

std::optional<std::string> readToken(LocalStore& store) { return storedToken(store); }

bool hasToken(LocalStore& store) { return storedToken(store).has_value(); }

void storeToken(LocalStore& store, const std::string& token) {
    // An empty token bypasses protection and overwrites the setting with empty text.
    putSetting(store, "token", token.empty() ? std::string() : protectToken(token));
}

std::shared_ptr<ApiClient> makeStoreClient(const std::string& baseUrl, LocalStore& store,
                                           std::shared_ptr<HttpTransport> transport) {
    ApiClientConfig config;
    config.baseUrl = baseUrl;
    config.getToken = [&store] { return storedToken(store); };
    config.transport = std::move(transport);
    return makeApiClient(std::move(config));
}

}  // namespace quendrix
