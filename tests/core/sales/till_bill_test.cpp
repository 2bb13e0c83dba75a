/*
 * Checks a bill at the till from search or scan to the sale recorded in the store. A result
 * becomes a line whose fields stay as typed text; totals, change, credit and the save payload are
 * read from that text, and text that is not a number blocks the save. Saving is one call, or
 * beginSave followed by finishSave or abandonSave, with edits ignored in between. The fixture
 * supplies a store, a catalogue and two payment methods; tests that walk through many inputs start
 * a new bill for each one, so no state carries over.
 */
#include "core/sales/till_bill.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "catalog_fixture.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/customers.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

// Adds a catalogue, two payment methods and a bill to the store fixture. The order in SetUp
// matters: the catalogue is loaded after its records are put, and the till's lists are refreshed
// after the payment methods exist, which is when the bill picks one for itself.
class TillBillTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        testing::putCatalog(*store);
        catalog = Catalog::load(*store);
        // The card method has the lower id on purpose. A bill that simply took the first method
        // would pick pm-1, so every expectation of pm-2 also shows that cash is preferred.
        store->put("payment_method", {{"id", "pm-1"}, {"name", "کارڈ"}, {"kind", "card"}});
        store->put("payment_method", {{"id", "pm-2"}, {"name", "نقد"}, {"kind", "cash"}});
        refreshTillLists(*store, till);
    }

    // Scans like a barcode reader: the text, then Enter.
    bool scan(const std::string& code) {
        // search sets the text and its results together, so enter has current results to choose
        // from. The return value tells whether a line was added.
        till.search(code, *catalog);
        return till.enter();
    }

    // The money examples' bill: 2 × 250 less 10 at 17 %, 1 × 99.99, bill discount 50 = 539.99.
    void ringUpExample() {
        // The price of 250 already contains the 17 % tax, so this line comes to 500 − 10 = 490 and
        // nothing is added on top. With the rice that makes 589.99, and 539.99 after the bill
        // discount.
        SearchResult ghee{"g-1", "p-g", "Ghee", "", "1 kg", "", 250, 17};
        SearchResult rice{"r-1", "p-r", "Rice", "", "", "", 99.99, 0};
        // addResult returns the index of the line it added or raised, which setQuantity takes
        // directly.
        till.setQuantity(till.addResult(ghee), "2");
        till.setDiscount(0, "10");
        till.addResult(rice);
        till.setBillDiscount("50");
    }

    std::unique_ptr<Catalog> catalog;
    TillBill till;
};

// A successful Enter empties both the text and the results, leaving the box ready for the next
// scan. The second scan finds the line by its variant and raises \"1\" to \"2\" instead of adding
// a line. Quantity, price and discount are kept as text because they are editable fields; the tax
// rate is a number.
TEST_F(TillBillTest, ScanningABarcodeAddsTheLineAndScanningAgainRaisesIt) {
    till.search("111", *catalog);
    ASSERT_EQ(till.results().size(), 1u);
    EXPECT_TRUE(till.enter());
    EXPECT_EQ(till.searchText(), "");
    EXPECT_TRUE(till.results().empty());
    ASSERT_EQ(till.lines().size(), 1u);
    const TillLine& line = till.lines()[0];
    EXPECT_EQ(line.variantId, "v01");
    EXPECT_EQ(line.name, "Milk – 1 litre");
    EXPECT_EQ(line.quantity, "1");
    EXPECT_EQ(line.unitPrice, "120");
    EXPECT_EQ(line.discount, "0");
    EXPECT_EQ(line.taxRate, 17);

    EXPECT_TRUE(scan("111"));
    ASSERT_EQ(till.lines().size(), 1u);
    EXPECT_EQ(till.lines()[0].quantity, "2");
    EXPECT_EQ(till.itemCount(), "2");
}

// Enter adds a result when the choice is clear and otherwise does nothing. \"mil\" matches several
// names and \"nothing\" matches none, so both leave the bill empty and the text in place.
TEST_F(TillBillTest, EnterRule) {
    struct Case {
        const char* text;
        bool adds;
        const char* variant;
    };
    const Case cases[] = {
        {"555", true, "v05"},        // shared barcode: the first (lower id) equals the text
        {"mil", false, ""},          // several name matches
        {"sunflower", true, "v10"},  // one name match
        {"nothing", false, ""},     {"", false, ""},
    };
    for (const Case& c : cases) {
        TillBill bill;
        bill.search(c.text, *catalog);
        EXPECT_EQ(bill.enter(), c.adds) << c.text;
        if (c.adds) {
            // ASSERT stops the test here if there is no line, because the next check indexes the
            // first one.
            ASSERT_EQ(bill.lines().size(), 1u) << c.text;
            EXPECT_EQ(bill.lines()[0].variantId, c.variant) << c.text;
        } else {
            EXPECT_TRUE(bill.lines().empty()) << c.text;
            EXPECT_EQ(bill.searchText(), c.text);  // the text stays for more typing
        }
    }
}

// Enter would not settle \"mil\", which has four matches, so the chosen result goes to addResult
// directly. The index is into the results as shown.
TEST_F(TillBillTest, ClickingOneOfSeveralResultsAddsIt) {
    till.search("mil", *catalog);
    ASSERT_EQ(till.results().size(), 4u);
    till.addResult(till.results()[2]);
    ASSERT_EQ(till.lines().size(), 1u);
    EXPECT_EQ(till.lines()[0].name, "Milk Powder – 400 g");
    EXPECT_EQ(till.lines()[0].taxRate, 0);
}

// The dash stands between two parts, so it appears only when the product and the variant both have
// a name. With one part missing the other stands alone, and with both missing the name is empty.
TEST_F(TillBillTest, LineNamesLeaveOutMissingParts) {
    EXPECT_EQ(lineName("Milk", "1 litre"), "Milk – 1 litre");
    EXPECT_EQ(lineName("Milk", ""), "Milk");
    EXPECT_EQ(lineName("", "1 litre"), "1 litre");
    EXPECT_EQ(lineName("", ""), "");
    EXPECT_TRUE(scan("444"));  // a variant without a name
    EXPECT_EQ(till.lines()[0].name, "Chocolate Milk");
}

// Covers results that arrive after the text has moved on. setSearchText changes the text without
// searching, and setResults is told which text its results belong to. Results for \"11\" come when
// the box says \"111\", so they are turned away and the list stays empty; those for \"111\" are
// taken.
TEST_F(TillBillTest, LateResultsOfAnOlderTextAreDropped) {
    till.setSearchText("11");
    till.setSearchText("111");
    EXPECT_FALSE(till.resultsCurrent());
    // Adding now would act on results that do not belong to the text in the box.
    EXPECT_FALSE(till.enter());  // waits for the current text's results
    EXPECT_FALSE(till.setResults("11", catalog->search("mil")));
    EXPECT_TRUE(till.results().empty());
    EXPECT_TRUE(till.setResults("111", catalog->search("111")));
    EXPECT_TRUE(till.enter());
    EXPECT_EQ(till.lines().at(0).variantId, "v01");
}

// An empty field is a number, 0, and not a refused text. Emptying the rice quantity leaves 490 −
// 50 = 440, emptying the bill discount gives 490, and emptying the ghee's discount gives 500. The
// save is still allowed throughout.
TEST_F(TillBillTest, EmptiedFieldsCountAsZero) {
    ringUpExample();
    till.setQuantity(1, "");
    EXPECT_EQ(till.lineAmountsAt(1).lineTotal, 0);
    EXPECT_EQ(till.itemCount(), "2");
    till.setBillDiscount("");
    EXPECT_EQ(till.totals().grandTotal, 490);
    till.setDiscount(0, "");
    EXPECT_EQ(till.totals().grandTotal, 500);
    EXPECT_FALSE(till.saveRefusal());
    // Adding the variant of an emptied quantity makes it 1.
    till.addResult({"r-1", "p-r", "Rice", "", "", "", 99.99, 0});
    // The empty quantity counted as 0, so raising it by one gives 1.
    EXPECT_EQ(till.lines()[1].quantity, "1");
}

// The reader takes Western, Persian and Arabic digits, their own grouping and decimal signs,
// spaces around the number, and groups of two as in 12,50,000. The line total and the payload must
// agree on the value, or the cashier would see one amount and record another.
TEST_F(TillBillTest, TypedNumbersAreReadAsACashierWritesThem) {
    struct Case {
        const char* price;
        double lineTotal;
    };
    const Case cases[] = {
        {"1,250", 1250},        {"۱۲۵۰", 1250},     {"١٬٢٥٠", 1250},  {"12,50,000", 1250000},
        {" 1,250.50 ", 1250.5}, {"۱۲۵۰٫۵", 1250.5}, {"99.99", 99.99},
    };
    for (const Case& c : cases) {
        TillBill bill;
        bill.addResult({"r-1", "p-r", "Rice", "", "", "", 10, 0});
        bill.setUnitPrice(0, c.price);
        EXPECT_DOUBLE_EQ(bill.lineAmountsAt(0).lineTotal, c.lineTotal) << c.price;
        EXPECT_DOUBLE_EQ(bill.savePayload().lines[0].unitPrice, c.lineTotal) << c.price;
        EXPECT_FALSE(bill.saveRefusal()) << c.price;
        EXPECT_EQ(bill.lines()[0].unitPrice, c.price);  // the field keeps what was typed
    }
}

// Runs five fields against five unreadable texts. A comma is accepted only where it groups digits
// properly, so \"1,25\" is refused rather than read as 125 or 1.25, and a minus sign is refused
// too.
TEST_F(TillBillTest, ARefusedFieldIsMarkedKeptAndStopsTheSave) {
    struct Case {
        const char* field;
        void (*type)(TillBill&, const std::string&);
        bool LineMarks::*mark;  // nullptr for the bill's own fields
        // Each row sets exactly one of the two member pointers: a line field has its flag in
        // LineMarks, a bill field has its own query on TillBill. The loop picks the check by
        // whether `mark` is null.
        bool (TillBill::*billMark)() const;
    };
    const Case cases[] = {
        {"quantity", [](TillBill& b, const std::string& t) { b.setQuantity(0, t); },
         &LineMarks::quantityRefused, nullptr},
        {"price", [](TillBill& b, const std::string& t) { b.setUnitPrice(0, t); },
         &LineMarks::unitPriceRefused, nullptr},
        {"discount", [](TillBill& b, const std::string& t) { b.setDiscount(0, t); },
         &LineMarks::discountRefused, nullptr},
        {"bill discount", [](TillBill& b, const std::string& t) { b.setBillDiscount(t); }, nullptr,
         &TillBill::billDiscountRefused},
        {"received", [](TillBill& b, const std::string& t) { b.setReceived(t); }, nullptr,
         &TillBill::receivedRefused},
    };
    for (const Case& c : cases) {
        for (const char* typed : {"1,2,3", "abc", "-5", "1.2.3", "1,25"}) {
            SCOPED_TRACE(std::string(c.field) + " " + typed);
            till = TillBill{};
            refreshTillLists(*store, till);
            ringUpExample();
            // The example bill can be saved before the text is typed, so the refusal below comes
            // from that text alone.
            EXPECT_TRUE(till.canSave());
            c.type(till, typed);
            const LineMarks marks = till.lineMarks(0);
            if (c.mark) {
                EXPECT_TRUE(marks.*c.mark);
            } else {
                EXPECT_TRUE((till.*c.billMark)());
            }
            EXPECT_FALSE(marks.zero);  // refused is its own mark, not a 0
            EXPECT_EQ(till.saveRefusal(), kEnterValidNumberMessage);
            EXPECT_FALSE(till.canSave());
            // save has to refuse by itself and not rely on the caller having asked canSave first.
            try {
                till.save(*store);
                // ADD_FAILURE records the failure and lets the remaining fields and texts run,
                // where FAIL would leave the test.
                ADD_FAILURE() << "saved";
            } catch (const BusinessRuleError& e) {
                EXPECT_STREQ(e.what(), kEnterValidNumberMessage);
            }
            EXPECT_EQ(store->count("sale"), 0u);
            EXPECT_EQ(till.lines().size(), 2u);  // the bill stays as it was
            c.type(till, "7");                   // mended
            // For the received field, 7 leaves most of the bill as credit with no customer chosen.
            // saveRefusal does not report that; it is save that throws for it.
            EXPECT_FALSE(till.saveRefusal());
        }
    }
}

// A readable 2,000 gives 2000 − 539.99 = 1460.01 in change. \"2,00\" has no amount at all: reading
// it as 200 would show a credit of 339.99 that nobody agreed to, so change is 0 and credit is
// absent.
TEST_F(TillBillTest, ARefusedReceivedShowsNeitherChangeNorCredit) {
    ringUpExample();
    till.setReceived("2,000");
    EXPECT_NEAR(till.change(), 1460.01, 1e-9);
    till.setReceived("2,00");
    EXPECT_EQ(till.receivedAmount(), std::nullopt);
    EXPECT_EQ(till.change(), 0);
    EXPECT_FALSE(till.credit());
}

// Raising reads the text as a number, adds one and writes the result in plain Western digits.
// \"1,250\" therefore becomes \"1251\" without its comma and \"۲\" becomes \"3\". A refused text
// has no value to add to, so it is left alone.
TEST_F(TillBillTest, ScanningAgainRaisesTheTypedQuantityInDecimal) {
    struct Case {
        const char* typed;
        const char* raised;
    };
    const Case cases[] = {
        {"1.1", "2.1"}, {"1,250", "1251"},  {"۲", "3"}, {"", "1"},
        {"0.7", "1.7"}, {"1,2,3", "1,2,3"},  // refused: kept as typed (and marked) rather than
                                             // replaced
    };
    for (const Case& c : cases) {
        TillBill bill;
        const SearchResult rice{"r-1", "p-r", "Rice", "", "", "", 10, 0};
        bill.addResult(rice);
        bill.setQuantity(0, c.typed);
        bill.addResult(rice);
        EXPECT_EQ(bill.lines()[0].quantity, c.raised) << c.typed;
    }
}

TEST_F(TillBillTest, ItemCountIsADecimalSumOfAtMostThreePlaces) {
    struct Case {
        const char* first;
        const char* second;
        const char* count;
    };
    const Case cases[] = {
        {"1.5", "0.25", "1.75"}, {"1.1", "2.2", "3.3"},         {"0.1", "0.2", "0.3"},
        {"1,000", "۲", "1002"},  {"0.3333", "0.3333", "0.667"}, {"1,2,3", "2", "2"},
        {"", "", "0"},           {"100000", "0", "100000"},
    };
    for (const Case& c : cases) {
        TillBill bill;
        bill.addResult({"r-1", "p-r", "Rice", "", "", "", 10, 0});
        bill.addResult({"g-1", "p-g", "Ghee", "", "", "", 10, 0});
        bill.setQuantity(0, c.first);
        bill.setQuantity(1, c.second);
        EXPECT_EQ(bill.itemCount(), c.count) << c.first << " + " << c.second;
    }
}

// A line is marked when its quantity or price reads as 0, which includes an empty field and
// \"0.0\". 0.001 is above zero and is not marked, and a refused price is not either, since it has
// its own mark. hasZeroLine must agree with the mark of the single line.
TEST_F(TillBillTest, LinesAtQuantityOrPriceZeroAreMarked) {
    struct Case {
        const char* quantity;
        const char* price;
        bool zero;
    };
    const Case cases[] = {
        {"1", "10", false}, {"0", "10", true},   {"", "10", true},       {"1", "0", true},
        {"1", "", true},    {"0.0", "10", true}, {"0.001", "10", false}, {"1", "1,2,3", false},
    };
    for (const Case& c : cases) {
        TillBill bill;
        bill.addResult({"r-1", "p-r", "Rice", "", "", "", 10, 0});
        bill.setQuantity(0, c.quantity);
        bill.setUnitPrice(0, c.price);
        EXPECT_EQ(bill.lineMarks(0).zero, c.zero) << c.quantity << " × " << c.price;
        EXPECT_EQ(bill.hasZeroLine(), c.zero) << c.quantity << " × " << c.price;
    }
    // A line whose discount takes it to 0 still sells something: no mark.
    TillBill bill;
    // The discount of 10 equals the price of 10, so the line total is 0 while quantity and price
    // are not.
    bill.addResult({"r-1", "p-r", "Rice", "", "", "", 10, 0});
    bill.setDiscount(0, "10");
    EXPECT_FALSE(bill.hasZeroLine());
    EXPECT_THROW(bill.lineMarks(1), std::out_of_range);
}

// Lines are addressed by position, so removing index 1 moves the third line down to it. An index
// past the end throws instead of being ignored.
TEST_F(TillBillTest, RemovingALineKeepsTheOthersInOrder) {
    scan("111");
    scan("222");
    scan("333");
    till.removeLine(1);
    ASSERT_EQ(till.lines().size(), 2u);
    EXPECT_EQ(till.lines()[0].variantId, "v01");
    EXPECT_EQ(till.lines()[1].variantId, "v03");
    EXPECT_THROW(till.removeLine(5), std::out_of_range);
}

// Follows one received text to change, credit and the payment in the payload. The payment is the
// received amount capped at the bill: 1000 gives change 460.01 and a payment of 539.99, while 200
// is paid whole and leaves 339.99 as credit. change and credit keep fractions of a paisa, but the
// payment is rounded to two places: 0.004 becomes 0 and is left out, 0.005 becomes 0.01.
TEST_F(TillBillTest, DerivedAmountsAndThePaymentSaved) {
    struct Case {
        const char* received;
        double change;
        std::optional<double> credit;
        std::optional<double> payment;  // none: no payment in the payload
    };
    const Case cases[] = {
        {"", 0, std::nullopt, 539.99},  // empty: the bill is paid in full
        {"1000", 460.01, std::nullopt, 539.99},
        {"539.99", 0, std::nullopt, 539.99},
        {"200", 0, 339.99, 200},
        {"0", 0, 539.99, std::nullopt},  // nothing paid, all credit
        {"1,000", 460.01, std::nullopt, 539.99},
        {"۱۰۰۰", 460.01, std::nullopt, 539.99},
        {"539.994", 0.004, std::nullopt, 539.99},
        {"0.004", 0, 539.986, std::nullopt},  // 0 in money: no payment of 0
        {"0.005", 0, 539.985, 0.01},
    };
    for (const Case& c : cases) {
        // A new bill has no lists, so they are loaded again before the example is rung up; without
        // them no payment method would be chosen and the payload would hold no payment.
        till = TillBill{};
        refreshTillLists(*store, till);
        ringUpExample();
        till.setReceived(c.received);
        EXPECT_DOUBLE_EQ(till.totals().grandTotal, 539.99);
        EXPECT_NEAR(till.change(), c.change, 1e-9) << c.received;
        EXPECT_EQ(till.credit().has_value(), c.credit.has_value()) << c.received;
        if (c.credit) {
            EXPECT_NEAR(*till.credit(), *c.credit, 1e-9) << c.received;
        }
        const SaleRequest payload = till.savePayload();
        ASSERT_EQ(payload.payments.size(), c.payment ? 1u : 0u) << c.received;
        if (c.payment) {
            EXPECT_EQ(payload.payments[0].paymentMethodId, "pm-2");
            EXPECT_DOUBLE_EQ(payload.payments[0].amount, *c.payment);
        }
    }
}

// The payload turns the typed texts into numbers, and the spaces around \" 2 \" do not count. The
// customer id is passed on as given: c-9 is not in the store, and building the payload does not
// look it up.
TEST_F(TillBillTest, SavePayloadCarriesLinesCustomerAndDiscountAsNumbers) {
    ringUpExample();
    till.setQuantity(0, " 2 ");
    till.setCustomer("c-9");
    const SaleRequest p = till.savePayload();
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].variantId, "g-1");
    EXPECT_EQ(p.lines[0].name, "Ghee – 1 kg");
    EXPECT_EQ(p.lines[0].quantity, 2);
    EXPECT_EQ(p.lines[0].unitPrice, 250);
    EXPECT_EQ(p.lines[0].discount, 10);
    EXPECT_EQ(p.lines[0].taxRate, 17);
    EXPECT_EQ(p.customerId, "c-9");
    EXPECT_EQ(p.billDiscount, 50);
    EXPECT_EQ(p.kind, "pos");
    EXPECT_FALSE(p.note);
}

// With 200 received of 539.99, the remaining 339.99 needs a customer to owe it. The refused save
// must leave lines, amounts and the last bill untouched, so that choosing a customer is enough to
// try again. After the successful save the bill is empty and the sale is the last bill.
TEST_F(TillBillTest, CreditNeedsACustomerAndTheBillStaysUntilSaved) {
    ringUpExample();
    till.setReceived("200");
    try {
        till.save(*store);
        FAIL() << "saved credit for the walk-in customer";
    } catch (const BusinessRuleError& e) {
        EXPECT_STREQ(e.what(), "ادھار کے لیے گاہک چنیں");
    }
    EXPECT_EQ(till.lines().size(), 2u);
    EXPECT_EQ(till.received(), "200");
    EXPECT_EQ(till.billDiscount(), "50");
    EXPECT_FALSE(till.lastBill());

    // The customer has to be in hand before the second attempt; the received 200 and the discount
    // are still there from the first.
    const NewCustomer c = createCustomer(*store, "Ali");
    till.setCustomer(c.id);
    const Json sale = till.save(*store);
    EXPECT_DOUBLE_EQ(sale["due_total"].get<double>(), 339.99);
    EXPECT_EQ(sale["payments"][0]["amount"], 200);
    EXPECT_EQ(sale["customer_id"], c.id);

    EXPECT_EQ(till.lastBill(), sale);
    EXPECT_TRUE(till.lines().empty());
    EXPECT_EQ(till.received(), "");
    EXPECT_EQ(till.billDiscount(), "0");
    EXPECT_FALSE(till.customerId());
    EXPECT_EQ(till.paymentMethodId(), "pm-2");  // the method stays for the next bill
}

// The two steps of a save that runs on another thread: what is shown is what is recorded.
TEST_F(TillBillTest, ABillBeingSavedTakesNoEditsUntilItIsStoredOrRefused) {
    ringUpExample();
    till.setReceived("600");
    // beginSave hands out the request and closes the bill to edits. The request is a value of its
    // own, so another thread can work on it without reading the bill.
    const SaleRequest request = till.beginSave();
    EXPECT_TRUE(till.saving());
    ASSERT_EQ(request.lines.size(), 2u);
    EXPECT_EQ(request.billDiscount, 50);

    // A scan, a typed field or a picker while the save runs changes nothing.
    EXPECT_FALSE(scan("111"));
    EXPECT_EQ(till.searchText(), "111");  // left as typed, to be added afterwards
    // Nothing was added, so the returned 2 is the number of lines and not the index of one. A
    // caller must not use it as an index while a save runs.
    EXPECT_EQ(till.addResult({"r-2", "p-r", "Rice", "", "", "", 10, 0}), 2u);
    till.setQuantity(0, "9");
    till.setUnitPrice(1, "1");
    till.setDiscount(0, "0");
    till.removeLine(1);
    till.setBillDiscount("0");
    till.setReceived("1");
    till.setCustomer("c-9");
    till.setPaymentMethod("pm-1");
    ASSERT_EQ(till.lines().size(), 2u);
    EXPECT_EQ(till.lines()[0].quantity, "2");
    EXPECT_EQ(till.lines()[1].unitPrice, "99.99");
    EXPECT_EQ(till.lines()[0].discount, "10");
    EXPECT_EQ(till.billDiscount(), "50");
    EXPECT_EQ(till.received(), "600");
    EXPECT_FALSE(till.customerId());
    EXPECT_EQ(till.paymentMethodId(), "pm-2");
    // An index past the end throws even while edits are ignored, so a wrong caller is not hidden
    // by the running save.
    EXPECT_THROW(till.setQuantity(5, "1"), std::out_of_range);

    // Refused (a store held elsewhere): the bill is as it was, and takes edits again.
    till.abandonSave();
    // After abandonSave the payload can be built again from the same two lines, and the received
    // field takes a new text.
    EXPECT_FALSE(till.saving());
    EXPECT_EQ(till.savePayload().lines.size(), 2u);
    till.setReceived("");
    EXPECT_EQ(till.received(), "");

    // Stored: the sale recorded from the payload becomes the last bill, the bill is cleared.
    const Json sale = recordSale(*store, till.beginSave());
    // finishSave takes the sale that was recorded, not the request, because the last bill carries
    // what the store gave it, such as its totals.
    till.finishSave(sale);
    EXPECT_FALSE(till.saving());
    EXPECT_EQ(till.lastBill(), sale);
    EXPECT_TRUE(till.lines().empty());
    EXPECT_EQ(till.billDiscount(), "0");
    EXPECT_EQ(till.paymentMethodId(), "pm-2");
    EXPECT_DOUBLE_EQ(sale["grand_total"].get<double>(), 539.99);
    EXPECT_TRUE(scan("111"));  // the next bill starts
}

// 65 less a discount of 100 gives a total of −35. That is neither change nor credit, so both stay
// empty for any received amount, and the refusal is already known before save is called. Without
// this an empty received field would treat −35 as paid in full.
TEST_F(TillBillTest, ABillDiscountAboveTheGoodsIsRefusedAsOverpaid) {
    scan("222");  // 65
    till.setBillDiscount("100");
    EXPECT_LT(till.totals().grandTotal, 0);
    EXPECT_FALSE(till.credit());
    // Said before saving, and no change to hand out, whatever was received.
    EXPECT_EQ(till.saveRefusal(), kOverpaidMessage);
    EXPECT_FALSE(till.canSave());
    for (const char* received : {"", "0", "10", "1,000"}) {
        till.setReceived(received);
        EXPECT_EQ(till.change(), 0) << received;
        EXPECT_FALSE(till.credit()) << received;
    }
    try {
        till.save(*store);
        FAIL();
    } catch (const BusinessRuleError& e) {
        EXPECT_STREQ(e.what(), "ادا کی گئی رقم بل سے زیادہ ہے");
    }
    EXPECT_EQ(till.lines().size(), 1u);
}

// A bill that was never given lists has no payment method, so the empty received field cannot
// stand for a full payment. The whole 99.99 becomes credit, and save throws because no customer is
// chosen.
TEST_F(TillBillTest, WithoutPaymentMethodsEveryBillIsCredit) {
    TillBill bare;
    // The second store is a temporary and is closed at the end of this statement, so the bill has
    // to keep its own copy of the lists.
    refreshTillLists(*openAnother(), bare);  // same store, methods present: pick cash
    EXPECT_EQ(bare.paymentMethodId(), "pm-2");
    TillBill none;
    none.addResult({"r-1", "p-r", "Rice", "", "", "", 99.99, 0});
    EXPECT_TRUE(none.savePayload().payments.empty());
    EXPECT_THROW(none.save(*store), BusinessRuleError);
}

// No amount is typed here, so the bill counts as paid in full and needs no customer. setLastBill
// replaces the sale that save left there, which lets an older bill take its place.
TEST_F(TillBillTest, ThePrintedBillBecomesTheLastBill) {
    scan("111");
    const Json saved = till.save(*store);
    EXPECT_EQ(till.lastBill(), saved);
    const Json older = {{"id", "old"}, {"number", "INV-D00-000000"}, {"grand_total", 5}};
    till.setLastBill(older);
    EXPECT_EQ(till.lastBill(), older);
}

// Records with is_active false are left out, while a null or absent is_active counts as active.
// Customers without a name, or with an empty one, are not listed. The order follows the name and
// not the id, so c2 comes before c1, and the phone joins the label only when there is one.
TEST_F(TillBillTest, LookupListsAndTheAutomaticMethodChoice) {
    store->put("payment_method",
               {{"id", "pm-0"}, {"name", "Old"}, {"kind", "cash"}, {"is_active", false}});
    store->put(
        "payment_method",
        {{"id", "pm-3"}, {"name", "بینک ٹرانسفر"}, {"kind", "bank"}, {"is_active", nullptr}});
    store->put("customer", {{"id", "c1"}, {"name", "zafar"}, {"phone", "0300"}});
    store->put("customer", {{"id", "c2"}, {"name", "Zafar"}, {"phone", nullptr}});
    store->put("customer", {{"id", "c3"}, {"name", "احمد"}});
    store->put("customer", {{"id", "c4"}, {"name", "Asad"}, {"is_active", false}});
    store->put("customer", {{"id", "c5"}, {"phone", "0311"}});  // no name: not listed
    store->put("customer", {{"id", "c6"}, {"name", ""}});

    TillBill bill;
    refreshTillLists(*store, bill);
    std::vector<std::string> methods, customers;
    for (const auto& m : bill.paymentMethods()) methods.push_back(m.id);
    for (const auto& c : bill.customers()) customers.push_back(c.label());
    EXPECT_EQ(methods, (std::vector<std::string>{"pm-1", "pm-2", "pm-3"}));
    EXPECT_EQ(customers, (std::vector<std::string>{"Zafar", "zafar – 0300", "احمد"}));
    EXPECT_EQ(bill.paymentMethodId(), "pm-2");  // the first cash method

    bill.setPaymentMethod("pm-3");
    // A refresh must not undo the cashier's choice; the automatic one applies when nothing valid
    // is chosen.
    refreshTillLists(*store, bill);
    EXPECT_EQ(bill.paymentMethodId(), "pm-3");  // a chosen method stays

    struct Case {
        std::vector<PaymentMethodEntry> methods;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {{{"a", "Card", "card"}, {"b", "Wallet", "wallet"}}, "a"},  // no cash: the first
        {{}, std::nullopt},
        {{{"a", "Card", "card"}, {"b", "Cash", "cash"}, {"c", "Cash 2", "cash"}}, "b"},
    };
    for (const Case& c : cases) {
        TillBill fresh;
        // setLists makes the choice itself, so the rule can be checked without a store: the first
        // cash method, else the first method, else none.
        fresh.setLists(c.methods, {});
        EXPECT_EQ(fresh.paymentMethodId(), c.chosen);
    }
}

// A choice survives a refresh as long as its record is still listed. Once the record is switched
// off, the customer falls back to none, while the method is chosen anew, because a bill without a
// method could take no payment.
TEST_F(TillBillTest, ChoicesWhoseRecordsLeftTheListsAreDropped) {
    store->put("customer", {{"id", "c1"}, {"name", "Zafar"}});
    TillBill bill;
    refreshTillLists(*store, bill);
    bill.setCustomer("c1");
    bill.setPaymentMethod("pm-1");
    refreshTillLists(*store, bill);
    EXPECT_EQ(bill.customerId(), "c1");
    EXPECT_EQ(bill.paymentMethodId(), "pm-1");

    // Switched off on the website and pulled: the picker can no longer show them, so the
    // bill must not be saved with them either.
    store->put("customer", {{"id", "c1"}, {"name", "Zafar"}, {"is_active", false}});
    store->put("payment_method",
               {{"id", "pm-1"}, {"name", "Card"}, {"kind", "card"}, {"is_active", false}});
    refreshTillLists(*store, bill);
    EXPECT_EQ(bill.customerId(), std::nullopt);
    EXPECT_EQ(bill.paymentMethodId(), "pm-2");  // chosen again: the first cash method
    EXPECT_TRUE(bill.savePayload().customerId == std::nullopt);
}

}  // namespace
}  // namespace quendrix

namespace quendrix {
namespace {

// 539.99 paid 300 by card and 300 in cash: each part its own payment, change only from cash.
TEST_F(TillBillTest, SplitPaymentGivesChangeOnlyFromTheReceivedPart) {
    // The other parts are taken off the bill first and the received field covers the rest, 539.99
    // − 300 = 239.99. With 300 in cash the change is 60.01, and the cash payment is recorded as
    // 239.99, not as the 300 handed over.
    ringUpExample();
    till.setPaymentMethod("pm-2");  // cash
    till.addOtherPayment("pm-1", "300");
    EXPECT_NEAR(till.change(), 0, 1e-9);  // the empty field pays exactly the rest
    EXPECT_FALSE(till.credit());
    till.setReceived("300");
    EXPECT_NEAR(till.change(), 60.01, 1e-9);
    const SaleRequest request = till.savePayload();
    // The other parts come first in the payload, in front of the received amount.
    ASSERT_EQ(request.payments.size(), 2u);
    EXPECT_EQ(request.payments[0].paymentMethodId, "pm-1");
    EXPECT_DOUBLE_EQ(request.payments[0].amount, 300);
    EXPECT_EQ(request.payments[1].paymentMethodId, "pm-2");
    EXPECT_DOUBLE_EQ(request.payments[1].amount, 239.99);

    const Json sale = till.save(*store);
    ASSERT_EQ(sale["payments"].size(), 2u);
    EXPECT_NE(sale["payments"][0]["number"], sale["payments"][1]["number"]);
    EXPECT_EQ(sale["paid_total"], 539.99);
    EXPECT_EQ(sale["due_total"], 0);
    EXPECT_TRUE(till.otherPayments().empty());
}

// A part of 600 is more than the bill of 539.99. Change cannot make up for that, since it is given
// from the received amount alone, so the save is refused. With two parts of 100 the credit is
// 339.99, and taking the card part away raises it to 439.99.
TEST_F(TillBillTest, SplitPartsAboveTheBillOrRefusedStopTheSave) {
    ringUpExample();
    till.addOtherPayment("pm-1", "600");
    EXPECT_EQ(till.saveRefusal(), std::optional<std::string>(kOverpaidMessage));
    EXPECT_NEAR(till.change(), 0, 1e-9);  // no change from a card part
    // The text has two letters O in place of zeros, which makes it a refused number and not 300.
    till.setOtherPaymentAmount(0, "3OO");
    EXPECT_EQ(till.saveRefusal(), std::optional<std::string>(kEnterValidNumberMessage));
    till.setOtherPaymentAmount(0, "۱۰۰");
    till.setReceived("100");
    EXPECT_FALSE(till.saveRefusal());
    ASSERT_TRUE(till.credit());
    EXPECT_NEAR(*till.credit(), 339.99, 1e-9);
    till.removeOtherPayment(0);
    EXPECT_NEAR(*till.credit(), 439.99, 1e-9);
}

// The draft is taken before the bill is cleared and must not depend on it afterwards. Received
// comes back as \"1,000\", the typed text, so the fields look as the cashier left them and not
// merely worth the same.
TEST_F(TillBillTest, ADraftPutBackIsTheSameBill) {
    ringUpExample();
    till.setReceived("1,000");
    till.addOtherPayment("pm-1", "20");
    const BillDraft draft = till.draft();
    till.clear();
    EXPECT_TRUE(till.lines().empty());
    till.restoreDraft(draft);
    EXPECT_NEAR(till.totals().grandTotal, 539.99, 1e-9);
    EXPECT_EQ(till.received(), "1,000");
    EXPECT_EQ(till.otherPayments().size(), 1u);
}

// A scanner's code is found as if typed into the empty box and Enter pressed: the search
// box's own text and results are left as they are.
TEST_F(TillBillTest, AScanAddsWhatEnterWouldAddAndLeavesTheSearchAlone) {
    const struct {
        const char* code;
        const char* variant;  // "" for nothing
    } cases[] = {
        {"111", "v01"},       {" 111 ", "v01"}, {"555", "v05"},  // shared barcode: the first
        {"sunflower", "v10"},                                    // one name match
        {"mil", ""},          {"nothing", ""},  {"", ""},       {"   ", ""},
    };
    // The box is filled first, with a text that has several results, so that a scan which touched
    // either of them would show. scanned returns the result and adds no line; adding it is left to
    // the caller.
    till.search("mil", *catalog);
    const std::size_t shown = till.results().size();
    for (const auto& c : cases) {
        const auto found = till.scanned(c.code, *catalog);
        EXPECT_EQ(found ? found->variantId : std::string(), c.variant) << c.code;
        EXPECT_EQ(till.searchText(), "mil") << c.code;
        EXPECT_EQ(till.results().size(), shown) << c.code;
        EXPECT_TRUE(till.lines().empty()) << c.code;
    }
}

// A single result is chosen whatever was typed. Among several, the first one is chosen if its
// barcode equals the text without outer spaces. In the row with c before a, the barcode belongs to
// the second result, so nothing is chosen, and \"12\" is merely the start of a barcode.
TEST_F(TillBillTest, TheEnterChoiceIsTheOnlyResultOrTheFirstWhoseBarcodeIsTyped) {
    const SearchResult a{"a", "p", "A", "", "", "123", 1, 0};
    const SearchResult b{"b", "p", "B", "", "", "123", 1, 0};
    const SearchResult c{"c", "p", "C", "", "", "", 1, 0};
    const struct {
        std::vector<SearchResult> results;
        const char* typed;
        const char* chosen;  // "" for none
    } cases[] = {
        {{}, "123", ""},        {{c}, "x", "c"},     {{a, b}, "123", "a"},
        {{a, b}, " 123 ", "a"}, {{c, a}, "123", ""}, {{a, b}, "12", ""},
    };
    for (const auto& k : cases) {
        const SearchResult* chosen = enterChoice(k.results, k.typed);
        EXPECT_EQ(chosen ? chosen->variantId : std::string(), k.chosen) << k.typed;
    }
}

// lineOf gives the position of a variant's line, or nothing if it is not on the bill. Adding v02
// again returns that same position, 1, rather than that of a new line.
TEST_F(TillBillTest, AddingAVariantAgainRaisesItsLine) {
    EXPECT_FALSE(till.lineOf("v02"));
    scan("111");
    scan("222");
    EXPECT_EQ(till.lineOf("v02"), std::optional<std::size_t>(1));
    EXPECT_EQ(till.addResult(till.scanned("222", *catalog).value()), 1u);
    EXPECT_EQ(till.lines()[1].quantity, "2");
}

// A step that would reach 0 or less changes nothing and returns false: 1 − 1 is 0 and 0.5 − 1 is
// −0.5, so both stay. Removing a line is left to removeLine. An empty field counts as 0 and steps
// up to 1, and a changed quantity is rewritten in plain digits.
TEST_F(TillBillTest, PlusAndMinusStepTheQuantityAndStopAboveZero) {
    const struct {
        const char* typed;
        int step;
        const char* after;
        bool changed;
    } cases[] = {
        {"1", 1, "2", true},         {"1.1", 1, "2.1", true},   {"2.5", -1, "1.5", true},
        {"1", -1, "1", false},       {"0.5", -1, "0.5", false}, {"", 1, "1", true},
        {"۱۲", 1, "13", true},       {"3OO", 1, "3OO", false},  {"2", 0, "2", false},
        {"1,250", -1, "1249", true},
    };
    for (const auto& c : cases) {
        TillBill bill;
        bill.addResult({"r-1", "p-r", "Rice", "", "", "", 10, 0});
        bill.setQuantity(0, c.typed);
        EXPECT_EQ(bill.stepQuantity(0, c.step), c.changed) << c.typed << " " << c.step;
        EXPECT_EQ(bill.lines()[0].quantity, c.after) << c.typed << " " << c.step;
    }
    TillBill bill;
    bill.addResult({"r-1", "p-r", "Rice", "", "", "", 10, 0});
    // Even a bill that has no payment method can begin a save, after which steps are ignored but
    // the index is still checked.
    bill.beginSave();
    EXPECT_FALSE(bill.stepQuantity(0, 1));  // a bill being saved takes no edits
    EXPECT_EQ(bill.lines()[0].quantity, "1");
    EXPECT_THROW(bill.stepQuantity(3, 1), std::out_of_range);
}

// A refused field has no value, so the line shows a placeholder instead of a total worked out from
// a guess. An empty price is a valid 0 and shows \"0\".
TEST_F(TillBillTest, ALineShowsItsTotalOrNoneWhileAFieldIsRefused) {
    ringUpExample();
    EXPECT_EQ(till.lineTotalText(0), "490");  // 2 × 250 − 10, the tax included
    EXPECT_EQ(till.lineTotalText(1), "99.99");
    till.setUnitPrice(1, "9O");
    EXPECT_EQ(till.lineTotalText(1), kNoLineTotal);
    till.setUnitPrice(1, "");
    EXPECT_EQ(till.lineTotalText(1), "0");
}

// The Urdu name is used when it is asked for and is not empty; otherwise the other name stands in,
// so a line or result is not shown blank. Lines and search results follow the same rule.
TEST_F(TillBillTest, TheShownNameIsTheUrduOneOnlyWhenAskedAndThere) {
    TillLine line;
    line.name = "Ghee – 1 kg";
    EXPECT_EQ(line.shownName(true), "Ghee – 1 kg");
    line.nameUr = "گھی – 1 kg";
    EXPECT_EQ(line.shownName(true), "گھی – 1 kg");
    EXPECT_EQ(line.shownName(false), "Ghee – 1 kg");
    SearchResult result{"g-1", "p-g", "Ghee", "", "1 kg", "", 250, 17};
    EXPECT_EQ(shownProductName(result, true), "Ghee");
    result.productNameUr = "گھی";
    EXPECT_EQ(shownProductName(result, true), "گھی");
    EXPECT_EQ(shownProductName(result, false), "Ghee");
}

// What the totals show is in money as it is recorded: a part of a paisa is neither change
// nor credit.
TEST_F(TillBillTest, ChangeAndCreditShownAreInMoney) {
    // Here the received amount is rounded to two places before it is compared with 539.99. 539.996
    // becomes 540.00 and gives 0.01 in change, while 539.986 becomes 539.99 and leaves no credit.
    // This differs from change and credit, which would report the 0.004.
    const struct {
        const char* received;
        std::optional<double> change;
        std::optional<double> credit;
    } cases[] = {
        {"", std::nullopt, std::nullopt},
        {"600", 60.01, std::nullopt},
        {"539.99", std::nullopt, std::nullopt},
        {"539.986", std::nullopt, std::nullopt},  // 0.004 left: recorded as paid in full
        {"539.994", std::nullopt, std::nullopt},  // 0.004 over: no change to give
        {"539.996", 0.01, std::nullopt},
        {"540.004", 0.01, std::nullopt},
        {"500", std::nullopt, 39.99},
        {"۵۰۰", std::nullopt, 39.99},
        {"3OO", std::nullopt, std::nullopt},
    };
    ringUpExample();
    for (const auto& c : cases) {
        till.setReceived(c.received);
        const auto change = till.changeDue();
        const auto credit = till.creditLeft();
        EXPECT_EQ(change.has_value(), c.change.has_value()) << c.received;
        if (change && c.change) {
            EXPECT_NEAR(*change, *c.change, 1e-9) << c.received;
        }
        EXPECT_EQ(credit.has_value(), c.credit.has_value()) << c.received;
        if (credit && c.credit) {
            EXPECT_NEAR(*credit, *c.credit, 1e-9) << c.received;
        }
        // What is shown agrees with what saving records.
        const SaleRequest request = till.savePayload();
        // With nothing left as credit, the single payment must be the whole bill. Rows with credit
        // or a refused text are skipped, as their payment is not the full 539.99.
        if (!till.receivedRefused() && !till.creditLeft()) {
            ASSERT_EQ(request.payments.size(), 1u) << c.received;
            EXPECT_NEAR(request.payments[0].amount, 539.99, 1e-9) << c.received;
        }
    }
}

// The discount is compared by value, so \"0.00\" and an empty field are the same as the \"0\" of a
// new bill. A refused text counts as something, because clearing would lose what was typed.
TEST_F(TillBillTest, ClearingAsksOnlyWhenItWouldTakeSomethingAway) {
    const struct {
        const char* what;
        std::function<void(TillBill&)> make;
        bool anything;
    } cases[] = {
        {"a fresh bill", [](TillBill&) {}, false},
        {"a bill discount of 0 written otherwise", [](TillBill& b) { b.setBillDiscount("0.00"); },
         false},
        {"an emptied bill discount", [](TillBill& b) { b.setBillDiscount(""); }, false},
        {"a line",
         [](TillBill& b) {
             b.addResult({"r-1", "p-r", "Rice", "", "", "", 10, 0});
         },
         true},
        {"a received amount", [](TillBill& b) { b.setReceived("100"); }, true},
        {"a customer", [](TillBill& b) { b.setCustomer("c-1"); }, true},
        {"a bill discount", [](TillBill& b) { b.setBillDiscount("5"); }, true},
        {"a refused bill discount", [](TillBill& b) { b.setBillDiscount("5O"); }, true},
        {"another method's part", [](TillBill& b) { b.addOtherPayment("pm-1", "100"); }, true},
    };
    for (const auto& c : cases) {
        TillBill bill;
        c.make(bill);
        EXPECT_EQ(bill.hasAnythingToClear(), c.anything) << c.what;
        // clear must reset everything the question looks at, or the till would go on asking about
        // an empty bill.
        bill.clear();
        EXPECT_FALSE(bill.hasAnythingToClear()) << c.what;
    }
}

// A save that is refused has to find its bill again, so clear is ignored between beginSave and
// abandonSave and works once the save is given up.
TEST_F(TillBillTest, ABillBeingSavedIsNotCleared) {
    ringUpExample();
    till.beginSave();
    till.clear();
    EXPECT_EQ(till.lines().size(), 2u);
    till.abandonSave();
    till.clear();
    EXPECT_TRUE(till.lines().empty());
}

// The question is for a line at quantity or price 0 on a bill that could otherwise be saved. When
// a refused field stops the save anyway, that message comes first and asking would be pointless.
TEST_F(TillBillTest, SavingAsksFirstOnlyForASavableBillWithALineAtZero) {
    EXPECT_FALSE(till.asksBeforeSaving());  // empty
    ringUpExample();
    EXPECT_FALSE(till.asksBeforeSaving());
    till.setQuantity(1, "0");
    EXPECT_TRUE(till.asksBeforeSaving());
    till.setBillDiscount("5O");  // refused first: nothing to ask about
    EXPECT_FALSE(till.asksBeforeSaving());
}

// Parts are kept by position, and several may use the same method. The second text has letters O
// for zeros and is refused; the empty third one is not. Asking past the last part throws.
TEST_F(TillBillTest, APartThatIsNotANumberIsMarked) {
    till.addOtherPayment("pm-1", "100");
    till.addOtherPayment("pm-1", "1OO");
    till.addOtherPayment("pm-1", "");
    EXPECT_FALSE(till.otherPaymentRefused(0));
    EXPECT_TRUE(till.otherPaymentRefused(1));
    EXPECT_FALSE(till.otherPaymentRefused(2));
    EXPECT_THROW(till.otherPaymentRefused(3), std::out_of_range);
}

}  // namespace
}  // namespace quendrix
