// Text order of the store: UTF-8 texts compared by their UTF-16 code units. Any thread.
#pragma once

#include <sqlite3.h>

#include <string_view>

namespace quendrix::store {

// Negative, zero or positive as `a` sorts before, with or after `b` by UTF-16 code units.
// Texts are UTF-8; a character above U+FFFF compares as its high surrogate (D800-DBFF),
// so it sorts below U+E000-U+FFFF although its code point is larger.
int compareUtf16(std::string_view a, std::string_view b);

// Registers compareUtf16 on `db` as the collation "u16" that the store's columns name.
// Returns SQLite's result code.
int addUtf16Collation(sqlite3* db);

}  // namespace quendrix::store
