/*
 * Keeps the device's link in the store's settings and makes API clients from it. saveLinkSettings
 * checks the answer and protects its token before it writes; the stored... functions read single
 * settings back and treat a missing, mistyped or empty value as absent. A client made here holds
 * no token of its own but asks storedToken for it, so the settings stay the one source.
 */
#include "core/sync/device_link.h"

#include <algorithm>

#include "core/platform/token_protection.h"

namespace quendrix {

std::string normalizeServerAddress(const std::string& address) {
    // Blanks go first, so that slashes before them become the end: " host// " gives "host". An
    // address of blanks alone gives an empty string.
    const auto first = address.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    std::string out = address.substr(first, address.find_last_not_of(" \t\r\n") - first + 1);
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

void saveLinkSettings(LocalStore& store, const std::string& server, const Json& linkAnswer) {
    const auto token = linkAnswer.is_object() ? linkAnswer.find("token") : linkAnswer.end();
    // A token goes into a header line: control characters in it could never be sent.
    const auto isTokenText = [](const std::string& text) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and pass for a control character.
        return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
    };
    // The checks run in this order because get_ref throws on a value that is not a string.
    if (!linkAnswer.is_object() || token == linkAnswer.end() || !token->is_string() ||
        !isTokenText(token->get_ref<const std::string&>())) {
        throw ApiError(kUnusableAnswerMessage, 200, Json::object(),
                       linkAnswer.is_object() ? linkAnswer : Json::object());
    }
    // Done before the transaction opens, so no setting is touched until the protected token is at
    // hand.
    const std::string protectedToken = protectToken(token->get<std::string>());
    store.transaction({"meta"}, [&] {
        putSetting(store, "server", normalizeServerAddress(server));
        putSetting(store, "token", protectedToken);
        putSetting(store, "device", linkAnswer.value("device", Json::object()));
        putSetting(store, "business", linkAnswer.value("business", Json::object()));
        // Without a user in the answer the stored one stays; linkToBusiness has already removed it
        // when the business changed.
        if (linkAnswer.contains("user")) putSetting(store, "user", linkAnswer["user"]);
        putSetting(store, "cursor", 0);
    });
}

std::optional<std::string> storedToken(LocalStore& store) {
    // A damaged token is no token, as one that cannot be unprotected: linking again heals it.
    const std::optional<Json> value = getSoundSetting(store, "token");
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    std::optional<std::string> token = unprotectToken(value->get<std::string>());
    if (!token || token->empty()) return std::nullopt;
    return token;
}

bool hasStoredToken(LocalStore& store) { return storedToken(store).has_value(); }

void storeToken(LocalStore& store, const std::string& token) {
    // An empty token skips protectToken and is stored as it is; storedToken then reports none.
    putSetting(store, "token", token.empty() ? std::string() : protectToken(token));
}

std::string storedDevicePrefix(LocalStore& store) {
    const std::optional<Json> device = getSetting(store, "device");
    if (device && device->is_object()) {
        // {"doc_prefix":"K07"} gives "K07"; {"doc_prefix":7} is no string and falls through to
        // "D00".
        const auto prefix = device->find("doc_prefix");
        if (prefix != device->end() && prefix->is_string() &&
            !prefix->get_ref<const std::string&>().empty()) {
            return prefix->get<std::string>();
        }
    }
    return "D00";
}

std::optional<std::string> storedServer(LocalStore& store) {
    const std::optional<Json> value = getSoundSetting(store, "server");
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::shared_ptr<ApiClient> makeLinkedClient(LocalStore& store,
                                            std::shared_ptr<HttpTransport> transport) {
    // An unlinked store still gets a client, with an empty base URL.
    return makeLinkedClientAt(storedServer(store).value_or(""), store, std::move(transport));
}

std::shared_ptr<ApiClient> makeLinkedClientAt(const std::string& baseUrl, LocalStore& store,
                                              std::shared_ptr<HttpTransport> transport) {
    ApiClientConfig config;
    config.baseUrl = baseUrl;
    // Holds a reference to the store, not a token: one saved later by storeToken or
    // saveLinkSettings is used without a new client, whereas baseUrl stays as set here.
    config.getToken = [&store] { return storedToken(store); };
    config.transport = std::move(transport);
    return makeApiClient(std::move(config));
}

}  // namespace quendrix
