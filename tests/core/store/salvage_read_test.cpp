// What the support tool can still take out of a damaged table: every record that reads, in the
// order it was first written (not the key's order, which an index would give), and a count
// of the ones that do not.
#include "core/store/salvage_read.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/store/local_store_internal.h"
#include "tests/core/store/store_fixture.h"

namespace quendrix::testing {
namespace {

class SalvageReadTest : public StoreTest {
  protected:
    void damage(const std::string& id, const std::string& doc) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(LocalStoreAccess::handle(*store),
                           "UPDATE customer SET doc = ?1 WHERE k1 = ?2", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, doc.data(), static_cast<int>(doc.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
        ASSERT_EQ(sqlite3_changes(LocalStoreAccess::handle(*store)), 1);
        sqlite3_finalize(s);
    }
};

TEST_F(SalvageReadTest, KeepsWhatReadsInTheOrderWrittenAndCountsTheRest) {
    for (const char* id : {"z", "a", "m", "b", "q"})
        store->put("customer", {{"id", id}, {"name", id}});
    damage("a", "{\"id\":");  // cut short
    damage("b", "[\"b\"]");   // JSON, but no record
    const SalvagedRecords read = salvageRecords(*store, "customer");
    std::vector<std::string> ids;
    for (const Json& r : read.records) ids.push_back(r["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"z", "m", "q"}));
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0], "table customer: 2 damaged record(s) left out");
}

TEST_F(SalvageReadTest, AnEmptyTableIsNoProblemAndAnUnknownOneIsAnError) {
    const SalvagedRecords read = salvageRecords(*store, "customer");
    EXPECT_TRUE(read.records.empty());
    EXPECT_TRUE(read.problems.empty());
    EXPECT_THROW(salvageRecords(*store, "customers"), StoreError);
}

}  // namespace
}  // namespace quendrix::testing
