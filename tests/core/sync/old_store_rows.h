// The rows of a store file written by an older till, read with SQLite alone before this
// build opens it: what the upgrade tests compare this build's reading with.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "core/platform/json_reader.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "core/store/utf16_collation.h"

namespace quendrix::testing {

struct StoredRows {
    std::vector<Json> sales;                   // in key order
    std::vector<Json> salesByRow;              // as written, as the export lists them
    std::vector<Json> outboxWritten;           // in write order
    std::vector<Json> outboxByKey;             // in key order, as all() lists them
    std::vector<std::string> pendingPayloads;  // the stored text of each pending entry
};

inline std::vector<std::string> column(sqlite3* db, const char* sql) {
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.emplace_back(text ? text : "");
    }
    sqlite3_finalize(s);
    return out;
}

inline std::vector<Json> parsed(const std::vector<std::string>& texts) {
    std::vector<Json> out;
    for (const std::string& text : texts) out.push_back(*readJson(text));
    return out;
}

// The rows of the file at `path`, which must be of schema `version`.
inline StoredRows readRows(const std::string& path, int version) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    store::addUtf16Collation(db);
    StoredRows rows;
    rows.sales = parsed(column(db, "SELECT doc FROM sale ORDER BY k1"));
    rows.salesByRow = parsed(column(db, "SELECT doc FROM sale ORDER BY rowid"));
    rows.outboxWritten = parsed(column(db, "SELECT doc FROM outbox ORDER BY w"));
    rows.outboxByKey = parsed(column(db, "SELECT doc FROM outbox ORDER BY k1"));
    rows.pendingPayloads =
        column(db, "SELECT doc FROM outbox WHERE x_status = 'pending' ORDER BY w");
    EXPECT_EQ(column(db, "PRAGMA user_version"), std::vector<std::string>{std::to_string(version)});
    sqlite3_close(db);
    return rows;
}

// The payloads of the pending entries as the old till stored them, in their order.
inline Json pendingPayloads(const StoredRows& rows) {
    Json out = Json::array();
    for (const std::string& text : rows.pendingPayloads)
        out.push_back(readJson(text)->at("payload"));
    return out;
}

// A sale made by this build on the upgraded store, and then its return.
inline std::pair<Json, Json> recordSaleAndReturn(LocalStore& store) {
    const std::vector<SaleLine> lines = {{"v-1", "Sugar 1 kg", 1, 150, 0, 0}};
    Json sale = recordSale(store, lines, {{"pm-cash", 150}}, std::nullopt);
    Json back = recordSale(store, lines, {{"pm-cash", 150}}, std::nullopt, 0,
                           std::string("Return of ") + sale["number"].get<std::string>(), "return");
    return {std::move(sale), std::move(back)};
}

inline std::string scalar(LocalStore& store, const std::string& sql) {
    const auto values = column(LocalStoreAccess::handle(store), sql.c_str());
    return values.empty() ? "" : values.front();
}

}  // namespace quendrix::testing
