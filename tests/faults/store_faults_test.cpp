// The store under a failing disk: every write, sync and lock of recording a sale, applying
// a pulled page and settling a push is made to fail in turn, and the power is cut after
// every write and sync. Each time the reopened store must pass SQLite's integrity check and
// hold exactly what was acknowledged: the whole operation when it returned, else the state
// at one of its own commits (never half of one).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "core/net/api_client.h"
#include "core/platform/clock.h"
#include "core/sales/customers.h"
#include "core/sales/record_sale.h"
#include "core/store/integrity.h"
#include "core/sync/sync_engine.h"
#include "tests/core/net/fake_transport.h"
#include "tests/faults/fault_disk.h"

namespace quendrix {
namespace {

using testing::FakeTransport;
using testing::FaultDisk;
using testing::IoPoint;

// 2024-03-05T07:08:09.010Z
constexpr std::int64_t kNow = 1709622489010;

Json dumpStore(LocalStore& store) {
    Json dump = Json::object();
    for (const std::string& table : allTables()) dump[table] = store.all(table);
    return dump;
}

// The work under test, on an open store; returns what it handed back (null: nothing).
using Operation = std::function<Json(LocalStore&)>;

// Which commit of the operation the store's contents stand at: 0 before it, the last one
// after it; -1 when no commit of it leads there. `returned`: what the operation handed back
// in this trial (null when it failed or hands nothing back).
using Classifier = std::function<int(const Json& dump, const Json& returned)>;

bool isDeviceId(const Json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-') ||
            (!dash && !std::isxdigit(static_cast<unsigned char>(text[i])))) {
            return false;
        }
    }
    return true;
}

// The contents with every id made on the device (random, so different in every run) written
// as "<id>" and each table's records in text order: two runs of one operation compare equal.
Json withoutDeviceIds(const Json& value) {
    if (isDeviceId(value)) return "<id>";
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& item : value) out.push_back(withoutDeviceIds(item));
        return out;
    }
    if (!value.is_object()) return value;
    Json out = Json::object();
    for (const auto& [key, item] : value.items()) out[key] = withoutDeviceIds(item);
    return out;
}

Json comparable(const Json& dump) {
    Json out = withoutDeviceIds(dump);
    for (auto& [table, records] : out.items()) {
        std::sort(records.begin(), records.end(),
                  [](const Json& a, const Json& b) { return a.dump() < b.dump(); });
    }
    return out;
}

// The operation's commits in order, as the same steps leave a store without faults.
Classifier ladder(const std::vector<Json>& dumps) {
    std::vector<Json> rungs;
    for (const Json& dump : dumps) rungs.push_back(comparable(dump));
    return [rungs = std::move(rungs)](const Json& dump, const Json&) {
        const Json seen = comparable(dump);
        for (std::size_t i = 0; i < rungs.size(); ++i) {
            if (rungs[i] == seen) return static_cast<int>(i);
        }
        return -1;
    };
}

const char* pointName(IoPoint point) {
    return point == IoPoint::Write ? "write" : point == IoPoint::Sync ? "sync" : "lock";
}

class StoreUnderFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        m_root = std::filesystem::temp_directory_path() /
                 ("quendrix-faults-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_root / "work");
        setClockForTesting([] { return kNow; });
        m_disk = std::make_unique<FaultDisk>(m_root / "work");
        buildBaseline();
    }

    void TearDown() override {
        m_disk.reset();
        setClockForTesting({});
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::string baselinePath() const { return (m_root / "business-pos.db").string(); }
    std::string workPath() const { return (m_root / "work" / "business-pos.db").string(); }

    // A linked till with a small catalogue, a synced cursor, and sales and a customer waiting
    // in the outbox; closed cleanly, so the whole of it sits in the one database file.
    void buildBaseline() {
        auto store = openLocalStore(baselinePath());
        putSetting(*store, "device", {{"id", "dev-1"}, {"doc_prefix", "K01"}});
        Json page = Json::array();
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            page.push_back({{"entity", "product"},
                            {"id", "p-" + n},
                            {"version", i},
                            {"data", {{"name", "Product " + n}, {"name_ur", "چیز " + n}}}});
            page.push_back({{"entity", "customer"},
                            {"id", "c-" + n},
                            {"version", 10 + i},
                            {"data", {{"name", "Customer " + n}, {"phone", "0300" + n}}}});
        }
        page.push_back({{"entity", "payment_method"},
                        {"id", "pm-cash"},
                        {"version", 20},
                        {"data", {{"name", "نقد"}, {"kind", "cash"}}}});
        applyChanges(*store, page);
        putSetting(*store, "cursor", 20);
        for (int i = 0; i < 3; ++i) recordSale(*store, saleLines(), {{"pm-cash", 250}});
        createCustomer(*store, "Ali", "03001234567");
        store.reset();
        ASSERT_FALSE(std::filesystem::exists(baselinePath() + "-wal"));
        m_baseline = copyBaselineAndDump();
    }

    static std::vector<SaleLine> saleLines() {
        return {{"v-1", "Milk", 2, 100, 0, 0}, {"v-2", "Bread", 1, 50, 0, 0}};
    }

    // The work folder holds the baseline again; returns its contents.
    Json copyBaselineAndDump() {
        m_disk->reset();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(workPath() + suffix);
        }
        std::filesystem::copy_file(baselinePath(), workPath());
        auto store = LocalStore::open(workPath());
        Json dump = dumpStore(*store);
        store.reset();
        m_disk->reset();
        return dump;
    }

    // The contents of a copy of the baseline after `steps` ran on it without faults.
    Json dumpAfter(const std::function<void(LocalStore&)>& steps) {
        copyBaselineAndDump();
        auto store = LocalStore::open(workPath());
        steps(*store);
        Json dump = dumpStore(*store);
        store.reset();
        m_disk->reset();
        return dump;
    }

    struct Plan {
        std::string label;
        std::function<void()> arm;
        bool crashAtEnd = false;                // the power goes at the end, before closing
        std::optional<std::uint32_t> tornSeed;  // a power cut keeps some unsynced writes
    };

    // Runs `operation` (open, the work, close) on a fresh baseline under `plan`, then
    // reopens the store and checks it; the power cut plays back before the reopening.
    void runTrial(const Plan& plan, const Operation& operation, const Classifier& classify,
                  int lastRung) {
        copyBaselineAndDump();
        plan.arm();
        bool acknowledged = false;
        Json returned;
        std::string failure;
        std::unique_ptr<LocalStore> store;
        try {
            store = openLocalStore(workPath());
            returned = operation(*store);
            acknowledged = true;
        } catch (const StoreError& e) {
            failure = e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << plan.label << ": a failing disk threw something else than a "
                          << "StoreError: " << e.what();
        }
        if (plan.crashAtEnd) m_disk->cutPowerNow();
        store.reset();
        EXPECT_TRUE(m_disk->planFired()) << plan.label << ": the planned fault never came";
        if (m_disk->powerIsOff()) m_disk->powerOn(plan.tornSeed);
        m_disk->reset();

        auto reopened = LocalStore::open(workPath());
        const auto problems = storeIntegrityProblems(*reopened);
        EXPECT_TRUE(problems.empty()) << plan.label << ": " << problems.front();
        const int rung = classify(dumpStore(*reopened), returned);
        EXPECT_GE(rung, 0) << plan.label << ": the store holds part of a commit ("
                           << (acknowledged ? "acknowledged" : failure) << ")";
        if (acknowledged) {
            EXPECT_EQ(rung, lastRung) << plan.label << ": an acknowledged write is missing";
            ++m_acknowledged;
        } else {
            ++m_refused;
            // Only a disk that keeps writes nobody synced can bring back a commit that failed.
            if (!plan.tornSeed) {
                EXPECT_LT(rung, lastRung)
                    << plan.label << ": a write reported as failed (" << failure << ") is stored";
            }
        }
    }

    // Every write, sync and lock of the operation fails in turn (once going on to a normal
    // close, once with the power cut at the end), and the power is cut after every write and
    // sync (the unsynced writes all lost, or some of them kept).
    void exploreFaults(const Operation& operation, const Classifier& classify, int lastRung) {
        copyBaselineAndDump();
        testing::IoCounts beforeClose;
        {
            auto store = openLocalStore(workPath());
            operation(*store);
            beforeClose = m_disk->counts();
        }
        const testing::IoCounts counts = m_disk->counts();
        ASSERT_GT(counts.writes, 0);
        ASSERT_GT(counts.syncs, 0);
        ASSERT_GT(counts.locks, 0);

        std::vector<Plan> plans;
        for (IoPoint point : {IoPoint::Write, IoPoint::Sync, IoPoint::Lock}) {
            for (int n = 1; n <= counts.of(point); ++n) {
                const int code = point == IoPoint::Write
                                     ? (n % 2 ? SQLITE_IOERR_WRITE : SQLITE_FULL)
                                 : point == IoPoint::Sync ? SQLITE_IOERR_FSYNC
                                 : n % 2                  ? SQLITE_BUSY
                                                          : SQLITE_IOERR_LOCK;
                for (bool crash : {false, true}) {
                    // The power cut at the end comes before the close: its points never come.
                    if (crash && n > beforeClose.of(point)) continue;
                    plans.push_back({std::string("failing ") + pointName(point) + " " +
                                         std::to_string(n) + (crash ? ", then a power cut" : ""),
                                     [this, point, n, code] { m_disk->failAt(point, n, code); },
                                     crash,
                                     {}});
                }
            }
        }
        for (int n = 1; n <= counts.writes + counts.syncs; ++n) {
            for (bool torn : {false, true}) {
                plans.push_back({"power cut after write or sync " + std::to_string(n) +
                                     (torn ? ", some unsynced writes kept" : ""),
                                 [this, n] { m_disk->cutPowerAfter(n); }, false,
                                 torn ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(n))
                                      : std::nullopt});
            }
        }
        for (const Plan& plan : plans) runTrial(plan, operation, classify, lastRung);
        // Both outcomes must have been met, or the trials proved little.
        EXPECT_GT(m_acknowledged, 0);
        EXPECT_GT(m_refused, 0);
    }

    std::filesystem::path m_root;
    std::unique_ptr<FaultDisk> m_disk;
    Json m_baseline;
    int m_acknowledged = 0;
    int m_refused = 0;
};

TEST_F(StoreUnderFaults, RecordedSaleIsWholeOrAbsentAfterEveryFailureAndPowerCut) {
    const Operation operation = [&](LocalStore& store) {
        return recordSale(store, saleLines(), {{"pm-cash", 250}});
    };
    // 0: the baseline; 1: one whole sale more, and when one was returned, that one.
    const Classifier commits = ladder({m_baseline, dumpAfter(operation)});
    const Classifier classify = [&](const Json& dump, const Json& returned) {
        const Json& sales = dump["sale"];
        if (!returned.is_null() && std::find(sales.begin(), sales.end(), returned) == sales.end()) {
            return -1;
        }
        return commits(dump, returned);
    };
    exploreFaults(operation, classify, 1);
}

TEST_F(StoreUnderFaults, PulledPageIsWholeOrAbsentAfterEveryFailureAndPowerCut) {
    // A page of new products, an edit, a deletion and a record of another entity.
    Json changes = Json::array();
    for (int i = 0; i < 40; ++i) {
        changes.push_back({{"entity", "product"},
                           {"id", "p-new-" + std::to_string(i)},
                           {"version", 21 + i},
                           {"deleted", false},
                           {"data", {{"name", "New " + std::to_string(i)}}}});
    }
    changes.push_back({{"entity", "product"},
                       {"id", "p-1"},
                       {"version", 61},
                       {"deleted", false},
                       {"data", {{"name", "Product 1, renamed"}}}});
    changes.push_back(
        {{"entity", "customer"}, {"id", "c-2"}, {"version", 62}, {"deleted", true}, {"data", {}}});
    changes.push_back({{"entity", "milk_route"},
                       {"id", "r-1"},
                       {"version", 63},
                       {"deleted", false},
                       {"data", {{"name", "Morning"}}}});
    const Json answer = {{"changes", changes}, {"cursor", 63}, {"has_more", false}};
    auto transport = std::make_shared<FakeTransport>(
        [&](const HttpRequest&) { return FakeTransport::answer(200, answer.dump()); });
    const auto client = makeApiClient({"https://shop.example", {}, transport});

    // The page's commits in order: the records, the cursor after them, the sync time.
    const Classifier classify =
        ladder({m_baseline, dumpAfter([&](LocalStore& s) { applyChanges(s, changes); }),
                dumpAfter([&](LocalStore& s) {
                    applyChanges(s, changes);
                    putSetting(s, "cursor", 63);
                }),
                dumpAfter([&](LocalStore& s) {
                    applyChanges(s, changes);
                    putSetting(s, "cursor", 63);
                    putSetting(s, "last_sync_at", isoUtc(kNow));
                })});
    exploreFaults(
        [&](LocalStore& store) {
            pullChanges(store, *client);
            return Json();
        },
        classify, 3);
}

TEST_F(StoreUnderFaults, PushSettlementIsWholeOrAbsentAfterEveryFailureAndPowerCut) {
    // The server takes the first and third entries, refuses the second, and says nothing of
    // the last, which stays pending.
    auto transport = std::make_shared<FakeTransport>([](const HttpRequest& request) {
        const Json mutations = Json::parse(*request.body)["mutations"];
        Json results = Json::array();
        for (std::size_t i = 0; i + 1 < mutations.size(); ++i) {
            Json result = {{"mutation_id", mutations[i]["mutation_id"]}};
            if (i == 1) {
                result["status"] = "rejected";
                result["error"] = "stale base_version 0";
            } else {
                result["status"] = "accepted";
                result["version"] = 100 + i;
            }
            results.push_back(result);
        }
        return FakeTransport::answer(200, Json{{"results", results}}.dump());
    });
    const auto client = makeApiClient({"https://shop.example", {}, transport});
    const Operation operation = [&](LocalStore& store) {
        const PushResult pushed = pushOutbox(store, *client);
        EXPECT_EQ(pushed.sent, 2);
        EXPECT_EQ(pushed.rejected, 1);
        return Json();
    };
    const Json settled = dumpAfter(operation);
    ASSERT_NE(settled, m_baseline);
    exploreFaults(operation, ladder({m_baseline, settled}), 1);
}

// The model is what the trials above rest on: unsynced writes are lost in a power cut and
// synced ones kept, and a planned failure reaches the store as the error it is.
TEST_F(StoreUnderFaults, DiskModelLosesOnlyWhatWasNotSynced) {
    const std::string probe = (m_root / "work" / "probe.db").string();
    // Runs `sql` on a connection of its own, then (with `cut`) loses the power before closing.
    const auto run = [&](const std::string& sql, bool cut) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(probe.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        if (cut) m_disk->cutPowerNow();
        sqlite3_close(db);
        if (cut) m_disk->powerOn();
    };
    const auto rows = [&] {
        sqlite3* db = nullptr;
        sqlite3_stmt* count = nullptr;
        EXPECT_EQ(sqlite3_open(probe.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &count, nullptr), SQLITE_OK);
        const int n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
        sqlite3_finalize(count);
        sqlite3_close(db);
        return n;
    };
    m_disk->reset();
    run("PRAGMA journal_mode=WAL; CREATE TABLE t(x)", false);
    run("PRAGMA synchronous=OFF; INSERT INTO t VALUES('lost')", true);
    EXPECT_EQ(rows(), 0);
    run("PRAGMA synchronous=FULL; INSERT INTO t VALUES('kept')", true);
    EXPECT_EQ(rows(), 1);

    m_disk->reset();
    m_disk->failAt(IoPoint::Sync, 1, SQLITE_IOERR_FSYNC);
    auto store = LocalStore::open(workPath());
    try {
        putSetting(*store, "x", 1);
        ADD_FAILURE() << "a failed sync was reported as success";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("disk I/O error"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(getSetting(*store, "x"));
}

}  // namespace
}  // namespace quendrix
