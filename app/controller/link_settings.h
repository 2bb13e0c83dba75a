// The device token in the store's settings, kept protected for the current user.
// Call on the thread that owns `store`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/net/api_client.h"
#include "core/store/local_store.h"

namespace quendrix {

// The token, or nullopt when none is stored or it cannot be unprotected.
std::optional<std::string> readToken(LocalStore& store);
// Whether a non-empty token is stored (read from the store at this moment).
bool hasToken(LocalStore& store);
// Stores `token` protected under the setting `token`.
void storeToken(LocalStore& store, const std::string& token);

// A client for `baseUrl` whose bearer token is read from `store` before every request,
// over `transport` (none: a libcurl one of its own). `store` must outlive the client and
// belong to the calling thread (inside a job: the job's own connection).
std::shared_ptr<ApiClient> makeStoreClient(const std::string& baseUrl, LocalStore& store,
                                           std::shared_ptr<HttpTransport> transport = nullptr);

}  // namespace quendrix
