// Linking this store to a business: the same one again keeps everything; another one
// clears the previous business's synced records first. Call from the thread that owns the
// store.
#pragma once

#include <cstddef>
#include <string>

#include "core/net/api_client.h"
#include "core/store/local_store.h"

namespace quendrix {

// Linking to another business while changes of the previous one are still unsent.
// what() is the Urdu warning of the text table (with %1 for the count); count() says how
// many changes would be lost.
class UnsentChangesError : public std::runtime_error {
  public:
    explicit UnsentChangesError(std::size_t count);
    std::size_t count() const { return m_count; }

  private:
    std::size_t m_count;
};

inline constexpr const char* kUnsentChangesText =
    "اس آلے پر پچھلے کاروبار کی %1 تبدیلیاں ابھی نہیں بھیجی گئیں۔ پہلے سنک کریں، یا "
    "quendrix-cli export سے انہیں فائل میں محفوظ کریں؛ ورنہ نئے کاروبار سے جوڑنے پر یہ ضائع "
    "ہو جائیں گی۔";

// True when the store was never linked, or the answer's business is the stored business
// (same `id`, else same `code`).
bool isSameBusiness(LocalStore& store, const Json& linkAnswer);

// Stores the link answer got from `server` (as saveLinkSettings). For the same business
// nothing else changes, so the unsent outbox is pushed by the next sync. For another
// business, in the same one transaction: the previous business's synced records, outbox
// and sales are removed and its last sync time and user forgotten; the number counters stay,
// so this device never issues a number twice. With changes still unsent it throws
// UnsentChangesError and writes nothing, unless `discardUnsent` is given.
void linkToBusiness(LocalStore& store, const std::string& server, const Json& linkAnswer,
                    bool discardUnsent = false);

}  // namespace quendrix
