// The stored link of this device to a business: the settings server, token (protected),
// device, business, user and cursor. Call from the thread that owns the store.
#pragma once

#include <optional>
#include <string>

#include "core/net/api_client.h"
#include "core/store/local_store.h"

namespace quendrix {

// Stores a successful link answer made at `server` (trailing "/" removed) in one
// transaction: server, token (protected for this user), device, business, user when the
// answer has one, and cursor 0. Leaves device_id, last_sync_at, counters and records alone.
// An answer without a token fails with ApiError(kUnusableAnswerMessage) and stores nothing.
void saveLinkSettings(LocalStore& store, const std::string& server, const Json& linkAnswer);

// The device's token, or none when none is stored or it cannot be unprotected.
std::optional<std::string> storedToken(LocalStore& store);

// Whether a usable token is stored (read from the store at this moment).
bool hasStoredToken(LocalStore& store);

// Stores `token` protected under the setting `token`; an empty token clears it.
void storeToken(LocalStore& store, const std::string& token);
// The device's part of every document number: `doc_prefix` of the `device` setting, or
// "D00" when the setting or the field is missing or empty.
std::string storedDevicePrefix(LocalStore& store);

// The `server` setting, or none when the device is not linked.
std::optional<std::string> storedServer(LocalStore& store);

// A client for the stored server whose getToken reads the token setting before every
// request. `store` must outlive the client and be used only on the calling thread.
std::shared_ptr<ApiClient> makeLinkedClient(LocalStore& store,
                                            std::shared_ptr<HttpTransport> transport = {});
// The same at `baseUrl` in place of the stored server (a server chosen at start).
std::shared_ptr<ApiClient> makeLinkedClientAt(const std::string& baseUrl, LocalStore& store,
                                              std::shared_ptr<HttpTransport> transport = {});

// Every trailing "/" and blanks at both ends removed.
std::string normalizeServerAddress(const std::string& address);

}  // namespace quendrix
