/*
 * Checks that a sale counts as paid in cash only when money was really taken by a method of kind
 * cash. The fixture stores the payment methods, and paidInCash looks up each payment's method
 * there, so the answer depends on the store as well as on the sale. Hand-made sales cover the odd
 * shapes, and a last test uses sales built by recordSale.
 */
#include "core/sales/cash_payment.h"

#include <gtest/gtest.h>

#include "core/sales/record_sale.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

class CashPaymentTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, because the lines below already write to the store.
        StoreTest::SetUp();
        store->put("payment_method", Json{{"id", "m-cash"}, {"name", "نقد"}, {"kind", "cash"}});
        store->put("payment_method", Json{{"id", "m-card"}, {"name", "کارڈ"}, {"kind", "card"}});
        // Ids that came by sync as numbers.
        store->put("payment_method", Json{{"id", 7}, {"name", "Cash box"}, {"kind", "cash"}});
    }
    static Json sale(Json payments) { return Json{{"id", "s1"}, {"payments", payments}}; }
    // Both values are Json so that a case can pass an id or an amount as a number or as text.
    static Json pay(Json method, Json amount) {
        return Json{{"payment_method_id", method}, {"amount", amount}};
    }
};

// One cash payment above zero is enough, as in 300 by card and 200 in cash. A missing method, an
// unknown one or a sale that is no record gives false and does not throw.
TEST_F(CashPaymentTest, OpensTheDrawerOnlyForMoneyTakenInCash) {
    struct Case {
        const char* what;
        Json sale;
        bool cash;
    };
    const Case cases[] = {
        {"cash", sale(Json::array({pay("m-cash", 500)})), true},
        {"card", sale(Json::array({pay("m-card", 500)})), false},
        {"card and cash", sale(Json::array({pay("m-card", 300), pay("m-cash", 200)})), true},
        {"cash amount as text", sale(Json::array({pay("m-cash", "150.00")})), true},
        {"a synced method id as a number", sale(Json::array({pay(7, 10)})), true},
        {"nothing paid (all on credit)", sale(Json::array()), false},
        {"a cash payment of 0", sale(Json::array({pay("m-cash", 0)})), false},
        {"an unknown method", sale(Json::array({pay("m-gone", 500)})), false},
        {"no method", sale(Json::array({Json{{"amount", 500}}})), false},
        {"no payments at all", Json{{"id", "s1"}}, false},
        {"not a record", Json("s1"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(paidInCash(*store, c.sale), c.cash) << c.what;
}

// This ties the hand-made sales above to the real form: if recordSale stored its payments
// differently, those cases would still pass but this one would fail.
TEST_F(CashPaymentTest, ReadsTheSaleAsRecordSaleStoresIt) {
    const Json cash = recordSale(*store, {{"v1", "Sugar", 1, 100, 0, 0}}, {{"m-cash", 100}});
    EXPECT_TRUE(paidInCash(*store, cash));
    const Json card = recordSale(*store, {{"v1", "Sugar", 1, 100, 0, 0}}, {{"m-card", 100}});
    EXPECT_FALSE(paidInCash(*store, card));
}

}  // namespace
}  // namespace quendrix
