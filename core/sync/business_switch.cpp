/*
 * Decides whether a link answer names the business already stored, and saves the link, clearing
 * the old business's data when it differs. The comparison comes before the saving, in one
 * transaction, because saveLinkSettings overwrites the stored business it reads. Unsent changes
 * stop a switch before anything is removed, unless the caller accepts their loss.
 */
#include "core/sync/business_switch.h"

#include "core/sync/device_link.h"
#include "core/sync/sync_engine.h"

namespace quendrix {
namespace {

// The business's id, else its code; null when neither is there.
Json businessIdentity(const Json& business) {
    if (!business.is_object()) return nullptr;
    // A null id counts as absent: {"id":null,"code":"K1"} is identified by "K1".
    for (const char* key : {"id", "code"}) {
        const auto it = business.find(key);
        if (it != business.end() && !it->is_null()) return *it;
    }
    return nullptr;
}

}  // namespace

UnsentChangesError::UnsentChangesError(std::size_t count)
    : std::runtime_error(kUnsentChangesText), m_count(count) {}

bool isSameBusiness(LocalStore& store, const Json& linkAnswer) {
    const std::optional<Json> stored = getSoundSetting(store, "business");
    const Json before = stored ? businessIdentity(*stored) : Json(nullptr);
    if (before.is_null()) return true;
    const Json after = linkAnswer.is_object()
                           ? businessIdentity(linkAnswer.value("business", Json::object()))
                           : Json(nullptr);
    // An answer without a business gives null here, which equals no stored identity, so it counts
    // as another business.
    return before == after;
}

void linkToBusiness(LocalStore& store, const std::string& server, const Json& linkAnswer,
                    bool discardUnsent) {
    store.transaction(allTables(), [&] {
        if (!isSameBusiness(store, linkAnswer)) {
            const std::size_t unsent = pendingCount(store);
            if (unsent > 0 && !discardUnsent) throw UnsentChangesError(unsent);
            // The counters live in `meta` and stay: the next number goes on past the last.
            for (const std::string& table : syncedTables()) store.removeAll(table);
            store.removeAll("other");
            store.removeAll("outbox");
            store.remove("meta", "last_sync_at");
            // saveLinkSettings writes the user only when the answer has one, so the old one would
            // otherwise stay.
            store.remove("meta", "user");
        }
        saveLinkSettings(store, server, linkAnswer);
    });
}

}  // namespace quendrix
