// Storing a link answer and reading the token back.
#include "core/sync/device_link.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/sales/record_sale.h"
#include "core/sync/business_switch.h"
#include "core/sync/sync_engine.h"
#include "tests/core/net/fake_transport.h"
#include "tests/core/net/temp_store.h"

namespace quendrix {
namespace {

// The environment belongs to the whole process, so the value SetUp replaces has to be put back by
// TearDown, or later tests in the same run would look for their data in a folder of this one.
class DeviceLinkTest : public ::testing::Test {
  protected:
    // The token key file lives under the data folder: keep it in the temp folder.
    void SetUp() override {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may no longer hold once the variable is changed.
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) m_oldDataHome = old;
        setenv("XDG_DATA_HOME", store.dir().c_str(), 1);
    }
    void TearDown() override {
        if (m_oldDataHome) {
            setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
        } else {
            // A variable that was absent is removed again: setting it to an empty text would leave
            // the environment different from how it was found.
            unsetenv("XDG_DATA_HOME");
        }
    }

    testing::TempStore store;

  private:
    // Empty when the variable was not set before the test, which is not the same as set to an
    // empty text.
    std::optional<std::string> m_oldDataHome;
};

TEST_F(DeviceLinkTest, StoresTheLinkWithTheTokenProtected) {
    // These three values exist before the link to show which of them it touches: the cursor goes
    // from 812 back to 0, so the next pull starts from the beginning, while the device id and the
    // time of the last sync stay.
    putSetting(*store, "cursor", 812);
    putSetting(*store, "device_id", "kept-id");
    putSetting(*store, "last_sync_at", "2024-01-01T00:00:00.000Z");
    const Json answer =
        Json::parse(R"({"token":"tok-123","device":{"name":"Till 1","doc_prefix":"A1"},
        "business":{"name":"دودھ والا"}})");
    saveLinkSettings(*store, " https://shop.test// ", answer);

    EXPECT_EQ(getSetting(*store, "server"), Json("https://shop.test"));
    const Json stored = *getSetting(*store, "token");
    // The stored setting is a text that must not contain the token in the clear; only storedToken
    // turns it back into "tok-123".
    EXPECT_EQ(stored.get<std::string>().find("tok-123"), std::string::npos);
    EXPECT_EQ(storedToken(*store), "tok-123");
    EXPECT_EQ(getSetting(*store, "device"), answer["device"]);
    EXPECT_EQ(getSetting(*store, "business"), answer["business"]);
    EXPECT_FALSE(getSetting(*store, "user"));
    EXPECT_EQ(getSetting(*store, "cursor"), Json(0));
    EXPECT_EQ(getSetting(*store, "device_id"), Json("kept-id"));
    EXPECT_EQ(getSetting(*store, "last_sync_at"), Json("2024-01-01T00:00:00.000Z"));

    // The first answer named no user, so none was stored; this one brings a user and the same call
    // now stores it.
    saveLinkSettings(*store, "https://shop.test", Json{{"token", "t2"}, {"user", {{"id", 1}}}});
    EXPECT_EQ(getSetting(*store, "user"), Json({{"id", 1}}));
}

TEST_F(DeviceLinkTest, AnAnswerWithoutTokenStoresNothing) {
    // The token ends up in an Authorization header, where a line break would start a header of its
    // own, so control characters are refused along with a missing, empty or numeric token. The
    // length 3 given to std::string keeps the NUL inside the text; a plain literal would end at
    // it.
    for (const Json& answer : {Json::object(), Json{{"token", ""}}, Json{{"token", 5}},
                               Json{{"token", "t\r\nX-Injected: 1"}}, Json{{"token", "t\n"}},
                               Json{{"token", std::string("t\0u", 3)}}, Json{{"token", "t\tu"}}}) {
        EXPECT_THROW(saveLinkSettings(*store, "https://shop.test", answer), ApiError);
    }
    // The answer is checked before the first write: not even the server address, which was valid
    // in each round, is left behind.
    EXPECT_FALSE(getSetting(*store, "server"));
    EXPECT_FALSE(getSetting(*store, "token"));
    EXPECT_FALSE(getSetting(*store, "cursor"));
}

TEST_F(DeviceLinkTest, ATokenThatCannotBeUnprotectedCountsAsNone) {
    // Neither this text nor the empty one below was written by saveLinkSettings. Reading them must
    // give no token, not an exception and not the raw text.
    putSetting(*store, "token", "plain-or-foreign");
    EXPECT_EQ(storedToken(*store), std::nullopt);
    putSetting(*store, "token", "");
    EXPECT_EQ(storedToken(*store), std::nullopt);
}

TEST_F(DeviceLinkTest, TheLinkedClientSendsTheTokenStoredAtEachRequest) {
    auto transport = std::make_shared<testing::FakeTransport>();
    saveLinkSettings(*store, "https://shop.test/", Json{{"token", "first"}});
    // The client is made once and used across both links. If it kept the token it found when it
    // was made, the second pull would still send "first".
    const auto client = makeLinkedClient(*store, transport);
    client->pull(0);
    saveLinkSettings(*store, "https://shop.test", Json{{"token", "second"}});
    client->pull(0);
    EXPECT_EQ(transport->requests.at(0).url,
              "https://shop.test/api/v1/sync/pull?cursor=0&limit=500");
    EXPECT_EQ(testing::FakeTransport::headerOf(transport->requests[0], "Authorization"),
              "Bearer first");
    EXPECT_EQ(testing::FakeTransport::headerOf(transport->requests[1], "Authorization"),
              "Bearer second");
}

// A link answer for business `id`, whose device numbers its documents with `prefix`.
Json linkAnswerFor(int id, const std::string& prefix = "A1") {
    // Token and shop name are derived from the id, so a test can tell whose link is stored: id 2
    // gives "tok-2" and "Shop 2". The prefix stays the same unless given, so two businesses can
    // number their documents alike.
    return Json{{"token", "tok-" + std::to_string(id)},
                {"device", {{"name", "Till"}, {"doc_prefix", prefix}}},
                {"business", {{"id", id}, {"name", "Shop " + std::to_string(id)}}}};
}

// The store after a link to business 1, with a product pulled, a delivery and a sale made.
void fillForBusinessOne(LocalStore& store) {
    // The link comes first because it stores the device whose prefix the sale's number uses. Of
    // the records below only the sale queues an outbox entry; the puts write to their tables
    // alone, which is why the tests count one pending change.
    linkToBusiness(store, "https://shop.test", linkAnswerFor(1));
    store.put("product", {{"id", "p-1"}, {"name", "Tea"}});
    store.put("customer", {{"id", "c-1"}, {"name", "Ali"}});
    store.put("other", {{"entity", "milk_delivery"}, {"id", "d-1"}});
    recordSale(store, {{"v-1", "Tea", 1, 100}}, {{"pm", 100}});
    putSetting(store, "last_sync_at", "2024-01-01T00:00:00.000Z");
}

// Has the effect on the outbox of a push in which the server took everything: no entry is left, so
// nothing is pending.
void markOutboxSent(LocalStore& store) { store.removeAll("outbox"); }

TEST_F(DeviceLinkTest, LinkingTheSameBusinessAgainKeepsEverythingIncludingTheOutbox) {
    fillForBusinessOne(*store);
    ASSERT_EQ(pendingCount(*store), 1u);
    // Only the token differs from the first answer. The business id is still 1, so the records and
    // the unsent sale must survive the new link.
    Json again = linkAnswerFor(1);
    again["token"] = "tok-new";
    linkToBusiness(*store, "https://shop.test", again);
    EXPECT_EQ(storedToken(*store), "tok-new");
    EXPECT_EQ(pendingCount(*store), 1u);
    EXPECT_EQ(store->count("sale"), 1u);
    EXPECT_EQ(store->count("product"), 1u);
    EXPECT_EQ(store->count("other"), 1u);
    EXPECT_EQ(getSetting(*store, "cursor"), Json(0));
}

TEST_F(DeviceLinkTest, AnotherBusinessIsRefusedWhileChangesAreUnsentAndNothingChanges) {
    fillForBusinessOne(*store);
    try {
        // Called without the discard argument, so one pending sale is enough to have the link
        // refused.
        linkToBusiness(*store, "https://other.test", linkAnswerFor(2));
        FAIL() << "linked with a change unsent";
    } catch (const UnsentChangesError& e) {
        EXPECT_EQ(e.count(), 1u);
        // The text carries the placeholder "%1" and the number comes separately from count(), so
        // whoever shows the message has to fill it in.
        EXPECT_NE(std::string(e.what()).find("%1"), std::string::npos);
    }
    // The refusal comes before any write: token, server, records and outbox are still those of
    // business 1.
    EXPECT_EQ(storedToken(*store), "tok-1");
    EXPECT_EQ(getSetting(*store, "server"), Json("https://shop.test"));
    EXPECT_EQ(store->count("product"), 1u);
    EXPECT_EQ(pendingCount(*store), 1u);
}

TEST_F(DeviceLinkTest, AnotherBusinessClearsThePreviousRecordsButNeverRepeatsANumber) {
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "unsent changes given up" : "everything sent first");
        // Each round needs a store of its own, since the link at the end of the first round has
        // already cleared the records and moved to business 2.
        testing::TempStore fresh;
        fillForBusinessOne(*fresh);
        // Read before the new link, which deletes the sale that holds it.
        const auto firstNumber = fresh->all("sale").at(0)["number"].get<std::string>();
        if (!discard) markOutboxSent(*fresh);
        linkToBusiness(*fresh, "https://other.test", linkAnswerFor(2), discard);

        EXPECT_EQ(storedToken(*fresh), "tok-2");
        EXPECT_EQ(getSetting(*fresh, "business"), linkAnswerFor(2)["business"]);
        for (const std::string& table : syncedTables()) EXPECT_EQ(fresh->count(table), 0u) << table;
        EXPECT_EQ(fresh->count("other"), 0u);
        EXPECT_EQ(fresh->count("outbox"), 0u);
        EXPECT_FALSE(getSetting(*fresh, "last_sync_at"));
        EXPECT_EQ(getSetting(*fresh, "cursor"), Json(0));

        const auto nextNumber =
            recordSale(*fresh, {{"v-9", "Milk", 1, 50}}, {{"pm", 50}})["number"].get<std::string>();
        // Both businesses use the prefix A1, so a counter cleared with the records would issue the
        // first number a second time. Comparing as text is enough for the order because the digits
        // are padded with zeros to a fixed width.
        EXPECT_NE(nextNumber, firstNumber);
        EXPECT_GT(nextNumber, firstNumber);
    }
}

TEST_F(DeviceLinkTest, AFirstLinkIsAlwaysTheSameBusiness) {
    // With no business stored there is nothing to differ from, so whatever the answer names is
    // accepted.
    EXPECT_TRUE(isSameBusiness(*store, linkAnswerFor(5)));
    // A business stored without an id is told apart by its code. Once one is stored, an answer
    // that names no business does not count as the same.
    putSetting(*store, "business", Json{{"code", "shop-a"}});
    EXPECT_TRUE(isSameBusiness(*store, Json{{"business", {{"code", "shop-a"}}}}));
    EXPECT_FALSE(isSameBusiness(*store, Json{{"business", {{"code", "shop-b"}}}}));
    EXPECT_FALSE(isSameBusiness(*store, Json{{"token", "t"}}));
}

}  // namespace
}  // namespace quendrix
