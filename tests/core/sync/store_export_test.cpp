// The way out of a damaged store: what it has not sent and its sales go to a file, and a
// fresh linked store fed from it sends them and numbers on past them.
#include "core/sync/store_export.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/clock.h"
#include "core/sales/record_sale.h"
#include "core/store/integrity.h"
#include "core/store/local_store_internal.h"
#include "core/sync/sync_engine.h"
#include "tests/core/net/temp_store.h"
#include "tests/core/store/store_damage.h"

namespace quendrix {
namespace {

// The order of the entries is kept, so comparing two results checks the order of the ids as well
// as which ones are there.
std::vector<std::string> ids(const std::vector<Json>& entries, const char* field) {
    std::vector<std::string> out;
    for (const Json& e : entries) out.push_back(e[field]);
    return out;
}

// Both stores are linked under the prefix K07 and share a fixed clock, so a number given by the
// fresh store shows whether the old store's counters came along. A test that needs another prefix
// writes the device setting again.
class StoreExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setClockForTesting([] { return std::int64_t{1700000000000}; });
        for (auto* s : {&old, &fresh}) {
            putSetting(**s, "device", {{"name", "Counter 1"}, {"doc_prefix", "K07"}});
        }
    }
    void TearDown() override { setClockForTesting({}); }

    testing::TempStore old;
    testing::TempStore fresh;
};

TEST_F(StoreExportTest, ADamagedStoresUnsentChangesAndSalesGoIntoAFreshStore) {
    // Three sales of 100, 101 and 102 bring the INV and PAY counters to 3 and queue one entry
    // each.
    for (int i = 0; i < 3; ++i)
        recordSale(*old, {{"v-1", "Tea", 1, 100.0 + i}}, {{"pm", 100.0 + i}});
    // One was refused by the server before; it stays refused.
    const std::string refused =
        old->firstWrittenByIndex("outbox", "status", "pending")[0]["mutation_id"];
    old->update("outbox", refused, {{"status", "rejected"}, {"error", "stale"}});
    // These rows only fill the table that is damaged below. The sales and the outbox stay
    // readable, which is why the export can report no problems.
    for (int i = 0; i < 40; ++i) old->put("product", {{"id", "p" + std::to_string(i)}});
    // Read after the refusal, so it holds two entries: the ones the fresh store must send.
    const std::vector<Json> pendingBefore = old->firstWrittenByIndex("outbox", "status", "pending");
    const std::string path = old.path();
    // The connection is closed before the file is changed behind its back.
    old.store.reset();
    testing::damageTable(path, "product");
    EXPECT_THROW(openCheckedStore(path), StoreRefusedError);

    // The checked opening refuses this file, so the export goes through the plain one, which still
    // opens it.
    auto damaged = openLocalStore(path);
    const StoreExport exported = exportUnsent(*damaged);
    EXPECT_TRUE(exported.problems.empty()) << exported.problems[0];
    const Json document = Json::parse(exported.document.dump());  // as read back from the file
    EXPECT_EQ(document["device_prefix"], "K07");
    EXPECT_EQ(document["counters"]["INV"], 3);
    EXPECT_EQ(document["outbox"].size(), 3u);
    EXPECT_EQ(document["sales"].size(), 3u);

    const ImportResult result = importUnsent(*fresh, document);
    // All three entries are taken over, the refused one included. The checks below show that it
    // arrives still refused and the other two pending.
    EXPECT_EQ(result.queued, 3u);
    EXPECT_EQ(result.salesStored, 3u);
    // The pending ones are sent in their first order; the refused one is not sent again.
    EXPECT_EQ(ids(fresh->firstWrittenByIndex("outbox", "status", "pending"), "mutation_id"),
              ids(pendingBefore, "mutation_id"));
    EXPECT_EQ(fresh->countByIndex("outbox", "status", "rejected"), 1u);
    EXPECT_EQ(pendingCount(*fresh), 2u);
    const Json next = recordSale(*fresh, {{"v-1", "Tea", 1, 50}}, {{"pm", 50}});
    // The imported counter stands at 3, so the next sale is 4. Each sale had one payment, so the
    // payment number is 4 too.
    EXPECT_EQ(next["number"], "INV-K07-000004");
    EXPECT_EQ(next["payments"][0]["number"], "PAY-K07-000004");

    // Feeding the same file twice adds nothing.
    const ImportResult again = importUnsent(*fresh, document);
    EXPECT_EQ(again.queued, 0u);
    EXPECT_EQ(again.alreadyQueued, 3u);
    EXPECT_EQ(again.salesPresent, 3u);
    // Three imported sales and the one recorded here.
    EXPECT_EQ(fresh->count("sale"), 4u);
}

TEST_F(StoreExportTest, DamagedRecordsAreLeftOutAndNamed) {
    recordSale(*old, {{"v-1", "Tea", 1, 100}}, {{"pm", 100}});
    recordSale(*old, {{"v-1", "Tea", 1, 100}}, {{"pm", 100}});
    // Raw SQL cuts the oldest sale's text short, leaving JSON that cannot be parsed. Its outbox
    // entry is a separate row and stays whole.
    sqlite3_exec(LocalStoreAccess::handle(*old),
                 "UPDATE sale SET doc = '{\"id\":' WHERE rowid = (SELECT min(rowid) FROM sale)",
                 nullptr, nullptr, nullptr);
    const StoreExport exported = exportUnsent(*old);
    EXPECT_EQ(exported.document["sales"].size(), 1u);
    EXPECT_EQ(exported.document["outbox"].size(), 2u) << "the outbox still holds both";
    ASSERT_EQ(exported.problems.size(), 1u);
    EXPECT_NE(exported.problems[0].find("1 damaged record"), std::string::npos);
}

TEST_F(StoreExportTest, AnImportWritesNothingWhenItCannotTakeItAll) {
    recordSale(*old, {{"v-1", "Tea", 1, 100}}, {{"pm", 100}});
    Json document = exportUnsent(*old).document;
    // The bad entry comes after a good one, so the empty tables below show that the good entry and
    // the sale were not kept either.
    document["outbox"].push_back({{"status", "pending"}});  // no mutation_id
    EXPECT_THROW(importUnsent(*fresh, document), StoreError);
    EXPECT_EQ(fresh->count("outbox"), 0u);
    EXPECT_EQ(fresh->count("sale"), 0u);
    EXPECT_THROW(importUnsent(*fresh, Json{{"format", "other"}}), StoreError);

    // A store not linked yet cannot tell its own numbers: link it first.
    testing::TempStore unlinked;
    // The document itself is good; only the missing device setting makes this import fail.
    EXPECT_THROW(importUnsent(*unlinked, exportUnsent(*old).document), StoreError);
    EXPECT_EQ(unlinked->count("sale"), 0u);
}

TEST_F(StoreExportTest, AFreshStoreLinkedUnderAnotherPrefixKeepsItsOwnCounters) {
    recordSale(*old, {{"v-1", "Tea", 1, 100}}, {{"pm", 100}});
    putSetting(*fresh, "device", {{"doc_prefix", "K09"}});
    importUnsent(*fresh, exportUnsent(*old).document);
    // The old counter stands at 1 under K07. Taken over, it would make the first K09 sale number 2
    // instead of 1.
    EXPECT_EQ(getSetting(*fresh, "counter:INV"), std::nullopt);
    EXPECT_EQ(recordSale(*fresh, {{"v-1", "Tea", 1, 1}}, {{"pm", 1}})["number"], "INV-K09-000001");
}

}  // namespace
}  // namespace quendrix
