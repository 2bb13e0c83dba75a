// The columns kept beside a record give back exactly what was put in them: the type too, so
// a brief record read from columns is the record's own fields.
#include "core/store/kept_columns.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <memory>
#include <string>

#include "core/store/local_store.h"

namespace quendrix::store {
namespace {

// An in-memory database with one table of one column, enough to bind a value, store it and read it
// back through the code under test. Each test makes its own, so nothing is shared between tests.
struct Column {
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db{nullptr, sqlite3_close};

    Column() {
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        db.reset(raw);
        // The column has no declared type, so SQLite applies no affinity and keeps what was bound:
        // with a numeric type the text 0012 would turn into the number 12.
        sqlite3_exec(raw, "CREATE TABLE t (c)", nullptr, nullptr, nullptr);
    }

    // Binds `v`, stores it, reads the row back: the object readColumn made, and the column's
    // SQLite type.
    std::pair<Json::object_t, int> roundTrip(const Json* v) {
        // Clears the row of the previous case, since read() takes the first row it finds.
        sqlite3_exec(db.get(), "DELETE FROM t", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db.get(), "INSERT INTO t VALUES (?1)", -1, &insert, nullptr);
        bindKept(insert, 1, v);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        return read();
    }

    std::pair<Json::object_t, int> read() {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db.get(), "SELECT c FROM t", -1, &select, nullptr);
        EXPECT_EQ(sqlite3_step(select), SQLITE_ROW);
        Json::object_t object;
        // The type is asked for before readColumn touches the value: SQLite's column accessors may
        // convert it in place, and the type is undefined after that.
        const int type = sqlite3_column_type(select, 0);
        readColumn(object, "f", select, 0);
        sqlite3_finalize(select);
        return {object, type};
    }
};

// Numbers and texts that SQLite can hold exactly are stored as such, and everything else goes in
// as a blob. The largest unsigned value, 18446744073709551615, does not fit SQLite's signed 64-bit
// integer, so it too must be a blob.
TEST(KeptColumns, EveryValueComesBackAsItWentInWithItsType) {
    const struct {
        const char* what;
        Json value;
        int type;  // as SQLite holds it: numbers and texts sort and compare in SQL
    } cases[] = {
        {"an integer", Json(42), SQLITE_INTEGER},
        {"a negative integer", Json(-7), SQLITE_INTEGER},
        {"the largest signed", Json(std::numeric_limits<std::int64_t>::max()), SQLITE_INTEGER},
        {"unsigned within range", Json(5u), SQLITE_INTEGER},
        {"unsigned above the signed range", Json(std::numeric_limits<std::uint64_t>::max()),
         SQLITE_BLOB},
        {"a fraction", Json(12.5), SQLITE_FLOAT},
        {"a whole double stays a double", Json(100.0), SQLITE_FLOAT},
        {"Urdu text", Json("دودھ والا"), SQLITE_TEXT},
        {"an empty text is not null", Json(""), SQLITE_TEXT},
        {"a text that looks like a number", Json("0012"), SQLITE_TEXT},
        {"null", Json(nullptr), SQLITE_BLOB},
        {"true is not 1", Json(true), SQLITE_BLOB},
        {"false is not 0", Json(false), SQLITE_BLOB},
        {"an object", Json{{"b", 1}, {"a", "x"}}, SQLITE_BLOB},
        {"an array", Json::array({1, "a", nullptr}), SQLITE_BLOB},
    };
    Column column;
    for (const auto& c : cases) {
        const auto [object, type] = column.roundTrip(&c.value);
        EXPECT_EQ(type, c.type) << c.what;
        // Stops the test here if no field was added, because front() on an empty object is
        // undefined.
        ASSERT_EQ(object.size(), 1u) << c.what;
        const Json& back = object.front().second;
        EXPECT_EQ(back, c.value) << c.what;
        // Signed and unsigned integers are one kind for JSON; whole and fractional are not.
        EXPECT_EQ(back.is_number_integer(), c.value.is_number_integer()) << c.what;
        // Equality alone would accept 100 for 100.0, so the kind is compared too.
        EXPECT_EQ(back.is_number_float(), c.value.is_number_float()) << c.what;
        EXPECT_EQ(back.is_boolean(), c.value.is_boolean()) << c.what;
        EXPECT_EQ(back.is_null(), c.value.is_null()) << c.what;
        EXPECT_EQ(back.dump(), c.value.dump()) << c.what;  // field order too
    }
}

// A null pointer stands for a missing field and is stored as SQL NULL, while a JSON null is stored
// as a blob. That keeps the two apart on reading: one adds no field, the other adds a field
// holding null.
TEST(KeptColumns, AFieldTheRecordLacksAddsNothing) {
    Column column;
    const auto [object, type] = column.roundTrip(nullptr);
    EXPECT_EQ(type, SQLITE_NULL);
    EXPECT_TRUE(object.empty());
}

TEST(KeptColumns, AValueWithTextThatIsNotUtf8IsRefused) {
    Column column;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(column.db.get(), "INSERT INTO t VALUES (?1)", -1, &insert, nullptr);
    // The bad text sits inside an array, so it reaches the JSON form of the value and not the
    // plain text one.
    const Json bad = Json::array({std::string("\xff")});
    EXPECT_THROW(bindKept(insert, 1, &bad), StoreError);
    sqlite3_finalize(insert);
}

TEST(KeptColumns, ABlobThatNoLongerReadsIsADamagedRecord) {
    Column column;
    // The cast matters: as plain text the same characters would be a valid string, but as a blob
    // they are read as JSON, which here breaks off after the colon.
    sqlite3_exec(column.db.get(), "INSERT INTO t VALUES (CAST('{\"a\":' AS BLOB))", nullptr,
                 nullptr, nullptr);
    EXPECT_THROW(column.read(), DamagedRecordError);
}

}  // namespace
}  // namespace quendrix::store
