#include "app/controller/link_settings.h"

namespace quendrix {

std::optional<std::string> readToken(LocalStore& store) {
    const auto v = getSetting(store, "token");
    if (!v || !v->is_string()) return std::nullopt;
    std::string token = v->get<std::string>();
    if (token.empty()) return std::nullopt;
    return token;
}

bool hasToken(LocalStore& store) { return readToken(store).has_value(); }

void storeToken(LocalStore& store, const std::string& token) { putSetting(store, "token", token); }

std::shared_ptr<ApiClient> makeStoreClient(const std::string& baseUrl, LocalStore& store) {
    ApiClientConfig config;
    config.baseUrl = baseUrl;
    config.getToken = [&store] { return readToken(store); };
    return makeApiClient(std::move(config));
}

}  // namespace quendrix
