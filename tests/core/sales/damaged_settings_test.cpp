// One damaged settings record does not stop the till: selling goes on, the damaged record
// is reported, and only the part that needs it says so.
#include <gtest/gtest.h>

#include "core/sales/bills.h"
#include "core/sales/record_sale.h"
#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "core/sync/device_link.h"
#include "core/sync/sync_engine.h"
#include "core/text/translate.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

class DamagedSettingsTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        putSetting(*store, "business", {{"name", "Bismillah Kiryana"}});
        putSetting(*store, "device", {{"name", "Counter 1"}, {"doc_prefix", "K07"}});
        putSetting(*store, "server", "https://shop.test");
    }

    // The record's text is cut, as a torn write or a disk fault leaves it.
    void damage(const std::string& key) {
        const std::string sql = "UPDATE meta SET doc = '{\"key\":\"" + key +
                                "\",\"value\":{\"na' WHERE k1 = '" + key + "'";
        ASSERT_EQ(
            sqlite3_exec(LocalStoreAccess::handle(*store), sql.c_str(), nullptr, nullptr, nullptr),
            SQLITE_OK);
    }

    static std::vector<SaleLine> lines() { return {{"v-1", "Tea", 2, 150}}; }
};

TEST_F(DamagedSettingsTest, ABrokenBusinessRecordLeavesSellingGoing) {
    damage("business");
    EXPECT_EQ(damagedSettings(*store), std::vector<std::string>{"business"});
    const Json sale = recordSale(*store, lines(), {{"pm-cash", 300}});
    EXPECT_EQ(sale["number"], "INV-K07-000001");
    EXPECT_EQ(store->count("sale"), 1u);
    // The receipt's heading goes without the name; the reader that needs it says why.
    EXPECT_EQ(businessName(*store), "");
    try {
        getSetting(*store, "business");
        FAIL() << "read a damaged record";
    } catch (const DamagedSettingError& e) {
        EXPECT_EQ(e.key(), "business");
        EXPECT_STREQ(e.what(), damagedSettingText("business"));
    }
    EXPECT_EQ(getSoundSetting(*store, "business", Json("none")), Json("none"));
    // Linking again writes the record whole and heals it.
    putSetting(*store, "business", {{"name", "Bismillah Kiryana"}});
    EXPECT_TRUE(damagedSettings(*store).empty());
    EXPECT_EQ(businessName(*store), "Bismillah Kiryana");
}

// The counters live on the outbox's newest entry while there is one, in meta when it is empty.
TEST_F(DamagedSettingsTest, TheNumberingSaysSoWhenItsOwnRecordIsDamaged) {
    recordSale(*store, lines(), {{"pm-cash", 300}});
    store->transaction({"outbox"}, [&] { store->removeAll("outbox"); });
    for (const char* key : {"device", "counter:INV"}) {
        SCOPED_TRACE(key);
        const Json sound = *getSetting(*store, key);
        damage(key);
        const std::size_t before = store->count("sale");
        try {
            recordSale(*store, lines(), {{"pm-cash", 300}});
            ADD_FAILURE() << "numbered a sale without its record";
        } catch (const DamagedSettingError& e) {
            EXPECT_STREQ(e.what(), damagedSettingText(key));
        }
        EXPECT_EQ(store->count("sale"), before) << "nothing written";
        putSetting(*store, key, sound);
    }
    EXPECT_EQ(recordSale(*store, lines(), {{"pm-cash", 300}})["number"], "INV-K07-000002");

    // Counts on the newest entry that no longer read: the numbering stops, the pending count is
    // counted again from the entries, and putting the counters again goes on from them.
    recordSale(*store, lines(), {{"pm-cash", 300}});
    const std::size_t sales = store->count("sale");
    ASSERT_EQ(sqlite3_exec(LocalStoreAccess::handle(*store),
                           "UPDATE outbox SET carry = '{\"counter:INV\":' WHERE w = (SELECT "
                           "max(w) FROM outbox)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THROW(recordSale(*store, lines(), {{"pm-cash", 300}}), DamagedSettingError);
    EXPECT_EQ(store->count("sale"), sales);
    EXPECT_EQ(pendingCount(*store), 2u);
    // The outbox emptied meanwhile: meta's older counters do not stand in for the lost ones.
    store->transaction({"outbox"}, [&] { store->removeAll("outbox"); });
    EXPECT_EQ(pendingCount(*store), 0u);
    EXPECT_THROW(recordSale(*store, lines(), {{"pm-cash", 300}}), DamagedSettingError);
    EXPECT_EQ(getSetting(*openLocalStore(path()), "counter:INV"), Json())
        << "meta's older counter no longer counts";
    EXPECT_THROW(getSetting(*openLocalStore(path()), "counter:RET"), DamagedSettingError);
    putSetting(*store, "counter:INV", 3);
    EXPECT_EQ(getSetting(*store, "counter:PAY"), Json()) << "still unknown";
    putSetting(*store, "counter:PAY", 3);
    EXPECT_EQ(recordSale(*store, lines(), {{"pm-cash", 300}})["number"], "INV-K07-000004");
    EXPECT_EQ(pendingCount(*store), 1u);
    EXPECT_EQ(getSetting(*openLocalStore(path()), "counter:PAY"), Json(4));
}

TEST_F(DamagedSettingsTest, ADamagedLinkOrCursorIsNoLinkOrCursorAndTheStartReportsIt) {
    putSetting(*store, "cursor", "c-5");
    damage("server");
    damage("cursor");
    EXPECT_EQ(storedServer(*store), std::nullopt);
    EXPECT_EQ(damagedSettings(*store), (std::vector<std::string>{"cursor", "server"}));
    // The pull starts the feed again from 0 and writes the cursor whole.
    putSetting(*store, "cursor", 0);
    EXPECT_EQ(getSetting(*store, "cursor"), Json(0));
}

TEST(DamagedSettingTexts, EveryOneIsInTheTextTable) {
    for (const char* key : {"business", "device", "server", "token", "counter:PAY", "cursor",
                            "last_sync_at", "device_id"}) {
        EXPECT_NE(englishText(damagedSettingText(key)), nullptr) << key;
    }
    EXPECT_NE(std::string(damagedSettingText("token")), damagedSettingText("cursor"));
}

}  // namespace
}  // namespace quendrix
