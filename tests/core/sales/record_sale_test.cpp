/*
 * Exercises recordSale against a local store: the record it returns, the row it stores, the outbox
 * entry queued for sync and the counters that number the documents. Many tests record the same
 * example bill and then compare those places with each other, since a sale, its mutation and its
 * counters have to agree. Refusal tests rely on the fixture's check that no sale, entry or counter
 * came into being. The last test reads the raw stored text through SQLite, gives the random ids
 * stable names and compares the result with a golden file, so a change in field order, number
 * format or escaping shows up there.
 */
#include "core/sales/record_sale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/platform/json_text.h"
#include "core/sales/business_rule_error.h"
#include "core/sales/document_number.h"
#include "core/store/local_store_internal.h"
#include "sales_fixture.h"
#include "tests/golden_text.h"

namespace quendrix {
namespace {

using ::testing::ElementsAre;

// Keys come out in the object's own iteration order, so matching them with ElementsAre pins the
// order of the fields as well as their presence. A field added, dropped or moved in a record fails
// the test.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The bill of the money examples: 2 × 250 less 10 at 17 %, 1 × 99.99 untaxed; with a bill
// discount of 50 it comes to 539.99.
std::vector<SaleLine> exampleLines() {
    // The values are variant id, name, quantity, unit price, line discount and tax rate in
    // percent. The discount is an amount for the whole line, not per unit: 2 × 250 − 10 = 490.
    return {{"v-1", "Ghee – 1 kg", 2, 250, 10, 17}, {"v-2", "Rice", 1, 99.99, 0, 0}};
}

class RecordSaleTest : public testing::StoreTest {
  protected:
    // An empty optional means no number of that series has been committed, which is different from
    // a stored 0.
    std::optional<Json> counter(const char* prefix) {
        return getSetting(*store, std::string("counter:") + prefix);
    }
    // The counters must be absent, not merely unchanged, so this fits only a test that has not yet
    // recorded a sale. A refusal that drew a number and kept it would fail here even though no
    // sale row exists.
    void expectNothingWritten() {
        EXPECT_EQ(store->count("sale"), 0u);
        EXPECT_EQ(store->count("outbox"), 0u);
        EXPECT_FALSE(counter("INV"));
        EXPECT_FALSE(counter("PAY"));
        EXPECT_FALSE(counter("RET"));
    }
};

TEST_F(RecordSaleTest, FirstSalePaidInFullIsNumberedFromOneWithItsMutation) {
    const Json sale = recordSale(*store, exampleLines(), {{"pm-cash", 539.99}}, std::nullopt, 50);

    EXPECT_THAT(keysOf(sale),
                ElementsAre("id", "number", "kind", "customer_id", "subtotal", "discount_total",
                            "tax_total", "grand_total", "paid_total", "due_total", "sold_at",
                            "channel", "note", "items", "payments", "synced"));
    EXPECT_EQ(sale["number"], "INV-D00-000001");
    EXPECT_EQ(sale["kind"], "pos");
    EXPECT_TRUE(sale["customer_id"].is_null());
    // The subtotal is taken before discounts: 500 + 99.99. The discount total joins the line's 10
    // and the bill's 50, and 599.99 − 60 gives the 539.99 to pay. The tax is already contained in
    // the prices, so it is reported but not added.
    EXPECT_DOUBLE_EQ(sale["subtotal"].get<double>(), 599.99);
    EXPECT_DOUBLE_EQ(sale["discount_total"].get<double>(), 60);
    EXPECT_DOUBLE_EQ(sale["tax_total"].get<double>(), 71.2);
    EXPECT_DOUBLE_EQ(sale["grand_total"].get<double>(), 539.99);
    EXPECT_DOUBLE_EQ(sale["paid_total"].get<double>(), 539.99);
    EXPECT_EQ(sale["due_total"], 0);
    EXPECT_EQ(sale["sold_at"], "2023-11-14T22:13:20.000Z");
    EXPECT_EQ(sale["channel"], "pos");
    EXPECT_TRUE(sale["note"].is_null());
    EXPECT_EQ(sale["synced"], false);

    ASSERT_EQ(sale["items"].size(), 2u);
    const Json& item = sale["items"][0];
    EXPECT_THAT(keysOf(item), ElementsAre("id", "variant_id", "name", "quantity", "unit_price",
                                          "discount", "tax_rate", "line_total", "tax_amount"));
    EXPECT_EQ(item["variant_id"], "v-1");
    EXPECT_EQ(item["name"], "Ghee – 1 kg");
    EXPECT_EQ(item["quantity"], 2);
    EXPECT_EQ(item["unit_price"], 250);
    EXPECT_EQ(item["discount"], 10);
    EXPECT_EQ(item["tax_rate"], 17);
    EXPECT_EQ(item["line_total"], 490);
    // Tax is extracted from the line total after the line's own discount: 490 × 17 / 117 =
    // 71.196…, rounded to 71.20. The bill discount of 50 does not lower it.
    EXPECT_DOUBLE_EQ(item["tax_amount"].get<double>(), 71.2);
    EXPECT_EQ(sale["items"][1]["tax_amount"], 0);
    EXPECT_EQ(sale["items"][1]["tax_rate"], 0);

    ASSERT_EQ(sale["payments"].size(), 1u);
    const Json& payment = sale["payments"][0];
    EXPECT_THAT(keysOf(payment), ElementsAre("id", "number", "payment_method_id", "amount",
                                             "paid_at", "party_type", "party_id"));
    EXPECT_EQ(payment["number"], "PAY-D00-000001");
    EXPECT_EQ(payment["payment_method_id"], "pm-cash");
    EXPECT_DOUBLE_EQ(payment["amount"].get<double>(), 539.99);
    EXPECT_EQ(payment["paid_at"], sale["sold_at"]);
    // The party fields stay in the record as nulls when the sale has no customer, so the shape of
    // a payment is the same either way.
    EXPECT_TRUE(payment["party_type"].is_null());
    EXPECT_TRUE(payment["party_id"].is_null());

    EXPECT_EQ(counter("INV"), Json(1));
    EXPECT_EQ(counter("PAY"), Json(1));
    EXPECT_FALSE(counter("RET"));

    // The returned record must equal the stored one in full, so callers can use the result without
    // reading the sale back.
    EXPECT_EQ(store->get("sale", sale["id"]), sale);

    // One sale makes one outbox entry. Its items and payments travel inside that entry as
    // children, not as mutations of their own.
    const auto entries = store->all("outbox");
    ASSERT_EQ(entries.size(), 1u);
    const Json& entry = entries[0];
    EXPECT_THAT(keysOf(entry), ElementsAre("mutation_id", "created_at", "status", "payload"));
    EXPECT_EQ(entry["created_at"], sale["sold_at"]);
    EXPECT_EQ(entry["status"], "pending");
    const Json& m = entry["payload"];
    EXPECT_THAT(keysOf(m), ElementsAre("mutation_id", "entity", "op", "record_id", "base_version",
                                       "changes", "children", "device_time"));
    EXPECT_EQ(m["mutation_id"], entry["mutation_id"]);
    EXPECT_EQ(m["entity"], "sale");
    EXPECT_EQ(m["op"], "upsert");
    EXPECT_EQ(m["record_id"], sale["id"]);
    // A newly recorded sale has no earlier version to build on, so the base version is null.
    EXPECT_TRUE(m["base_version"].is_null());
    EXPECT_EQ(m["device_time"], sale["sold_at"]);
    // The changes leave out four fields of the sale: the id goes as record_id, items and payments
    // go under children, and the synced flag stays on the device.
    EXPECT_THAT(
        keysOf(m["changes"]),
        ElementsAre("number", "kind", "customer_id", "subtotal", "discount_total", "tax_total",
                    "grand_total", "paid_total", "due_total", "sold_at", "channel", "note"));
    for (const auto& key : keysOf(m["changes"])) EXPECT_EQ(m["changes"][key], sale[key]) << key;
    EXPECT_THAT(keysOf(m["children"]), ElementsAre("items", "payments"));
    EXPECT_EQ(m["children"]["items"], sale["items"]);
    EXPECT_EQ(m["children"]["payments"], sale["payments"]);
}

TEST_F(RecordSaleTest, EveryTimeOfOneSaleComesFromOneClockReading) {
    std::int64_t t = kNow;
    // Each reading moves the clock on by 7, so two readings within one sale would give different
    // times. With a fixed clock this test could not tell one reading from several.
    setClockForTesting([&t] { return t += 7; });
    const Json sale = recordSale(*store, exampleLines(), {{"pm", 100}}, "c-1", 50);
    const Json entry = store->all("outbox").at(0);
    EXPECT_EQ(sale["payments"][0]["paid_at"], sale["sold_at"]);
    EXPECT_EQ(entry["created_at"], sale["sold_at"]);
    EXPECT_EQ(entry["payload"]["device_time"], sale["sold_at"]);
    EXPECT_EQ(entry["payload"]["changes"]["sold_at"], sale["sold_at"]);
}

// The counter key holds only the document type, not the device prefix. Changing K07 to M01
// therefore goes on with 000003 instead of starting again at 000001, for sales and payments alike.
TEST_F(RecordSaleTest, DevicePrefixComesFromTheDeviceRecord) {
    putSetting(*store, "device", Json{{"name", "Counter 1"}, {"doc_prefix", "K07"}});
    EXPECT_EQ(recordSale(*store, exampleLines(), {{"pm", 539.99}}, std::nullopt, 50)["number"],
              "INV-K07-000001");
    EXPECT_EQ(recordSale(*store, exampleLines(), {{"pm", 539.99}}, std::nullopt, 50)["number"],
              "INV-K07-000002");
    // A new prefix continues the same counter.
    putSetting(*store, "device", Json{{"doc_prefix", "M01"}});
    const Json third = recordSale(*store, exampleLines(), {{"pm", 539.99}}, std::nullopt, 50);
    EXPECT_EQ(third["number"], "INV-M01-000003");
    EXPECT_EQ(third["payments"][0]["number"], "PAY-M01-000003");
}

TEST_F(RecordSaleTest, DevicePrefixFallsBackToD00) {
    struct Case {
        const char* what;
        std::optional<Json> device;
    };
    // The case without a setting has to stay first: the later cases write the device record into
    // the same store, and nothing removes it between them.
    const Case cases[] = {{"no device setting", std::nullopt},
                          {"device null", Json(nullptr)},
                          {"no doc_prefix", Json{{"name", "Till"}}},
                          {"empty doc_prefix", Json{{"doc_prefix", ""}}},
                          {"doc_prefix not text", Json{{"doc_prefix", 7}}}};
    for (const Case& c : cases) {
        if (c.device) putSetting(*store, "device", *c.device);
        EXPECT_EQ(devicePrefix(*store), "D00") << c.what;
    }
}

// Six digits are a minimum width, not a limit: 999999 + 1 is printed in full as 1000000, where
// cutting it to six digits would repeat earlier numbers.
TEST_F(RecordSaleTest, NumbersGrowPastSixDigitsWithoutWrapping) {
    putSetting(*store, "counter:INV", 999999);
    EXPECT_EQ(recordSale(*store, exampleLines(), {{"pm", 539.99}}, std::nullopt, 50)["number"],
              "INV-D00-1000000");
    EXPECT_EQ(counter("INV"), Json(1000000));
}

// The first transaction commits number 1. The second draws 2 and throws, so the counter goes back
// to 1 and 2 stays free for the next document. This works because the number is drawn inside the
// caller's transaction on the meta table, which leaves no gap after a failed step.
TEST_F(RecordSaleTest, NextDocumentNumberRollsBackWithItsTransaction) {
    store->transaction({"meta"},
                       [&] { EXPECT_EQ(nextDocumentNumber(*store, "PAY"), "PAY-D00-000001"); });
    EXPECT_THROW(store->transaction({"meta"},
                                    [&] {
                                        nextDocumentNumber(*store, "PAY");
                                        throw std::runtime_error("later step failed");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(counter("PAY"), Json(1));
}

TEST_F(RecordSaleTest, BillWithoutPaymentIsCreditAndNeedsACustomer) {
    try {
        recordSale(*store, exampleLines(), {}, std::nullopt, 50);
        FAIL() << "recorded credit without a customer";
    } catch (const BusinessRuleError& e) {
        EXPECT_STREQ(e.what(), "ادھار کے لیے گاہک چنیں");
    }
    // The refusal must come before any write, so the sale below starts from an untouched store.
    expectNothingWritten();

    const Json sale = recordSale(*store, exampleLines(), {}, "c-1", 50);
    EXPECT_TRUE(sale["payments"].empty());
    EXPECT_EQ(sale["paid_total"], 0);
    EXPECT_EQ(sale["due_total"], sale["grand_total"]);
    EXPECT_EQ(sale["customer_id"], "c-1");
    // Without payments no payment number is drawn, so the counter is not even created. The
    // mutation still carries an empty payments array, not a missing key.
    EXPECT_FALSE(counter("PAY"));
    EXPECT_EQ(store->all("outbox").at(0)["payload"]["children"]["payments"], Json::array());
}

// 539.99 − 200 leaves 339.99 due. The customer is named on the payment too, not just on the sale.
TEST_F(RecordSaleTest, PartPaymentWithCustomerNamesTheCustomerAsParty) {
    const Json sale = recordSale(*store, exampleLines(), {{"pm", 200}}, "c-1", 50);
    EXPECT_EQ(sale["paid_total"], 200);
    EXPECT_DOUBLE_EQ(sale["due_total"].get<double>(), 339.99);
    EXPECT_EQ(sale["payments"][0]["party_type"], "customer");
    EXPECT_EQ(sale["payments"][0]["party_id"], "c-1");
}

// None of these cases has a customer. The empty bill also carries a payment of 10 against a total
// of 0, so its message shows that the check for lines comes before the check for overpayment. The
// negative total is 100 − 150 = −50: paying nothing is already more than that, so it is refused as
// overpaid. Paying 539.98 leaves a single cent due, and that is enough to need a customer.
TEST_F(RecordSaleTest, RefusalsCarryTheirMessagesAndWriteNothing) {
    struct Case {
        const char* what;
        std::vector<SaleLine> lines;
        std::vector<SalePayment> payments;
        double billDiscount;
        const char* message;
    };
    const Case cases[] = {
        {"empty bill", {}, {{"pm", 10}}, 0, "بل میں کوئی چیز نہیں"},
        {"one cent above the total",
         exampleLines(),
         {{"pm", 540.00}},
         50,
         "ادا کی گئی رقم بل سے زیادہ ہے"},
        {"two payments together above the total",
         exampleLines(),
         {{"pm", 300}, {"pm", 240}},
         50,
         "ادا کی گئی رقم بل سے زیادہ ہے"},
        {"negative total without payments",
         {{"v", "x", 1, 100, 0, 0}},
         {},
         150,
         "ادا کی گئی رقم بل سے زیادہ ہے"},
        {"part paid without a customer",
         exampleLines(),
         {{"pm", 539.98}},
         50,
         "ادھار کے لیے گاہک چنیں"},
    };
    for (const Case& c : cases) {
        try {
            recordSale(*store, c.lines, c.payments, std::nullopt, c.billDiscount);
            ADD_FAILURE() << c.what << ": recorded";
        } catch (const BusinessRuleError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        // The store is shared by all cases, so checking after each one names the case that wrote
        // something before a later one can hide it.
        expectNothingWritten();
    }
}

// The line discount of 50 cancels the price of 50. Nothing is due, so the rule that credit needs a
// customer does not apply although no payment was made.
TEST_F(RecordSaleTest, ZeroTotalWithoutPaymentOrCustomerIsRecorded) {
    const Json sale = recordSale(*store, {{"v", "Free sample", 1, 50, 50, 0}});
    EXPECT_EQ(sale["grand_total"], 0);
    EXPECT_EQ(sale["paid_total"], 0);
    EXPECT_EQ(sale["due_total"], 0);
    EXPECT_TRUE(sale["payments"].empty());
}

// The zero payment comes first in the list, yet the cash payment still gets 000001: skipped
// payments leave no gap in the numbers.
TEST_F(RecordSaleTest, ZeroPaymentsGetNoRecordAndNoNumber) {
    const Json sale =
        recordSale(*store, exampleLines(), {{"pm-card", 0}, {"pm-cash", 539.99}}, std::nullopt, 50);
    ASSERT_EQ(sale["payments"].size(), 1u);
    EXPECT_EQ(sale["payments"][0]["payment_method_id"], "pm-cash");
    EXPECT_EQ(sale["payments"][0]["number"], "PAY-D00-000001");
}

TEST_F(RecordSaleTest, PaymentsThatRoundToZeroGetNoRecordAndPayNothing) {
    // 0.004 is above 0 but is 0 in money: a record of amount 0 would be no payment at all.
    // Two of them would sum to a cent that no record carries.
    const std::optional<std::string> customer = "c-1";
    const Json sale =
        recordSale(*store, exampleLines(), {{"pm-a", 0.004}, {"pm-b", 0.004}}, customer, 50);
    EXPECT_TRUE(sale["payments"].empty());
    EXPECT_EQ(sale["paid_total"], 0);
    EXPECT_DOUBLE_EQ(sale["due_total"].get<double>(), 539.99);
    EXPECT_FALSE(counter("PAY"));

    // Rounding is done per payment before summing: 0.005 becomes 0.01 and 539.984 becomes 539.98,
    // which together make exactly the 539.99 of the bill. The paid total thus matches the amounts
    // in the records.
    const Json paid =
        recordSale(*store, exampleLines(), {{"pm-a", 0.005}, {"pm-b", 539.984}}, customer, 50);
    ASSERT_EQ(paid["payments"].size(), 2u);
    EXPECT_EQ(paid["payments"][0]["amount"], 0.01);
    EXPECT_EQ(paid["payments"][1]["amount"], 539.98);
    EXPECT_DOUBLE_EQ(paid["paid_total"].get<double>(), 539.99);
    EXPECT_EQ(paid["due_total"], 0);
}

// With the counter at 41 the two payments take 42 and 43 in the order they were passed in.
TEST_F(RecordSaleTest, PaymentsAreNumberedInOrderAfterTheSale) {
    putSetting(*store, "counter:PAY", 41);
    const Json sale =
        recordSale(*store, exampleLines(), {{"pm-a", 100}, {"pm-b", 439.99}}, std::nullopt, 50);
    EXPECT_EQ(sale["payments"][0]["number"], "PAY-D00-000042");
    EXPECT_EQ(sale["payments"][1]["number"], "PAY-D00-000043");
    EXPECT_DOUBLE_EQ(sale["paid_total"].get<double>(), 539.99);
}

// The kind selects the counter, so a return leaves the sales series at 1 and starts its own. Its
// totals stay positive, so code that sums sales has to look at the kind to know the direction.
TEST_F(RecordSaleTest, ReturnHasItsOwnCounterAndPositiveTotals) {
    recordSale(*store, exampleLines(), {{"pm", 539.99}}, std::nullopt, 50);
    const Json ret = recordSale(*store, exampleLines(), {{"pm", 539.99}}, std::nullopt, 50,
                                std::nullopt, "return");
    EXPECT_EQ(ret["number"], "RET-D00-000001");
    EXPECT_EQ(ret["kind"], "return");
    EXPECT_DOUBLE_EQ(ret["grand_total"].get<double>(), 539.99);
    EXPECT_EQ(counter("INV"), Json(1));
    EXPECT_EQ(counter("RET"), Json(1));
}

TEST_F(RecordSaleTest, NoteIsStoredAndSent) {
    const Json sale =
        recordSale(*store, exampleLines(), {{"pm", 539.99}}, std::nullopt, 50, "gift wrap");
    EXPECT_EQ(sale["note"], "gift wrap");
    EXPECT_EQ(store->all("outbox").at(0)["payload"]["changes"]["note"], "gift wrap");
}

// These throw std::invalid_argument, not the BusinessRuleError whose text is meant for the
// cashier. A customer is given in both calls, so the missing-customer rule cannot be what stops
// them.
TEST_F(RecordSaleTest, AmountsNoTillProducesAreRefusedBeforeWriting) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(recordSale(*store, {{"v", "x", nan, 10, 0, 0}}, {}, "c"), std::invalid_argument);
    EXPECT_THROW(recordSale(*store, exampleLines(), {{"pm", -5}}, "c", 50), std::invalid_argument);
    expectNothingWritten();
}

// The stored text of every row of `table`, in the order written.
std::vector<std::string> storedTexts(LocalStore& store, const char* table) {
    sqlite3* db = LocalStoreAccess::handle(store);
    sqlite3_stmt* s = nullptr;
    const std::string sql = std::string("SELECT doc FROM ") + table + " ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    std::vector<std::string> texts;
    // The text SQLite returns is valid only until the next step or finalize, so each row is copied
    // into a string at once.
    while (sqlite3_step(s) == SQLITE_ROW)
        texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return texts;
}

// Record ids are random: each is named by the order it first appears in.
std::string withIdsNamed(const std::string& text) {
    // The pattern takes lower-case hex only; an id in another form would stay in the text and make
    // the golden comparison differ on each run.
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::vector<std::string> seen;
    std::string out;
    auto at = text.cbegin();
    // Copies the text between matches unchanged and puts a name in place of each id. A repeated id
    // gets its first name again: ids A, B, A become <id 1>, <id 2>, <id 1>, so the result still
    // shows which fields refer to the same record.
    for (std::sregex_iterator it(text.begin(), text.end(), uuid), end; it != end; ++it) {
        const std::string id = it->str();
        auto found = std::find(seen.begin(), seen.end(), id);
        if (found == seen.end()) found = seen.insert(seen.end(), id);
        out.append(at, text.cbegin() + it->position());
        out += "<id " + std::to_string(found - seen.begin() + 1) + ">";
        at = text.cbegin() + it->position() + it->length();
    }
    out.append(at, text.cend());
    return out;
}

// Builds a request in one expression so that it can sit in a table of cases. The defaults describe
// a walk-in sale at the till without a discount or note.
SaleRequest saleOf(std::vector<SaleLine> lines, std::vector<SalePayment> payments,
                   std::optional<std::string> customer = std::nullopt, double billDiscount = 0,
                   std::optional<std::string> note = std::nullopt, std::string kind = "pos") {
    SaleRequest r;
    r.lines = std::move(lines);
    r.payments = std::move(payments);
    r.customerId = std::move(customer);
    r.billDiscount = billDiscount;
    r.note = std::move(note);
    r.kind = std::move(kind);
    return r;
}

// What a sale puts in the store and what its push sends, byte for byte: the golden file holds
// the texts as the tree-walking writer made them, and the stored sale is the store's text of
// the record recordSale returns.
TEST_F(RecordSaleTest, StoredAndSentTextsStayByteForByte) {
    struct Case {
        const char* name;
        SaleRequest request;
    };
    // The part-paid case totals 360 + 160 = 520 and leaves 369.50 on credit. In the odd
    // quantities, 2.5 × 99.99 = 249.975 falls between two cents. In the big amounts, 2 × 4.75e15 =
    // 9.5e15 lies above 2^53, where a double no longer holds each whole number. In the return, the
    // payment of 0.004 leaves no record.
    const Case cases[] = {
        {"paid in full with a bill discount",
         saleOf(exampleLines(), {{"pm-cash", 539.99}}, std::nullopt, 50)},
        {"part paid by two methods, the rest on credit",
         saleOf({{"v-1", "Tea", 3, 120.5, 1.5, 17}, {"v-2", "Sugar", 2, 80, 0, 5}},
                {{"pm-cash", 100}, {"pm-card", 50.5}}, "c-7")},
        {"Urdu names, texts that need escaping and a note",
         saleOf({{"v-ü", "چائے \"خاص\"\n\\ \x01", 1, 45, 0, 0},
                 {"v-2", "دودھ – 1 لیٹر", 2, 210, 0, 0}},
                {{"pm-cash", 465}}, std::nullopt, 0, "tab\there \"quoted\" نوٹ")},
        {"odd quantities and fractions", saleOf({{"v-1", "Loose rice", 0.125, 320, 0, 0},
                                                 {"v-2", "Spice", 1.333, 0.1, 0.03, 16.5},
                                                 {"v-3", "Oil", 2.5, 99.99, 0.3, 17}},
                                                {{"pm-cash", 10}}, "c-1")},
        {"big amounts, whole and beyond exact whole numbers",
         saleOf({{"v-1", "Gold", 1000, 12345678.9, 0, 0},
                 {"v-2", "Plot", 1, 1000000, 0, 0},
                 {"v-3", "Far too much", 2, 4.75e15, 0, 0}},
                {}, "c-2")},
        {"a return with a payment that rounds to nothing",
         saleOf({{"v-9", "Returned tin", 1, 250, 0, 17}}, {{"pm-cash", 0.004}, {"pm-cash", 20}},
                "c-3", 0, "Return of INV-D00-000001", "return")},
    };
    std::ostringstream out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing both tables leaves exactly one row in each after the next sale. The counters
        // are not reset, so document numbers run on from case to case, and reordering or inserting
        // cases changes the golden text.
        store->transaction({"sale", "outbox"}, [&] {
            store->removeAll("sale");
            store->removeAll("outbox");
        });
        const Json sale = recordSale(*store, c.request);
        const auto sales = storedTexts(*store, "sale");
        const auto entries = storedTexts(*store, "outbox");
        ASSERT_EQ(sales.size(), 1u);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(sales[0], toJsonText(sale, kStoredJsonForm));
        // Sale and entry are renamed as one text, so an id that occurs in both gets the same name
        // and the golden file also pins the link between them.
        out << "## " << c.name << "\n" << withIdsNamed(sales[0] + "\n" + entries[0]) << "\n";
    }
    EXPECT_TRUE(testing::matchesGolden("sales/sale-wire-texts.txt", out.str()));
}

}  // namespace
}  // namespace quendrix
