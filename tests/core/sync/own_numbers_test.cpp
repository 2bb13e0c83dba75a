// A store put back from a copy numbers on from what the pull shows this device issued.
#include "core/sync/own_numbers.h"

#include <gtest/gtest.h>

#include "core/sales/record_sale.h"
#include "core/sync/sync_engine.h"
#include "tests/core/net/temp_store.h"

namespace quendrix {
namespace {

// One entry of a pull page as applyChanges takes it. The bill's number sits in the data and each
// payment in the list can carry a number of its own, so a single sale can move two counters.
Json saleChange(const std::string& id, const std::string& number, Json payments = Json::array(),
                bool deleted = false) {
    return {{"entity", "sale"},
            {"id", id},
            {"version", 1},
            {"deleted", deleted},
            {"data", {{"number", number}, {"kind", "pos"}, {"payments", std::move(payments)}}}};
}

class OwnNumbersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        putSetting(*store, "device", {{"name", "Counter 1"}, {"doc_prefix", "K07"}});
        // The copy put back knew of three bills; the original went on to 57.
        putSetting(*store, "counter:INV", 3);
        putSetting(*store, "counter:PAY", 3);
    }
    // Empty when the counter has never been stored, as RET is at the start of each test.
    std::optional<Json> counter(const char* prefix) {
        return getSetting(*store, std::string("counter:") + prefix);
    }
    testing::TempStore store;
};

TEST_F(OwnNumbersTest, APulledSaleOfThisDeviceMovesItsCountersPastIt) {
    // The higher sale comes first on purpose: the counter must end at the highest number seen, 57,
    // and not at 12, the last one. The payment inside the first sale moves PAY to 55 in the same
    // way.
    applyChanges(*store, Json::array({saleChange("s-57", "INV-K07-000057",
                                                 Json::array({{{"number", "PAY-K07-000055"}}})),
                                      saleChange("s-12", "INV-K07-000012")}));
    EXPECT_EQ(counter("INV"), Json(57));
    EXPECT_EQ(counter("PAY"), Json(55));
    // Numbering goes on at 57 + 1 and 55 + 1. From the counters of the copy it would have issued
    // 000004 for both, numbers this device could have used already.
    const Json sale = recordSale(*store, {{"v-1", "Tea", 1, 100}}, {{"pm-cash", 100}});
    EXPECT_EQ(sale["number"], "INV-K07-000058");
    EXPECT_EQ(sale["payments"][0]["number"], "PAY-K07-000056");
}

TEST_F(OwnNumbersTest, OnlyThisDevicesNumbersAboveTheCounterMoveIt) {
    struct Case {
        Json change;
        const char* why;
    };
    // Where it can, a case uses 90, well above the counter of 3, so that only the named reason
    // keeps it from moving. The 22 digits are more than a 64-bit integer holds.
    const Case cases[] = {
        {saleChange("a", "INV-K08-000090"), "another device's prefix"},
        {saleChange("b", "INV-K07-000002"), "below the counter"},
        {saleChange("c", "INV-K07-00009x"), "not a number"},
        {saleChange("d", "INV-K07-"), "no digits"},
        {saleChange("e", "INV-K07-1234567890123456789012"), "too many digits"},
        {saleChange("f", "XYZ-K07-000090"), "no document prefix"},
        {saleChange("g", "INV-K07-000090", Json::array(), true), "a deletion"},
        {{{"entity", "product"},
          {"id", "p"},
          {"version", 1},
          {"data", {{"number", "INV-K07-000090"}}}},
         "a product is no document"},
    };
    // All cases share one store. That works because each must leave the counter at 3, which is
    // then the starting point of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        applyChanges(*store, Json::array({c.change}));
        EXPECT_EQ(counter("INV"), Json(3));
    }
    // A document kept in `other` (a payment of its own, say) counts as well.
    applyChanges(*store, Json::array({{{"entity", "payment"},
                                       {"id", "pay-1"},
                                       {"version", 1},
                                       {"data", {{"number", "PAY-K07-000070"}}}}}));
    EXPECT_EQ(counter("PAY"), Json(70));
    // A return numbers on from a counter it never had.
    applyChanges(*store, Json::array({saleChange("r", "RET-K07-000004")}));
    // SetUp stores no RET counter, so a missing one counts as lower than any number and is created
    // at 4.
    EXPECT_EQ(counter("RET"), Json(4));
}

TEST_F(OwnNumbersTest, ACounterMovesOnlyWithThePageThatCommits) {
    // The second change has no id and makes the page fail. The first is valid and would move the
    // counter to 57 if it were applied alone.
    const Json page = Json::array({saleChange("s-57", "INV-K07-000057"),
                                   {{"entity", "sale"}, {"version", 1}, {"data", Json::object()}}});
    EXPECT_THROW(applyChanges(*store, page), StoreError);
    // Were the counter written outside the page's transaction, it would now stand at 57 while the
    // sale behind it is missing.
    EXPECT_EQ(counter("INV"), Json(3));
    EXPECT_FALSE(store->get("sale", "s-57"));
}

TEST_F(OwnNumbersTest, ADeviceWithoutPrefixNumbersOnFromD00) {
    // A device without doc_prefix issues its numbers under D00, so pulled numbers with D00 are its
    // own and move INV from 3 to 9.
    putSetting(*store, "device", Json::object());
    applyChanges(*store, Json::array({saleChange("s", "INV-D00-000009")}));
    EXPECT_EQ(counter("INV"), Json(9));
}

TEST_F(OwnNumbersTest, ACounterThatIsNoPlainNumberIsLeftToTheNumbering) {
    // The text "12" and not the number 12. Pulling must not overwrite it even though 57 is higher,
    // and the sale itself is stored all the same.
    putSetting(*store, "counter:INV", "12");
    applyChanges(*store, Json::array({saleChange("s", "INV-K07-000057")}));
    EXPECT_EQ(counter("INV"), Json("12"));
    EXPECT_TRUE(store->get("sale", "s"));
}

}  // namespace
}  // namespace quendrix
