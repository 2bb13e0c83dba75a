/*
 * Checks the helpers shared by the milk code: rounding a quantity to thousandths, indexing records
 * by id, and building a product label through two lookups, from variant to product. Ids may be
 * text or numbers, and a missing record or name shortens the label instead of failing.
 */
#include "core/milk/milk_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace quendrix {
namespace {

using namespace milk_internal;

// A half is judged at the fourth decimal: 1.2345 goes up to 1.235, while 0.1234 goes down to
// 0.123.
TEST(MilkRecords, QuantitiesRoundToThreeDecimalsWithHalvesUp) {
    const struct {
        double in, out;
    } cases[] = {
        {1.5, 1.5},
        {1.2345, 1.235},
        {0.0005, 0.001},
        {2.0004, 2.0},
        {3.14159, 3.142},
        {0.1234, 0.123},
        {0, 0},
        // Just below a half stays below: floor(x + 0.5) would give 0.001.
        {0.0004999999999999999, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundQuantity(c.in), c.out) << c.in;
}

TEST(MilkRecords, AProductLabelNamesTheProductAndTheVariant) {
    const std::vector<Json> products = {Json{{"id", "p-1"}, {"name", "Milk"}},
                                        Json{{"id", 7}, {"name", "Yoghurt"}}};
    const std::vector<Json> variants = {
        Json{{"id", "v-1"}, {"product_id", "p-1"}, {"name", "Buffalo"}},
        Json{{"id", "v-2"}, {"product_id", "p-1"}, {"name", ""}},
        Json{{"id", "v-3"}, {"product_id", 7}},  // a number id finds its product
        Json{{"id", "v-4"}, {"product_id", "gone"}, {"name", "Loose"}},
    };
    const ById byProduct = indexById(products);
    const ById byVariant = indexById(variants);
    // The separator appears only when both names exist. An empty or absent variant name leaves the
    // product alone, an unknown product leaves the variant alone, and an unknown or null variant
    // id gives an empty label.
    EXPECT_EQ(productLabel(Json("v-1"), byVariant, byProduct), "Milk - Buffalo");
    EXPECT_EQ(productLabel(Json("v-2"), byVariant, byProduct), "Milk");
    EXPECT_EQ(productLabel(Json("v-3"), byVariant, byProduct), "Yoghurt");
    EXPECT_EQ(productLabel(Json("v-4"), byVariant, byProduct), "Loose");
    EXPECT_EQ(productLabel(Json("v-9"), byVariant, byProduct), "");
    EXPECT_EQ(productLabel(Json(), byVariant, byProduct), "");
}

TEST(MilkRecords, LookupsFindIdsGivenAsTextOrNumbers) {
    const std::vector<Json> customers = {Json{{"id", "c-1"}, {"name", "Asad"}},
                                         Json{{"id", 12}, {"name", "Bilal"}}};
    const ById byId = indexById(customers);
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(lookup(byId, Json("c-1")), nullptr);
    EXPECT_EQ(jsonText(*lookup(byId, Json("c-1")), "name"), "Asad");
    ASSERT_NE(lookup(byId, Json(12)), nullptr);
    // The number 12 and the text "12" share one key, so both lookups return the very same record.
    EXPECT_EQ(lookup(byId, Json("12")), lookup(byId, Json(12)));
    EXPECT_EQ(lookup(byId, Json("c-2")), nullptr);
    EXPECT_EQ(nonEmptyText(Json("0300")), "0300");
    EXPECT_EQ(nonEmptyText(Json("")), std::nullopt);
    EXPECT_EQ(nonEmptyText(Json()), std::nullopt);
}

}  // namespace
}  // namespace quendrix
