#include "core/store/store_schema.h"

#include <algorithm>

namespace quendrix::store {
namespace {

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

enum class Kind { Plain, Refillable, WriteOrdered };

// Beyond the key and the indexes: fields kept beside the record, the index that also carries
// them (so a list in its order reads that index alone), the indexes whose values are counted
// and the indexed fields kept in their column with no B-tree of their own (a write that
// touches fewer B-trees writes fewer pages; a search by them reads the table).
struct Extras {
    std::vector<std::string> kept;
    std::string coveringIndex;
    std::vector<std::string> tallied;
    std::vector<std::string> unindexed;
    bool carriesCounts = false;
};

// The head of the meta keys of one tallied index's counts: "tally:outbox.status:".
std::string tallyPrefix(const IndexDef& ix) { return std::string(kTallyKeyHead) + ix.name + ":"; }

bool contains(const std::vector<std::string>& names, const std::string& name) {
    for (const auto& n : names) {
        if (n == name) return true;
    }
    return false;
}

const std::vector<std::string>& loggedTables() {
    static const std::vector<std::string> kLogged = {"product", "product_variant", "tax_rate"};
    return kLogged;
}

TableDef makeTable(int number, std::string name, std::vector<std::string> keyFields,
                   std::vector<std::string> indexed, Kind kind = Kind::Plain,
                   const Extras& extras = {}) {
    TableDef t;
    t.number = number;
    t.name = std::move(name);
    t.keyFields = std::move(keyFields);
    t.keptFields = extras.kept;
    t.writeOrdered = kind == Kind::WriteOrdered;
    t.carriesCounts = extras.carriesCounts;
    t.refillable = kind == Kind::Refillable;
    const auto& logged = loggedTables();
    if (const auto at = std::find(logged.begin(), logged.end(), t.name); at != logged.end())
        t.logSlot = static_cast<int>(at - logged.begin());
    const std::string table = quotedName(t.name);

    // Columns carry no declared type, so SQLite keeps numbers and texts apart as given;
    // numbers order before texts and texts compare through the UTF-16 collation.
    std::string keyCols;       // "k1, k2"
    std::string keyOrderAsc;   // "k1, k2"
    std::string keyOrderDesc;  // "k1 DESC, k2 DESC"
    std::string keyWhere;      // "k1 = ?1 AND k2 = ?2"
    // A new row's w is one above the highest present, so it follows every entry there is;
    // no AUTOINCREMENT, whose counter table would be one more page written per entry.
    std::string cols = t.writeOrdered ? "w INTEGER PRIMARY KEY, " : "";
    for (std::size_t i = 0; i < t.keyFields.size(); ++i) {
        const std::string k = "k" + std::to_string(i + 1);
        const std::string sep = i ? ", " : "";
        keyCols += sep + k;
        keyOrderAsc += sep + k;
        keyOrderDesc += sep + k + " DESC";
        keyWhere += (i ? " AND " : "") + k + " = ?" + std::to_string(i + 1);
        cols += k + " NOT NULL COLLATE u16, ";
    }
    std::string keptCols;  // ", c_a, c_b"
    for (const auto& field : t.keptFields) {
        keptCols += ", " + quotedName("c_" + field);
        cols += quotedName("c_" + field) + ", ";
    }
    cols += "doc TEXT NOT NULL";
    if (t.carriesCounts) cols += ", carry";
    std::string indexedCols;  // ", x_a, x_b"
    for (const auto& field : indexed) indexedCols += ", " + quotedName("x_" + field);
    const std::string briefCols = keyCols + indexedCols + keptCols;
    for (const auto& field : indexed) {
        IndexDef ix;
        ix.field = field;
        ix.column = quotedName("x_" + field);
        cols += ", " + ix.column + " COLLATE u16";
        const std::string from = " FROM " + table + " WHERE " + ix.column;
        ix.selectEqual = "SELECT doc" + from + " = ?1 ORDER BY " + keyOrderAsc;
        ix.countEqual = "SELECT count(*)" + from + " = ?1";
        ix.listAsc = "SELECT doc" + from + " IS NOT NULL ORDER BY " + ix.column + ", " +
                     keyOrderAsc + " LIMIT ?1";
        ix.listDesc = "SELECT doc" + from + " IS NOT NULL ORDER BY " + ix.column + " DESC, " +
                      keyOrderDesc + " LIMIT ?1";
        ix.briefAsc = "SELECT " + briefCols + from + " IS NOT NULL ORDER BY " + ix.column + ", " +
                      keyOrderAsc + " LIMIT ?1";
        ix.briefDesc = "SELECT " + briefCols + from + " IS NOT NULL ORDER BY " + ix.column +
                       " DESC, " + keyOrderDesc + " LIMIT ?1";
        if (t.writeOrdered) {
            ix.firstWritten = "SELECT doc, w" + from + " = ?1 ORDER BY w LIMIT ?2";
        }
        // Absent, null, boolean and object values are stored as NULL: partial index skips them.
        ix.name = t.name + "." + field;
        std::string carried;
        if (field == extras.coveringIndex) {
            for (const auto& other : indexed) {
                if (other != field) carried += ", " + quotedName("x_" + other);
            }
            carried += keptCols;
        }
        const std::string body = quotedName(ix.name) + " ON " + table + "(" + ix.column + ", " +
                                 keyCols + carried + ") WHERE " + ix.column + " IS NOT NULL";
        ix.tallied = contains(extras.tallied, field);
        ix.countByValue =
            "SELECT " + ix.column + ", count(*)" + from + " IS NOT NULL GROUP BY " + ix.column;
        ix.unindexed = contains(extras.unindexed, field);
        if (!ix.unindexed) {
            t.indexedFields = true;
            ix.schemaSql = "CREATE INDEX " + body;
            ix.create = "CREATE INDEX IF NOT EXISTS " + body;
        }
        t.indexes.push_back(std::move(ix));
    }
    // A write-ordered table's rows are found by their write number: a mutation id is made new
    // with each entry and nothing searches by it often, so it has no unique index to write.
    t.uniqueKey = !t.writeOrdered;
    const std::string body =
        table + " (" + cols + (t.uniqueKey ? ", UNIQUE(" + keyCols + "))" : ")");
    t.schemaSql = "CREATE TABLE " + body;
    t.createTable = "CREATE TABLE IF NOT EXISTS " + body;
    t.selectOne = "SELECT doc FROM " + table + " WHERE " + keyWhere;
    t.deleteOne = "DELETE FROM " + table + " WHERE " + keyWhere;
    t.deleteAll = "DELETE FROM " + table;
    t.selectKeys = "SELECT k1 FROM " + table;
    t.selectAll = "SELECT doc FROM " + table + " ORDER BY " + keyOrderAsc;
    t.countAll = "SELECT count(*) FROM " + table;

    std::string insertCols = keyCols + ", doc";
    std::string params;
    std::string updates = "doc = excluded.doc";
    const std::size_t n = t.keyFields.size() + 1 + t.indexes.size() + t.keptFields.size();
    for (std::size_t i = 0; i < n; ++i) params += (i ? ", ?" : "?") + std::to_string(i + 1);
    for (const auto& ix : t.indexes) {
        insertCols += ", " + ix.column;
        updates += ", " + ix.column + " = excluded." + ix.column;
    }
    insertCols += keptCols;
    for (const auto& field : t.keptFields) {
        const std::string c = quotedName("c_" + field);
        updates += ", " + c + " = excluded." + c;
    }
    t.upsert = "INSERT INTO " + table + " (" + insertCols + ") VALUES (" + params +
               ") ON CONFLICT(" + keyCols + ") DO UPDATE SET " + updates;
    t.insert = t.carriesCounts
                   ? "INSERT INTO " + table + " (" + insertCols + ", carry) VALUES (" + params +
                         ", ?" + std::to_string(n + 1) + ")"
                   : "INSERT INTO " + table + " (" + insertCols + ") VALUES (" + params + ")";
    if (t.carriesCounts) {
        t.selectCarry = "SELECT carry FROM " + table + " ORDER BY w DESC LIMIT 1";
        t.setCarry =
            "UPDATE " + table + " SET carry = ?1 WHERE w = (SELECT max(w) FROM " + table + ")";
    }
    std::string lookupCols = "rowid";
    for (const auto& ix : t.indexes) lookupCols += ", " + ix.column;
    t.lookup = "SELECT " + lookupCols + " FROM " + table + " WHERE " + keyWhere;
    if (t.writeOrdered) {
        t.lookupWritten = "SELECT " + lookupCols + " FROM " + table + " WHERE w = ?1";
        t.selectWritten = "SELECT doc FROM " + table + " WHERE w = ?1";
        t.deleteWritten = "DELETE FROM " + table + " WHERE w = ?1";
    }
    for (std::size_t mask = 0; mask < (std::size_t{1} << t.indexes.size()); ++mask) {
        std::string set = "doc = ?1";
        int pos = 2;
        for (const auto& field : t.keptFields) {
            set += ", " + quotedName("c_" + field) + " = ?" + std::to_string(pos++);
        }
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
    // The till's catalogue is held in memory and read by key from the change log, so the
    // pulled tables keep only the indexes something searches by (a variant's barcode, for a
    // scan the catalogue cannot answer): every other B-tree would be written by each pulled
    // record and read by nothing. Their fields stay in their columns, searched by a scan.
    t.push_back(makeTable(n++, "product", {"id"}, {"name", "category_id"}, kPulled,
                          {{}, "", {}, {"name", "category_id"}}));
    t.push_back(makeTable(n++, "product_variant", {"id"}, {"product_id", "barcode", "sku"}, kPulled,
                          {{}, "", {}, {"product_id", "sku"}}));
    t.push_back(makeTable(n++, "customer", {"id"}, {"name", "phone"}));
    t.push_back(
        makeTable(n++, "payment_method", {"id"}, {"kind"}, kPulled, {{}, "", {}, {"kind"}}));
    t.push_back(makeTable(n++, "branch", {"id"}, {}, kPulled));
    t.push_back(makeTable(n++, "tax_rate", {"id"}, {}, kPulled));
    t.push_back(makeTable(n++, "category", {"id"}, {"name"}, kPulled, {{}, "", {}, {"name"}}));
    t.push_back(makeTable(n++, "stock_level", {"id"}, {"variant_id", "branch_id"}, kPulled,
                          {{}, "", {}, {"variant_id", "branch_id"}}));
    // The bills list and the home figures read a sale's brief from the sold_at index alone;
    // the number is found there too (the bills search reads the briefs), so it has no index.
    t.push_back(
        makeTable(n++, "sale", {"id"}, {"number", "sold_at"}, Kind::Plain,
                  {{"kind", "customer_id", "grand_total", "due_total", "status", "voided_at"},
                   "sold_at",
                   {},
                   {"number"}}));
    t.push_back(makeTable(n++, "other", {"entity", "id"}, {"entity"}));
    // The pending count is asked after every sale: it is kept, not counted. The push reads
    // the oldest pending entries in write order from the table itself (refused entries are
    // few), so an entry is written to its table alone, the counts riding on it.
    t.push_back(makeTable(n++, "outbox", {"mutation_id"}, {"created_at", "status"},
                          Kind::WriteOrdered,
                          {{}, "", {"status"}, {"created_at", "status"}, true}));
    return t;
}

ChangeLogDef makeChangeLog() {
    ChangeLogDef log;
    log.tables = loggedTables();
    const std::string table = "\"changed\"";
    log.schemaSql = "CREATE TABLE " + table +
                    " (seq INTEGER PRIMARY KEY, tbl TEXT NOT NULL, keys TEXT NOT NULL, n INTEGER "
                    "NOT NULL, total INTEGER NOT NULL, kept INTEGER NOT NULL)";
    log.selectMark = "SELECT coalesce(max(seq), 0) FROM " + table;
    log.selectSince = "SELECT tbl, keys FROM " + table + " WHERE seq > ?1 ORDER BY seq";
    log.selectSize = "SELECT total, kept FROM " + table + " ORDER BY seq DESC LIMIT 1";
    log.insert =
        "INSERT INTO " + table + " (tbl, keys, n, total, kept) VALUES (?1, ?2, ?3, ?4, ?5)";
    log.selectNewestFirst = "SELECT seq, tbl, keys FROM " + table + " ORDER BY seq DESC";
    log.updateKeys = "UPDATE " + table + " SET keys = ?1, n = ?2 WHERE seq = ?3";
    log.deleteRow = "DELETE FROM " + table + " WHERE seq = ?1";
    log.setSize = "UPDATE " + table + " SET total = ?1, kept = ?1 WHERE seq = ?2";
    return log;
}

std::vector<std::string> makeRecount() {
    std::vector<std::string> out = {"DELETE FROM \"meta\" WHERE substr(k1, 1, " +
                                    std::to_string(kTallyKeyHead.size()) + ") = '" +
                                    std::string(kTallyKeyHead) + "'"};
    for (const TableDef& t : tables()) {
        for (const IndexDef& ix : t.indexes) {
            if (!ix.tallied) continue;
            const std::string key = "'" + tallyPrefix(ix) + "' || " + ix.column;
            out.push_back("INSERT INTO \"meta\" (k1, doc) SELECT " + key + ", json_object('key', " +
                          key + ", 'value', count(*)) FROM " + quotedName(t.name) + " WHERE " +
                          ix.column + " IS NOT NULL GROUP BY " + ix.column);
        }
    }
    return out;
}

}  // namespace

const ChangeLogDef& changeLog() {
    static const ChangeLogDef kLog = makeChangeLog();
    return kLog;
}

const std::vector<std::string>& retiredTallyTriggers() {
    static const std::vector<std::string> kRetired = [] {
        std::vector<std::string> names;
        for (const TableDef& t : tables()) {
            for (const IndexDef& ix : t.indexes) {
                if (!ix.tallied) continue;
                for (const char* mark : {"+", "-", "="}) names.push_back(ix.name + mark);
            }
        }
        return names;
    }();
    return kRetired;
}

bool isCarriedKey(std::string_view key) {
    return key.substr(0, kTallyKeyHead.size()) == kTallyKeyHead ||
           key.substr(0, kCounterKeyHead.size()) == kCounterKeyHead;
}

std::string tallyKey(const IndexDef& ix, std::string_view valueText) {
    std::string key = tallyPrefix(ix);
    key += valueText;
    return key;
}

const std::vector<std::string>& recountTally() {
    static const std::vector<std::string> kRecount = makeRecount();
    return kRecount;
}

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
