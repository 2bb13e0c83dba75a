/*
 * Checks how findBills picks, orders and pages the bills of a store by search text and by day.
 * Each test starts from a new store in its own temporary directory, holding two customers and four
 * bills, one of them without a customer. A test fills a BillsQuery, and found() reduces the
 * resulting page to its ids, so one comparison covers both which bills match and their order.
 * Tests that need more customers or bills add them to their own store first.
 */
#include "core/dashboard/bills_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/local_time.h"
#include "core/store/record_fields.h"

namespace quendrix {
namespace {

namespace fs = std::filesystem;

class BillsSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the directory's real name over the six X's, so it needs a string it may
        // change, not a constant.
        std::string pattern = (fs::temp_directory_path() / "bills-search-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_store = openLocalStore((m_dir / "business-pos.db").string());
        m_store->put("customer",
                     Json{{"id", "c-1"}, {"name", "Asad Ali"}, {"phone", "0300 1112223"}});
        m_store->put("customer", Json{{"id", "c-2"}, {"name", "Bilal"}, {"phone", "0321 4445556"}});
        // Local times in Karachi: three bills on 2 May, one on 1 May.
        putSale("s1", "D1-0001", "2024-05-01T10:00:00+05:00", "c-1");
        putSale("s2", "D1-0002", "2024-05-02T09:00:00+05:00", "c-2");
        putSale("s3", "D1-0003", "2024-05-02T11:00:00+05:00", nullptr);
        // 23:30 local on 2 May is 18:30 UTC: the local day decides.
        putSale("s4", "D1-0004", "2024-05-02T18:30:00Z", "c-1");
    }
    void TearDown() override {
        // The store goes first, so that its database is no longer in use when the directory is
        // removed.
        m_store.reset();
        fs::remove_all(m_dir);
    }

    // A nullptr customer becomes a JSON null, which makes a bill that belongs to nobody, like s3;
    // such a bill can be found by its number but not by a name or phone.
    void putSale(const std::string& id, const std::string& number, const std::string& soldAt,
                 Json customer) {
        m_store->put("sale", Json{{"id", id},
                                  {"number", number},
                                  {"kind", "sale"},
                                  {"customer_id", customer},
                                  {"grand_total", 100},
                                  {"sold_at", soldAt}});
    }

    std::vector<std::string> found(const BillsQuery& query) {
        std::vector<std::string> ids;
        for (const Json& bill : findBills(*m_store, query).bills)
            ids.push_back(keyText(field(bill, "id")));
        return ids;
    }

    fs::path m_dir;
    std::unique_ptr<LocalStore> m_store;
};

using Ids = std::vector<std::string>;

TEST_F(BillsSearchTest, FindsByNumberCustomerNameOrPhoneLatestFirst) {
    // The text may match anywhere in a field: "ALI" finds Asad Ali's two bills but not Bilal's,
    // and "0300 111" matches with its inner blank, unlike the blanks around " asad ". A search of
    // blanks alone finds what an empty one does.
    const struct {
        const char* search;
        Ids ids;
    } cases[] = {
        {"", {"s4", "s3", "s2", "s1"}},
        {"  ", {"s4", "s3", "s2", "s1"}},
        {"0003", {"s3"}},
        {"d1-0002", {"s2"}},       // either case
        {" asad ", {"s4", "s1"}},  // blanks around are ignored
        {"ALI", {"s4", "s1"}},
        {"4445556", {"s2"}},
        {"0300 111", {"s4", "s1"}},
        {"nobody", {}},
    };
    for (const auto& c : cases) {
        BillsQuery query;
        query.search = c.search;
        EXPECT_EQ(found(query), c.ids) << c.search;
    }
}

TEST_F(BillsSearchTest, LettersOfEveryScriptMatchInEitherCaseAsTheCatalogueDoes) {
    m_store->put("customer", Json{{"id", "c-3"}, {"name", "اسد ABC Traders"}});
    // É and Ç take two bytes each in UTF-8, so lower-casing byte by byte for ASCII would leave
    // them as they are and "émile" would miss this name.
    m_store->put("customer", Json{{"id", "c-4"}, {"name", "ÉMILE Çelik"}});
    putSale("s5", "D1-0005", "2024-05-03T10:00:00+05:00", "c-3");
    putSale("s6", "D1-0006", "2024-05-03T11:00:00+05:00", "c-4");
    const struct {
        const char* search;
        Ids ids;
    } cases[] = {
        {"ABC", {"s5"}},
        {"abc", {"s5"}},
        {"اسد abc", {"s5"}},
        {"اسد ABC", {"s5"}},
        {"اسد", {"s5"}},
        {"abc traders", {"s5"}},
        // Beyond ASCII too: the same lower-casing as the product search.
        {"émile", {"s6"}},
        {"ÉMILE", {"s6"}},
        {"çelik", {"s6"}},
    };
    for (const auto& c : cases) {
        BillsQuery query;
        query.search = c.search;
        EXPECT_EQ(found(query), c.ids) << c.search;
    }
}

TEST_F(BillsSearchTest, TheDayIsTheLocalDayTheBillWasSold) {
    BillsQuery query;
    query.day = "2024-05-02";
    EXPECT_EQ(found(query), (Ids{"s4", "s3", "s2"}));
    query.day = "2024-05-01";
    EXPECT_EQ(found(query), (Ids{"s1"}));
    // Day and search must both hold: Bilal's one bill, s2, is of 2 May, so 1 May gives nothing.
    query.search = "bilal";
    EXPECT_EQ(found(query), Ids{});
    query.day = "2024-05-03";
    // With the search cleared, the empty result comes from the day alone.
    query.search.clear();
    EXPECT_EQ(found(query), Ids{});
}

TEST_F(BillsSearchTest, PagesSayWhetherMoreBillsMatch) {
    BillsQuery query;
    query.limit = 3;
    BillsPage first = findBills(*m_store, query);
    EXPECT_EQ(first.bills.size(), 3u);
    EXPECT_TRUE(first.more);
    // The offset counts bills, not pages: skipping s4, s3 and s2 leaves s1.
    query.offset = 3;
    EXPECT_EQ(found(query), Ids{"s1"});
    EXPECT_FALSE(findBills(*m_store, query).more);
    // A page of exactly the bills that are left has nothing more.
    query.offset = 1;
    EXPECT_FALSE(findBills(*m_store, query).more);
    // Paging applies to the bills that match: "asad" has s4 and s1, so a page of one shows s4 and
    // still reports more.
    query.search = "asad";
    query.offset = 0;
    query.limit = 1;
    EXPECT_EQ(found(query), Ids{"s4"});
    EXPECT_TRUE(findBills(*m_store, query).more);
}

}  // namespace
}  // namespace quendrix
