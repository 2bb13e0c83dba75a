/*
 * Checks which bills are listed and which business name is shown, against a real store in a
 * temporary directory. Bills are put into the store and read back through latestBills, while the
 * business name is read from a stored setting or picked by language from a record.
 */
#include "core/sales/bills.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace quendrix {
namespace {

class BillsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters inside this string, so it must be writable and dir
        // is taken from it only afterwards.
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "quendrix-bills-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
        store = openLocalStore((dir / "business-pos.db").string());
    }
    void TearDown() override {
        // The store is closed before its directory is removed, so no open database is left behind
        // on deleted files.
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<LocalStore> store;
};

// The fields have a fixed width, so sorting the text sorts the times: minute 149 gives 02:29 and
// minute 50 gives 00:50.
std::string soldAt(int minute) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "2024-05-01T%02d:%02d:00.000Z", minute / 60, minute % 60);
    return buf;
}

TEST_F(BillsTest, ListHoldsTheHundredLatestBySoldAtLatestFirst) {
    store->transaction({"sale"}, [&] {
        for (int i = 0; i < 150; ++i) {
            // Written out of time order, so key order cannot pass for time order.
            const int minute = (i * 37) % 150;
            // 37 and 150 share no factor, so the 150 bills take each minute from 0 to 149 once: i
            // = 1 gives 37, i = 5 gives 35.
            store->put("sale", {{"id", "s" + std::to_string(1000 + i)},
                                {"number", "INV-" + std::to_string(minute)},
                                {"sold_at", soldAt(minute)}});
        }
        // A bill without a time must not take a place among the hundred, which run from minute 149
        // down to 50.
        store->put("sale", {{"id", "no-time"}, {"number", "INV-X"}});
    });
    const auto bills = latestBills(*store);
    ASSERT_EQ(bills.size(), 100u);
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(bills[k]["sold_at"], soldAt(149 - k)) << k;
    }
}

TEST_F(BillsTest, BusinessNameComesFromTheStoredLink) {
    EXPECT_EQ(businessName(*store), "");
    putSetting(*store, "business", {{"id", 3}, {"name", "نور کریانہ"}});
    EXPECT_EQ(businessName(*store), "نور کریانہ");
    putSetting(*store, "business", {{"id", 3}, {"name", nullptr}});
    EXPECT_EQ(businessName(*store), "");
}

TEST(BusinessName, FollowsTheLanguageWhenThereIsAnEnglishName) {
    const Json both = {{"name", "نور کریانہ"}, {"name_en", "Noor Kiryana"}};
    EXPECT_EQ(businessNameIn(both, "en"), "Noor Kiryana");
    EXPECT_EQ(businessNameIn(both, "ur"), "نور کریانہ");
    // A null, blank or non-text English name counts as none, and the main name is used.
    for (const Json& english : {Json(nullptr), Json("  "), Json(7)}) {
        const Json business = {{"name", "نور کریانہ"}, {"name_en", english}};
        EXPECT_EQ(businessNameIn(business, "en"), "نور کریانہ") << english.dump();
    }
    EXPECT_EQ(businessNameIn(Json{{"id", 3}}, "en"), "");
}

}  // namespace
}  // namespace quendrix
