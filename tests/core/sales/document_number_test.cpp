#include "core/sales/document_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/store/error_log.h"
#include "core/store/local_store_internal.h"
#include "sales_fixture.h"

namespace quendrix {
namespace {

class DocumentNumberTest : public testing::StoreTest {
  protected:
    std::string draw(const char* prefix) {
        std::string number;
        store->transaction({"meta"}, [&] { number = nextDocumentNumber(*store, prefix); });
        return number;
    }
    // A sale held on the device (saved here or pulled), with its payments' numbers.
    void putSale(const std::string& id, const std::string& number,
                 const std::vector<std::string>& payments = {}) {
        Json record = {{"id", id}, {"number", number}, {"payments", Json::array()}};
        for (const std::string& p : payments) record["payments"].push_back({{"number", p}});
        store->put("sale", record);
    }
    std::string errorLog() {
        std::ifstream in(errorLogPath(*store));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(DocumentNumberTest, ACounterThatIsNoWholeNumberGoesOnAfterTheHighestStoredNumber) {
    struct Case {
        const char* what;
        Json counter;
    };
    const Case cases[] = {
        {"negative", Json(-4)},  // once gave "INV-D00-0000-3"
        {"text", Json("12")},
        {"words", Json("twelve")},
        {"fraction", Json(7.5)},
        {"out of range", Json(1e300)},
        {"above 2^53", Json(std::uint64_t{18446744073709551615u})},
        {"null", Json(nullptr)},
        {"object", Json{{"n", 3}}},
    };
    putSale("s1", "INV-D00-000041", {"PAY-D00-000007"});
    putSale("s2", "INV-D00-000040", {"PAY-D00-000009", "PAY-D00-000008"});
    putSale("s3", "INV-K07-000900");  // another device's prefix
    putSale("s4", "INV-D00-00005x");  // not a number of this form
    putSale("s5", "RET-D00-000500");  // another kind
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putSetting(*store, "counter:INV", c.counter);
        putSetting(*store, "counter:PAY", c.counter);
        EXPECT_EQ(draw("INV"), "INV-D00-000042");
        EXPECT_EQ(getSetting(*store, "counter:INV"), Json(42));
        EXPECT_EQ(draw("INV"), "INV-D00-000043");  // and on from the mended counter
        EXPECT_EQ(draw("PAY"), "PAY-D00-000010");
    }
    const std::string log = errorLog();
    EXPECT_NE(log.find("counter:INV held -4"), std::string::npos) << log;
    EXPECT_NE(log.find("the next number follows INV-D00-000041, the highest on the device"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("counter:PAY held \"twelve\""), std::string::npos) << log;
    // One line per mended counter, each starting with the time.
    EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')),
              2 * std::size(cases));
    EXPECT_EQ(log.rfind("2023-11-14T22:13:20.000Z ", 0), 0u);
}

TEST_F(DocumentNumberTest, ABrokenCounterOnADeviceWithoutSalesStartsAtOne) {
    putSetting(*store, "counter:RET", -1);
    EXPECT_EQ(draw("RET"), "RET-D00-000001");
    EXPECT_NE(errorLog().find("counter:RET held -1, not a whole number of 0 or more; the next "
                              "number is the first, as the device holds no RET-D00- number"),
              std::string::npos)
        << errorLog();
}

TEST_F(DocumentNumberTest, WholeCountersAreTakenAsTheyAreAndLogNothing) {
    putSale("s1", "INV-D00-000041");
    putSetting(*store, "counter:INV", 5);  // behind the stored numbers: the counter rules
    EXPECT_EQ(draw("INV"), "INV-D00-000006");
    putSetting(*store, "counter:INV", 12.0);  // a whole number written as a double
    EXPECT_EQ(draw("INV"), "INV-D00-000013");
    EXPECT_EQ(draw("PAY"), "PAY-D00-000001");  // missing counts as 0
    EXPECT_EQ(errorLog(), "");
}

TEST_F(DocumentNumberTest, NoNumberIsGivenPastTheLastExactOne) {
    putSetting(*store, "counter:INV", std::int64_t{9007199254740991});
    EXPECT_THROW(draw("INV"), StoreError);
    EXPECT_EQ(getSetting(*store, "counter:INV"), Json(std::int64_t{9007199254740991}));
}

// The counters a connection has read are kept in memory: whatever else writes them (another
// connection, a rolled-back transaction, a statement outside the store) the next number
// still follows the stored one, and no number is given twice.
TEST_F(DocumentNumberTest, NoNumberRepeatsWhateverElseWroteTheCounter) {
    auto other = openAnother();
    EXPECT_EQ(draw("INV"), "INV-D00-000001");
    other->transaction({"meta"},
                       [&] { EXPECT_EQ(nextDocumentNumber(*other, "INV"), "INV-D00-000002"); });
    EXPECT_EQ(draw("INV"), "INV-D00-000003") << "another connection's number is followed";

    putSetting(*other, "counter:INV", 40);  // as the numbers coming back in a pull raise it
    EXPECT_EQ(draw("INV"), "INV-D00-000041");

    EXPECT_THROW(store->transaction({"meta"},
                                    [&] {
                                        EXPECT_EQ(nextDocumentNumber(*store, "INV"),
                                                  "INV-D00-000042");
                                        throw std::runtime_error("the sale failed");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(draw("INV"), "INV-D00-000042") << "a rolled-back number was never stored";

    ASSERT_EQ(sqlite3_exec(LocalStoreAccess::handle(*store),
                           "UPDATE meta SET doc = '{\"key\":\"counter:INV\",\"value\":99}' "
                           "WHERE k1 = 'counter:INV'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(draw("INV"), "INV-D00-000100") << "a statement outside the store is seen";

    other.reset();
    store = openAnother();
    EXPECT_EQ(draw("INV"), "INV-D00-000101") << "after a restart";
}

// Inside one write transaction no other connection can commit, so the counters and settings
// read once hold until it ends; a statement outside the store, a savepoint's rollback and the
// writes of the transaction itself are still followed.
TEST_F(DocumentNumberTest, InsideOneTransactionEachNumberFollowsTheOneBefore) {
    auto other = openAnother();
    EXPECT_EQ(draw("INV"), "INV-D00-000001");
    putSetting(*other, "counter:INV", 20);
    putSetting(*other, "device", Json{{"doc_prefix", "K07"}});
    store->transaction({"meta"}, [&] {
        EXPECT_EQ(nextDocumentNumber(*store, "INV"), "INV-K07-000021")
            << "the first read of the transaction sees what another connection committed";
        EXPECT_EQ(nextDocumentNumber(*store, "INV"), "INV-K07-000022");
        ASSERT_EQ(sqlite3_exec(LocalStoreAccess::handle(*store),
                               "UPDATE meta SET doc = '{\"key\":\"device\",\"value\":"
                               "{\"doc_prefix\":\"Q01\"}}' WHERE k1 = 'device'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(nextDocumentNumber(*store, "INV"), "INV-Q01-000023")
            << "a statement outside the store inside the transaction is seen";
        try {
            store->transaction({"meta"}, [&] {
                EXPECT_EQ(nextDocumentNumber(*store, "INV"), "INV-Q01-000024");
                throw std::runtime_error("the return failed");
            });
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(nextDocumentNumber(*store, "INV"), "INV-Q01-000024")
            << "the savepoint's number was rolled back with it";
    });
    EXPECT_EQ(getSetting(*other, "counter:INV"), Json(24));
    EXPECT_EQ(draw("PAY"), "PAY-Q01-000001");
}

}  // namespace
}  // namespace quendrix
