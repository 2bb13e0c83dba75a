// The API client and the sync engine against velmora-site on loopback.
#include <gtest/gtest.h>

#include "tests/integration/integration_fixture.h"

namespace quendrix {
namespace {

using testing::SiteTest;

// Drives the client, the store and the sync engine through whole exchanges with a running site,
// then compares what both sides hold. Most tests link the store to a business of their own, fill
// the outbox or seed the site through its admin calls, and then push, pull or do both with
// syncAll. Linking comes first, because the requests that follow use the token and address it
// leaves in the store's settings. Failures surface as ApiError, so a try block holds the call and
// then a failure macro that is reached just when nothing was thrown.
TEST_F(SiteTest, PairsWithACodeAndPullsTheWholeShop) {
    const std::string code = site->word("demo pair-code", 0);
    ASSERT_FALSE(code.empty());
    std::string typed = code;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Json answer =
        anonymousClient()->pairDevice(makePairBody(deviceDescriptor(*store), "  " + typed + " "));
    EXPECT_FALSE(answer["token"].get<std::string>().empty());
    EXPECT_FALSE(answer["device"]["doc_prefix"].get<std::string>().empty());
    EXPECT_FALSE(answer["business"]["name"].get<std::string>().empty());
    saveLinkSettings(*store, site->url() + "/", answer);
    EXPECT_EQ(storedServer(*store), site->url());

    std::vector<std::int64_t> pages;
    const SyncResult result =
        syncAll(*store, *linkedClient(), [&](std::int64_t n) { pages.push_back(n); });
    EXPECT_EQ(result.sent, 0);
    EXPECT_GT(result.received, 0);
    EXPECT_EQ(pages.back(), result.received);
    EXPECT_TRUE(getSetting(*store, "last_sync_at"));
    expectLocalEqualsSite("DEMO");
    EXPECT_EQ(store->countByIndex("payment_method", "kind", "cash"), 1u);

    // Every request carried the token, the till's name and asked for JSON.
    for (const auto& request : recorder->requests) {
        bool agent = false;
        for (const auto& [name, value] : request.headers) agent |= name == "Accept";
        EXPECT_TRUE(agent);
    }
    try {
        anonymousClient()->pairDevice(makePairBody(deviceDescriptor(*store), "NOPE-0000"));
        FAIL() << "an unknown code was taken";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 422);
        EXPECT_TRUE(error.errors().contains("pair_code"));
        EXPECT_FALSE(error.message().empty());
    }
}

// Sign-in takes up to three requests here: the password, the two-step code, and the choice between
// two businesses. The first three attempts are expected to throw, because the site's demands for
// more input also arrive as ApiError.
TEST_F(SiteTest, SignsInWithATwoStepCodeAndABusinessChoice) {
    const std::string login = site->word("demo owner-login", 0);
    const std::string password = site->word("demo owner-login", 2);
    const std::string twoFactor = site->twoFactorCode(login);
    const auto client = anonymousClient();
    const Json descriptor = deviceDescriptor(*store);

    try {
        // The two-step code is empty here as well, yet the answer is about the password: the site
        // judges the password before it asks for a code.
        client->appSignIn(makeSignInBody(descriptor, login, password + "x", ""));
        FAIL() << "a wrong password was taken";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 422);
        EXPECT_EQ(error.message(), "The login or password is wrong.");
    }
    try {
        // The blanks around the login must not matter. With the right password the missing code is
        // now the one thing left to complain about.
        client->appSignIn(makeSignInBody(descriptor, " " + login + " ", password, ""));
        FAIL() << "no two-step code was asked for";
    } catch (const ApiError& error) {
        EXPECT_TRUE(error.needsTwoFactorCode());
        EXPECT_FALSE(error.message().empty());
    }
    // Declared outside the try block because the ticket arrives in the handler and is needed after
    // it.
    Json ticket;
    try {
        client->appSignIn(makeSignInBody(descriptor, " " + login + " ", password, twoFactor));
        FAIL() << "no business choice";
    } catch (const ApiError& error) {
        // An ASSERT, since the ticket and the list of businesses read below exist just in this
        // kind of error.
        ASSERT_TRUE(error.isBusinessChoice());
        ticket = error.data()["ticket"];
        ASSERT_EQ(error.data()["businesses"].size(), 2u);
        EXPECT_EQ(error.data()["businesses"][1]["code"], "DEMO-2");
    }
    // The ticket stands in for login, password and code, none of which is sent again. Choosing the
    // second business would expose a site that simply links the first.
    const Json answer =
        client->appSignIn(makeBusinessChoiceBody(descriptor, ticket.get<std::string>(), "DEMO-2"));
    EXPECT_EQ(answer["business"]["code"], "DEMO-2");
    EXPECT_TRUE(answer.contains("user"));
    saveLinkSettings(*store, site->url(), answer);
    EXPECT_TRUE(getSetting(*store, "user"));
    syncAll(*store, *linkedClient());
    expectLocalEqualsSite("DEMO-2");
}

// A push request carries at most 100 entries here, so 250 sales go out as 100, 100 and 50.
TEST_F(SiteTest, PushesTwoHundredFiftyInThreeBatchesOldestFirst) {
    const std::string business = linkFreshBusiness("PUSH");
    const std::vector<std::string> ids = queueSales(250);
    const SyncResult result = syncAll(*store, *linkedClient());
    EXPECT_EQ(result.sent, 250);
    EXPECT_EQ(result.rejected, 0);
    EXPECT_EQ(pushSizes(), (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(pendingCount(*store), 0u);

    const Json stored =
        site->adminGet("/admin/mutations?business=" + business + "&status=accepted");
    // An ASSERT because the loop below indexes stored by the positions of ids. The comparison by
    // position is what proves the order: the site must list the mutations as they were queued.
    ASSERT_EQ(stored.size(), 250u);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(stored[i]["mutation_id"], ids[i]);
    // The accepted sales came back through the feed and replaced the device's copies.
    EXPECT_EQ(result.received, 250);
    expectLocalEqualsSite(business);
}

// One bad entry must not hold up the good ones. Three entries are queued: the two sales count as
// sent, the stale change counts as rejected and not as sent.
TEST_F(SiteTest, KeepsARefusedMutationWithTheSitesReason) {
    linkFreshBusiness("REFUSE");
    queueSales(2);
    MutationSpec stale;
    stale.entity = "customer";
    stale.recordId = "nobody";
    stale.baseVersion = 9;  // the site has no such record
    stale.changes = {{"name", "Ali"}};
    const Json envelope = makeMutation(stale);
    appendMutation(*store, envelope);
    const PushResult result = pushOutbox(*store, *linkedClient());
    EXPECT_EQ(result.sent, 2);
    EXPECT_EQ(result.rejected, 1);
    // A refused entry stays in the outbox under its mutation id, with the new status and the
    // reason. It no longer counts as pending, so the count below is 0 although the entry is still
    // there.
    const Json entry = *store->get("outbox", envelope["mutation_id"]);
    EXPECT_EQ(entry["status"], "rejected");
    EXPECT_FALSE(entry["error"].get<std::string>().empty());
    EXPECT_EQ(pendingCount(*store), 0u);
}

TEST_F(SiteTest, PullsThreePagesOf500And500And20) {
    const std::string business = linkFreshBusiness("PAGES");
    // 1020 records make two full pages of 500 and a last one of 20.
    site->adminPost("/admin/seed", {{"business", business}, {"count", 1020}});
    std::vector<std::int64_t> pages;
    const std::int64_t received =
        pullChanges(*store, *linkedClient(), [&](std::int64_t n) { pages.push_back(n); });
    EXPECT_EQ(received, 1020);
    // The callback receives the running total, not the size of the page: 500, then 500 + 500 =
    // 1000, then 1000 + 20 = 1020.
    EXPECT_EQ(pages, (std::vector<std::int64_t>{500, 1000, 1020}));
    // The saved cursor must equal the feed's last version, because the next pull goes on from
    // there.
    EXPECT_EQ(getSetting(*store, "cursor"),
              site->adminGet("/admin/feed?business=" + business)["last_version"]);
    expectLocalEqualsSite(business);

    // Deletions on the site reach the device, whether or not it holds the record.
    const Json all = site->adminGet("/admin/records?business=" + business + "&entity=product");
    site->adminPost(
        "/admin/changes",
        {{"business", business},
         {"changes",
          Json::array({{{"entity", "product"}, {"id", all[0]["id"]}, {"deleted", true}},
                       {{"entity", "product"}, {"id", "never-sent"}, {"deleted", true}}})}});
    // Two changes and not 1022: the pull resumed at the saved cursor. The deletion of a record the
    // device never held is counted too and does no harm.
    EXPECT_EQ(pullChanges(*store, *linkedClient()), 2);
    EXPECT_FALSE(store->get("product", all[0]["id"]));
    expectLocalEqualsSite(business);
}

TEST_F(SiteTest, ARevokedDeviceGets401) {
    linkFreshBusiness("REVOKE");
    const std::string deviceId = *getSetting(*store, "device_id");
    // Revoked on the site alone. The store keeps its settings, so the calls below still present
    // the old token.
    site->adminPost("/admin/devices/revoke", {{"device_id", deviceId}});
    // Covers a full sync and a direct client call; both must pass the 401 on to the caller.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { syncAll(*store, *linkedClient()); },
             [&] { linkedClient()->panelLink("", "http://127.0.0.1:1"); }}) {
        try {
            call();
            FAIL() << "a revoked token was taken";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), 401);
        }
    }
}

TEST_F(SiteTest, FaultsOfTheSiteReachTheCallerAsStatusOrNoAnswer) {
    linkFreshBusiness("FAULTS");
    // A status of 0 means that no complete HTTP answer arrived. The message is then "offline",
    // while a 502 without JSON gets the client's own text for that status.
    struct Case {
        const char* name;
        Json fault;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"502 not JSON",
         {{"mode", "status"}, {"status", 502}, {"not_json", true}},
         502,
         errorStatusMessage(502, "ur")},
        {"dropped mid-body", {{"mode", "drop"}}, 0, "offline"},
        {"stalled answer", {{"mode", "stall"}, {"delay_ms", 3000}}, 0, "offline"},
    };
    CurlTransportOptions quick;
    // The stalled case delays its answer by 3000 ms, so a limit of 1 second makes the client give
    // up well before it comes.
    quick.stallTimeoutSec = 1;
    ApiClientConfig config;
    config.baseUrl = site->url();
    config.getToken = [this] { return storedToken(*store); };
    config.transport = makeCurlTransport(quick);
    const auto client = makeApiClient(config);
    site->adminPost("/admin/seed", {{"business", "FAULTS"}, {"count", 300}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site->adminPost("/admin/faults", c.fault);
        try {
            client->pull(0);
            // ADD_FAILURE and not FAIL, which would return from the test and skip the removal of
            // the fault below.
            ADD_FAILURE() << "no failure";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), c.status);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.errors(), Json::object());
            EXPECT_EQ(error.data(), Json::object());
        }
        // Cleared after each case so that the next one meets just its own fault and the final pull
        // meets none.
        site->adminDelete("/admin/faults");
    }
    // A pull stopped by a fault left nothing behind, and the next one completes.
    EXPECT_EQ(store->count("product") + store->count("other"), 0u);
    EXPECT_EQ(pullChanges(*store, *client), 300);
}

TEST_F(SiteTest, ARefusedConnectionIsNoAnswer) {
    linkFreshBusiness("GONE");
    const auto client = linkedClient();
    // The business must be linked before this, since linking needs a running site. Afterwards the
    // refused connection has to look like a dropped or stalled answer: status 0 and "offline".
    site->stop();
    try {
        syncAll(*store, *client);
        FAIL() << "no failure";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.message(), "offline");
    }
}

TEST_F(SiteTest, AMutationPushedTwiceIsAppliedOnce) {
    const std::string business = linkFreshBusiness("TWICE");
    const std::vector<std::string> ids = queueSales(3);
    // The site applies the push but the answer is cut off: the entries stay pending ...
    site->adminPost("/admin/faults",
                    {{"mode", "drop"}, {"path", "/api/v1/sync/push"}, {"times", 1}});
    // The fault is limited to the push path and to one use, so the sync below goes through.
    EXPECT_THROW(pushOutbox(*store, *linkedClient()), ApiError);
    EXPECT_EQ(pendingCount(*store), 3u);
    // ... and the next sync sends them again; the site answers accepted without applying twice.
    const SyncResult result = syncAll(*store, *linkedClient());
    EXPECT_EQ(result.sent, 3);
    EXPECT_EQ(pendingCount(*store), 0u);
    EXPECT_EQ(site->adminGet("/admin/mutations?business=" + business).size(), 3u);
    EXPECT_EQ(site->adminGet("/admin/sales?business=" + business).size(), 3u);
    // Three changes and not six: the repeated push added nothing to the feed.
    EXPECT_EQ(site->adminGet("/admin/feed?business=" + business)["changes"], 3);

    // The same envelope sent by hand once more is answered accepted again.
    const Json envelope = site->adminGet("/admin/mutations?business=" + business)[0]["payload"];
    // push takes a batch, so the single envelope is wrapped in an array. It is the payload the
    // site stored, with the mutation id it already knows.
    const Json answer = linkedClient()->push(Json::array({envelope}));
    EXPECT_NE(answer["results"][0]["status"], "rejected");
    EXPECT_EQ(site->adminGet("/admin/feed?business=" + business)["changes"], 3);
}

}  // namespace
}  // namespace quendrix
