/*
 * Carries JSON values into SQLite columns and back, with the column's storage class telling the
 * cases apart. A field the record lacks is NULL, a JSON null is an empty blob, and booleans,
 * arrays and objects are JSON text in a blob. The two functions mirror each other, so a change to
 * one form needs the same change in the other, and rows already stored must still read.
 */
#include "core/store/kept_columns.h"

#include <limits>

#include "core/store/local_store.h"

namespace quendrix::store {

void bindKept(sqlite3_stmt* s, int pos, const Json* v) {
    int rc = SQLITE_OK;
    if (!v) {
        rc = sqlite3_bind_null(s, pos);
    } else if (v->is_number_integer() && !v->is_number_unsigned()) {
        rc = sqlite3_bind_int64(s, pos, v->get<std::int64_t>());
    } else if (v->is_number_unsigned() &&
               v->get<std::uint64_t>() <=
                   static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // 9223372036854775807 still fits here; 9223372036854775808 falls to the last branch and
        // keeps all its digits as JSON text.
        rc = sqlite3_bind_int64(s, pos, static_cast<std::int64_t>(v->get<std::uint64_t>()));
    } else if (v->is_number_float()) {
        rc = sqlite3_bind_double(s, pos, v->get<double>());
    } else if (v->is_string()) {
        const auto& text = v->get_ref<const std::string&>();
        // SQLite takes no copy, so the caller must keep `v` alive and unchanged until the
        // statement has run.
        rc = sqlite3_bind_text(s, pos, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    } else if (v->is_null()) {
        rc = sqlite3_bind_zeroblob(s, pos, 0);  // the common case, read back without parsing
    } else {
        const std::string text = storedJsonText(*v);
        // `text` ends with this block, so SQLite must copy it.
        rc =
            sqlite3_bind_blob(s, pos, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) throw StoreError(sqlite3_errstr(rc));
}

void readColumn(Json::object_t& object, const std::string& name, sqlite3_stmt* s, int col) {
    switch (sqlite3_column_type(s, col)) {
        case SQLITE_INTEGER:
            object.emplace_back(name, sqlite3_column_int64(s, col));
            return;
        case SQLITE_FLOAT:
            object.emplace_back(name, sqlite3_column_double(s, col));
            return;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            object.emplace_back(
                name, std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col))));
            return;
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(s, col));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
            // No JSON text is empty, so length zero can only stand for null.
            if (n == 0) {
                object.emplace_back(name, nullptr);
                return;
            }
            // With exceptions off, bad text gives a discarded value, which becomes the store's own
            // error.
            Json value = Json::parse(data, data + n, nullptr, false);
            if (value.is_discarded()) throw DamagedRecordError("A stored record is damaged");
            object.emplace_back(name, std::move(value));
            return;
        }
        default:
            return;
    }
}

}  // namespace quendrix::store
