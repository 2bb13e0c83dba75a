// Storing a link answer and reading the token back.
#include "core/sync/device_link.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/core/net/fake_transport.h"
#include "tests/core/net/temp_store.h"

namespace quendrix {
namespace {

class DeviceLinkTest : public ::testing::Test {
  protected:
    // The token key file lives under the data folder: keep it in the temp folder.
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) m_oldDataHome = old;
        setenv("XDG_DATA_HOME", store.dir().c_str(), 1);
    }
    void TearDown() override {
        if (m_oldDataHome) {
            setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

    testing::TempStore store;

  private:
    std::optional<std::string> m_oldDataHome;
};

TEST_F(DeviceLinkTest, StoresTheLinkWithTheTokenProtected) {
    putSetting(*store, "cursor", 812);
    putSetting(*store, "device_id", "kept-id");
    putSetting(*store, "last_sync_at", "2024-01-01T00:00:00.000Z");
    const Json answer =
        Json::parse(R"({"token":"tok-123","device":{"name":"Till 1","doc_prefix":"A1"},
        "business":{"name":"دودھ والا"}})");
    saveLinkSettings(*store, " https://shop.test// ", answer);

    EXPECT_EQ(getSetting(*store, "server"), Json("https://shop.test"));
    const Json stored = *getSetting(*store, "token");
    EXPECT_EQ(stored.get<std::string>().find("tok-123"), std::string::npos);
    EXPECT_EQ(storedToken(*store), "tok-123");
    EXPECT_EQ(getSetting(*store, "device"), answer["device"]);
    EXPECT_EQ(getSetting(*store, "business"), answer["business"]);
    EXPECT_FALSE(getSetting(*store, "user"));
    EXPECT_EQ(getSetting(*store, "cursor"), Json(0));
    EXPECT_EQ(getSetting(*store, "device_id"), Json("kept-id"));
    EXPECT_EQ(getSetting(*store, "last_sync_at"), Json("2024-01-01T00:00:00.000Z"));

    saveLinkSettings(*store, "https://shop.test", Json{{"token", "t2"}, {"user", {{"id", 1}}}});
    EXPECT_EQ(getSetting(*store, "user"), Json({{"id", 1}}));
}

TEST_F(DeviceLinkTest, AnAnswerWithoutTokenStoresNothing) {
    for (const Json& answer : {Json::object(), Json{{"token", ""}}, Json{{"token", 5}},
                               Json{{"token", "t\r\nX-Injected: 1"}}, Json{{"token", "t\n"}},
                               Json{{"token", std::string("t\0u", 3)}}, Json{{"token", "t\tu"}}}) {
        EXPECT_THROW(saveLinkSettings(*store, "https://shop.test", answer), ApiError);
    }
    EXPECT_FALSE(getSetting(*store, "server"));
    EXPECT_FALSE(getSetting(*store, "token"));
    EXPECT_FALSE(getSetting(*store, "cursor"));
}

TEST_F(DeviceLinkTest, ATokenThatCannotBeUnprotectedCountsAsNone) {
    putSetting(*store, "token", "plain-or-foreign");
    EXPECT_EQ(storedToken(*store), std::nullopt);
    putSetting(*store, "token", "");
    EXPECT_EQ(storedToken(*store), std::nullopt);
}

TEST_F(DeviceLinkTest, TheLinkedClientSendsTheTokenStoredAtEachRequest) {
    auto transport = std::make_shared<testing::FakeTransport>();
    saveLinkSettings(*store, "https://shop.test/", Json{{"token", "first"}});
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

}  // namespace
}  // namespace quendrix
