/*
 * Checks how a sale record turns into the text lines of a receipt, in English and in Urdu.
 * makeReceipt combines the sale with either a bare shop name or a ReceiptExtras and
 * ReceiptOptions, and leaves optional lines unset where they do not apply. The extras are built by
 * hand in the earlier tests; the ReceiptExtrasTest cases fill a store and let readReceiptExtras
 * gather them, down to the credit left after a return.
 */
#include "core/sales/receipt.h"

#include <gtest/gtest.h>

#include "core/sales/record_sale.h"
#include "core/sales/returns.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

TEST(Receipt, ShowsItemRowsAndOnlyTheLinesThatApply) {
    // Amounts and quantities come both as numbers and as text, and both kinds must print alike:
    // "225.00" shows as 225, 1234.5 as 1,234.5.
    const Json sale = Json::parse(R"({"id":"s1","number":"INV-7","sold_at":"2024-05-01 10:00:00",
        "grand_total":539.99,"discount_total":60,"due_total":"100.00",
        "items":[{"id":"i1","name":"Sugar – 1 kg","quantity":1.5,"line_total":"225.00"},
                 {"id":"i2","name":"چائے","quantity":"2","line_total":1234.5}]})");
    const Receipt en = makeReceipt(sale, "Noor Store", "en");
    EXPECT_EQ(en.heading, "Noor Store");
    EXPECT_EQ(en.number, "INV-7");
    EXPECT_EQ(en.soldAt, "2024-05-01 10:00:00");
    ASSERT_EQ(en.rows.size(), 2u);
    EXPECT_EQ(en.rows[0].label, "Sugar – 1 kg × 1.5");
    EXPECT_EQ(en.rows[0].amount, "225");
    EXPECT_EQ(en.rows[1].label, "چائے × 2");
    EXPECT_EQ(en.rows[1].amount, "1,234.5");
    EXPECT_EQ(en.discountLine, "Discount: 60");
    EXPECT_EQ(en.totalLine, "Total: 539.99");
    EXPECT_EQ(en.creditLine, "Credit: 100");
    EXPECT_EQ(en.thanks, "Thank you");
    // The time is the caller's text; soldAt keeps the stored form.
    EXPECT_EQ(receiptNumberLine(en, "01/05/2024, 3:00:00 pm"), "INV-7 · 01/05/2024, 3:00:00 pm");

    const Receipt ur = makeReceipt(sale, "", "ur");
    EXPECT_EQ(ur.heading, "");
    EXPECT_EQ(ur.discountLine, "رعایت: 60");
    EXPECT_EQ(ur.totalLine, "کل: 539.99");
    EXPECT_EQ(ur.creditLine, "ادھار: 100");
    EXPECT_EQ(ur.thanks, "شکریہ");
}

TEST(Receipt, PaidInFullWithoutDiscountHasNeitherLine) {
    // Zero may be stored as a number, as text, as null or as blank text; each must count as
    // nothing to show.
    for (const Json& zero : {Json(0), Json("0"), Json("0.00"), Json(nullptr), Json("")}) {
        Json sale = {{"number", "INV-1"}, {"grand_total", 100}};
        sale["discount_total"] = zero;
        sale["due_total"] = zero;
        const Receipt r = makeReceipt(sale, "Shop", "en");
        EXPECT_FALSE(r.discountLine) << zero.dump();
        EXPECT_FALSE(r.creditLine) << zero.dump();
        EXPECT_EQ(r.totalLine, "Total: 100");
    }
    // A record without a single field still gives a receipt, with no rows and a total of 0.
    const Receipt bare = makeReceipt(Json::object(), "Shop", "en");
    EXPECT_TRUE(bare.rows.empty());
    EXPECT_EQ(bare.totalLine, "Total: 0");
    EXPECT_EQ(bare.number, "");
}

// A bill with a customer, two payments, tax and an item of quantity 1.5.
Json detailedSale() {
    // The figures agree: 1.5 × 150 + 315 = 540, and 400 + 100 paid leaves 40 due. Tests below
    // count on them, so change them together.
    return Json::parse(R"({"id":"s1","number":"INV-9","kind":"pos","customer_id":"c1",
        "sold_at":"2024-05-01T10:00:00.000Z","grand_total":540,"discount_total":0,
        "tax_total":32.65,"due_total":40,
        "items":[{"id":"i1","variant_id":"v1","name":"Sugar – 1 kg","quantity":1.5,
                  "unit_price":150,"line_total":225},
                 {"id":"i2","variant_id":"v2","name":"Rice","quantity":1,"unit_price":315,
                  "line_total":315}],
        "payments":[{"payment_method_id":"m1","amount":400},
                    {"payment_method_id":"m2","amount":100}]})");
}

ReceiptExtras detailedExtras() {
    ReceiptExtras e;
    e.businessName = "Noor Store";
    e.address = "Main Bazaar, Lahore";
    e.phone = "042-35123456";
    e.customerName = "Ahmad Ali";
    // The names are stored in Urdu; the English receipt still prints Cash and Card.
    e.methodNames = {{"m1", "نقد"}, {"m2", "کارڈ"}};
    // 500 handed over less 100 change is the 400 paid by m1.
    e.tender = Tender{500, 100};
    return e;
}

TEST(DetailedReceipt, AddsEachLineThatApplies) {
    // The first flag adds the detail lines, the second the Urdu item names.
    const ReceiptOptions detailed{true, false};
    const Receipt en = makeReceipt(detailedSale(), detailedExtras(), detailed, "en");
    EXPECT_EQ(en.shopLines,
              (std::vector<std::string>{"Main Bazaar, Lahore", "Phone: 042-35123456"}));
    EXPECT_EQ(en.customerLine, "Customer: Ahmad Ali");
    ASSERT_EQ(en.rows.size(), 2u);
    EXPECT_EQ(en.rows[0].detail, "Price: 150");
    EXPECT_FALSE(en.rows[1].detail);  // quantity 1: the amount is the price
    // Order matters in this comparison: tax, then the payments as the sale lists them, then the
    // cash received and the change.
    EXPECT_EQ(en.paymentLines,
              (std::vector<std::string>{"Tax included: 32.65", "Cash: 400", "Card: 100",
                                        "Amount received: 500", "Change: 100"}));
    EXPECT_EQ(en.creditLine, "Credit left on this bill: 40");
    EXPECT_FALSE(en.copyLine);

    const Receipt ur = makeReceipt(detailedSale(), detailedExtras(), detailed, "ur");
    // Kept whole on the right-to-left receipt: "042-35123456", not "35123456-042".
    EXPECT_EQ(ur.shopLines[1], "فون: \u2068042-35123456\u2069");
    // U+2068 and U+2069 open and close an isolate, so a Latin name keeps its own direction without
    // reordering the Urdu around it.
    EXPECT_EQ(ur.customerLine, "گاہک: \u2068Ahmad Ali\u2069");
    EXPECT_EQ(ur.rows[0].label, "\u2068Sugar – 1 kg\u2069 × 1.5");
    EXPECT_EQ(ur.rows[0].detail, "قیمت: 150");
    EXPECT_EQ(ur.paymentLines,
              (std::vector<std::string>{"ٹیکس شامل: 32.65", "نقد: 400", "کارڈ: 100",
                                        "وصول رقم: 500", "واپس: 100"}));
    EXPECT_EQ(ur.creditLine, "اس بل پر باقی ادھار: 40");
}

TEST(DetailedReceipt, LeavesOutWhatDoesNotApply) {
    Json sale = detailedSale();
    sale["customer_id"] = nullptr;
    sale["tax_total"] = 0;
    sale["due_total"] = 0;
    sale["payments"] = Json::array();
    // No address, phone or customer name is set here, so those lines have nothing to come from.
    ReceiptExtras extras;
    extras.businessName = "Shop";
    extras.tender = Tender{540, 0};  // the exact amount: no change line
    const Receipt r = makeReceipt(sale, extras, ReceiptOptions{true, false}, "en");
    EXPECT_TRUE(r.shopLines.empty());
    EXPECT_FALSE(r.customerLine);
    EXPECT_EQ(r.paymentLines, (std::vector<std::string>{"Amount received: 540"}));
    EXPECT_FALSE(r.creditLine);
    // Without a known tender nothing is said of cash at all.
    extras.tender.reset();
    EXPECT_TRUE(makeReceipt(sale, extras, ReceiptOptions{true, false}, "en").paymentLines.empty());
}

TEST(DetailedReceipt, TheDesignsReceiptIgnoresTheExtras) {
    // The extras hold an address, a customer name and a tender, so it is the default options that
    // keep these lines out.
    const Receipt plain = makeReceipt(detailedSale(), detailedExtras(), ReceiptOptions{}, "en");
    EXPECT_TRUE(plain.shopLines.empty());
    EXPECT_FALSE(plain.customerLine);
    EXPECT_FALSE(plain.rows[0].detail);
    EXPECT_TRUE(plain.paymentLines.empty());
    EXPECT_EQ(plain.creditLine, "Credit: 40");
}

TEST(Receipt, AReprintSaysCopy) {
    ReceiptExtras extras;
    extras.copy = true;
    // The copy line follows the extras and shows with the default options too.
    EXPECT_EQ(makeReceipt(detailedSale(), extras, ReceiptOptions{}, "en").copyLine, "Copy");
    EXPECT_EQ(makeReceipt(detailedSale(), extras, ReceiptOptions{}, "ur").copyLine, "کاپی");
}

TEST(Receipt, UrduItemNamesOnlyInUrduAndOnlyWhereTheProductHasOne) {
    ReceiptExtras extras;
    // Keyed by variant id. v2 has no entry, so Rice falls back to the name stored in the sale.
    extras.urduNames = {{"v1", "چینی – 1 kg"}};
    const Json sale = detailedSale();
    struct Case {
        bool on;
        const char* language;
        const char* first;
        const char* second;
    } cases[] = {{true, "ur", "\u2068چینی – 1 kg\u2069 × 1.5", "\u2068Rice\u2069 × 1"},
                 {true, "en", "Sugar – 1 kg × 1.5", "Rice × 1"},
                 {false, "ur", "\u2068Sugar – 1 kg\u2069 × 1.5", "\u2068Rice\u2069 × 1"}};
    for (const Case& c : cases) {
        const Receipt r = makeReceipt(sale, extras, ReceiptOptions{false, c.on}, c.language);
        EXPECT_EQ(r.rows[0].label, c.first) << c.on << c.language;
        EXPECT_EQ(r.rows[1].label, c.second);  // no Urdu name: the stored one
    }
}

class ReceiptExtrasTest : public testing::StoreTest {};

TEST_F(ReceiptExtrasTest, ReadsWhatTheOptionsNeed) {
    // name serves the Urdu receipt and name_en the English one.
    putSetting(*store, "business",
               Json{{"name", "نور اسٹور"},
                    {"name_en", "Noor Store"},
                    {"address", " Main Bazaar "},
                    {"phone", "042-1"}});
    store->put("customer", {{"id", "c1"}, {"name", "Ahmad Ali"}});
    store->put("payment_method", {{"id", "m1"}, {"name", "نقد"}, {"kind", "cash"}});
    store->put("product", {{"id", "p1"}, {"name", "Sugar"}, {"name_ur", "چینی"}});
    store->put("product", {{"id", "p2"}, {"name", "Rice"}});
    store->put("product_variant", {{"id", "v1"}, {"product_id", "p1"}, {"name", "1 kg"}});
    store->put("product_variant", {{"id", "v2"}, {"product_id", "p2"}, {"name", ""}});
    Json sale = detailedSale();
    // Cut down to m1, the one payment method this store holds.
    sale["payments"] = Json::array({{{"payment_method_id", "m1"}, {"amount", 500}}});

    const ReceiptExtras plain = readReceiptExtras(*store, sale, ReceiptOptions{}, "en");
    EXPECT_EQ(plain.businessName, "Noor Store");
    // Left empty although the store has an address: the plain receipt does not use it.
    EXPECT_EQ(plain.address, "");
    EXPECT_TRUE(plain.urduNames.empty());

    const ReceiptExtras all = readReceiptExtras(*store, sale, ReceiptOptions{true, true}, "ur");
    EXPECT_EQ(all.businessName, "نور اسٹور");
    EXPECT_EQ(all.address, "Main Bazaar");
    EXPECT_EQ(all.phone, "042-1");
    EXPECT_EQ(all.customerName, "Ahmad Ali");
    EXPECT_EQ(all.methodNames.at("m1"), "نقد");
    // The Urdu name is name_ur, a dash and the variant's name; v2 gets no entry because its
    // product has no name_ur.
    EXPECT_EQ(all.urduNames, (std::map<std::string, std::string>{{"v1", "چینی – 1 kg"}}));
    // An English receipt does not use these names, so none come back even with the option on.
    EXPECT_EQ(readReceiptExtras(*store, sale, ReceiptOptions{false, true}, "en").urduNames.size(),
              0u);
}

TEST_F(ReceiptExtrasTest, TheCreditLeftTakesOffReturnsSetAgainstIt) {
    store->put("customer", {{"id", "c1"}, {"name", "Ahmad"}});
    store->put("payment_method", {{"id", "m1"}, {"name", "نقد"}, {"kind", "cash"}});
    // 2 × 100 = 200 with 50 paid leaves 150 on credit.
    const Json sale = recordSale(*store, {{"v1", "Sugar", 2, 100, 0, 0}}, {{"m1", 50}}, "c1");
    ASSERT_EQ(sale["due_total"], Json(150));
    // One sugar back against the credit: 100 less owed.
    recordReturn(*store, sale, {{0, 1}}, Refund{});
    const ReceiptOptions detailed{true, false};
    // sale is still the record from before the return, with 150 due, so the 100 has to be found in
    // the store: 150 - 100 = 50.
    const ReceiptExtras extras = readReceiptExtras(*store, sale, detailed, "en");
    EXPECT_DOUBLE_EQ(extras.creditReturned, 100);
    EXPECT_EQ(makeReceipt(sale, extras, detailed, "en").creditLine, "Credit left on this bill: 50");
}

}  // namespace
}  // namespace quendrix
