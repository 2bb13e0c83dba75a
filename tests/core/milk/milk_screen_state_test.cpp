/*
 * Checks the state behind the milk round screen: the chosen day, the route and shift filters, the
 * loaded rows and the text in each quantity field. loadRound takes a snapshot from the store, so a
 * test loads again after a save or a filter change before it looks at the rows. saveRow passes the
 * field's text, or a button's quantity, on to a recorded delivery. The last tests cover the
 * quarter-step buttons and the phone link.
 */
#include "core/milk/milk_screen_state.h"

#include <gtest/gtest.h>

#include "milk_fixture.h"

namespace quendrix {
namespace {

using testing::MilkStoreTest;

class MilkScreenStateTest : public MilkStoreTest {
  protected:
    // The records go in before loadRound, which would otherwise show an empty round. The two
    // subscriptions differ in route and shift, so either filter can tell them apart.
    void SetUp() override {
        MilkStoreTest::SetUp();
        putCustomer("c1", "Asad");
        putCustomer("c2", "Bilal");
        putSubscription(dailySub("s1", "c1", 2));
        Json evening = dailySub("s2", "c2", 1.5, "evening");
        evening["route_id"] = "r-2";
        putSubscription(evening);
        putOther("milk_route", {{"id", "r-1"}, {"name", "Canal"}});
        putOther("milk_route", {{"id", "r-2"}, {"name", "Bazaar"}});
        state.loadRound(*store, "en-PK");
    }

    // Looks the row up afresh on each call, since loading replaces the rows; at() throws on an
    // index past the end.
    const RoundRow& row(std::size_t i) const { return state.rows().at(i); }
    std::size_t deliveries() { return store->countByIndex("other", "entity", "milk_delivery"); }

    MilkScreenState state{"2024-03-05"};
};

TEST_F(MilkScreenStateTest, LoadingFillsRoutesRowsAndQuantityTexts) {
    ASSERT_EQ(state.rows().size(), 2u);
    ASSERT_EQ(state.routes().size(), 2u);
    // Routes come sorted by name: Bazaar is first although Canal was stored before it.
    EXPECT_EQ(state.routes()[0].name, "Bazaar");
    EXPECT_EQ(state.quantityText(row(0).id), "2");
    EXPECT_EQ(state.quantityText(row(1).id), "1.5");
    EXPECT_EQ(state.summary().houses, 2);
    EXPECT_EQ(state.summary().total, 3.5);
}

// An emptied field means 0, not "leave as it is". After loading, the field shows the recorded "0",
// and the skipped house drops out of the count, from 2 to 1.
TEST_F(MilkScreenStateTest, AnEmptiedFieldRecordsTheDayAsSkipped) {
    state.setQuantityText(row(0).id, "");
    RecordedDelivery d = state.saveRow(*store, 0);
    EXPECT_EQ(d.fields["quantity"], 0);
    EXPECT_EQ(d.fields["status"], "skipped");
    state.loadRound(*store, "en-PK");
    EXPECT_EQ(row(0).status, "skipped");
    EXPECT_EQ(state.quantityText(row(0).id), "0");
    EXPECT_EQ(state.summary().houses, 1);
}

TEST_F(MilkScreenStateTest, ACommaIsADecimalPoint) {
    for (const char* typed : {"1,5", "1,500", "۱٫۵", " 1.5 "}) {
        state.setQuantityText(row(0).id, typed);
        EXPECT_FALSE(state.quantityRefused(row(0).id)) << typed;
        // The four saves hit the same row without loading in between, so a save leaves the state
        // usable for the next one.
        EXPECT_EQ(state.saveRow(*store, 0).fields["quantity"], 1.5) << typed;
    }
}

TEST_F(MilkScreenStateTest, ABadQuantityStoresNothingAndKeepsTheText) {
    // Two decimal marks are refused, whichever they are. The last text uses the Arabic thousands
    // separator, which is not accepted, unlike the Arabic decimal mark in the test above.
    for (const char* typed : {"-1", "abc", "1,2,3", "1.5,0", "1e3", "۱٬۵۰۰"}) {
        state.setQuantityText(row(0).id, typed);
        EXPECT_TRUE(state.quantityRefused(row(0).id)) << typed;
        try {
            state.saveRow(*store, 0);
            ADD_FAILURE() << typed;
        } catch (const MilkQuantityError& e) {
            EXPECT_STREQ(e.what(), "مقدار درست لکھیں");
        }
        // The refused text stays in the field so that the user can correct it.
        EXPECT_EQ(state.quantityText(row(0).id), typed);
    }
    EXPECT_EQ(deliveries(), 0u);
    EXPECT_EQ(store->count("outbox"), 0u);
}

TEST_F(MilkScreenStateTest, UsualOnASkippedRowDeliversTheUsualQuantity) {
    state.saveRow(*store, 0, 0.0);  // "Not today"
    state.loadRound(*store, "en-PK");
    ASSERT_EQ(row(0).status, "skipped");
    // The usual quantity comes from the subscription, so it is still 2 although the day was
    // recorded as 0. Saving it replaces the one delivery record and queues a second mutation.
    state.saveRow(*store, 0, row(0).usual);  // "Usual"
    state.loadRound(*store, "en-PK");
    EXPECT_EQ(row(0).status, "delivered");
    EXPECT_EQ(row(0).quantity, 2);
    EXPECT_EQ(formatQuantity(row(0).usual), "2");
    EXPECT_EQ(deliveries(), 1u);
    EXPECT_EQ(store->count("outbox"), 2u);
}

TEST_F(MilkScreenStateTest, ChangingDayOrFilterDropsUnsavedTexts) {
    // A copy, as the row it comes from is replaced by the next load.
    const std::string id = row(0).id;
    state.setQuantityText(id, "9");
    EXPECT_TRUE(state.setShiftFilter("morning"));
    state.loadRound(*store, "en-PK");
    EXPECT_EQ(state.quantityText(id), "2");
    ASSERT_EQ(state.rows().size(), 1u);

    state.setQuantityText(id, "9");
    EXPECT_TRUE(state.shiftDay(1, "2024-03-05"));
    // Back on the same day, yet the typed "9" must be gone: the texts are dropped when the day
    // changes, not by comparing days at load time.
    EXPECT_TRUE(state.shiftDay(-1, "2024-03-05"));
    state.loadRound(*store, "en-PK");
    EXPECT_EQ(state.quantityText(id), "2");
    EXPECT_EQ(deliveries(), 0u);
}

TEST_F(MilkScreenStateTest, FiltersPickRouteAndShift) {
    // The setters report whether anything changed. The route filter starts empty, so setting it to
    // empty returns false.
    EXPECT_FALSE(state.setRouteFilter(""));
    EXPECT_TRUE(state.setRouteFilter("r-2"));
    state.loadRound(*store, "en-PK");
    ASSERT_EQ(state.rows().size(), 1u);
    EXPECT_EQ(row(0).customer, "Bilal");
    EXPECT_TRUE(state.setShiftFilter("morning"));
    state.loadRound(*store, "en-PK");
    // The filters combine: the only subscription on r-2 is in the evening, so adding the morning
    // leaves nothing.
    EXPECT_TRUE(state.rows().empty());
    EXPECT_EQ(state.routeFilter(), "r-2");
    EXPECT_EQ(state.shiftFilter(), "morning");
}

TEST_F(MilkScreenStateTest, AnEmptyDayShowsNoRows) {
    EXPECT_TRUE(state.setDay(""));
    state.loadRound(*store, "en-PK");
    EXPECT_TRUE(state.rows().empty());
    EXPECT_EQ(state.summary().houses, 0);
    // Routes do not depend on the day, so the filter still has its choices.
    EXPECT_EQ(state.routes().size(), 2u);
}

TEST(MilkScreenDay, ChipsMoveByOneCalendarDay) {
    MilkScreenState state("2024-12-31");
    // The second argument is today's date, which counts only when the day field is empty; here the
    // step starts from 2024-12-31.
    EXPECT_TRUE(state.shiftDay(1, "2024-06-01"));
    EXPECT_EQ(state.day(), "2025-01-01");
    state.setDay("2024-03-01");
    state.shiftDay(-1, "2024-06-01");
    EXPECT_EQ(state.day(), "2024-02-29");
    // From an emptied day field the chips start at today.
    state.setDay("");
    state.shiftDay(1, "2024-06-01");
    EXPECT_EQ(state.day(), "2024-06-02");
}

// A step goes to the next multiple of 0.25 and does not just add it: 1.1 goes up to 1.25 and down
// to 1, while 2 moves a full step to 2.25. Texts that are no quantity count as 0, so "-3" goes up
// to 0.25.
TEST(StepQuantity, MovesAlongQuarterStepsAndStopsAtZero) {
    struct Case {
        const char* typed;
        int direction;
        const char* expected;
    };
    for (const Case& c :
         {Case{"2", 1, "2.25"}, Case{"2", -1, "1.75"}, Case{"1,1", 1, "1.25"}, Case{"1.1", -1, "1"},
          Case{"0", -1, "0"}, Case{"0.1", -1, "0"}, Case{"", 1, "0.25"}, Case{"abc", 1, "0.25"},
          Case{"-3", 1, "0.25"}, Case{"0.75", 1, "1"}}) {
        EXPECT_EQ(stepQuantityText(c.typed, c.direction), c.expected)
            << c.typed << " " << c.direction;
    }
}

TEST(TelLink, KeepsOnlyDigitsAndPlus) {
    EXPECT_EQ(telLink("+92 (300) 123-4567"), "tel:+923001234567");
    EXPECT_EQ(telLink("0300-1234567 ext"), "tel:03001234567");
    // A link needs at least one ASCII digit: a lone plus or Urdu digits give an empty text.
    for (const char* nobody : {"   ", "", "+", "۰۳۰۰", "-- ()"})
        EXPECT_EQ(telLink(nobody), "") << nobody;
}

}  // namespace
}  // namespace quendrix
