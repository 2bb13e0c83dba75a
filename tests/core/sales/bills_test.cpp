#include "core/sales/bills.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace quendrix {
namespace {

class BillsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "quendrix-bills-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
        store = openLocalStore((dir / "business-pos.db").string());
    }
    void TearDown() override {
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<LocalStore> store;
};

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
            store->put("sale", {{"id", "s" + std::to_string(1000 + i)},
                                {"number", "INV-" + std::to_string(minute)},
                                {"sold_at", soldAt(minute)}});
        }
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
    for (const Json& english : {Json(nullptr), Json("  "), Json(7)}) {
        const Json business = {{"name", "نور کریانہ"}, {"name_en", english}};
        EXPECT_EQ(businessNameIn(business, "en"), "نور کریانہ") << english.dump();
    }
    EXPECT_EQ(businessNameIn(Json{{"id", 3}}, "en"), "");
}

TEST(Receipt, ShowsItemRowsAndOnlyTheLinesThatApply) {
    const Json sale = Json::parse(R"({"id":"s1","number":"INV-7","sold_at":"2024-05-01 10:00:00",
        "grand_total":539.99,"discount_total":60,"due_total":"100.00",
        "items":[{"id":"i1","name":"Sugar – 1 kg","quantity":1.5,"line_total":"225.00"},
                 {"id":"i2","name":"چائے","quantity":"2","line_total":1234.5}]})");
    const Receipt en = makeReceipt(sale, "Noor Store", "en");
    EXPECT_EQ(en.heading, "Noor Store");
    EXPECT_EQ(en.number, "INV-7");
    EXPECT_EQ(en.soldAt, "2024-05-01 10:00:00");
    ASSERT_EQ(en.rows.size(), 2u);
    EXPECT_EQ(en.rows[0].label, "Sugar – 1 kg × 1.5");
    EXPECT_EQ(en.rows[0].amount, "225");
    EXPECT_EQ(en.rows[1].label, "چائے × 2");
    EXPECT_EQ(en.rows[1].amount, "1,234.5");
    EXPECT_EQ(en.discountLine, "Discount: 60");
    EXPECT_EQ(en.totalLine, "Total: 539.99");
    EXPECT_EQ(en.creditLine, "Credit: 100");
    EXPECT_EQ(en.thanks, "Thank you");
    EXPECT_EQ(receiptNumberLine(en, "01/05/2024, 3:00:00 pm"), "INV-7 · 01/05/2024, 3:00:00 pm");

    const Receipt ur = makeReceipt(sale, "", "ur");
    EXPECT_EQ(ur.heading, "");
    EXPECT_EQ(ur.discountLine, "رعایت: 60");
    EXPECT_EQ(ur.totalLine, "کل: 539.99");
    EXPECT_EQ(ur.creditLine, "ادھار: 100");
    EXPECT_EQ(ur.thanks, "شکریہ");
}

TEST(Receipt, PaidInFullWithoutDiscountHasNeitherLine) {
    for (const Json& zero : {Json(0), Json("0"), Json("0.00"), Json(nullptr), Json("")}) {
        Json sale = {{"number", "INV-1"}, {"grand_total", 100}};
        sale["discount_total"] = zero;
        sale["due_total"] = zero;
        const Receipt r = makeReceipt(sale, "Shop", "en");
        EXPECT_FALSE(r.discountLine) << zero.dump();
        EXPECT_FALSE(r.creditLine) << zero.dump();
        EXPECT_EQ(r.totalLine, "Total: 100");
    }
    const Receipt bare = makeReceipt(Json::object(), "Shop", "en");
    EXPECT_TRUE(bare.rows.empty());
    EXPECT_EQ(bare.totalLine, "Total: 0");
    EXPECT_EQ(bare.number, "");
}

}  // namespace
}  // namespace quendrix
