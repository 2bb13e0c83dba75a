// The outbox envelope: how a local change is described for the push, and how it is
// queued. Plain functions over a LocalStore; call them from the thread that owns it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/platform/json_text.h"
#include "core/store/local_store.h"

namespace quendrix {

// One pending change, as stored in the outbox and sent to the server unchanged.
struct MutationSpec {
    std::string entity;                       // "sale", "customer", "milk_delivery"
    std::string recordId;                     // the id of the record changed
    std::optional<std::int64_t> baseVersion;  // the server's version it was based on; none: null
    Json changes = Json::object();            // the record's fields as this change sets them
    std::optional<Json> children;             // child lists by name; absent when none
    std::string deviceTime;                   // ISO UTC with milliseconds and "Z"; empty: now
};

// Builds the envelope with a new `mutation_id`, fields in wire order:
// mutation_id, entity, op ("upsert"), record_id, base_version, changes, [children], device_time.
Json makeMutation(const MutationSpec& draft);
// The same, taking the draft's changes and children over rather than copying them.
Json makeMutation(MutationSpec&& draft);

// Puts the outbox entry {mutation_id, created_at, status "pending", payload} for `envelope`.
// Call it inside the writer's own transaction, which must name the table "outbox", so the
// record and its entry commit together. The push follows the order in which entries are
// put here; created_at only keeps the device's time. Throws StoreError on an envelope
// without an id, or with the id of an entry already queued (makeMutation's ids are new).
void appendMutation(LocalStore& store, const Json& envelope);
// The same, taking the envelope over: the entry is written without a copy of it.
void appendMutation(LocalStore& store, Json&& envelope);
// Queues makeMutation of `draft` as appendMutation would, without searching the outbox for
// its id, which is new: queueing costs the same however many entries wait unsent. The same
// transaction rule. Returns the mutation id.
std::string appendNewMutation(LocalStore& store, MutationSpec&& draft);

// Inserts `record`, new (its "id" made just now), into `table` and queues its upsert as
// `entity`: the changes are its fields but "id", the `children` (sent under "children", in
// the record's order) and the `local` ones (the device's own, never sent). The record's text
// is written once for both: the entry is, byte for byte, the one appendMutation would put
// for makeMutation of that draft with `deviceTime` (a new record: base_version null). Call it
// inside the writer's transaction naming `table` and "outbox". Returns the mutation id.
std::string insertWithMutation(LocalStore& store, std::string_view table, std::string_view entity,
                               const Json& record, std::initializer_list<std::string_view> children,
                               std::initializer_list<std::string_view> local,
                               const std::string& deviceTime);
// The same for a record made with its text `text` (a closed JsonObjectWriter that kept the
// places of its members): the record and its entry are cut from those bytes, not written again.
std::string insertWithMutation(LocalStore& store, std::string_view table, std::string_view entity,
                               JsonObjectWriter& record, const std::string& text,
                               std::initializer_list<std::string_view> children,
                               std::initializer_list<std::string_view> local,
                               const std::string& deviceTime);

}  // namespace quendrix
