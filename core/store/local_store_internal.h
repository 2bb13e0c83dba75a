// Internals of LocalStore for core/store and its tests: the raw SQLite connection.
// Same thread rule as the store it comes from.
#pragma once

#include <sqlite3.h>

#include "core/store/local_store.h"

namespace quendrix {

struct LocalStoreAccess {
    static sqlite3* handle(LocalStore& store);
};

}  // namespace quendrix
