// Which parts of the file a sale writes: each page a commit adds to the WAL, named by the
// B-tree it belongs to. A sale's flush costs what it writes, so a new index or a count kept
// apart from the outbox entry shows here as one more B-tree.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/sales/record_sale.h"
#include "core/store/local_store_internal.h"
#include "core/sync/sync_engine.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

// The WAL's frame count after the last commit.
int g_walFrames = 0;

// The page numbers of WAL frames `from` to `to` (counted from 0). The file may run on past
// them: the WAL is grown ahead of its frames.
std::vector<std::uint32_t> framePages(const std::string& wal, int from, int to,
                                      std::uint32_t pageSize) {
    std::ifstream in(wal, std::ios::binary);
    std::vector<unsigned char> frame(24 + pageSize);
    in.seekg(static_cast<std::streamoff>(32 + std::uintmax_t(from) * frame.size()));
    std::vector<std::uint32_t> pages;
    for (int i = from; i < to && in.read(reinterpret_cast<char*>(frame.data()),
                                         static_cast<std::streamsize>(frame.size()));
         ++i) {
        pages.push_back(std::uint32_t{frame[0]} << 24 | std::uint32_t{frame[1]} << 16 |
                        std::uint32_t{frame[2]} << 8 | std::uint32_t{frame[3]});
    }
    return pages;
}

// page number -> the name of its B-tree (page 1 is the schema's).
std::map<std::uint32_t, std::string> pageOwners(sqlite3* db) {
    std::map<std::uint32_t, std::string> owners;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT pageno, name FROM dbstat", -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    while (sqlite3_step(s) == SQLITE_ROW) {
        owners[static_cast<std::uint32_t>(sqlite3_column_int64(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    }
    sqlite3_finalize(s);
    return owners;
}

class SalePagesTest : public testing::StoreTest {};

TEST_F(SalePagesTest, ASaleWritesItsRecordItsTwoIndexesAndItsOutboxEntryWhichCarriesTheCounts) {
    const std::vector<SaleLine> lines = {{"v-1", "Ghee – 1 kg", 2, 250, 10, 17},
                                         {"v-2", "Rice", 1, 99.99, 0, 0}};
    LocalStoreAccess::watchWalCommits(*store, [](int frames) { g_walFrames = frames; });
    for (int i = 0; i < 3; ++i) recordSale(*store, lines, {{"pm-cash", 100}}, "c-1");
    sqlite3* db = LocalStoreAccess::handle(*store);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const auto pageSize = static_cast<std::uint32_t>(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    const std::string wal = path() + "-wal";
    const std::set<std::string> allowed = {"sale", "sqlite_autoindex_sale_1", "sale.sold_at",
                                           "outbox"};
    std::set<std::string> written;
    for (int i = 0; i < 5; ++i) {
        const int before = g_walFrames;
        recordSale(*store, lines, {{"pm-cash", 100}}, "c-1");
        const auto owners = pageOwners(db);
        ASSERT_GT(g_walFrames, before);
        for (std::uint32_t page : framePages(wal, before, g_walFrames, pageSize)) {
            const auto owner = owners.find(page);
            written.insert(owner == owners.end() ? "?" : owner->second);
        }
    }
    // Page 1 (the schema's) holds the file's size: it is written when a sale grows the file.
    written.erase("sqlite_schema");
    EXPECT_EQ(written, allowed) << "the counters and the outbox's counts ride on the entry";
    EXPECT_EQ(pendingCount(*store), 8u);
    EXPECT_EQ(getSetting(*store, "counter:INV"), Json(8));
    EXPECT_EQ(getSetting(*store, "counter:PAY"), Json(8));
}

}  // namespace
}  // namespace quendrix
