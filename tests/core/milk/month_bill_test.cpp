/*
 * Seeds a store with two customers and one subscription each, records deliveries with
 * recordDelivery, and checks the bills, route sheet and round built from them. RouteSheetTest
 * inherits the seeding, so s1 (morning, 2 a day) and s2 (evening, 1 a day) lie behind the counts
 * there too. Expected sums rest on the rate of 180 that a delivery recorded here gets. For a state
 * recordDelivery is not used to make, a test finds the stored record by deliveryId, alters it and
 * puts it back.
 */
#include "core/milk/month_bill.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "core/milk/delivery.h"
#include "core/milk/delivery_id.h"
#include "core/milk/route_sheet.h"
#include "milk_fixture.h"

namespace quendrix {
namespace {

using testing::MilkStoreTest;

// For days 1 to 99 the text is ten characters, so 11 bytes hold it with its closing null.
std::string februaryDay(int d) {
    char text[11];
    std::snprintf(text, sizeof text, "2024-02-%02d", d);
    return text;
}

class MonthBillTest : public MilkStoreTest {
  protected:
    void SetUp() override {
        MilkStoreTest::SetUp();
        putCustomer("c1", "Zubair", {{"phone", "0300 1234567"}, {"address", "House 4"}});
        putCustomer("c2", "Asif");
        store->put("product_variant", Json{{"id", "v-milk"}, {"product_id", "p-milk"}});
        store->put("product", Json{{"id", "p-milk"}, {"name", "Milk"}});
        putSubscription(dailySub("s1", "c1", 2));
        putSubscription(dailySub("s2", "c2", 1, "evening"));
        s1 = *store->get("other", Json::array({"milk_subscription", "s1"}));
        s2 = *store->get("other", Json::array({"milk_subscription", "s2"}));
    }

    Json s1, s2;
};

// February 2024 (29 days) for Zubair, worked out by hand: 26 days of 2 at 180, the 10th
// skipped, the 20th 1.5 at 180, and the 15th 2.5 pulled without a rate.
TEST_F(MonthBillTest, AMonthOfDeliveriesAddsUpAsWorkedOutByHand) {
    for (int d = 1; d <= 29; ++d) {
        const double q = d == 10 ? 0 : d == 20 ? 1.5 : d == 15 ? 2.5 : 2;
        recordDelivery(*store, s1, februaryDay(d), q);
    }
    // deliveryId gives the same id for the same subscription, day and shift, so the record just
    // written is found without keeping it.
    Json unrated = *store->get(
        "other", Json::array({"milk_delivery", deliveryId("s1", "2024-02-15", "morning")}));
    unrated["rate"] = nullptr;
    store->put("other", unrated);
    // Not February, deleted, and another customer's: none of them count.
    recordDelivery(*store, s1, "2024-03-01", 5);
    recordDelivery(*store, s1, "2024-01-31", 5);
    recordDelivery(*store, s2, "2024-02-03", 1);

    const MilkMonthBill bill = monthlyMilkBill(*store, "c1", "2024-02");
    EXPECT_EQ(bill.customer, "Zubair");
    EXPECT_EQ(bill.phone, "0300 1234567");
    EXPECT_EQ(bill.address, "House 4");
    ASSERT_EQ(bill.lines.size(), 29u);
    EXPECT_EQ(bill.lines.front().day, "2024-02-01");
    EXPECT_EQ(bill.lines.back().day, "2024-02-29");
    // The quantity takes in the unrated day, 26 × 2 + 1.5 + 2.5 = 56, but the amount leaves it
    // out, 53.5 × 180 = 9630; linesWithoutRate shows that the amount is short.
    EXPECT_DOUBLE_EQ(bill.quantity, 56);
    EXPECT_DOUBLE_EQ(bill.amount, 9630);
    EXPECT_EQ(bill.linesWithoutRate, 1);

    // With a line for each day in date order, a day's line is at its number less one. A skipped
    // day has a known amount of 0, whereas a day without a rate has no amount, and the two must
    // stay distinct.
    const MilkBillLine& skipped = bill.lines[9];
    EXPECT_TRUE(skipped.skipped);
    EXPECT_EQ(skipped.quantity, 0);
    EXPECT_EQ(skipped.amount, 0.0);
    const MilkBillLine& unratedLine = bill.lines[14];
    EXPECT_EQ(unratedLine.quantity, 2.5);
    EXPECT_FALSE(unratedLine.rate.has_value());
    EXPECT_FALSE(unratedLine.amount.has_value()) << "a day without a rate is never free";
    EXPECT_EQ(bill.lines[19].amount, 270.0);
    EXPECT_EQ(bill.lines[0].product, "Milk");
}

TEST_F(MonthBillTest, DeletedDeliveriesAndOtherMonthsAreLeftOut) {
    recordDelivery(*store, s1, "2024-02-02", 2);
    Json gone = *store->get(
        "other", Json::array({"milk_delivery", deliveryId("s1", "2024-02-02", "morning")}));
    gone["deleted_at"] = "2024-02-03T00:00:00Z";
    store->put("other", gone);
    const MilkMonthBill bill = monthlyMilkBill(*store, "c1", "2024-02");
    EXPECT_TRUE(bill.lines.empty());
    EXPECT_EQ(bill.amount, 0);
    EXPECT_EQ(bill.linesWithoutRate, 0);
}

TEST_F(MonthBillTest, EveryCustomerWithAMonthsDeliveriesHasATotalByName) {
    recordDelivery(*store, s1, "2024-02-01", 2);
    recordDelivery(*store, s1, "2024-02-02", 1);
    recordDelivery(*store, s2, "2024-02-01", 1);
    recordDelivery(*store, s2, "2024-03-01", 1);
    // Bills come by customer name, so Asif (c2) precedes Zubair (c1) despite the greater id.
    // Zubair has (2 + 1) × 180 = 540, and Asif's March delivery adds nothing.
    const auto bills = monthlyMilkBills(*store, "2024-02", "en");
    ASSERT_EQ(bills.size(), 2u);
    EXPECT_EQ(bills[0].customer, "Asif");
    EXPECT_DOUBLE_EQ(bills[0].quantity, 1);
    EXPECT_DOUBLE_EQ(bills[0].amount, 180);
    EXPECT_EQ(bills[1].customer, "Zubair");
    EXPECT_DOUBLE_EQ(bills[1].quantity, 3);
    EXPECT_DOUBLE_EQ(bills[1].amount, 540);
}

TEST(MonthText, TakesRealCalendarMonthsOnly) {
    for (const char* good : {"2024-02", "1999-12", "2025-01"}) EXPECT_TRUE(isMonthText(good));
    for (const char* bad : {"", "2024-13", "2024-00", "2024-2", "2024-02-01", "24-02", "abcd-ef"}) {
        EXPECT_FALSE(isMonthText(bad)) << bad;
    }
}

TEST_F(MonthBillTest, AnUnreadableMonthIsRefused) {
    EXPECT_THROW(monthlyMilkBill(*store, "c1", "2024-13"), std::invalid_argument);
    EXPECT_THROW(monthlyMilkBills(*store, "Feb"), std::invalid_argument);
}

class RouteSheetTest : public MonthBillTest {};

TEST_F(RouteSheetTest, HousesAreGroupedByRouteInRouteOrder) {
    putOther("milk_route", {{"id", "r-1"}, {"name", "Bazaar"}, {"sort", 2}});
    putOther("milk_route", {{"id", "r-2"}, {"name", "Canal"}, {"sort", 1}});
    // s3 goes to Canal, s4 to a route id without a record, s1 stays with Bazaar, and the evening
    // s2 falls to the shift filter. Canal leads because its sort of 1 is below 2. The house with
    // the unknown route is kept, in a last group with an empty route id.
    Json s3 = dailySub("s3", "c2", 3);
    s3["route_id"] = "r-2";
    putSubscription(s3);
    Json s4 = dailySub("s4", "c1", 4);
    s4["route_id"] = "r-gone";
    putSubscription(s4);

    const auto groups = routeSheet(*store, "2024-02-01", std::string_view("morning"), "en");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].routeName, "Canal");
    ASSERT_EQ(groups[0].houses.size(), 1u);
    EXPECT_EQ(groups[0].houses[0].customer, "Asif");
    EXPECT_EQ(groups[0].summary.total, 3);
    EXPECT_EQ(groups[1].routeName, "Bazaar");
    ASSERT_EQ(groups[1].houses.size(), 1u);
    EXPECT_EQ(groups[1].houses[0].address, "House 4");
    EXPECT_EQ(groups[2].routeId, "");
    EXPECT_EQ(groups[2].houses[0].quantity, 4);
}

TEST_F(RouteSheetTest, DeliverAllRecordsOnlyTheRowsStillDueInOneGo) {
    recordDelivery(*store, s1, "2024-02-01", 0.5);
    std::vector<RoundRow> rows = buildRound(*store, "2024-02-01");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(roundProgress(rows).left, 1);
    const std::size_t pendingBefore = store->count("outbox");

    EXPECT_EQ(deliverAllDue(*store, rows, "2024-02-01"), 1);
    EXPECT_EQ(store->count("outbox"), pendingBefore + 1);
    rows = buildRound(*store, "2024-02-01");
    const RoundProgress progress = roundProgress(rows);
    EXPECT_EQ(progress.rows, 2);
    EXPECT_EQ(progress.left, 0);
    // dueQuantity adds the usual quantities, 2 + 1, whatever was brought; delivered adds the
    // actual ones, 0.5 + 1.
    EXPECT_DOUBLE_EQ(progress.dueQuantity, 3);
    EXPECT_DOUBLE_EQ(progress.delivered, 1.5);
    // The one saved by hand keeps its quantity.
    for (const RoundRow& row : rows) {
        if (row.customer == "Zubair") {
            EXPECT_EQ(row.quantity, 0.5);
        }
    }
}

TEST_F(RouteSheetTest, DeliverAllSkipsARowRecordedSinceItWasRead) {
    // These rows go stale on purpose: both say due, but Asif's is recorded as skipped before they
    // are used. deliverAllDue must look at the store again, or his 0 would become a delivery of 1.
    const std::vector<RoundRow> rows = buildRound(*store, "2024-02-01");
    recordDelivery(*store, s2, "2024-02-01", 0);
    EXPECT_EQ(deliverAllDue(*store, rows, "2024-02-01"), 1);
    for (const RoundRow& row : buildRound(*store, "2024-02-01")) {
        EXPECT_EQ(row.status, row.customer == "Asif" ? "skipped" : "delivered");
    }
}

TEST_F(RouteSheetTest, AFailedDeliverAllRecordsNothing) {
    std::vector<RoundRow> rows = buildRound(*store, "2024-02-01");
    ASSERT_EQ(rows.size(), 2u);
    // The bad quantity is in the second row, so saving row by row would already have stored the
    // first when the error came. The unchanged outbox and the rows still due show that the batch
    // is all or nothing.
    rows[1].usual = std::numeric_limits<double>::infinity();
    const std::size_t pendingBefore = store->count("outbox");
    EXPECT_THROW(deliverAllDue(*store, rows, "2024-02-01"), MilkQuantityError);
    EXPECT_EQ(store->count("outbox"), pendingBefore);
    for (const RoundRow& row : buildRound(*store, "2024-02-01")) EXPECT_EQ(row.status, "due");
}

}  // namespace
}  // namespace quendrix
