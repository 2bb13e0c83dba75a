/*
 * Checks how a day's milk round is worked out, from the rule for a single subscription up to the
 * sorted list of houses. isDueOn decides whether a subscription counts on a day, and buildRound
 * turns the due ones into rows, adding customer and product names and any delivery already
 * recorded for that day and shift. The round is driven by subscriptions, so a delivery alone gives
 * no row. loadRoutes and buildRound sort names by the language passed in, which is why the tests
 * name one where name order matters.
 */
#include "core/milk/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/milk/delivery_id.h"
#include "milk_fixture.h"

namespace quendrix {
namespace {

using testing::MilkStoreTest;

// --- isDueOn ---------------------------------------------------------------------

struct DueCase {
    const char* name;
    Json sub;
    const char* day;
    bool due;
};

class IsDueOnTest : public ::testing::TestWithParam<DueCase> {};

TEST_P(IsDueOnTest, DecidesFromDatesPatternAndFlags) {
    EXPECT_EQ(isDueOn(GetParam().sub, GetParam().day), GetParam().due) << GetParam().name;
}

// Lays the given fields over a bare morning subscription. A null is stored as null, not removed,
// so the cases can tell null from absent. The base has no starts_on, which alone makes it not due.
Json sub(Json fields) {
    Json s{{"id", "s"}, {"shift", "morning"}, {"quantity", 1}};
    for (auto& [k, v] : fields.items()) s[k] = v;
    return s;
}

// Alternate days count from starts_on, and an even number of days later is due. From 1 March, the
// 31st is 30 days on and due, 1 April is 31 and not, 2 April is 32 and due, so the count runs on
// across months.
const Json kAlternate = sub({{"starts_on", "2024-03-01"}, {"pattern", "alternate"}});

// A start that is absent, empty or null is never due, while a null end leaves the subscription
// open. Both bounds are inclusive whole days: a start at 23:59 covers its own day, and so does an
// end at 00:00. is_active stops it when false but not when null, and a set deleted_at stops it.
// The leap case goes from 28 February 2024 to 1 March, two days because of the 29th, hence due;
// without the leap day it would be one.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsDueOnTest,
    ::testing::Values(
        DueCase{"no start", sub({}), "2024-03-05", false},
        DueCase{"empty start", sub({{"starts_on", ""}}), "2024-03-05", false},
        DueCase{"null start", sub({{"starts_on", nullptr}}), "2024-03-05", false},
        DueCase{"first day", sub({{"starts_on", "2024-03-05"}}), "2024-03-05", true},
        DueCase{"before start", sub({{"starts_on", "2024-03-05"}}), "2024-03-04", false},
        DueCase{"start with time late in the day", sub({{"starts_on", "2024-03-05T23:59:00.000Z"}}),
                "2024-03-05", true},
        DueCase{"start with time, next day", sub({{"starts_on", "2024-03-05 18:00:00"}}),
                "2024-03-06", true},
        DueCase{"last day included", sub({{"starts_on", "2024-03-01"}, {"ends_on", "2024-03-05"}}),
                "2024-03-05", true},
        DueCase{"after end", sub({{"starts_on", "2024-03-01"}, {"ends_on", "2024-03-05"}}),
                "2024-03-06", false},
        DueCase{"end with time",
                sub({{"starts_on", "2024-03-01"}, {"ends_on", "2024-03-05T00:00:00.000Z"}}),
                "2024-03-05", true},
        DueCase{"null end", sub({{"starts_on", "2024-03-01"}, {"ends_on", nullptr}}), "2030-01-01",
                true},
        DueCase{"alternate, start day", kAlternate, "2024-03-01", true},
        DueCase{"alternate, 2024-03-02", kAlternate, "2024-03-02", false},
        DueCase{"alternate, 2024-03-31", kAlternate, "2024-03-31", true},
        DueCase{"alternate, 2024-04-01", kAlternate, "2024-04-01", false},
        DueCase{"alternate, 2024-04-02", kAlternate, "2024-04-02", true},
        DueCase{"alternate over a leap day",
                sub({{"starts_on", "2024-02-28"}, {"pattern", "alternate"}}), "2024-03-01", true},
        DueCase{"alternate over a year end",
                sub({{"starts_on", "2023-12-31"}, {"pattern", "alternate"}}), "2024-01-02", true},
        DueCase{"alternate from a date with time",
                sub({{"starts_on", "2024-03-01T22:00:00Z"}, {"pattern", "alternate"}}),
                "2024-03-03", true},
        DueCase{"other pattern is daily", sub({{"starts_on", "2024-03-01"}, {"pattern", "daily"}}),
                "2024-03-02", true},
        DueCase{"inactive", sub({{"starts_on", "2024-03-01"}, {"is_active", false}}), "2024-03-05",
                false},
        DueCase{"is_active null is active",
                sub({{"starts_on", "2024-03-01"}, {"is_active", nullptr}}), "2024-03-05", true},
        DueCase{"deleted",
                sub({{"starts_on", "2024-03-01"}, {"deleted_at", "2024-03-02T10:00:00Z"}}),
                "2024-03-05", false},
        DueCase{"deleted_at null", sub({{"starts_on", "2024-03-01"}, {"deleted_at", nullptr}}),
                "2024-03-05", true},
        DueCase{"no subscription", Json(), "2024-03-05", false},
        DueCase{"no day", sub({{"starts_on", "2024-03-01"}}), "", false}));

// --- formatQuantity ----------------------------------------------------------------

struct FormatCase {
    // Json, not double, because a quantity may also arrive as text or null.
    Json quantity;
    const char* text;
};

class FormatQuantityTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatQuantityTest, RoundsToThreeDecimalsInShortestForm) {
    EXPECT_EQ(formatQuantity(GetParam().quantity), GetParam().text) << GetParam().quantity.dump();
}

// Halves round away from zero in these cases: 1.2345 gives 1.235 and 0.0005 gives 0.001, while
// 0.0004 drops to 0. A small negative must print "0", not "-0". Numeric text is read as a number,
// and null, empty or unreadable text counts as 0. Large values are written out in digits, without
// an exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatQuantityTest,
    ::testing::Values(FormatCase{2, "2"}, FormatCase{1.5, "1.5"}, FormatCase{0.3333, "0.333"},
                      FormatCase{1.2345, "1.235"}, FormatCase{2.0, "2"}, FormatCase{0, "0"},
                      FormatCase{Json(), "0"}, FormatCase{"2.50", "2.5"}, FormatCase{"", "0"},
                      FormatCase{"abc", "0"}, FormatCase{0.0005, "0.001"}, FormatCase{0.0004, "0"},
                      FormatCase{-0.0004, "0"}, FormatCase{-1.5, "-1.5"},
                      FormatCase{0.1 + 0.2, "0.3"}, FormatCase{100000, "100000"},
                      FormatCase{12.25, "12.25"}, FormatCase{1e21, "1000000000000000000000"}));

// --- loadRoutes --------------------------------------------------------------------

class LoadRoutesTest : public MilkStoreTest {};

// The inactive r4 and deleted r5 drop out. The sort "2" given as text ranks equal to the number 2,
// so r1, r2 and r6 tie and fall back to their names. r3 has no sort and lands between -1 and 2.
TEST_F(LoadRoutesTest, ActiveRoutesBySortThenName) {
    putOther("milk_route", {{"id", "r1"}, {"name", "Bazaar"}, {"sort", 2}});
    putOther("milk_route", {{"id", "r2"}, {"name", "canal"}, {"sort", "2"}});
    putOther("milk_route", {{"id", "r3"}, {"name", "Zeta"}});
    putOther("milk_route", {{"id", "r4"}, {"name", "Old"}, {"is_active", false}});
    putOther("milk_route", {{"id", "r5"}, {"name", "Gone"}, {"deleted_at", "2024-01-01"}});
    putOther("milk_route", {{"id", "r6"}, {"name", "alpha"}, {"sort", 2}});
    putOther("milk_route", {{"id", "r7"}, {"name", "First"}, {"sort", -1}});
    // A subscription with a route's id is another record, not a route.
    putOther("milk_subscription", {{"id", "r8"}, {"name", "not a route"}});

    std::vector<std::string> ids;
    for (const MilkRoute& r : loadRoutes(*store, "en-PK")) ids.push_back(r.id);
    // Language order, not code units: "alpha" and "canal" come beside "Bazaar".
    EXPECT_EQ(ids, (std::vector<std::string>{"r7", "r3", "r6", "r1", "r2"}));

    auto routes = loadRoutes(*store, "en-PK");
    EXPECT_EQ(routes[3].name, "Bazaar");
    EXPECT_EQ(routes[3].sort, 2);
}

// باغ comes first under either ordering; it is the order of the other two names that shows the
// language is used.
TEST_F(LoadRoutesTest, NamesInUrduFollowTheUrduAlphabet) {
    // By code units ت (U+062A) comes before پ (U+067E); in Urdu پ comes first.
    putOther("milk_route", {{"id", "r1"}, {"name", "تھانہ روڈ"}});
    putOther("milk_route", {{"id", "r2"}, {"name", "پل"}});
    putOther("milk_route", {{"id", "r3"}, {"name", "باغ"}});
    std::vector<std::string> names;
    for (const MilkRoute& r : loadRoutes(*store, "ur-PK")) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"باغ", "پل", "تھانہ روڈ"}));
}

TEST_F(LoadRoutesTest, NoRoutesGiveAnEmptyList) { EXPECT_TRUE(loadRoutes(*store).empty()); }

// --- buildRound --------------------------------------------------------------------

class BuildRoundTest : public MilkStoreTest {
  protected:
    void SetUp() override {
        MilkStoreTest::SetUp();
        store->put("product", {{"id", "p-milk"}, {"name", "Milk"}, {"version", 1}});
        store->put("product_variant",
                   {{"id", "v-milk"}, {"product_id", "p-milk"}, {"name", "1 L"}, {"version", 1}});
    }

    // Defaults to the morning of 5 March, with the given fields laid over. The caller picks the id
    // freely, so these tests also show that a delivery is matched by its subscription, day and
    // shift, not by an id made with deliveryId.
    void putDelivery(const std::string& id, const std::string& subId, Json fields) {
        Json d{{"id", id},
               {"subscription_id", subId},
               {"shift", "morning"},
               {"delivery_date", "2024-03-05"}};
        for (auto& [k, v] : fields.items()) d[k] = v;
        putOther("milk_delivery", d);
    }

    // An absent route or shift means no filter. The language is fixed so that name order is the
    // same in each test using this helper.
    std::vector<RoundRow> round(const char* day = "2024-03-05",
                                std::optional<std::string_view> route = std::nullopt,
                                std::optional<std::string_view> shift = std::nullopt) {
        return buildRound(*store, day, route, shift, "en-PK");
    }

    static std::vector<std::string> customers(const std::vector<RoundRow>& rows) {
        std::vector<std::string> names;
        for (const RoundRow& r : rows) names.push_back(r.customer + "/" + r.shift);
        return names;
    }
};

TEST_F(BuildRoundTest, ADueRowCarriesTheSubscriptionAndCustomer) {
    putCustomer("c1", "Asad", {{"phone", "+92 300 1234567"}, {"address", "Street 4"}});
    Json s = dailySub("s1", "c1", 2);
    // Given as text on purpose; the row must hold the number 3.
    s["route_order"] = "3";
    s["branch_id"] = "b1";
    putSubscription(s);

    auto rows = round();
    ASSERT_EQ(rows.size(), 1u);
    const RoundRow& row = rows[0];
    // A row has its delivery's id even before any delivery exists, so saving it later uses the
    // same id.
    EXPECT_EQ(row.id, deliveryId("s1", "2024-03-05", "morning"));
    EXPECT_EQ(row.sub["branch_id"], "b1");
    EXPECT_EQ(row.sub["entity"], "milk_subscription");
    EXPECT_EQ(row.customer, "Asad");
    EXPECT_EQ(row.phone, "+92 300 1234567");
    EXPECT_EQ(row.address, "Street 4");
    EXPECT_EQ(row.routeOrder, 3);
    EXPECT_EQ(row.shift, "morning");
    EXPECT_EQ(row.product, "Milk - 1 L");
    EXPECT_EQ(row.quantity, 2);
    EXPECT_EQ(row.usual, 2);
    EXPECT_EQ(row.status, "due");
}

// The four subscriptions break different links: no customer record, an empty name with a null
// phone, a variant with no name, a variant whose product is gone, and an unknown variant. Each
// still gives a row. The product text joins whichever of the two names exist, without a stray
// dash, and is empty when neither does.
TEST_F(BuildRoundTest, MissingCustomerAndProductPartsFallBack) {
    putCustomer("c-noname", "", {{"phone", nullptr}});
    store->put("product_variant", {{"id", "v-plain"}, {"product_id", "p-milk"}, {"name", ""}});
    store->put("product_variant", {{"id", "v-orphan"}, {"product_id", "p-gone"}, {"name", "Half"}});
    Json a = dailySub("s1", "c-missing");
    Json b = dailySub("s2", "c-noname");
    b["variant_id"] = "v-plain";
    Json c = dailySub("s3", "c-missing");
    c["variant_id"] = "v-orphan";
    Json d = dailySub("s4", "c-missing");
    d["variant_id"] = "v-unknown";
    for (const Json& s : {a, b, c, d}) putSubscription(s);

    auto rows = round();
    ASSERT_EQ(rows.size(), 4u);
    // Holds pointers into rows, so rows must not change while the map is in use.
    std::map<std::string, const RoundRow*> bySub;
    for (const RoundRow& r : rows) bySub[r.sub["id"]] = &r;
    EXPECT_EQ(bySub["s1"]->customer, "—");
    EXPECT_EQ(bySub["s1"]->phone, std::nullopt);
    EXPECT_EQ(bySub["s2"]->customer, "—");
    EXPECT_EQ(bySub["s2"]->phone, std::nullopt);
    EXPECT_EQ(bySub["s1"]->product, "Milk - 1 L");
    EXPECT_EQ(bySub["s2"]->product, "Milk");
    EXPECT_EQ(bySub["s3"]->product, "Half");
    EXPECT_EQ(bySub["s4"]->product, "");
}

TEST_F(BuildRoundTest, DeliveriesOfTheDaySetQuantityAndStatus) {
    for (const char* id : {"s1", "s2", "s3", "s4"}) {
        putCustomer(std::string("c-") + id, std::string("Customer ") + id);
        putSubscription(dailySub(id, std::string("c-") + id, 2));
    }
    // The stored quantity of 2 must not show through: a skipped row reads 0, and its usual
    // quantity stays 2.
    putDelivery("d1", "s1", {{"status", "skipped"}, {"quantity", 2}});
    // Quantity as text and a date with a time must match as well as the plain forms do.
    putDelivery("d2", "s2",
                {{"status", "delivered"},
                 {"quantity", "1.5"},
                 {"delivery_date", "2024-03-05T06:10:00.000Z"}});
    putDelivery("d3", "s3",
                {{"status", "delivered"}, {"quantity", 3}, {"deleted_at", "2024-03-05T09:00:00Z"}});
    putDelivery("d4", "s4",
                {{"status", "delivered"}, {"quantity", 3}, {"delivery_date", "2024-03-04"}});
    // d4 differs from the row of s4 by its day and d5 by its shift, so neither settles it.
    putDelivery("d5", "s4", {{"status", "delivered"}, {"quantity", 1}, {"shift", "evening"}});

    auto rows = round();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].status, "skipped");
    EXPECT_EQ(rows[0].quantity, 0);
    EXPECT_EQ(rows[0].usual, 2);
    EXPECT_EQ(rows[1].status, "delivered");
    EXPECT_EQ(rows[1].quantity, 1.5);
    EXPECT_EQ(rows[2].status, "due") << "a deleted delivery is ignored";
    EXPECT_EQ(rows[2].quantity, 2);
    EXPECT_EQ(rows[3].status, "due") << "other day's or other shift's deliveries do not count";
    EXPECT_EQ(rows[3].quantity, 2);
}

TEST_F(BuildRoundTest, OfTwoDeliveriesForOneRowTheGreaterIdWins) {
    putCustomer("c1", "Asad");
    putSubscription(dailySub("s1", "c1", 2));
    // The greater id is stored first, so neither first nor last write explains the result. A fixed
    // winner keeps the row from changing between reads.
    putDelivery("d-b", "s1", {{"status", "delivered"}, {"quantity", 4}});
    putDelivery("d-a", "s1", {{"status", "skipped"}, {"quantity", 0}});
    auto rows = round();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, "delivered");
    EXPECT_EQ(rows[0].quantity, 4);
}

TEST_F(BuildRoundTest, ADeliveryOfASubscriptionNoLongerDueGivesNoRow) {
    Json s = dailySub("s1", "c1");
    s["ends_on"] = "2024-03-04";
    putSubscription(s);
    putDelivery("d1", "s1", {{"status", "delivered"}, {"quantity", 1}});
    EXPECT_TRUE(round().empty());
}

// Shift outranks route order: Dawood's evening row has -2 and still follows the mornings. His
// morning row has no route order and comes before those with 1. Those three tie and sort by name
// without regard to case; by code units "Bilal" would precede "ali".
TEST_F(BuildRoundTest, MorningFirstThenRouteOrderThenName) {
    putCustomer("c-zafar", "zafar");
    putCustomer("c-ali", "ali");
    putCustomer("c-bilal", "Bilal");
    putCustomer("c-dawood", "Dawood");
    Json zafarEvening = dailySub("s1", "c-zafar", 1, "evening");
    Json zafarMorning = dailySub("s2", "c-zafar", 1, "morning");
    zafarMorning["route_order"] = 1;
    Json bilal = dailySub("s3", "c-bilal");
    bilal["route_order"] = 1;
    Json ali = dailySub("s4", "c-ali");
    ali["route_order"] = 1;
    Json dawoodEvening = dailySub("s5", "c-dawood", 1, "evening");
    dawoodEvening["route_order"] = -2;
    Json first = dailySub("s6", "c-dawood");
    first.erase("route_order");
    for (const Json& s : {zafarEvening, zafarMorning, bilal, ali, dawoodEvening, first}) {
        putSubscription(s);
    }

    EXPECT_EQ(customers(round()),
              (std::vector<std::string>{"Dawood/morning", "ali/morning", "Bilal/morning",
                                        "zafar/morning", "Dawood/evening", "zafar/evening"}));
}

TEST_F(BuildRoundTest, EqualRowsKeepTheListingOrder) {
    putCustomer("c1", "Same");
    // Put out of order on purpose. The rows tie on shift, route order and name, so they must come
    // out by id, which needs a sort that leaves ties as they were listed.
    for (const char* id : {"s3", "s1", "s2"}) putSubscription(dailySub(id, "c1"));
    auto rows = round();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].sub["id"], "s1");
    EXPECT_EQ(rows[1].sub["id"], "s2");
    EXPECT_EQ(rows[2].sub["id"], "s3");
}

TEST_F(BuildRoundTest, UrduNamesSortByTheUrduAlphabet) {
    putCustomer("c1", "تنویر");
    putCustomer("c2", "پرویز");
    putCustomer("c3", "اسلم");
    for (const char* c : {"c1", "c2", "c3"}) putSubscription(dailySub(std::string("s-") + c, c));
    std::vector<std::string> names;
    for (const RoundRow& r :
         buildRound(*store, "2024-03-05", std::nullopt, std::nullopt, "ur-PK")) {
        names.push_back(r.customer);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"اسلم", "پرویز", "تنویر"}));
}

// s1 and s2 keep the helper's route r-1, s3 moves to r-2 and s4 has none. A house without a route
// shows up when no route is asked for but not under r-1. With both filters set, a row must pass
// both.
TEST_F(BuildRoundTest, FiltersByRouteAndShift) {
    putSubscription(dailySub("s1", "c1", 1, "morning"));
    putSubscription(dailySub("s2", "c2", 1, "evening"));
    Json other = dailySub("s3", "c3", 1, "evening");
    other["route_id"] = "r-2";
    putSubscription(other);
    Json noRoute = dailySub("s4", "c4", 1, "morning");
    noRoute["route_id"] = nullptr;
    putSubscription(noRoute);

    // Sorted so that the comparison is about which rows pass, not their order.
    auto ids = [](const std::vector<RoundRow>& rows) {
        std::vector<std::string> out;
        for (const RoundRow& r : rows) out.push_back(r.sub["id"]);
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(ids(round()), (V{"s1", "s2", "s3", "s4"}));
    EXPECT_EQ(ids(round("2024-03-05", std::nullopt, "evening")), (V{"s2", "s3"}));
    EXPECT_EQ(ids(round("2024-03-05", "r-1", std::nullopt)), (V{"s1", "s2"}));
    EXPECT_EQ(ids(round("2024-03-05", "r-2", "morning")), V{});
    EXPECT_EQ(ids(round("2024-03-05", "r-1", "morning")), V{"s1"});
}

TEST_F(BuildRoundTest, AnEmptyDayHasNoRows) {
    putSubscription(dailySub("s1", "c1"));
    EXPECT_TRUE(round("").empty());
}

TEST_F(BuildRoundTest, SummaryCountsHousesWithAQuantity) {
    putSubscription(dailySub("s1", "c1", 1));
    // A usual quantity of 0 still gives a row, so there are three rows but two houses in the
    // summary, and 1 + 0 + 2.5 = 3.5.
    putSubscription(dailySub("s2", "c2", 0));
    putSubscription(dailySub("s3", "c3", 2.5));
    auto rows = round();
    ASSERT_EQ(rows.size(), 3u);
    RoundSummary summary = summarizeRound(rows);
    EXPECT_EQ(summary.houses, 2);
    EXPECT_EQ(summary.total, 3.5);
    EXPECT_EQ(formatQuantity(summary.total), "3.5");
}

// The customer and the delivery are written between two builds, and the second shows both, so
// neither names nor deliveries may be held over from an earlier call.
TEST_F(BuildRoundTest, EachBuildReadsTheStoreAfresh) {
    putSubscription(dailySub("s1", "c1", 1));
    EXPECT_EQ(round()[0].customer, "—");
    putCustomer("c1", "Asad");
    putDelivery("d1", "s1", {{"status", "skipped"}, {"quantity", 0}});
    auto rows = round();
    EXPECT_EQ(rows[0].customer, "Asad");
    EXPECT_EQ(rows[0].status, "skipped");
}

}  // namespace
}  // namespace quendrix
