// Push and pull: every entity stored and fed, idempotent mutation ids, stale and malformed
// mutations refused with a reason, pages with cursor, limit and has_more, deletions.
#include <set>

#include "tests/site/site_test_util.h"

namespace quendrix::testing {
namespace {

// Drives the site's push and pull calls over HTTP and compares what comes back with the admin
// views of the same data. googletest builds a new fixture for each test, so each one has its own
// SiteProcess, a new business SHOP and an empty feed, which is what lets the tests expect exact
// counts. Changes go in through api.push or the admin seed and changes calls, come out through
// pullAll, and are matched by version, record id and deletion mark. Pairing in SetUp has to come
// before the first push or pull, since it gives the Api its token.
class SiteSyncTest : public ::testing::Test {
  protected:
    void SetUp() override { device = pairFresh(site, api, "SHOP"); }

    // Every change after `cursor`, page by page; the page sizes go to `pages`.
    std::vector<Json> pullAll(long long cursor = 0, std::vector<size_t>* pages = nullptr,
                              int limit = 500) {
        std::vector<Json> all;
        // The guard ends the loop if has_more never turns false. The checks here are EXPECT with a
        // break, because ASSERT cannot be used in a function that returns a value.
        for (int guard = 0; guard < 100000; ++guard) {
            Reply r = api.pull(cursor, limit);
            EXPECT_EQ(r.status, 200) << r.text;
            if (r.status != 200) break;
            for (auto& c : r.body["changes"]) all.push_back(c);
            if (pages) pages->push_back(r.body["changes"].size());
            // The cursor may stay where it is, as on an empty page, but must not go back, or pages
            // would be read again.
            EXPECT_GE(r.body["cursor"].get<long long>(), cursor);
            cursor = r.body["cursor"];
            if (!r.body["has_more"].get<bool>()) break;
        }
        return all;
    }

    // The order matters: members are built from top to bottom, and api reads the port of site in
    // its initializer.
    SiteProcess site;
    Api api{site};
    PairedDevice device;
};

Json saleMutation(const std::string& mid, const std::string& saleId) {
    Json m = mutation(mid, "sale", saleId,
                      {{"number", "INV-K01-000001"},
                       {"kind", "pos"},
                       {"customer_id", nullptr},
                       {"subtotal", 12.5},
                       {"discount_total", 0},
                       {"tax_total", 0},
                       {"grand_total", 12.5},
                       {"paid_total", 12.5},
                       {"due_total", 0},
                       {"sold_at", "2026-12-30T05:00:00.000Z"},
                       {"channel", "pos"},
                       {"note", nullptr}});
    // The children sit beside "changes" in the mutation, yet the feed gives them back inside
    // "data". The extra pair of braces makes each value an array holding one object; without it
    // "items" would itself be the object.
    m["children"] = {{"items",
                      {{{"id", "item-1"},
                        {"variant_id", "v1"},
                        {"name", "Milk – 1 litre"},
                        {"quantity", 1},
                        {"unit_price", 12.5},
                        {"line_total", 12.5}}}},
                     {"payments",
                      {{{"id", "pay-1"},
                        {"number", "PAY-K01-000001"},
                        {"payment_method_id", "pm-cash"},
                        {"amount", 12.5}}}}};
    return m;
}

TEST_F(SiteSyncTest, AcceptedMutationsOfAnyEntityAreStoredAndFedWithNewVersions) {
    Reply r = api.push(
        {saleMutation("m-1", "sale-1"),
         mutation("m-2", "customer", "cust-1", {{"name", "علی"}, {"phone", nullptr}}),
         mutation("m-3", "milk_delivery", "del-1",
                  {{"subscription_id", "sub-1"}, {"quantity", 2}, {"status", "delivered"}})});
    ASSERT_EQ(r.status, 200) << r.text;
    ASSERT_EQ(r.body["results"].size(), 3u);
    // Versions must rise strictly in the order of the mutations, and the first must be above 0, so
    // that a pull from cursor 0 finds it.
    long long last = 0;
    for (size_t i = 0; i < 3; ++i) {
        auto& res = r.body["results"][i];
        EXPECT_EQ(res["mutation_id"], "m-" + std::to_string(i + 1));
        EXPECT_EQ(res["status"], "accepted") << res.dump();
        EXPECT_GT(res["version"].get<long long>(), last);
        last = res["version"];
    }

    auto changes = pullAll();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0]["entity"], "sale");
    EXPECT_EQ(changes[0]["id"], "sale-1");
    EXPECT_EQ(changes[0]["deleted"], false);
    // The version answered to the push is the very one the feed carries, so a device can match its
    // own changes.
    EXPECT_EQ(changes[0]["version"], r.body["results"][0]["version"]);
    EXPECT_EQ(changes[0]["data"]["grand_total"], 12.5);
    EXPECT_EQ(changes[0]["data"]["items"][0]["name"], "Milk – 1 litre");
    EXPECT_EQ(changes[0]["data"]["payments"][0]["payment_method_id"], "pm-cash");
    EXPECT_EQ(changes[1]["entity"], "customer");
    EXPECT_EQ(changes[1]["data"]["name"], "علی");
    EXPECT_EQ(changes[2]["entity"], "milk_delivery");

    Json sales = site.adminGet("/admin/sales?business=SHOP");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0]["data"]["number"], "INV-K01-000001");
    EXPECT_EQ(sales[0]["data"]["payments"][0]["amount"], 12.5);
    // The filter leaves one of the three pushed mutations. Its payload is the whole mutation as
    // sent, children included, not the merged record.
    Json muts = site.adminGet("/admin/mutations?business=SHOP&entity=sale");
    ASSERT_EQ(muts.size(), 1u);
    EXPECT_EQ(muts[0]["payload"], saleMutation("m-1", "sale-1"));
    EXPECT_EQ(muts[0]["device_id"], device.link["device"]["id"]);
}

TEST_F(SiteSyncTest, AMutationSentTwiceIsAppliedOnceAndAnsweredAccepted) {
    Json m = saleMutation("m-twice", "sale-2");
    // The repeat comes both within one request and in a later one. All three answers must carry
    // the version of the first, and the feed must hold a single change.
    Reply first = api.push({m, m});
    ASSERT_EQ(first.status, 200);
    Reply again = api.push({m});
    for (auto& res :
         {first.body["results"][0], first.body["results"][1], again.body["results"][0]}) {
        EXPECT_EQ(res["status"], "accepted");
        EXPECT_EQ(res["version"], first.body["results"][0]["version"]);
    }
    EXPECT_EQ(pullAll().size(), 1u);
    EXPECT_EQ(site.adminGet("/admin/feed?business=SHOP")["changes"], 1);
}

TEST_F(SiteSyncTest, StaleBaseVersionsAreRefusedWithAReason) {
    long long v =
        site.adminPost("/admin/changes", {{"business", "SHOP"},
                                          {"changes",
                                           {{{"entity", "milk_delivery"},
                                             {"id", "d1"},
                                             {"data", {{"quantity", 1}}}}}}})["versions"][0];
    // The cases run in order against the same records, so moving one changes what the later ones
    // meet. For d1 only its current version v is a valid base: older, newer and 0 are refused, and
    // once v is accepted the record has moved on. For a record the site does not have, 3 is
    // refused, while 0 or null creates it.
    struct Case {
        const char* record;
        Json base;
        bool accepted;
    } cases[] = {
        {"d1", v - 1, false},  {"d1", v + 5, false}, {"d1", 0, false},
        {"d1", v, true},   // now at a newer version
        {"d1", v, false},  // the same base again is stale
        {"unknown", 3, false}, {"unknown", 0, true}, {"fresh", nullptr, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new mutation id for each case, so that none can pass for a resend of an earlier one.
        Json m = mutation("stale-" + std::to_string(n++), "milk_delivery", c.record,
                          {{"quantity", 2}}, c.base);
        Reply r = api.push({m});
        ASSERT_EQ(r.status, 200);
        auto& res = r.body["results"][0];
        EXPECT_EQ(res["status"], c.accepted ? "accepted" : "rejected") << m.dump();
        if (!c.accepted) {
            EXPECT_NE(res["error"].get<std::string>().find("stale"), std::string::npos)
                << res.dump();
        }
    }
    Json stored = site.adminGet("/admin/records?business=SHOP&entity=milk_delivery");
    // Three records: d1 from the admin call, then "unknown" and "fresh" made by their accepted
    // cases. The refused "unknown" with base 3 left nothing behind.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["id"], "d1");
    EXPECT_EQ(stored[0]["data"]["quantity"], 2);
    // The five refusals are v - 1, v + 5, 0 and the second v for d1, and 3 for "unknown"; they are
    // kept in the mutation list although they changed no record.
    EXPECT_EQ(site.adminGet("/admin/mutations?business=SHOP&status=rejected").size(), 5u);
}

TEST_F(SiteSyncTest, UpsertUpdatesTheFieldsItNamesAndDeleteRemoves) {
    api.push({mutation("u1", "customer", "c1", {{"name", "A"}, {"phone", "0300"}})});
    api.push({mutation("u2", "customer", "c1", {{"name", "B"}})});
    // The empty braces make "changes" null; the key is then erased, so the delete names only its
    // record.
    Json del = mutation("u3", "customer", "c1", {});
    del["op"] = "delete";
    del.erase("changes");
    api.push({del});
    auto changes = pullAll();
    ASSERT_EQ(changes.size(), 3u);
    // The feed shows the merged record, with the phone that u2 did not name. Key order counts too,
    // since ordered_json compares objects as sequences: "name" keeps its first place when
    // overwritten.
    EXPECT_EQ(changes[1]["data"], (Json{{"name", "B"}, {"phone", "0300"}}));
    EXPECT_EQ(changes[2]["deleted"], true);
    EXPECT_TRUE(site.adminGet("/admin/records?business=SHOP&entity=customer").empty());
}

TEST_F(SiteSyncTest, MalformedMutationsAreRefusedWithAReasonAndOthersStillApply) {
    Json good = mutation("ok-1", "customer", "c-ok", {{"name", "OK"}});
    // Starts from a sound mutation and applies one change to it, so that a refusal can be traced
    // to that change.
    auto broken = [&](auto change) {
        Json m = mutation("bad", "customer", "c-bad", {{"name", "x"}});
        change(m);
        return m;
    };
    std::vector<Json> bad = {
        Json("not an object"),
        broken([](Json& m) { m.erase("mutation_id"); }),
        broken([](Json& m) { m["mutation_id"] = 7; }),
        broken([](Json& m) { m["entity"] = "Sale"; }),
        broken([](Json& m) { m["entity"] = ""; }),
        broken([](Json& m) { m["entity"] = "sale; DROP TABLE feed"; }),
        broken([](Json& m) { m["op"] = "merge"; }),
        broken([](Json& m) { m["record_id"] = ""; }),
        broken([](Json& m) { m["record_id"] = 5; }),
        broken([](Json& m) { m["base_version"] = "3"; }),
        broken([](Json& m) { m["base_version"] = -1; }),
        broken([](Json& m) { m["changes"] = Json::array(); }),
        broken([](Json& m) {
            m["children"] = {{"items", "none"}};
        }),
        broken([](Json& m) { m["device_time"] = 12; }),
    };
    // Gives entries that still have the id "bad" one of their own, so that they are not taken for
    // repeats of each other: entry 3 becomes "bad-3". The faulty id 7 is kept, and the plain
    // string is passed over first because indexing it by key would throw.
    for (size_t i = 0; i < bad.size(); ++i) {
        if (bad[i].is_object() && bad[i]["mutation_id"] == "bad") {
            bad[i]["mutation_id"] = "bad-" + std::to_string(i);
        }
    }
    std::vector<Json> batch = bad;
    // The good mutation goes last, so it is reached only if the refusals before it do not end the
    // batch.
    batch.push_back(good);
    Reply r = api.push(batch);
    ASSERT_EQ(r.status, 200) << r.text;
    // Even the entry that is not an object gets a result, in its own place, so results can be
    // matched by index. The ASSERT also keeps the loop below within the list.
    ASSERT_EQ(r.body["results"].size(), bad.size() + 1);
    for (size_t i = 0; i < bad.size(); ++i) {
        auto& res = r.body["results"][i];
        EXPECT_EQ(res["status"], "rejected") << bad[i].dump();
        EXPECT_FALSE(res.value("error", std::string()).empty()) << bad[i].dump();
    }
    EXPECT_EQ(r.body["results"].back()["status"], "accepted");
    auto changes = pullAll();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]["id"], "c-ok");
}

TEST_F(SiteSyncTest, PushBodiesWithoutAMutationListAreRefused) {
    // Text that is not JSON gets 400; JSON that parses but holds no mutation list gets 422 with an
    // error under "mutations".
    EXPECT_EQ(api.postText("/api/v1/sync/push", "{not json").status, 400);
    for (Json body : {Json::object(), Json{{"mutations", "x"}}, Json::array()}) {
        Reply r = api.post("/api/v1/sync/push", body);
        EXPECT_EQ(r.status, 422) << body.dump();
        EXPECT_TRUE(r.body["errors"].contains("mutations"));
    }
    std::vector<Json> many;
    // Ids x0 to x500 make 501 mutations. The push is refused as a whole, and the feed count of 0
    // shows that no part of it was applied.
    for (int i = 0; i < 501; ++i)
        many.push_back(mutation("x" + std::to_string(i), "customer", "c", {}));
    EXPECT_EQ(api.push(many).status, 422);
    EXPECT_EQ(site.adminGet("/admin/feed?business=SHOP")["changes"], 0);
    // An empty list is a valid push, unlike a missing one, and is answered with an empty array
    // rather than null.
    Reply empty = api.push({});
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body["results"], Json::array());
}

TEST_F(SiteSyncTest, PullComesInPagesOfTheLimitWithCursorAndHasMore) {
    site.adminPost("/admin/seed", {{"business", "SHOP"}, {"count", 1020}});
    std::vector<size_t> pages;
    auto changes = pullAll(0, &pages);
    EXPECT_EQ(pages, (std::vector<size_t>{500, 500, 20}));
    std::set<std::string> keys;
    long long last = 0;
    for (auto& c : changes) {
        EXPECT_GT(c["version"].get<long long>(), last);
        last = c["version"];
        // Entity and id together name a record; 1020 different keys mean that no record came twice
        // over the page borders.
        keys.insert(c["entity"].get<std::string>() + "/" + c["id"].get<std::string>());
    }
    EXPECT_EQ(keys.size(), 1020u);

    // From the last version on there is nothing left: the cursor is handed back unchanged, so a
    // device can keep asking with it.
    Reply end = api.pull(last);
    EXPECT_EQ(end.body["changes"].size(), 0u);
    EXPECT_EQ(end.body["cursor"], last);
    EXPECT_EQ(end.body["has_more"], false);

    Reply exact = api.pull(0, 1020);                 // a full last page: has_more is false
    EXPECT_EQ(exact.body["changes"].size(), 1000u);  // capped
    EXPECT_EQ(exact.body["has_more"], true);
    // changes[999] is the 1000th change, so 20 of the 1020 follow it. They fill a page of 20
    // exactly, and has_more must still be false: a full page alone does not mean that more
    // follows.
    Reply tail = api.pull(changes[1019 - 20]["version"], 20);
    EXPECT_EQ(tail.body["changes"].size(), 20u);
    EXPECT_EQ(tail.body["has_more"], false);
}

TEST_F(SiteSyncTest, PullRefusesACursorOrLimitThatIsNotANumber) {
    // A limit of 0 is refused, while one that is too large is only capped. "1e3" must not be read
    // as 1 or 1000.
    for (const char* q : {"cursor=abc&limit=500", "cursor=-1&limit=500", "cursor=0&limit=0",
                          "cursor=0&limit=x", "cursor=1e3&limit=5"}) {
        Reply r = api.get(std::string("/api/v1/sync/pull?") + q);
        EXPECT_EQ(r.status, 422) << q;
    }
    EXPECT_EQ(api.get("/api/v1/sync/pull").status, 200);  // defaults: cursor 0, limit 500
}

TEST_F(SiteSyncTest, DeletionsAreInTheFeed) {
    Json seeded = site.adminPost(
        "/admin/seed",
        {{"business", "SHOP"}, {"count", 100}, {"entity", "milk_route"}, {"delete_every", 4}});
    auto changes = pullAll();
    ASSERT_EQ(changes.size(), 100u);
    std::set<std::string> alive;
    size_t deletions = 0;
    for (auto& c : changes) {
        EXPECT_EQ(c["entity"], "milk_route");
        if (c["deleted"].get<bool>()) {
            ++deletions;
            // erase gives 1 only for an id that was made earlier and not yet deleted, so this
            // catches a second deletion as well.
            EXPECT_EQ(alive.erase(c["id"].get<std::string>()), 1u) << "deleted before made";
        } else {
            alive.insert(c["id"].get<std::string>());
        }
    }
    // Every fourth of the 100 changes is a deletion: 25 deletions against 75 records made, which
    // leaves 50 alive.
    EXPECT_EQ(deletions, 25u);
    EXPECT_EQ(site.adminGet("/admin/records?business=SHOP&entity=milk_route").size(), alive.size());
}

TEST_F(SiteSyncTest, EachBusinessSeesOnlyItsOwnFeed) {
    // A second Api on the same site holds the token of OTHER, while pullAll still reads as SHOP.
    Api other{site};
    pairFresh(site, other, "OTHER", "device-b");
    site.adminPost("/admin/seed", {{"business", "OTHER"}, {"count", 10}});
    api.push({mutation("mine", "customer", "c", {{"name", "x"}})});
    EXPECT_EQ(pullAll().size(), 1u);
    Reply theirs = other.pull(0);
    EXPECT_EQ(theirs.body["changes"].size(), 10u);
}

TEST_F(SiteSyncTest, SeedsAHundredThousandChangesThatPullCompletely) {
    Json seeded = site.adminPost("/admin/seed", {{"business", "SHOP"}, {"count", 100000}});
    EXPECT_EQ(seeded["count"], 100000);
    std::vector<size_t> pages;
    auto changes = pullAll(0, &pages, 1000);
    EXPECT_EQ(changes.size(), 100000u);
    // 100000 changes at 1000 a page are exactly 100 pages; if the full last page claimed more, an
    // empty 101st would follow.
    EXPECT_EQ(pages.size(), 100u);
    std::set<std::string> entities;
    for (auto& c : changes) entities.insert(c["entity"].get<std::string>());
    EXPECT_EQ(entities.size(), 10u);  // "mixed" covers the synced tables and one other entity
}

TEST_F(SiteSyncTest, APushWhoseAnswerIsDroppedIsAppliedAndItsResendIsADuplicate) {
    // The fault is set for one request only, so the first push gets no answer, seen as status 0,
    // and the resend goes through.
    site.adminPost("/admin/faults",
                   {{"mode", "drop"}, {"path", "/api/v1/sync/push"}, {"times", 1}});
    Json m = saleMutation("lost-answer", "sale-9");
    EXPECT_EQ(api.push({m}).status, 0);
    Reply again = api.push({m});
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.body["results"][0]["status"], "accepted");
    // The mark tells a resend from a first push, as both have the status "accepted".
    EXPECT_EQ(again.body["results"][0]["duplicate"], true);
    EXPECT_EQ(pullAll().size(), 1u);
}

}  // namespace
}  // namespace quendrix::testing
