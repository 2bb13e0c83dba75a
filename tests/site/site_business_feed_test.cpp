// Each business numbers its own changes, so a business's cursor and versions tell nothing of
// another's activity; a database written when one sequence numbered every business's feed
// keeps the cursors its tills hold.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "site/site_db.h"
#include "tests/site/site_test_util.h"

namespace quendrix::testing {
namespace {

std::vector<long long> versionsOf(const Json& list, const char* field = "version") {
    std::vector<long long> out;
    for (const auto& item : list) out.push_back(item[field].get<long long>());
    return out;
}

TEST(SiteBusinessFeed, EachBusinessCountsOnlyItsOwnChanges) {
    SiteProcess site;
    Api a{site}, b{site};
    pairFresh(site, a, "SHOP-A", "till-a");
    pairFresh(site, b, "SHOP-B", "till-b");

    Reply pushedA = a.push({mutation("a-1", "customer", "ca-1", {{"name", "Ali"}}),
                            mutation("a-2", "customer", "ca-2", {{"name", "Sana"}})});
    ASSERT_EQ(pushedA.status, 200) << pushedA.text;
    site.adminPost("/admin/seed", {{"business", "SHOP-B"}, {"count", 50}});
    Reply pushedB = b.push({mutation("b-1", "customer", "cb-1", {{"name", "Bilal"}})});
    Json writtenA = site.adminPost(
        "/admin/changes",
        {{"business", "SHOP-A"},
         {"changes", {{{"entity", "product"}, {"id", "pa-1"}, {"data", {{"name", "Milk"}}}}}}});
    Reply againA = a.push({mutation("a-3", "customer", "ca-1", {{"name", "Ali Khan"}}, 1)});

    EXPECT_EQ(versionsOf(pushedA.body["results"]), (std::vector<long long>{1, 2}));
    EXPECT_EQ(writtenA["versions"], Json::array({3}));
    EXPECT_EQ(versionsOf(againA.body["results"]), (std::vector<long long>{4}));
    EXPECT_EQ(versionsOf(pushedB.body["results"]), (std::vector<long long>{51}));

    Reply pullA = a.pull(0);
    EXPECT_EQ(versionsOf(pullA.body["changes"]), (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_EQ(pullA.body["cursor"], 4);
    Reply pullB = b.pull(49);
    EXPECT_EQ(versionsOf(pullB.body["changes"]), (std::vector<long long>{50, 51}));

    // B's activity moves nothing of A's: its cursor stays, its next change is the next number.
    site.adminPost("/admin/seed", {{"business", "SHOP-B"}, {"count", 100}});
    Reply quiet = a.pull(4);
    EXPECT_TRUE(quiet.body["changes"].empty());
    EXPECT_EQ(quiet.body["cursor"], 4);
    Reply next = a.push({mutation("a-4", "customer", "ca-3", {{"name", "Zainab"}})});
    EXPECT_EQ(next.body["results"][0]["version"], 5);
    EXPECT_EQ(site.adminGet("/admin/feed?business=SHOP-A")["last_version"], 5);
    EXPECT_EQ(site.adminGet("/admin/feed?business=SHOP-B")["last_version"], 151);
}

class SiteOldDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/velmora-site-old-db-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        std::ifstream in(std::string(VELMORA_SITE_TEST_DATA) +
                         "/feed_numbered_across_businesses.sql");
        std::stringstream sql;
        sql << in.rdbuf();
        ASSERT_FALSE(sql.str().empty());
        site::Db db(path());
        db.exec(sql.str().c_str());
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path() const { return m_dir + "/site.db"; }

    std::string m_dir;
};

TEST_F(SiteOldDatabaseTest, KeepsEachBusinesssNumbersAndGoesOnFromItsHighest) {
    {
        SiteProcess site({"--db", path()});
        Api a{site}, b{site};
        a.setToken("token-of-shop-a");
        b.setToken("token-of-shop-b");
        // A till of shop A that had pulled up to 3 gets only what came after.
        Reply rest = a.pull(3);
        ASSERT_EQ(rest.status, 200) << rest.text;
        EXPECT_EQ(versionsOf(rest.body["changes"]), (std::vector<long long>{6}));
        EXPECT_EQ(rest.body["cursor"], 6);
        EXPECT_EQ(versionsOf(a.pull(0).body["changes"]), (std::vector<long long>{1, 3, 6}));

        // New changes go on from each business's own highest number; versions already held
        // still serve as the base of a change.
        Reply pushedA = a.push({mutation("a-1", "product", "pa-1", {{"name", "Milk 1 L"}}, 6)});
        EXPECT_EQ(pushedA.body["results"][0]["status"], "accepted") << pushedA.text;
        EXPECT_EQ(pushedA.body["results"][0]["version"], 7);
        Reply pushedB = b.push({mutation("b-1", "customer", "cb-2", {{"name", "Imran"}})});
        EXPECT_EQ(pushedB.body["results"][0]["version"], 6);
        EXPECT_EQ(versionsOf(b.pull(5).body["changes"]), (std::vector<long long>{6}));
        EXPECT_EQ(versionsOf(a.pull(6).body["changes"]), (std::vector<long long>{7}));

        // A fixed two-step code of those days still signs its account in.
        Reply in = a.post("/api/v1/app/sign-in",
                          with(descriptor("till-c"), {{"login", "owner@shop-a.pk"},
                                                      {"password", "old password"},
                                                      {"two_factor_code", "246810"}}));
        EXPECT_EQ(in.status, 200) << in.text;
        EXPECT_EQ(site.stop(), 0);
    }
    // Opened again, the file is not changed a second time.
    SiteProcess again({"--db", path()});
    Api a{again};
    a.setToken("token-of-shop-a");
    EXPECT_EQ(versionsOf(a.pull(0).body["changes"]), (std::vector<long long>{1, 3, 6, 7}));
    EXPECT_EQ(a.push({mutation("a-2", "customer", "ca-2", {{"name", "Noor"}})})
                  .body["results"][0]["version"],
              8);
}

}  // namespace
}  // namespace quendrix::testing
