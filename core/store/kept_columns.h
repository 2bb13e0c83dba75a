// The columns a table keeps beside its record (TableDef::keptFields) and the brief records
// read back from them. Internal to core/store.
#pragma once

#include <sqlite3.h>

#include "core/platform/json.h"

namespace quendrix::store {

// Stores `v` (nullptr: the record has no such field) so that readColumn gives it back:
// numbers SQLite holds exactly and texts as they are, null as an empty blob, any other value
// as its JSON text in a blob. Throws StoreError when SQLite refuses the binding or the value
// holds text that is not UTF-8.
void bindKept(sqlite3_stmt* s, int pos, const Json* v);

// Appends `name` with the value of column `col` of the current row to `object`, whose names
// the caller keeps distinct; a NULL column appends nothing. Throws DamagedRecordError when a
// blob no longer reads as JSON.
void readColumn(Json::object_t& object, const std::string& name, sqlite3_stmt* s, int col);

}  // namespace quendrix::store
