// Keeps a store file at this build's schema. Internal to core/store; runs on the thread
// that opens the connection, before the connection is handed out.
#pragma once

#include <sqlite3.h>

namespace quendrix::store {

// Makes a new file's tables, upgrades an older schema, puts back a missing or changed index
// and a missing table of pulled records only (then sets the cursor to 0 so the next pull
// brings that table back whole). Does nothing under the write lock when all is in order.
// Throws StoreRefusedError when the file is of a newer version or a table that held this
// device's own records is missing or changed; StoreError on SQLite's failures.
void upkeepSchema(sqlite3* db);

}  // namespace quendrix::store
