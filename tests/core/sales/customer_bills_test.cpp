/*
 * Makes one credit sale and a partial return through the till's own functions, then writes two
 * finished website bills straight into the store. The account functions are read back over that
 * mix: the list for one customer, the sum for one customer and the sums for all. The number prefix
 * set up beforehand is what tells the till's own documents from the website's.
 */
#include "core/sales/customer_bills.h"

#include <gtest/gtest.h>

#include "core/sales/record_sale.h"
#include "core/sales/returns.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

class CustomerBillsTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        putSetting(*store, "device", Json{{"id", 1}, {"doc_prefix", "K07"}});
        store->put("customer", {{"id", "c-1"}, {"name", "Imran"}});
        store->put("customer", {{"id", "c-2"}, {"name", "Sana"}});
    }
};

// Bills of this till and of the website both count; a return's credit comes off.
TEST_F(CustomerBillsTest, TheAccountListsBillsOfBothPlacesAndSumsTheirCredit) {
    SaleRequest bill;
    // Two at 300 make 600; with 100 paid, 500 stays on credit.
    bill.lines = {{"r-1", "Rice", 2, 300, 0, 0}};
    bill.payments = {{"pm-cash", 100}};
    bill.customerId = "c-1";
    const Json here = recordSale(*store, bill);
    recordReturn(*store, here, {{0, 1}}, Refund{});
    store->put("sale", {{"id", "web-1"},
                        {"number", "INV-WEB-000004"},
                        {"kind", "pos"},
                        {"customer_id", "c-1"},
                        {"grand_total", 900},
                        {"due_total", 450.5},
                        {"sold_at", "2020-01-01T10:00:00.000Z"}});
    // Another customer's bill, which must stay out of c-1's list and sum.
    store->put("sale", {{"id", "web-2"},
                        {"number", "INV-WEB-000005"},
                        {"kind", "pos"},
                        {"customer_id", "c-2"},
                        {"grand_total", 80},
                        {"due_total", 80},
                        {"sold_at", "2020-01-01T10:00:00.000Z"}});

    const std::vector<CustomerBill> bills = customerBills(*store, "c-1");
    ASSERT_EQ(bills.size(), 3u);
    // The website bill, dated 2020, is expected last, after the sale and the return.
    EXPECT_EQ(bills[2].number, "INV-WEB-000004");
    EXPECT_FALSE(bills[2].here);
    EXPECT_DOUBLE_EQ(bills[2].credit, 450.5);
    int returns = 0;
    for (const CustomerBill& b : bills) {
        // rfind from position 0 matches only at the start of the number.
        if (b.number.rfind("INV-K07-", 0) == 0 || b.number.rfind("RET-K07-", 0) == 0) {
            EXPECT_TRUE(b.here) << b.number;
        }
        returns += b.isReturn;
    }
    EXPECT_EQ(returns, 1);
    // 500 on credit here, 300 of it given back, 450.50 from the website.
    EXPECT_DOUBLE_EQ(customerCredit(*store, "c-1"), 650.5);
    const auto all = creditByCustomer(*store);
    EXPECT_DOUBLE_EQ(all.at("c-1"), 650.5);
    EXPECT_DOUBLE_EQ(all.at("c-2"), 80);
    // A customer without bills gives an empty list and zero, not an error.
    EXPECT_TRUE(customerBills(*store, "c-3").empty());
    EXPECT_DOUBLE_EQ(customerCredit(*store, "c-3"), 0);
}

}  // namespace
}  // namespace quendrix
