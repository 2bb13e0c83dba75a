/*
 * Creates customers through the one call the till uses and checks both traces each leaves: the
 * stored record and the outbox entry that carries the same fields as a mutation. The fixture's
 * store starts with an empty outbox and a fixed clock, so entry counts and times can be compared
 * exactly.
 */
#include "core/sales/customers.h"

#include <gtest/gtest.h>

#include "sales_fixture.h"

namespace quendrix {
namespace {

using CreateCustomerTest = testing::StoreTest;

TEST_F(CreateCustomerTest, StoresTheCustomerWithVersionZeroAndQueuesItsMutation) {
    const NewCustomer c = createCustomer(*store, "Ali Raza", "0300-1234567");
    EXPECT_EQ(c.name, "Ali Raza");
    EXPECT_EQ(c.phone, "0300-1234567");
    ASSERT_EQ(c.id.size(), 36u);

    const Json stored = *store->get("customer", c.id);
    // Version 0 is held locally, while the mutation below sends a null base_version.
    EXPECT_EQ(stored.dump(),
              Json({{"id", c.id}, {"name", "Ali Raza"}, {"phone", "0300-1234567"}, {"version", 0}})
                  .dump());

    const auto entries = store->all("outbox");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["created_at"], "2023-11-14T22:13:20.000Z");
    EXPECT_EQ(entries[0]["status"], "pending");
    const Json& m = entries[0]["payload"];
    // The mutation_id is taken from the entry itself, so this checks only that entry and payload
    // agree on it.
    const Json expected = {{"mutation_id", entries[0]["mutation_id"]},
                           {"entity", "customer"},
                           {"op", "upsert"},
                           {"record_id", c.id},
                           {"base_version", nullptr},
                           {"changes", {{"name", "Ali Raza"}, {"phone", "0300-1234567"}}},
                           {"device_time", "2023-11-14T22:13:20.000Z"}};
    EXPECT_EQ(m.dump(), expected.dump());  // dump compares the field order too
}

TEST_F(CreateCustomerTest, EmptyOrMissingPhoneIsNull) {
    // An empty text and no value at all must end alike: null in the record, never "".
    for (const std::optional<std::string>& phone :
         {std::optional<std::string>(""), std::optional<std::string>()}) {
        const NewCustomer c = createCustomer(*store, "Bilal", phone);
        EXPECT_FALSE(c.phone);
        EXPECT_TRUE((*store->get("customer", c.id))["phone"].is_null());
    }
    // Both queued mutations must carry the null as well, not just the stored records.
    for (const Json& e : store->all("outbox"))
        EXPECT_TRUE(e["payload"]["changes"]["phone"].is_null());
}

// The spaces around the name must survive, so createCustomer does no trimming.
TEST_F(CreateCustomerTest, NameIsKeptAsGiven) {
    const NewCustomer c = createCustomer(*store, "  سلیم  ");
    EXPECT_EQ((*store->get("customer", c.id))["name"], "  سلیم  ");
}

}  // namespace
}  // namespace quendrix
