// Push, pull and apply over a scripted website and a real store file.
#include "core/sync/sync_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "core/milk/delivery.h"
#include "core/platform/clock.h"
#include "core/store/local_store_internal.h"
#include "core/sync/outbox.h"
#include "tests/core/net/fake_transport.h"
#include "tests/core/net/temp_store.h"

namespace quendrix {
namespace {

using testing::FakeTransport;

// A website that answers push by a rule and pull from a list of pages.
struct FakeSite {
    // Returns the result for one mutation, or null for none.
    std::function<Json(const Json& mutation)> onMutation = [](const Json& mutation) {
        // The default rule accepts each mutation. A test that replaces it can refuse some, or
        // return null to leave a mutation without a result.
        return Json{{"mutation_id", mutation["mutation_id"]}, {"status", "applied"}};
    };
    std::function<HttpResponse(const HttpRequest&)> override;  // answers instead when set
    std::vector<Json> pages;                                   // pull answers, in order
    // One size and one list of ids are recorded for each push request, so a test can check where a
    // batch ends as well as the overall order. A request answered by the override is not recorded
    // here.
    std::vector<std::size_t> pushSizes;
    std::vector<std::vector<std::string>> pushedIds;
    std::vector<std::string> pullUrls;
    std::size_t nextPage = 0;

    // An override takes the request first, whatever its kind. Otherwise a push is known by its URL
    // and anything else counts as a pull. When the pages run out, an empty last page is given, so
    // a pull that asks once too often ends and shows up as an extra URL.
    HttpResponse handle(const HttpRequest& request) {
        if (override) return override(request);
        if (request.url.find("/api/v1/sync/push") != std::string::npos) {
            const Json body = Json::parse(*request.body);
            pushSizes.push_back(body["mutations"].size());
            pushedIds.emplace_back();
            Json results = Json::array();
            for (const Json& mutation : body["mutations"]) {
                pushedIds.back().push_back(mutation["mutation_id"]);
                Json result = onMutation(mutation);
                // A null result is left out of the answer, so the client hears nothing about that
                // mutation.
                if (!result.is_null()) results.push_back(result);
            }
            return FakeTransport::answer(200, Json{{"results", results}}.dump());
        }
        pullUrls.push_back(request.url);
        if (nextPage >= pages.size()) {
            return FakeTransport::answer(200, R"({"changes":[],"cursor":"end","has_more":false})");
        }
        // The JSON type of a page chooses the answer: a number is an HTTP status with an empty
        // object as body, text is sent as the raw body with status 200, and anything else is
        // written out as JSON. So 502 makes a failing page, and a string can hold HTML or cut
        // JSON. The position moves on even when the answer is a failure.
        const Json& page = pages[nextPage++];
        if (page.is_number()) return FakeTransport::answer(page.get<int>(), "{}");
        if (page.is_string()) return FakeTransport::answer(200, page.get<std::string>());
        return FakeTransport::answer(200, page.dump());
    }
};

// The transport calls the site member at the time of each request, so a test can assign a new
// FakeSite between rounds and keep the same client. The store is not renewed with it: settings and
// records from one round are still there in the next.
class SyncEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This moment is 2023-11-14T22:13:20.000Z, the value the tests expect in last_sync_at.
        setClockForTesting([] { return std::int64_t{1700000000000}; });
        transport = std::make_shared<FakeTransport>(
            [this](const HttpRequest& request) { return site.handle(request); });
        ApiClientConfig config;
        config.baseUrl = "https://shop.test";
        config.transport = transport;
        client = makeApiClient(config);
    }
    void TearDown() override { setClockForTesting({}); }

    // Queues `count` pending sales whose created_at are shuffled against the order they are
    // written in (as a clock that jumps makes them); returns their mutation ids in the order
    // they were written.
    std::vector<std::string> queue(int count, int firstSecond = 0) {
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i) order[i] = i;
        // The seed is fixed, so each run shuffles the same way and a failure can be repeated.
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        std::vector<std::string> ids;
        for (int i : order) {
            MutationSpec draft;
            draft.entity = "sale";
            draft.recordId = "sale-" + std::to_string(i);
            draft.changes = {{"grand_total", 10.5 + i}};
            draft.children = Json{{"items", Json::array()}, {"payments", Json::array()}};
            // The time follows the number of the sale and not its place in the queue. The sale
            // numbered 5 is stamped five seconds after the start even if it is written first, so
            // sending by time would give another order than sending as written.
            draft.deviceTime = isoUtc(1700000000000 + (firstSecond + i) * 1000LL);
            const Json envelope = makeMutation(draft);
            // Each entry gets a transaction of its own, so the entries are written one after
            // another in the shuffled order.
            store->transaction({"outbox"}, [&] { appendMutation(*store, envelope); });
            ids.push_back(envelope["mutation_id"]);
        }
        return ids;
    }

    // Ids and versions follow from firstId: a page of 500 from 500 holds p500 to p999 with
    // versions 501 to 1000. Pages with overlapping ranges write the same records again, so tests
    // that count records give each page its own range.
    static Json page(int count, Json cursor, bool more, const std::string& entity = "product",
                     int firstId = 0) {
        Json changes = Json::array();
        for (int i = 0; i < count; ++i) {
            changes.push_back({{"entity", entity},
                               {"id", "p" + std::to_string(firstId + i)},
                               {"version", firstId + i + 1},
                               {"deleted", false},
                               {"data", {{"name", "Item " + std::to_string(firstId + i)}}}});
        }
        return Json{{"changes", changes}, {"cursor", cursor}, {"has_more", more}};
    }

    testing::TempStore store;
    FakeSite site;
    std::shared_ptr<FakeTransport> transport;
    std::shared_ptr<ApiClient> client;
};

TEST_F(SyncEngineTest, EmptyOutboxSendsNothingAndStillPulls) {
    const SyncResult result = syncAll(*store, *client);
    EXPECT_EQ(result.sent, 0);
    EXPECT_EQ(result.rejected, 0);
    EXPECT_TRUE(site.pushSizes.empty());
    // The site has no pages, so its empty last page ends the pull after one request. That still
    // counts as a finished sync and sets the time.
    EXPECT_EQ(site.pullUrls.size(), 1u);
    EXPECT_EQ(getSetting(*store, "last_sync_at"), Json("2023-11-14T22:13:20.000Z"));
}

TEST_F(SyncEngineTest, SendsBatchesOfAHundredInTheOrderTheyWereWritten) {
    struct Case {
        int pending;
        std::vector<std::size_t> batches;
    };
    // A queue of exactly 100 must end after one request: a full batch hints at more, but no empty
    // batch may follow it. The three rounds share one store, which works because each leaves the
    // outbox empty.
    for (const Case& c : {Case{250, {100, 100, 50}}, Case{100, {100}}, Case{1, {1}}}) {
        SCOPED_TRACE(c.pending);
        site = FakeSite();
        const std::vector<std::string> ids = queue(c.pending);
        const PushResult result = pushOutbox(*store, *client);
        EXPECT_EQ(result.sent, c.pending);
        EXPECT_EQ(result.rejected, 0);
        EXPECT_EQ(site.pushSizes, c.batches);
        std::vector<std::string> sent;
        for (const auto& batch : site.pushedIds)
            sent.insert(sent.end(), batch.begin(), batch.end());
        // The creation times were shuffled, so these lists match only when the batches follow the
        // order of writing, also across the border between two batches.
        EXPECT_EQ(sent, ids);
        EXPECT_EQ(pendingCount(*store), 0u);
        EXPECT_EQ(store->count("outbox"), 0u);
    }
}

TEST_F(SyncEngineTest, AfterTheClockIsSetBackTwoEditsOfADeliveryGoInTheOrderMade) {
    const Json sub = {
        {"id", "sub-1"}, {"customer_id", "c-1"}, {"variant_id", "v-milk"},   {"shift", "morning"},
        {"quantity", 1}, {"rate", 180},          {"starts_on", "2024-01-01"}};
    setClockForTesting([] { return std::int64_t{1700000000000}; });
    // Recording the same delivery twice queues two entries, and the website ends up with whichever
    // value it applies last.
    recordDelivery(*store, sub, "2023-11-14", 1.5);
    // The shop's PC clock is put back an hour, then the delivery is corrected.
    setClockForTesting([] { return std::int64_t{1700000000000} - 3600 * 1000; });
    recordDelivery(*store, sub, "2023-11-14", 2.5);
    std::vector<Json> pushed;
    site.onMutation = [&](const Json& mutation) {
        pushed.push_back(mutation);
        return Json{{"mutation_id", mutation["mutation_id"]}, {"status", "applied"}};
    };
    EXPECT_EQ(pushOutbox(*store, *client).sent, 2);
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0]["changes"]["quantity"], 1.5);
    // Both times have the same fixed-width form, so comparing them as text compares them as times:
    // 22:13:20 for the first edit and 21:13:20 for the correction. Sorting by time would have sent
    // the correction first and left 1.5 as the final value.
    EXPECT_EQ(pushed[1]["changes"]["quantity"], 2.5) << "the newer value is applied last";
    // Each entry keeps the time the device showed.
    EXPECT_GT(pushed[0]["device_time"].get<std::string>(),
              pushed[1]["device_time"].get<std::string>());
}

TEST_F(SyncEngineTest, KeepsRefusedEntriesWithTheirReason) {
    // Thirty entries fit in one batch, so both refusals arrive in the same answer as the 28
    // accepted ones.
    const std::vector<std::string> ids = queue(30);
    site.onMutation = [&](const Json& mutation) {
        Json result = {{"mutation_id", mutation["mutation_id"]}, {"status", "applied"}};
        if (mutation["mutation_id"] == ids[3]) {
            result = {
                {"mutation_id", ids[3]}, {"status", "rejected"}, {"error", "stale base_version"}};
        } else if (mutation["mutation_id"] == ids[17]) {
            // This refusal gives no reason. The entry must still carry one, and the word
            // "rejected" is stored in its place, as checked below.
            result = {{"mutation_id", ids[17]}, {"status", "rejected"}};
        }
        return result;
    };
    const PushResult result = pushOutbox(*store, *client);
    EXPECT_EQ(result.sent, 28);
    EXPECT_EQ(result.rejected, 2);
    EXPECT_EQ(pendingCount(*store), 0u);
    const auto first = store->get("outbox", ids[3]);
    const auto second = store->get("outbox", ids[17]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*first)["status"], "rejected");
    EXPECT_EQ((*first)["error"], "stale base_version");
    EXPECT_EQ((*second)["status"], "rejected");
    EXPECT_EQ((*second)["error"], "rejected");
    // The whole mutation stays with the refused entry, so what was refused can still be seen.
    EXPECT_EQ((*second)["payload"]["mutation_id"], ids[17]);

    // Refused entries are never sent again.
    site.pushSizes.clear();
    EXPECT_EQ(pushOutbox(*store, *client).sent, 0);
    EXPECT_TRUE(site.pushSizes.empty());
}

TEST_F(SyncEngineTest, IgnoresResultsForOtherMutationsAndCountsEachEntryOnce) {
    const std::vector<std::string> ids = queue(3);
    site.override = [&](const HttpRequest&) {
        // Only the second result settles anything. The first names an id that was not sent, the
        // third repeats an entry already settled as applied, the fourth has no id and the last is
        // not an object. Each of these is passed over without failing the push.
        const Json results = Json::array({
            {{"mutation_id", "not-in-batch"}, {"status", "rejected"}},
            {{"mutation_id", ids[0]}, {"status", "applied"}},
            {{"mutation_id", ids[0]}, {"status", "rejected"}},
            {{"status", "applied"}},
            "junk",
        });
        return FakeTransport::answer(200, Json{{"results", results}}.dump());
    };
    const PushResult result = pushOutbox(*store, *client);
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(result.rejected, 0);
    EXPECT_EQ(pendingCount(*store), 2u);  // the two without a result wait for the next sync
    // Had the repeated result counted, this entry would have been kept as refused. An applied
    // entry is removed instead.
    EXPECT_FALSE(store->get("outbox", ids[0]));
    // Two entries are still pending, but the batch of three was not a full one, so the push does
    // not go round again.
    EXPECT_EQ(transport->requests.size(), 1u);
}

TEST_F(SyncEngineTest, AFullBatchThatSettlesNothingIsSentOnceAndThePullGoesOn) {
    queue(150);
    // The answers cover an object without results, an empty list, a body that is not JSON and a
    // result for an unknown id. All come with status 200, so the push cannot tell from the status
    // that nothing was settled.
    for (const std::string answer : {R"({})", R"({"results":[]})", "<html>portal</html>",
                                     R"({"results":[{"mutation_id":"x","status":"applied"}]})"}) {
        SCOPED_TRACE(answer);
        site = FakeSite();
        site.override = [&](const HttpRequest& request) {
            // The override answers for the whole site, so it has to serve the pull as well and
            // record the push sizes itself.
            if (request.method == "GET") {
                return FakeTransport::answer(200, R"({"changes":[],"cursor":5,"has_more":false})");
            }
            site.pushSizes.push_back(Json::parse(*request.body)["mutations"].size());
            return FakeTransport::answer(200, answer);
        };
        const SyncResult result = syncAll(*store, *client);
        // With 150 waiting, a full batch of 100 normally means another request. Here the same 100
        // would be read again each time and the push would never end, so it stops once a batch
        // settles nothing.
        EXPECT_EQ(site.pushSizes, std::vector<std::size_t>{100});
        EXPECT_EQ(result.sent, 0);
        EXPECT_EQ(pendingCount(*store), 150u);
        EXPECT_EQ(getSetting(*store, "cursor"), Json(5));
    }
}

TEST_F(SyncEngineTest, AFullBatchPartlySettledIsFollowedByTheRest) {
    const std::vector<std::string> ids = queue(150);
    int calls = 0;
    site.onMutation = [&](const Json& mutation) {
        // In the first request only every second mutation gets a result.
        const auto position =
            std::find(ids.begin(), ids.end(), mutation["mutation_id"]) - ids.begin();
        // The first request carries positions 0 to 99, and the odd ones get no result, so 50 are
        // settled and 50 stay. The second carries those 50 and the 50 not sent before, now with
        // the count at 100, so all of them are settled. That gives two requests of 100 for 150
        // entries.
        if (calls < 100 && position % 2 == 1) {
            ++calls;
            return Json();
        }
        ++calls;
        return Json{{"mutation_id", mutation["mutation_id"]}, {"status", "applied"}};
    };
    const PushResult result = pushOutbox(*store, *client);
    EXPECT_EQ(site.pushSizes, (std::vector<std::size_t>{100, 100}));
    EXPECT_EQ(result.sent, 150);
    EXPECT_EQ(pendingCount(*store), 0u);
}

TEST_F(SyncEngineTest, AFailedPushKeepsEarlierPassesAndSkipsThePull) {
    const std::vector<std::string> ids = queue(250);
    int pushes = 0;
    site.override = [&](const HttpRequest& request) {
        if (request.method == "GET") return FakeTransport::answer(200, "{}");
        // Only pushes are counted, so the second batch is the one that fails. The first has
        // already been settled by then.
        if (++pushes == 2) return FakeTransport::answer(503, R"({"message":"Down for a moment"})");
        Json results = Json::array();
        const Json body = Json::parse(*request.body);
        for (const Json& mutation : body["mutations"]) {
            results.push_back({{"mutation_id", mutation["mutation_id"]}, {"status", "applied"}});
        }
        return FakeTransport::answer(200, Json{{"results", results}}.dump());
    };
    try {
        syncAll(*store, *client);
        FAIL() << "no failure";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 503);
        EXPECT_EQ(error.message(), "Down for a moment");
    }
    // The first 100 of 250 are gone for good and the failed batch is still pending whole, ready
    // for the next sync. Positions 99 and 100 are the two sides of that border.
    EXPECT_EQ(pendingCount(*store), 150u);
    EXPECT_FALSE(store->get("outbox", ids[99]));
    EXPECT_TRUE(store->get("outbox", ids[100]));
    // The pull is a GET, so a list of nothing but POST shows that the failure ended the sync
    // before it.
    for (const auto& request : transport->requests) EXPECT_EQ(request.method, "POST");
    EXPECT_FALSE(getSetting(*store, "last_sync_at"));
}

TEST_F(SyncEngineTest, PullsPagesUntilTheLastAndStoresEachCursor) {
    putSetting(*store, "cursor", 40);
    // Cursors come both as numbers and as text. Each is stored in the form it came in and written
    // plainly into the next URL, so c-1040 appears there without quotes.
    site.pages = {page(500, 540, true, "product", 0), page(500, "c-1040", true, "product", 500),
                  page(20, 1060, false, "product", 1000)};
    std::vector<std::int64_t> progress;
    std::vector<Json> storedCursors;  // as the store holds it when each page is reported
    // The callback gets the running total and not the size of the page: 500, then 1000, then 1020.
    // It also reads the store, which shows that a page's cursor is already stored when the page is
    // reported.
    const std::int64_t received = pullChanges(*store, *client, [&](std::int64_t count) {
        progress.push_back(count);
        storedCursors.push_back(*getSetting(*store, "cursor"));
    });
    EXPECT_EQ(received, 1020);
    EXPECT_EQ(progress, (std::vector<std::int64_t>{500, 1000, 1020}));
    EXPECT_EQ(storedCursors, (std::vector<Json>{540, "c-1040", 1060}));
    EXPECT_EQ(site.pullUrls, (std::vector<std::string>{
                                 "https://shop.test/api/v1/sync/pull?cursor=40&limit=500",
                                 "https://shop.test/api/v1/sync/pull?cursor=540&limit=500",
                                 "https://shop.test/api/v1/sync/pull?cursor=c-1040&limit=500"}));
    EXPECT_EQ(getSetting(*store, "cursor"), Json(1060));
    EXPECT_EQ(store->count("product"), 1020u);
    EXPECT_EQ(getSetting(*store, "last_sync_at"), Json("2023-11-14T22:13:20.000Z"));
}

TEST_F(SyncEngineTest, AnEmptyPageThatKeepsTheCursorEndsThePullInsteadOfLooping) {
    putSetting(*store, "cursor", 7);
    // The site claims there is more but gives back the cursor it was asked with. Asking again
    // could only bring the same page, so an unchanged cursor ends the pull whatever has_more says.
    site.pages = {page(0, 7, true), page(0, 7, true), page(0, 7, true)};
    EXPECT_EQ(pullChanges(*store, *client), 0);
    EXPECT_EQ(site.pullUrls.size(), 1u);
    EXPECT_EQ(getSetting(*store, "cursor"), Json(7));
}

TEST_F(SyncEngineTest, AFullPageThatKeepsTheCursorIsAppliedOnceAndEndsThePull) {
    putSetting(*store, "cursor", 7);
    site.pages = {page(3, 7, true), page(3, 7, true), page(3, 7, true)};
    std::vector<std::int64_t> progress;
    // The three records are applied and reported before the pull stops, so nothing that was
    // received is lost. The stop counts as a normal end, which is why the sync time is set below.
    EXPECT_EQ(pullChanges(*store, *client, [&](std::int64_t n) { progress.push_back(n); }), 3);
    EXPECT_EQ(site.pullUrls.size(), 1u);
    EXPECT_EQ(progress, std::vector<std::int64_t>{3});
    EXPECT_EQ(store->count("product"), 3u);
    EXPECT_EQ(getSetting(*store, "cursor"), Json(7));
    EXPECT_EQ(getSetting(*store, "last_sync_at"), Json("2023-11-14T22:13:20.000Z"));
}

TEST_F(SyncEngineTest, AnEmptyPageThatMovesTheCursorIsFollowed) {
    // Moving from the starting cursor 0 to 3 is progress even with no changes in the page.
    // Stopping at an empty page would miss the record on the next one.
    site.pages = {page(0, 3, true), page(1, 4, false)};
    EXPECT_EQ(pullChanges(*store, *client), 1);
    EXPECT_EQ(site.pullUrls.size(), 2u);
}

TEST_F(SyncEngineTest, StartsFromCursorZeroWhenNoneIsStored) {
    site.pages = {page(2, 2, false)};
    EXPECT_EQ(pullChanges(*store, *client), 2);
    EXPECT_EQ(site.pullUrls.at(0), "https://shop.test/api/v1/sync/pull?cursor=0&limit=500");
    EXPECT_EQ(site.pullUrls.size(), 1u);
}

TEST_F(SyncEngineTest, AnAnswerWithoutCursorWritesNothingAndFails) {
    for (const Json& answer :
         {Json("<html>Sign in to the hotel wifi</html>"), Json(R"({"changes":[],"has_more":true})"),
          Json(page(3, nullptr, true).dump())}) {
        SCOPED_TRACE(answer.dump());
        site = FakeSite();
        // The store is shared by the rounds, so the cursor and the products are put back to a
        // known state before each one. Otherwise records of an earlier round would blur the count
        // at the end.
        putSetting(*store, "cursor", "kept");
        store->transaction({"product"}, [&] {
            for (const auto& table : {"product"}) {
                for (const Json& record : store->all(table)) store->remove(table, record["id"]);
            }
        });
        // The first page is good and holds p100 and p101. The answers are JSON strings, so the
        // site sends them as raw bodies. The last of them has three usable changes but a null
        // cursor, and storing those changes would leave no place to go on from.
        site.pages = {page(2, "after-first", true, "product", 100), answer};
        try {
            pullChanges(*store, *client);
            FAIL() << "no failure";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.message(), kUnusableAnswerMessage);
            EXPECT_NE(error.status(), 0);
            // HTTP uses 401 for a request without valid authorization. A sign-in page from a hotel
            // network must not look like that to the caller.
            EXPECT_NE(error.status(), 401);
        }
        EXPECT_EQ(site.pullUrls.size(), 2u);
        EXPECT_EQ(getSetting(*store, "cursor"), Json("after-first"));
        EXPECT_EQ(store->count("product"), 2u);  // the first page only
        // No round finishes its pull, so the time of the last sync is not set in any of them.
        EXPECT_FALSE(getSetting(*store, "last_sync_at"));
    }
}

TEST_F(SyncEngineTest, AFailedPageKeepsTheEarlierOnesAndItsCursor) {
    Json bad = page(3, 99, false, "product", 10);
    // The change without an id is the second of three. The record p10 before it is good, so its
    // absence below shows that a page is stored whole or not at all.
    bad["changes"][1].erase("id");
    for (const Json& failing : {Json(502), bad}) {
        SCOPED_TRACE(failing.dump().substr(0, 40));
        site = FakeSite();
        putSetting(*store, "cursor", 0);
        site.pages = {page(2, 7, true), failing};
        // The two failures are of different kinds, one an HTTP status and the other a record the
        // store cannot take, so only the fact of a failure is checked here. What must hold
        // afterwards is the same for both.
        EXPECT_ANY_THROW(pullChanges(*store, *client));
        EXPECT_EQ(getSetting(*store, "cursor"), Json(7));
        EXPECT_EQ(store->count("product"), 2u);
        EXPECT_FALSE(store->get("product", "p10"));
        EXPECT_FALSE(getSetting(*store, "last_sync_at"));
    }
}

// The next page is asked for while the one before is written: a page that fails drops the
// answer already under way, so nothing after it is written.
TEST_F(SyncEngineTest, APageThatFailsWritesNothingOfThePageAskedForMeanwhile) {
    // Unlike the failing page above, this one says that more follows, so the third page may be
    // requested before the bad one has been written. The fault sits in its last change, after p10
    // and p11 were taken.
    Json bad = page(3, 99, true, "product", 10);
    bad["changes"][2].erase("id");
    putSetting(*store, "cursor", 0);
    site.pages = {page(2, 7, true), bad, page(4, 140, false, "product", 20)};
    EXPECT_THROW(pullChanges(*store, *client), StoreError);
    EXPECT_EQ(getSetting(*store, "cursor"), Json(7));
    EXPECT_EQ(store->count("product"), 2u);
    EXPECT_FALSE(store->get("product", "p10"));
    EXPECT_FALSE(store->get("product", "p20"));
    EXPECT_FALSE(getSetting(*store, "last_sync_at"));
    // Whether the third page was asked for, it was asked for with the failed page's cursor.
    ASSERT_GE(site.pullUrls.size(), 2u);
    EXPECT_EQ(site.pullUrls[1], "https://shop.test/api/v1/sync/pull?cursor=7&limit=500");
    if (site.pullUrls.size() > 2) {
        EXPECT_EQ(site.pullUrls[2], "https://shop.test/api/v1/sync/pull?cursor=99&limit=500");
    }
}

// A linked client reads its token from the store, which only the pull's own thread may use,
// even though the pages are fetched on another.
TEST_F(SyncEngineTest, AsksForTheTokenOfEveryPageOnThePullsOwnThread) {
    std::vector<std::thread::id> askedOn;
    ApiClientConfig config;
    config.baseUrl = "https://shop.test";
    config.transport = transport;
    // The list is filled without a lock. That holds only because the token is asked for on one
    // thread, which is the very thing tested.
    config.getToken = [&]() -> std::optional<std::string> {
        askedOn.push_back(std::this_thread::get_id());
        return "t-1";
    };
    const auto linked = makeApiClient(config);
    site.pages = {page(5, 5, true), page(5, 10, true, "product", 5),
                  page(5, 15, false, "product", 10)};
    EXPECT_EQ(pullChanges(*store, *linked), 15);
    // Three pages give three entries, each with the id of the thread running this test. Asking
    // once and reusing the token, or asking on the fetching thread, would fail here.
    EXPECT_EQ(askedOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    for (const HttpRequest& request : transport->requests) {
        EXPECT_EQ(FakeTransport::headerOf(request, "Authorization"), "Bearer t-1");
    }
}

TEST_F(SyncEngineTest, AppliesChangesByEntityWithTheChangesIdAndVersion) {
    // The local sale has two fields, synced and sold_at, that the pulled data lacks. They are gone
    // afterwards: a pulled record replaces the stored one and is not merged into it.
    const Json sale = {{"id", "s1"}, {"number", "INV-1"}, {"synced", false}, {"sold_at", "x"}};
    store->put("sale", sale);
    store->put("product", Json{{"id", "keep"}, {"name", "Kept"}});
    const Json changes = Json::parse(R"([
      {"entity":"sale","id":"s1","version":4,"deleted":false,"data":{"number":"INV-1","grand_total":"120.50"}},
      {"entity":"milk_route","id":"X","version":2,"deleted":false,"data":{"name":"Route A","entity":"wrong"}},
      {"entity":"milk_subscription","id":"X","version":3,"deleted":false,"data":{"route_id":"X"}},
      {"entity":"product","id":"p1","version":9,"deleted":false,"data":{"id":"other","version":1,"name":"Milk"}},
      {"entity":"product","id":"p1","version":10,"deleted":false,"data":{"name":"Milk 1L"}},
      {"entity":"customer","id":"never-here","version":5,"deleted":true},
      {"entity":"milk_route","id":"X","version":6,"deleted":true},
      {"entity":"tax_rate","id":7,"version":1,"deleted":false}
    ])");
    // The list also deletes a customer that was never stored, which has to pass without an error.
    applyChanges(*store, changes);

    EXPECT_EQ(store->get("sale", "s1"),
              Json::parse(R"({"number":"INV-1","grand_total":"120.50","id":"s1","version":4})"));
    // The route and the subscription share the id X in the table "other". The key there is the
    // entity together with the id, so deleting the route leaves the subscription alone.
    EXPECT_FALSE(store->get("other", Json::array({"milk_route", "X"})));
    EXPECT_EQ(store->get("other", Json::array({"milk_subscription", "X"})),
              Json::parse(R"({"route_id":"X","id":"X","version":3,"entity":"milk_subscription"})"));
    // Two changes for p1 are applied in the order of the list, so version 10 stands. The id and
    // version inside the first one's data lose to those of the change itself, and no record named
    // "other" appears.
    EXPECT_EQ(store->get("product", "p1"),
              Json::parse(R"({"name":"Milk 1L","id":"p1","version":10})"));
    EXPECT_FALSE(store->get("product", "other"));
    EXPECT_TRUE(store->get("product", "keep"));
    // The change has no data at all and a number as its id. It is still stored, under the number 7
    // and not under its text.
    EXPECT_TRUE(store->get("tax_rate", 7));
}

TEST_F(SyncEngineTest, ChangesNamingTheStoresOwnTablesGoToOther) {
    putSetting(*store, "token", "kept");
    const Json changes = Json::parse(R"([
      {"entity":"meta","id":"token","version":1,"deleted":false,"data":{"key":"token","value":"x"}},
      {"entity":"outbox","id":"m1","version":2,"deleted":false,"data":{"status":"pending"}},
      {"entity":"other","id":"o1","version":3,"deleted":false,"data":{}},
      {"entity":"meta","id":"cursor","version":4,"deleted":true}
    ])");
    // Without the detour a website could replace the till's token, put entries into its outbox or
    // delete its cursor just by naming those tables as entities.
    applyChanges(*store, changes);
    EXPECT_EQ(getSetting(*store, "token"), Json("kept"));
    EXPECT_EQ(store->count("outbox"), 0u);
    EXPECT_EQ(store->count("meta"), 1u);
    // The first three changes are stored under their entity and id. The fourth deletes a key that
    // "other" does not hold, so it changes nothing.
    EXPECT_EQ(store->count("other"), 3u);
    EXPECT_EQ((*store->get("other", Json::array({"meta", "token"})))["value"], "x");
    EXPECT_TRUE(store->get("other", Json::array({"outbox", "m1"})));
    EXPECT_TRUE(store->get("other", Json::array({"other", "o1"})));
}

// Every stored record's text of `table`, sorted, as the file holds it.
std::vector<std::string> storedTexts(LocalStore& store, const std::string& table) {
    // The text is read with plain SQL because reading through the store gives parsed records, in
    // which 1e21 and 1e+21 would look the same.
    sqlite3* db = LocalStoreAccess::handle(store);
    const std::string sql = "SELECT doc FROM \"" + table + "\" ORDER BY doc";
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << table;
    std::vector<std::string> texts;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // The length comes from SQLite and not from a search for the end of the string, so the
        // comparison covers all stored bytes.
        texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                           static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_finalize(s);
    return texts;
}

// A pulled record stored from the answer's own text is, byte for byte, the record stored by
// writing it from its tree: Urdu, escapes, numbers of every form, nulls, nested lists,
// unknown fields, data with its own id, version or entity, blanks and repeated keys. `asSent`:
// the answer's text of the data is the store's own, so it is copied rather than written.
TEST_F(SyncEngineTest, ARecordStoredFromThePagesTextIsTheOneWrittenFromItsTree) {
    const struct {
        const char* entity;
        // This is raw JSON text, placed in the page as it stands. Its spelling is what matters, so
        // tidying an entry here would change what it tests.
        const char* data;
        // True when writing the parsed data again gives the same characters. 1e+21 is kept but
        // 1e21 is not, since the writer adds the sign. 18446744073709551615 is the largest
        // unsigned 64-bit number and is kept; one more no longer fits an integer and would be
        // written in another form. Blanks, repeated keys and needless escapes also make it false.
        bool asSent;
    } records[] = {
        {"product", R"({"name":"Basmati","name_ur":"چاول ۱۲۵۰","sale_price":"1,250.00"})", true},
        {"product", R"({"name":"a\"b\\c\nd\u0001\u001f","tab":"\t"})", true},
        {"product", "{\"del\":\"\x7f\"}", true},
        {"product", R"({"name":"\u007f"})", false},
        {"product", R"({"name":"\/ \u00e9 \ud83d\ude00 \u001F \u0041"})", false},
        {"product", R"({"n":[0.1,1e+21,-0.0,100.0,100,0.30000000000000004,5e-324]})", true},
        {"product", R"({"n":[18446744073709551615,-9223372036854775808,1.5e-07]})", true},
        {"product", R"({"n":[0.1,1e21]})", false},
        {"product", R"({"n":[-0]})", false},
        {"product", R"({"n":[1.5E-7]})", false},
        {"product", R"({"n":[18446744073709551616]})", false},
        {"product", R"({"n":[-9223372036854775809,123456789012345678901234567890]})", false},
        {"product", R"({"tax_rate_id":null,"tags":[[1,[2,[]]],{"a":null}],"empty":{}})", true},
        {"product", R"({"zzz_unknown":{"x":[true,false]},"name":"Unknown kept"})", true},
        {"product", R"({"id":"stale","name":"Own id","version":1})", true},
        {"product", R"({ "name" : "Spaced" , "n" : [ 1 , 2 ] })", false},
        {"product", R"({"name":"first","sku":"S","name":"second"})", false},
        {"product", "{}", true},
        {"product", "null", false},
        {"product_variant", R"({"product_id":"p-1","barcode":"8964000000017","name":"1 kg"})",
         true},
        {"milk_route", R"({"name":"Route A","entity":"wrong"})", true},
        {"supplier_note", R"({"text":"دودھ والا"})", true},
        {"sale", R"({"number":"INV-X01-000007","lines":[{"qty":1.0,"price":"120.50"}]})", true},
    };
    // The page is put together as text by hand. Building it as a tree and writing that out would
    // already bring each record into the writer's own form, and the cases marked false would be
    // lost.
    std::string text = R"({"changes":[)";
    for (std::size_t i = 0; i < std::size(records); ++i) {
        if (i) text += ',';
        // Ids of both kinds: text and whole numbers.
        const Json id = i % 2 ? Json(i) : Json("r-" + std::to_string(i));
        // Each record has an id made from its own place in the list, so none replaces another and
        // the total at the end can be compared with the size of the list.
        text += R"({"entity":")";
        text += records[i].entity;
        text += R"(","id":)";
        text += id.dump();
        text += R"(,"version":)";
        text += std::to_string(i + 1);
        text += R"(,"deleted":false,"data":)";
        text += records[i].data;
        text += '}';
    }
    text += R"(],"cursor":9,"has_more":false})";
    const std::optional<JsonWithText> read = readJsonWithText(text);
    ASSERT_TRUE(read.has_value());
    const Json& changes = read->value()["changes"];
    for (std::size_t i = 0; i < std::size(records); ++i) {
        EXPECT_EQ(read->storedTextOf(changes[i]["data"]).has_value(), records[i].asSent)
            << records[i].data;
    }

    // Pulled, applied from the page read with its text, and from its tree alone.
    site.pages = {Json(text)};
    // The same page takes three ways into three stores: through a whole pull, through the text
    // kept beside the tree, and through the tree alone. The last is the standard for the other
    // two.
    pullChanges(*store, *client);
    testing::TempStore fromText;
    applyChanges(*fromText, changes, *read);
    testing::TempStore fromTree;
    applyChanges(*fromTree, Json::parse(text)["changes"]);

    std::vector<std::string> tables = syncedTables();
    // Entities without a table of their own, such as milk_route, are stored in "other", so it has
    // to be compared too.
    tables.push_back("other");
    std::size_t stored = 0;
    for (const std::string& table : tables) {
        const std::vector<std::string> expected = storedTexts(*fromTree, table);
        EXPECT_EQ(storedTexts(*store, table), expected) << table;
        EXPECT_EQ(storedTexts(*fromText, table), expected) << table;
        stored += expected.size();
    }
    // Three empty stores would also agree with each other. The total makes sure that each record
    // was stored somewhere.
    EXPECT_EQ(stored, std::size(records));
}

TEST_F(SyncEngineTest, AChangeTheStoreCannotTakeFailsTheWholePage) {
    // In turn these have no id, a null id, an object as id on a deletion, no entity, and no object
    // at all.
    const std::vector<Json> unusable = {
        Json::parse(R"({"entity":"product","version":1,"data":{}})"),
        Json::parse(R"({"entity":"product","id":null,"version":1,"data":{}})"),
        Json::parse(R"({"entity":"product","id":{"a":1},"version":1,"deleted":true})"),
        Json::parse(R"({"id":"p","version":1,"data":{}})"),
        Json("not a record"),
    };
    for (const Json& change : unusable) {
        SCOPED_TRACE(change.dump());
        // A good change goes first, so finding no record "first" afterwards shows that the failure
        // undid what had already been written.
        const Json changes = Json::array(
            {Json::parse(R"({"entity":"product","id":"first","version":1,"data":{}})"), change});
        EXPECT_THROW(applyChanges(*store, changes), StoreError);
        EXPECT_FALSE(store->get("product", "first"));
        // The same read with its text, as the pull reads it.
        const std::optional<JsonWithText> read = readJsonWithText(changes.dump());
        ASSERT_TRUE(read.has_value());
        EXPECT_THROW(applyChanges(*store, read->value(), *read), StoreError);
        EXPECT_FALSE(store->get("product", "first"));
    }
    applyChanges(*store, Json::array());  // an empty page commits and writes nothing
    EXPECT_EQ(store->count("product"), 0u);
}

TEST_F(SyncEngineTest, PendingCountLeavesRefusedEntriesOut) {
    const std::vector<std::string> ids = queue(4);
    // The entry stays in the outbox with another status, so of four entries three are still to be
    // sent.
    store->update("outbox", ids[1], Json{{"status", "rejected"}, {"error", "no"}});
    EXPECT_EQ(pendingCount(*store), 3u);
}

TEST(Outbox, EnvelopeAndEntryFollowTheWireOrder) {
    // This test does not use the fixture, so it sets the clock itself and must put it back.
    setClockForTesting([] { return std::int64_t{1700000000000}; });
    MutationSpec draft;
    draft.entity = "milk_delivery";
    draft.recordId = "d-1";
    draft.baseVersion = 3;
    draft.changes = {{"quantity", 2.5}};
    const Json envelope = makeMutation(draft);
    // The real clock is back from here on. The entry appended later is therefore stamped with the
    // current time unless its time is taken from the envelope, which is what the check on
    // created_at relies on.
    setClockForTesting({});
    std::vector<std::string> keys;
    for (const auto& item : envelope.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mutation_id", "entity", "op", "record_id",
                                              "base_version", "changes", "device_time"}));
    EXPECT_EQ(envelope["op"], "upsert");
    EXPECT_EQ(envelope["base_version"], 3);
    EXPECT_EQ(envelope["device_time"], "2023-11-14T22:13:20.000Z");
    // Without a base version the field stays in the envelope as null and is not left out.
    draft.baseVersion.reset();
    draft.children = Json{{"items", Json::array()}, {"payments", Json::array()}};
    const Json sale = makeMutation(draft);
    EXPECT_TRUE(sale["base_version"].is_null());
    // The children go in before the time, so device_time remains the last key with or without
    // them.
    EXPECT_EQ(std::prev(sale.end()).key(), "device_time");
    EXPECT_TRUE(sale.contains("children"));
    EXPECT_NE(sale["mutation_id"], envelope["mutation_id"]);

    testing::TempStore store;
    // Inside a writer's transaction that fails, the entry goes with the record.
    EXPECT_THROW(store->transaction({"customer", "outbox"},
                                    [&] {
                                        // The customer and the entry are both written before the
                                        // exception, and the transaction has to take back both.
                                        // Otherwise a change could be sent for a record that was
                                        // never stored.
                                        store->put("customer", Json{{"id", "c1"}});
                                        appendMutation(*store, envelope);
                                        throw std::runtime_error("writer failed");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(store->count("outbox"), 0u);
    store->transaction({"outbox"}, [&] { appendMutation(*store, envelope); });
    const Json entry = *store->get("outbox", envelope["mutation_id"]);
    keys.clear();
    for (const auto& item : entry.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mutation_id", "created_at", "status", "payload"}));
    EXPECT_EQ(entry["created_at"], envelope["device_time"]);
    EXPECT_EQ(entry["status"], "pending");
    // The envelope is kept whole inside the entry, apart from the entry's own status and time.
    EXPECT_EQ(entry["payload"], envelope);
    EXPECT_THROW(appendMutation(*store, Json{{"entity", "sale"}}), StoreError);
    // The same envelope twice is refused: its entry stays as first queued, once.
    EXPECT_THROW(appendMutation(*store, envelope), StoreError);
    // The second append names a mutation id that is already queued. It fails and does not
    // overwrite, so the first entry is still there and still pending.
    EXPECT_EQ(store->count("outbox"), 1u);
    EXPECT_EQ(pendingCount(*store), 1u);
}

}  // namespace
}  // namespace quendrix
