// Outbox push and cursor pull against the website. Synchronous; run it on the thread that
// owns `store` (a sync job opens its own connection). One sync at a time per store.
#pragma once

#include <cstdint>
#include <functional>

#include "core/net/api_client.h"
#include "core/store/local_store.h"

namespace quendrix {

inline constexpr std::size_t kPushBatchSize = 100;
inline constexpr int kPullPageSize = 500;

struct PushResult {
    std::int64_t sent = 0;      // accepted by the server, removed from the outbox
    std::int64_t rejected = 0;  // refused, kept as "rejected" with the server's reason
};

struct SyncResult {
    std::int64_t sent = 0;
    std::int64_t rejected = 0;
    std::int64_t received = 0;  // change records applied, deletions included
};

// Called after each applied page with the running count of changes received.
using PageCallback = std::function<void(std::int64_t received)>;

// Outbox entries waiting to be sent (rejected ones are not counted).
std::size_t pendingCount(LocalStore& store);

// Sends every pending mutation in the order they were written on this device (not by their
// created_at, which a clock set back would turn round), in batches of 100. A pass whose answer
// settles none of a full batch ends the push with the counts so far: the entries stay
// pending for the next sync instead of being sent again and again.
// Throws the client's ApiError (entries settled by earlier passes stay settled).
PushResult pushOutbox(LocalStore& store, const ApiClient& client);

// Writes `changes` (a list of change records) over the local tables in one transaction.
// Throws StoreError, writing nothing, when one of them cannot be stored. The commit is not
// flushed on its own: the next flushed commit of the store (any sale, the end of a pull)
// makes it durable with it (LocalStore::Flush::WithNext), as pulled records can be pulled again.
void applyChanges(LocalStore& store, const Json& changes);
// The same for a list inside a value read with its text (readJsonWithText, as the pull reads
// its answers): a record whose data came as the store writes it is stored from that text.
void applyChanges(LocalStore& store, const Json& changes, const JsonWithText& readFrom);

// Pulls pages of 500 from the stored cursor until the server has no more, storing each page
// with the cursor after it in one transaction, and `last_sync_at` at the end. A page answer without
// a cursor fails with ApiError(kUnusableAnswerMessage) before anything of it is written; a page
// that leaves the cursor where it was ends the pull (asking again would loop).
std::int64_t pullChanges(LocalStore& store, const ApiClient& client,
                         const PageCallback& onPage = {});

// pushOutbox, then (only when it succeeded) pullChanges.
SyncResult syncAll(LocalStore& store, const ApiClient& client, const PageCallback& onPage = {});

}  // namespace quendrix
