// Compact JSON text of a record, written fast for the store (and for the outbox, which writes
// a record and its mutation from one text). Any thread.
#pragma once

#include <string>
#include <string_view>

#include "core/store/local_store.h"

namespace quendrix::store {

// Appends the compact JSON text of `value` to `out`: what nlohmann's dump() gives, read back
// as the same value (field order, integers and doubles kept). Throws StoreError when a text
// is not valid UTF-8. Non-finite doubles are written as null, as dump() does.
void appendJson(const Json& value, std::string& out);

// Appends `text` as a JSON string (quoted, escaped), as appendJson writes a text value.
void appendJsonString(std::string_view text, std::string& out);

}  // namespace quendrix::store
