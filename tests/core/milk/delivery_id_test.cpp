/*
 * Checks that a delivery's id is computed from its subscription, day and shift as a name-based
 * UUID, so the same delivery gets the same id wherever it is worked out. Fixed reference values
 * guard the exact form of the hashed name.
 */
#include "core/milk/delivery_id.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace quendrix {
namespace {

// Reference values from an independent RFC 4122 implementation (Python's uuid.uuid5
// with NAMESPACE_URL).
TEST(DeliveryId, MatchesOtherImplementationsOfVersion5) {
    EXPECT_EQ(urlNamespaceUuidV5("http://www.example.com/"),
              "fcde3c85-2270-590f-9e7c-ee003d65e0e2");
    EXPECT_EQ(deliveryId("sub-1", "2024-03-05", "morning"), "a3787d17-eed3-54fb-bf53-2591af9a3512");
    // The name is hashed as UTF-8 bytes.
    EXPECT_EQ(deliveryId("دودھ", "2024-03-05", "evening"), "da700693-13f0-545d-95ce-5bd8c355e761");
}

TEST(DeliveryId, IsCanonicalVersion5Text) {
    // The third group starts with the version digit 5, and the fourth with 8, 9, a or b, which
    // marks the RFC variant.
    const std::regex canonical(
        "[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    for (const char* sub : {"a", "sub-42", "0190f3a2-0000-7000-8000-000000000000"}) {
        EXPECT_TRUE(std::regex_match(deliveryId(sub, "2024-12-31", "evening"), canonical)) << sub;
    }
}

TEST(DeliveryId, DependsOnSubscriptionDayAndShiftOnly) {
    const std::string id = deliveryId("sub-1", "2024-03-05", "morning");
    EXPECT_EQ(deliveryId("sub-1", "2024-03-05", "morning"), id);
    // Each further id changes one part of the first, so four different entries show that all three
    // parts matter.
    std::set<std::string> ids{id, deliveryId("sub-2", "2024-03-05", "morning"),
                              deliveryId("sub-1", "2024-03-06", "morning"),
                              deliveryId("sub-1", "2024-03-05", "evening")};
    EXPECT_EQ(ids.size(), 4u);
}

}  // namespace
}  // namespace quendrix
