/*
 * Checks returns made against one recorded bill: what they give back, how earlier returns limit
 * later ones, and how a refund in cash differs from one set against the customer's credit. The
 * fixture records a part-paid bill for a known customer, and the tests pass that record to
 * recordReturn with line indexes and quantities. Each return is stored as a further sale, so row
 * counts show whether a refused one wrote anything.
 */
#include "core/sales/returns.h"

#include <gtest/gtest.h>

#include "core/sales/business_rule_error.h"
#include "core/sales/customers.h"
#include "core/store/local_store.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

class ReturnsTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first, because the lines below already use the store.
        StoreTest::SetUp();
        putSetting(*store, "device", Json{{"id", 1}, {"name", "Counter"}});
        store->put("customer", {{"id", "c-1"}, {"name", "Imran"}});
        // 2 × 250 less 10 at 17 %, 1 × 99.99, bill discount 50 = 539.99; 300 paid, 239.99 due.
        SaleRequest bill;
        bill.lines = {{"g-1", "Ghee – 1 kg", 2, 250, 10, 17}, {"r-1", "Rice", 1, 99.99, 0, 0}};
        bill.payments = {{"pm-cash", 300}};
        bill.customerId = "c-1";
        bill.billDiscount = 50;
        sale = recordSale(*store, bill);
    }

    // The bill as recordSale returned it; return lines refer to its items by index, 0 for the ghee
    // and 1 for the rice.
    Json sale;
};

TEST_F(ReturnsTest, AReturnIsASaleOfKindReturnNamingItsBill) {
    const Json back = recordReturn(*store, sale, {{0, 1}}, Refund{"pm-cash"});
    EXPECT_EQ(back["kind"], "return");
    EXPECT_EQ(back["number"].get<std::string>().rfind("RET-", 0), 0u);
    EXPECT_EQ(back["note"], "Return of " + sale["number"].get<std::string>());
    EXPECT_EQ(back["customer_id"], "c-1");
    ASSERT_EQ(back["items"].size(), 1u);
    EXPECT_EQ(back["items"][0]["quantity"], 1);
    // Half the line: 250 less 5 of its own discount and 20.76 of its share of the bill's.
    EXPECT_EQ(back["grand_total"], 224.24);
    ASSERT_EQ(back["payments"].size(), 1u);
    EXPECT_EQ(back["payments"][0]["amount"], 224.24);
    EXPECT_EQ(back["due_total"], 0);
    // One entry is the bill's and one the return's; the customer was put straight into the store
    // and queued none.
    EXPECT_EQ(store->count("outbox"), 2u);
}

// Of 2 sold, 1.5 went back, so 0.6 is refused while exactly 0.5 is accepted.
TEST_F(ReturnsTest, EarlierReturnsLimitWhatIsLeft) {
    recordReturn(*store, sale, {{0, 1.5}}, Refund{"pm-cash"});
    const auto lines = returnableLines(*store, sale);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].returned, 1.5);
    EXPECT_DOUBLE_EQ(lines[0].returnable, 0.5);
    EXPECT_DOUBLE_EQ(lines[1].returnable, 1);

    const std::size_t before = store->count("sale");
    try {
        recordReturn(*store, sale, {{0, 0.6}}, Refund{"pm-cash"});
        FAIL() << "returned more than was left";
    } catch (const BusinessRuleError& e) {
        EXPECT_STREQ(e.what(), kReturnTooManyMessage);
    }
    EXPECT_EQ(store->count("sale"), before);
    EXPECT_NO_THROW(recordReturn(*store, sale, {{0, 0.5}, {1, 1}}, Refund{"pm-cash"}));
    for (const auto& line : returnableLines(*store, sale)) EXPECT_DOUBLE_EQ(line.returnable, 0);
}

// All of a bill given back in pieces gives back what it charged, not a cent more.
TEST_F(ReturnsTest, PiecesOfTheWholeBillAddUpToItsTotal) {
    double back = 0;
    back += recordReturn(*store, sale, {{0, 1}}, Refund{"pm-cash"})["grand_total"].get<double>();
    back += recordReturn(*store, sale, {{0, 1}}, Refund{"pm-cash"})["grand_total"].get<double>();
    back += recordReturn(*store, sale, {{1, 1}}, Refund{"pm-cash"})["grand_total"].get<double>();
    EXPECT_NEAR(back, 539.99, 1e-9);
}

TEST_F(ReturnsTest, AgainstCreditTheCustomersCreditFalls) {
    EXPECT_DOUBLE_EQ(customerCredit(*store, "c-1"), 239.99);
    // A refund without a payment method pays nothing out. The return's due total is positive, yet
    // it has to lower the customer's credit.
    const Json back = recordReturn(*store, sale, {{1, 1}}, Refund{});
    EXPECT_TRUE(back["payments"].empty());
    EXPECT_EQ(back["due_total"], back["grand_total"]);
    EXPECT_NEAR(customerCredit(*store, "c-1"), 239.99 - back["grand_total"].get<double>(), 1e-9);
}

TEST_F(ReturnsTest, RefusedReturnsWriteNothing) {
    SaleRequest walkIn;
    walkIn.lines = {{"r-1", "Rice", 1, 100, 0, 0}};
    walkIn.payments = {{"pm-cash", 100}};
    const Json cashBill = recordSale(*store, walkIn);
    const Json aReturn = recordReturn(*store, sale, {{1, 1}}, Refund{"pm-cash"});
    const std::size_t before = store->count("sale");
    const struct {
        const char* name;
        Json bill;
        std::vector<ReturnLine> lines;
        Refund refund;
        const char* message;
    } cases[] = {
        {"nothing chosen", sale, {{0, 0}}, Refund{"pm-cash"}, kNothingToReturnMessage},
        {"more than sold", sale, {{0, 3}}, Refund{"pm-cash"}, kReturnTooManyMessage},
        {"one line twice", sale, {{0, 1.5}, {0, 1}}, Refund{"pm-cash"}, kReturnTooManyMessage},
        {"credit on a walk-in", cashBill, {{0, 1}}, Refund{}, kCreditNeedsCustomerMessage},
        {"a return's return", aReturn, {{0, 1}}, Refund{"pm-cash"}, kReturnOfReturnMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            recordReturn(*store, c.bill, c.lines, c.refund);
            ADD_FAILURE() << "accepted";
        } catch (const BusinessRuleError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A negative quantity or an index beyond the bill's two lines is a caller's mistake, reported
    // by standard exceptions instead of a cashier's message.
    EXPECT_THROW(recordReturn(*store, sale, {{0, -1}}, Refund{"pm-cash"}), std::invalid_argument);
    EXPECT_THROW(recordReturn(*store, sale, {{5, 1}}, Refund{"pm-cash"}), std::out_of_range);
    EXPECT_EQ(store->count("sale"), before);
}

}  // namespace
}  // namespace quendrix
