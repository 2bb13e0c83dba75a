#include "core/store/store_schema.h"

namespace quendrix::store {
namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

enum class Kind { Plain, Refillable, WriteOrdered };

TableDef makeTable(int number, std::string name, std::vector<std::string> keyFields,
                   std::vector<std::string> indexed, Kind kind = Kind::Plain) {
    TableDef t;
    t.number = number;
    t.name = std::move(name);
    t.keyFields = std::move(keyFields);
    t.writeOrdered = kind == Kind::WriteOrdered;
    t.refillable = kind == Kind::Refillable;
    const std::string table = quoted(t.name);

    // Columns carry no declared type, so SQLite keeps numbers and texts apart as given;
    // numbers order before texts and texts compare through the UTF-16 collation.
    std::string keyCols;       // "k1, k2"
    std::string keyOrderAsc;   // "k1, k2"
    std::string keyOrderDesc;  // "k1 DESC, k2 DESC"
    std::string keyWhere;      // "k1 = ?1 AND k2 = ?2"
    // AUTOINCREMENT: a number once given is never given again, even after deletes.
    std::string cols = t.writeOrdered ? "w INTEGER PRIMARY KEY AUTOINCREMENT, " : "";
    for (std::size_t i = 0; i < t.keyFields.size(); ++i) {
        const std::string k = "k" + std::to_string(i + 1);
        const std::string sep = i ? ", " : "";
        keyCols += sep + k;
        keyOrderAsc += sep + k;
        keyOrderDesc += sep + k + " DESC";
        keyWhere += (i ? " AND " : "") + k + " = ?" + std::to_string(i + 1);
        cols += k + " NOT NULL COLLATE u16, ";
    }
    cols += "doc TEXT NOT NULL";
    for (const auto& field : indexed) {
        IndexDef ix;
        ix.field = field;
        ix.column = quoted("x_" + field);
        cols += ", " + ix.column + " COLLATE u16";
        const std::string from = " FROM " + table + " WHERE " + ix.column;
        ix.selectEqual = "SELECT doc" + from + " = ?1 ORDER BY " + keyOrderAsc;
        ix.countEqual = "SELECT count(*)" + from + " = ?1";
        ix.listAsc = "SELECT doc" + from + " IS NOT NULL ORDER BY " + ix.column + ", " +
                     keyOrderAsc + " LIMIT ?1";
        ix.listDesc = "SELECT doc" + from + " IS NOT NULL ORDER BY " + ix.column + " DESC, " +
                      keyOrderDesc + " LIMIT ?1";
        if (t.writeOrdered) {
            ix.firstWritten = "SELECT doc" + from + " = ?1 ORDER BY w LIMIT ?2";
        }
        // Absent, null, boolean and object values are stored as NULL: partial index skips them.
        ix.name = t.name + "." + field;
        const std::string body = quoted(ix.name) + " ON " + table + "(" + ix.column + ", " +
                                 keyCols + ") WHERE " + ix.column + " IS NOT NULL";
        ix.schemaSql = "CREATE INDEX " + body;
        ix.create = "CREATE INDEX IF NOT EXISTS " + body;
        t.indexes.push_back(std::move(ix));
    }
    const std::string body = table + " (" + cols + ", UNIQUE(" + keyCols + "))";
    t.schemaSql = "CREATE TABLE " + body;
    t.createTable = "CREATE TABLE IF NOT EXISTS " + body;
    t.selectOne = "SELECT doc FROM " + table + " WHERE " + keyWhere;
    t.deleteOne = "DELETE FROM " + table + " WHERE " + keyWhere;
    t.deleteAll = "DELETE FROM " + table;
    t.selectAll = "SELECT doc FROM " + table + " ORDER BY " + keyOrderAsc;
    t.countAll = "SELECT count(*) FROM " + table;

    std::string insertCols = keyCols + ", doc";
    std::string params;
    std::string updates = "doc = excluded.doc";
    const std::size_t n = t.keyFields.size() + 1 + t.indexes.size();
    for (std::size_t i = 0; i < n; ++i) params += (i ? ", ?" : "?") + std::to_string(i + 1);
    for (const auto& ix : t.indexes) {
        insertCols += ", " + ix.column;
        updates += ", " + ix.column + " = excluded." + ix.column;
    }
    t.upsert = "INSERT INTO " + table + " (" + insertCols + ") VALUES (" + params +
               ") ON CONFLICT(" + keyCols + ") DO UPDATE SET " + updates;
    t.insert = "INSERT INTO " + table + " (" + insertCols + ") VALUES (" + params + ")";
    std::string lookupCols = "rowid";
    for (const auto& ix : t.indexes) lookupCols += ", " + ix.column;
    t.lookup = "SELECT " + lookupCols + " FROM " + table + " WHERE " + keyWhere;
    for (std::size_t mask = 0; mask < (std::size_t{1} << t.indexes.size()); ++mask) {
        std::string set = "doc = ?1";
        int pos = 2;
        for (std::size_t i = 0; i < t.indexes.size(); ++i) {
            if (mask & (std::size_t{1} << i)) {
                set += ", " + t.indexes[i].column + " = ?" + std::to_string(pos++);
            }
        }
        t.updates.push_back("UPDATE " + table + " SET " + set + " WHERE rowid = ?" +
                            std::to_string(pos));
    }
    (void)keyOrderDesc;
    return t;
}

std::vector<TableDef> makeTables() {
    std::vector<TableDef> t;
    int n = 0;
    // Customers, sales and `other` also hold records made on this device; meta and the
    // outbox hold nothing the server could give back.
    constexpr Kind kPulled = Kind::Refillable;
    t.push_back(makeTable(n++, "meta", {"key"}, {}));
    t.push_back(makeTable(n++, "product", {"id"}, {"name", "category_id"}, kPulled));
    t.push_back(
        makeTable(n++, "product_variant", {"id"}, {"product_id", "barcode", "sku"}, kPulled));
    t.push_back(makeTable(n++, "customer", {"id"}, {"name", "phone"}));
    t.push_back(makeTable(n++, "payment_method", {"id"}, {"kind"}, kPulled));
    t.push_back(makeTable(n++, "branch", {"id"}, {}, kPulled));
    t.push_back(makeTable(n++, "tax_rate", {"id"}, {}, kPulled));
    t.push_back(makeTable(n++, "category", {"id"}, {"name"}, kPulled));
    t.push_back(makeTable(n++, "stock_level", {"id"}, {"variant_id", "branch_id"}, kPulled));
    t.push_back(makeTable(n++, "sale", {"id"}, {"number", "sold_at"}));
    t.push_back(makeTable(n++, "other", {"entity", "id"}, {"entity"}));
    t.push_back(
        makeTable(n++, "outbox", {"mutation_id"}, {"created_at", "status"}, Kind::WriteOrdered));
    return t;
}

}  // namespace

const IndexDef* TableDef::index(std::string_view field) const {
    for (const auto& ix : indexes) {
        if (ix.field == field) return &ix;
    }
    return nullptr;
}

const std::vector<TableDef>& tables() {
    static const std::vector<TableDef> kTables = makeTables();
    return kTables;
}

const TableDef* findTable(std::string_view name) {
    for (const auto& t : tables()) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

}  // namespace quendrix::store
