/*
 * Checks recordDelivery, which turns a subscription, a day and a quantity into a stored
 * milk_delivery record and a queued outbox mutation, using a real store file and a fixed clock.
 * Both writes share one transaction, so the failure tests look for neither being left behind. The
 * record's id follows from subscription, day and shift, so a repeated save replaces the record
 * while the outbox grows. One test reads the result back through buildRound. The last group covers
 * saveQuantity, which turns typed text or a button's value into the number to record.
 */
#include "core/milk/delivery.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "core/milk/delivery_id.h"
#include "core/milk/schedule.h"
#include "core/platform/clock.h"
#include "milk_fixture.h"

namespace quendrix {
namespace {

using testing::MilkStoreTest;

constexpr std::int64_t kNow = 1709613000123;  // 2024-03-05T04:30:00.123Z
constexpr const char* kNowIso = "2024-03-05T04:30:00.123Z";
constexpr const char* kDay = "2024-03-05";

// Relies on Json keeping insertion order, so that a test can compare the order of the keys and not
// just their presence.
std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> out;
    for (const auto& [k, v] : object.items()) out.push_back(k);
    return out;
}

class RecordDeliveryTest : public MilkStoreTest {
  protected:
    // The base SetUp opens the store, so it has to run before putSubscription writes to it.
    void SetUp() override {
        MilkStoreTest::SetUp();
        setClockForTesting([] { return kNow; });
        sub = dailySub("s1", "c1", 2);
        sub["branch_id"] = "b1";
        putSubscription(sub);
        // Read back so that sub carries the version and entity that putOther adds, like any
        // subscription taken from the store.
        sub = *store->get("other", Json::array({"milk_subscription", "s1"}));
    }
    // The clock is set through a free function and outlives the fixture, so it must be replaced
    // before another test runs.
    void TearDown() override { setClockForTesting({}); }

    std::optional<Json> storedDelivery(const std::string& id) {
        return store->get("other", Json::array({"milk_delivery", id}));
    }
    std::vector<Json> outbox() { return store->all("outbox"); }

    Json sub;
};

TEST_F(RecordDeliveryTest, StoresTheRecordAndItsMutationInWireOrder) {
    RecordedDelivery d = recordDelivery(*store, sub, kDay, 1.5);

    EXPECT_EQ(d.id, deliveryId("s1", kDay, "morning"));
    const Json expected = Json::parse(R"({"delivery_date":"2024-03-05","subscription_id":"s1",
        "customer_id":"c1","variant_id":"v-milk","shift":"morning","quantity":1.5,"rate":180,
        "status":"delivered","note":null,"branch_id":"b1"})");
    // Comparing the dumped text makes key order and number form count: a rate of 180.0 would print
    // differently from 180 and fail.
    EXPECT_EQ(d.fields.dump(), expected.dump());

    std::optional<Json> record = storedDelivery(d.id);
    ASSERT_TRUE(record);
    Json expectedRecord = expected;
    // The stored record is the wire fields plus these four. Version 0 marks a record that no pull
    // has given a version yet.
    expectedRecord["deleted_at"] = nullptr;
    expectedRecord["id"] = d.id;
    expectedRecord["entity"] = "milk_delivery";
    expectedRecord["version"] = 0;
    EXPECT_EQ(*record, expectedRecord);

    auto entries = outbox();
    ASSERT_EQ(entries.size(), 1u);
    const Json& entry = entries[0];
    EXPECT_EQ(keys(entry),
              (std::vector<std::string>{"mutation_id", "created_at", "status", "payload"}));
    EXPECT_EQ(entry["created_at"], kNowIso);
    EXPECT_EQ(entry["status"], "pending");
    const Json& m = entry["payload"];
    EXPECT_EQ(keys(m), (std::vector<std::string>{"mutation_id", "entity", "op", "record_id",
                                                 "base_version", "changes", "device_time"}));
    // The entry and its payload carry one and the same mutation id.
    EXPECT_EQ(m["mutation_id"], entry["mutation_id"]);
    EXPECT_EQ(m["entity"], "milk_delivery");
    EXPECT_EQ(m["op"], "upsert");
    EXPECT_EQ(m["record_id"], d.id);
    // The version 0 in the local record is not sent as a base; the mutation says null instead.
    EXPECT_TRUE(m["base_version"].is_null());
    EXPECT_EQ(m["changes"].dump(), expected.dump());
    EXPECT_EQ(m["device_time"], kNowIso);
}

// The stored quantity is compared as text because 2 and 2.0 are equal as numbers but not as JSON:
// whole quantities must be written without a fraction.
struct QuantityCase {
    double given;
    const char* stored;  // JSON text of the stored quantity
    const char* status;
};

class RecordedQuantityTest : public RecordDeliveryTest,
                             public ::testing::WithParamInterface<QuantityCase> {};

// The status follows the rounded quantity, not the given one: 0.0004 is above zero but rounds to
// 0, so the day counts as skipped. The record and the queued change must agree on the number.
TEST_P(RecordedQuantityTest, RoundsToThreeDecimalsAndNeverGoesBelowZero) {
    RecordedDelivery d = recordDelivery(*store, sub, kDay, GetParam().given);
    Json record = *storedDelivery(d.id);
    EXPECT_EQ(record["quantity"].dump(), GetParam().stored) << GetParam().given;
    EXPECT_EQ(record["status"], GetParam().status);
    EXPECT_EQ(outbox()[0]["payload"]["changes"]["quantity"].dump(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordedQuantityTest,
    ::testing::Values(QuantityCase{0.0004, "0", "skipped"}, QuantityCase{2.0004, "2", "delivered"},
                      QuantityCase{0.0005, "0.001", "delivered"},
                      QuantityCase{1.2345, "1.235", "delivered"}, QuantityCase{0, "0", "skipped"},
                      QuantityCase{-3, "0", "skipped"}, QuantityCase{-0.0004, "0", "skipped"}));

// Infinity is refused in both directions, while an ordinary negative such as -3 is stored as 0.
// 1e306 is finite, but in thousandths it would be 1e309, past the largest double of about 1.8e308,
// so it is refused too.
TEST_F(RecordDeliveryTest, ANonFiniteQuantityWritesNothing) {
    for (double q :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e306}) {
        try {
            recordDelivery(*store, sub, kDay, q);
            ADD_FAILURE() << "recorded " << q;
        } catch (const MilkQuantityError& e) {
            EXPECT_STREQ(e.what(), "bad quantity");
        }
    }
    // One count after the loop is enough, since a write by any of the four values would still be
    // there.
    EXPECT_EQ(store->countByIndex("other", "entity", "milk_delivery"), 0u);
    EXPECT_EQ(store->count("outbox"), 0u);
}

TEST_F(RecordDeliveryTest, SavingAgainReplacesTheRecordAndQueuesAnotherMutation) {
    RecordedDelivery first = recordDelivery(*store, sub, kDay, 2);
    RecordedDelivery second = recordDelivery(*store, sub, kDay, 0);
    EXPECT_EQ(first.id, second.id);
    EXPECT_EQ(store->countByIndex("other", "entity", "milk_delivery"), 1u);
    EXPECT_EQ(storedDelivery(first.id)->at("status"), "skipped");

    auto entries = outbox();
    ASSERT_EQ(entries.size(), 2u);
    // Saves are not merged in the queue: each has its own mutation id, though both name the same
    // record.
    EXPECT_NE(entries[0]["mutation_id"], entries[1]["mutation_id"]);
    for (const Json& e : entries) {
        EXPECT_EQ(e["payload"]["record_id"], first.id);
        EXPECT_TRUE(e["payload"]["base_version"].is_null()) << "version 0 is the device's own";
    }
}

TEST_F(RecordDeliveryTest, APulledCopyGivesTheBaseVersionAndKeepsItsOtherFields) {
    RecordedDelivery first = recordDelivery(*store, sub, kDay, 2);
    // The server's copy arrives by pull, with fields of its own and a deletion mark.
    Json pulled = first.fields;
    pulled["id"] = first.id;
    pulled["amount"] = 360;
    pulled["deleted_at"] = "2024-03-05T05:00:00Z";
    // The pulled copy has the same id, so it takes the place of the local record and brings
    // version 3 with it.
    putOther("milk_delivery", pulled, 3);

    RecordedDelivery again = recordDelivery(*store, sub, kDay, 1.25);
    Json record = *storedDelivery(again.id);
    // The save writes its own fields over the stored record. The amount stays at 360 even though
    // the quantity drops to 1.25, while the deletion mark is cleared.
    EXPECT_EQ(record["amount"], 360);
    EXPECT_EQ(record["version"], 3);
    EXPECT_TRUE(record["deleted_at"].is_null());
    EXPECT_EQ(record["quantity"], 1.25);
    EXPECT_EQ(record["entity"], "milk_delivery");

    auto entries = outbox();
    ASSERT_EQ(entries.size(), 2u);
    // Picked by quantity, 1.25 against the first save's 2, so the test does not depend on the
    // order in which the outbox is listed.
    const Json& latest =
        entries[0]["payload"]["changes"]["quantity"] == 1.25 ? entries[0] : entries[1];
    EXPECT_EQ(latest["payload"]["base_version"], 3);
    // The amount survives in the local record but is not sent, as it is not one of the fields a
    // delivery writes.
    EXPECT_FALSE(latest["payload"]["changes"].contains("amount"));
}

TEST_F(RecordDeliveryTest, ReadsTheVersionWrittenByAnotherConnection) {
    recordDelivery(*store, sub, kDay, 2);
    {
        // A second connection to the same file, closed at the end of the block. The next save has
        // to read the version from the database at that moment; one remembered from the first save
        // would miss the 7.
        auto syncConnection = openLocalStore(dir.storePath());
        Json pulled = *syncConnection->get(
            "other", Json::array({"milk_delivery", deliveryId("s1", kDay, "morning")}));
        pulled["version"] = 7;
        syncConnection->transaction({"other"}, [&] { syncConnection->put("other", pulled); });
    }
    recordDelivery(*store, sub, kDay, 3);
    bool sawSeven = false;
    // The first mutation has a null base, which does not equal 7, so only the second can set the
    // flag.
    for (const Json& e : outbox()) sawSeven |= e["payload"]["base_version"] == 7;
    EXPECT_TRUE(sawSeven);
}

// The subscription is passed in without being stored, so the fields can come only from the
// argument. A rate held as the text "182.5" is turned into a number, and a missing rate becomes
// null rather than 0.
TEST_F(RecordDeliveryTest, CopiesWhatTheSubscriptionHasAndNullsWhatItLacks) {
    Json bare{
        {"id", "s2"},    {"customer_id", "c2"}, {"variant_id", "v-milk"},   {"shift", "evening"},
        {"quantity", 1}, {"rate", "182.5"},     {"starts_on", "2024-01-01"}};
    RecordedDelivery d = recordDelivery(*store, bare, kDay, 1);
    EXPECT_EQ(d.fields["rate"], 182.5);
    EXPECT_TRUE(d.fields["branch_id"].is_null());
    EXPECT_EQ(d.fields["shift"], "evening");

    bare.erase("rate");
    bare["id"] = "s3";
    EXPECT_TRUE(recordDelivery(*store, bare, kDay, 1).fields["rate"].is_null());
}

// The round finds a delivery by the id made from subscription, day and shift. No customer is
// stored here, and the row still appears.
TEST_F(RecordDeliveryTest, TheRoundShowsWhatWasRecorded) {
    const std::string rowId = deliveryId("s1", kDay, "morning");
    recordDelivery(*store, sub, kDay, 0);
    auto rows = buildRound(*store, kDay);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, rowId);
    EXPECT_EQ(rows[0].status, "skipped");
    EXPECT_EQ(rows[0].quantity, 0);

    // "Usual" on the skipped row records its usual 2 as delivered.
    recordDelivery(*store, rows[0].sub, kDay, rows[0].usual);
    // The rows are a snapshot, so the round is built again to see the new save.
    rows = buildRound(*store, kDay);
    EXPECT_EQ(rows[0].status, "delivered");
    EXPECT_EQ(rows[0].quantity, 2);
    EXPECT_EQ(formatQuantity(rows[0].usual), "2");

    // A delivery on another day leaves this day's row alone.
    recordDelivery(*store, sub, "2024-03-06", 5);
    EXPECT_EQ(buildRound(*store, kDay)[0].quantity, 2);
    EXPECT_EQ(buildRound(*store, "2024-03-06")[0].quantity, 5);
}

// recordDelivery runs inside a transaction that is already open. Its writes must not be committed
// on their own, or the later throw could not undo them.
TEST_F(RecordDeliveryTest, AnOuterFailureTakesBothTheRecordAndTheMutation) {
    EXPECT_THROW(store->transaction({"other", "outbox"},
                                    [&] {
                                        recordDelivery(*store, sub, kDay, 2);
                                        throw StoreError("disk full");
                                    }),
                 StoreError);
    EXPECT_EQ(store->countByIndex("other", "entity", "milk_delivery"), 0u);
    EXPECT_EQ(store->count("outbox"), 0u);
}

// The outbox write fails after the delivery record was put, as a full disk would
// make it: the record must go with it.
TEST_F(RecordDeliveryTest, AFailedOutboxWriteLeavesNoRecord) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.storePath().c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER outbox_full BEFORE INSERT ON outbox BEGIN "
                           "SELECT RAISE(ABORT, 'database or disk is full'); END",
                           nullptr, nullptr, &err),
              SQLITE_OK)
        << (err ? err : "");
    // The trigger is part of the database file, so it still acts on the store's own connection
    // after this one closes. ABORT undoes only the failing insert; removing the delivery put
    // before it takes a rollback of the whole transaction.
    sqlite3_close(db);

    EXPECT_THROW(recordDelivery(*store, sub, kDay, 2), StoreError);
    EXPECT_EQ(store->countByIndex("other", "entity", "milk_delivery"), 0u);
    EXPECT_EQ(store->count("outbox"), 0u);
    EXPECT_EQ(buildRound(*store, kDay)[0].status, "due");
}

// --- the quantity a row's save records ---------------------------------------------

struct SaveCase {
    // The quantity set by a button; with none, the typed text decides.
    std::optional<double> given;
    const char* typed;
    std::optional<double> recorded;  // none: refused
};

class SaveQuantityTest : public ::testing::TestWithParam<SaveCase> {};

// An empty or blank text is a valid 0, so a refusal has to come as an exception and not as a zero.
TEST_P(SaveQuantityTest, ReadsTheTypedTextOrTheButtonsQuantity) {
    const SaveCase& c = GetParam();
    if (c.recorded) {
        EXPECT_EQ(saveQuantity(c.given, c.typed), *c.recorded) << c.typed;
    } else {
        try {
            saveQuantity(c.given, c.typed);
            ADD_FAILURE() << "accepted '" << c.typed << "'";
        } catch (const MilkQuantityError& e) {
            EXPECT_STREQ(e.what(), "مقدار درست لکھیں");
        }
    }
}

constexpr auto kNone = std::nullopt;
// A comma is a decimal point and never groups thousands, so "1,500" is 1.5. A given value is
// checked as well: -1 and NaN are refused even though the typed "2" beside them would pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveQuantityTest,
    ::testing::Values(
        SaveCase{kNone, "1,5", 1.5}, SaveCase{kNone, "1.5", 1.5}, SaveCase{kNone, "", 0.0},
        SaveCase{kNone, "   ", 0.0}, SaveCase{kNone, " 2 ", 2.0}, SaveCase{kNone, "0", 0.0},
        SaveCase{kNone, ".5", 0.5}, SaveCase{kNone, "3.", 3.0}, SaveCase{kNone, "1,500", 1.5},
        SaveCase{kNone, "۱٫۲۵", 1.25}, SaveCase{kNone, "۲,۵", 2.5},
        // Typed by a person, a sign or an exponent is no quantity of milk.
        SaveCase{kNone, "+2", kNone}, SaveCase{kNone, "1e1", kNone}, SaveCase{kNone, "-1", kNone},
        SaveCase{kNone, "-0,5", kNone}, SaveCase{kNone, "abc", kNone},
        SaveCase{kNone, "1,5,5", kNone}, SaveCase{kNone, "1.5.", kNone},
        SaveCase{kNone, "2 kg", kNone}, SaveCase{kNone, "Infinity", kNone},
        SaveCase{kNone, "nan", kNone}, SaveCase{kNone, "0x10", kNone},
        SaveCase{kNone, "1e999", kNone},
        // A button's quantity wins over whatever was typed.
        SaveCase{0.0, "abc", 0.0}, SaveCase{2.5, "7", 2.5}, SaveCase{-1.0, "2", kNone},
        SaveCase{std::numeric_limits<double>::quiet_NaN(), "2", kNone}));

}  // namespace
}  // namespace quendrix
