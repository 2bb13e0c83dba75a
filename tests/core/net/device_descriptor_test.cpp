// The device descriptor and the linking bodies built on it.
#include "core/net/device_descriptor.h"

#include <gtest/gtest.h>

#include "tests/core/net/temp_store.h"

namespace quendrix {
namespace {

// Pins the exact JSON that a device sends when it links. The first two tests run deviceDescriptor
// on a fresh TempStore, since the id it makes is kept there as a setting and reused by later
// calls. The last test needs no store: it hands a fixed descriptor to the body makers and expects
// their own fields after its fields.
TEST(DeviceDescriptor, MakesTheDeviceIdOnceAndSendsItUnchanged) {
    testing::TempStore store;
    const Json first = deviceDescriptor(*store, "Computer", "linux");
    const Json second = deviceDescriptor(*store);
    const std::string id = first["device_id"];
    EXPECT_EQ(id.size(), 36u);
    // A UUID's 36 characters are 32 hex digits and 4 hyphens; index 14 opens the third group and
    // holds the version.
    EXPECT_EQ(id[14], '7');
    EXPECT_EQ(getSetting(*store, "device_id"), Json(id));
    EXPECT_EQ(second["device_id"], id);
    EXPECT_EQ(first.dump(), Json::parse(R"({"device_id":")" + id +
                                        R"(","kind":"desktop","name":"Computer",)"
                                        R"("platform":"linux","app_version":"1.3.1"})")
                                .dump());
    // The name given in the first call is not remembered: without one, the Urdu default is used.
    EXPECT_EQ(second["name"], "کمپیوٹر");
}

TEST(DeviceDescriptor, ReplacesAnEmptyStoredIdAndCutsThePlatform) {
    testing::TempStore store;
    putSetting(*store, "device_id", "");
    const Json descriptor = deviceDescriptor(*store, "x", std::string(45, 'p') + "ی");
    EXPECT_FALSE(descriptor["device_id"].get<std::string>().empty());
    EXPECT_EQ(descriptor["platform"], std::string(40, 'p'));
    // The limit of 40 counts characters, not bytes: 39 letters plus one two-byte letter stay,
    // which is 41 bytes.
    EXPECT_EQ(deviceDescriptor(*store, "x", std::string(39, 'p') + "یی")["platform"],
              std::string(39, 'p') + "ی");
}

TEST(DeviceDescriptor, LinkingBodiesFollowTheDescriptor) {
    const Json descriptor = Json::parse(
        R"({"device_id":"d","kind":"desktop","name":"n","platform":"linux","app_version":"1.3.1"})");
    const std::string head =
        R"({"device_id":"d","kind":"desktop","name":"n","platform":"linux","app_version":"1.3.1",)";
    EXPECT_EQ(makePairBody(descriptor, "  ab12-cd34 \n").dump(),
              head + R"("pair_code":"AB12-CD34"})");
    // The login is trimmed, the password keeps its spaces, and an empty code becomes null.
    EXPECT_EQ(makeSignInBody(descriptor, "  owner@shop.pk ", " pass word ", "").dump(),
              head + R"("login":"owner@shop.pk","password":" pass word ","two_factor_code":null})");
    EXPECT_EQ(makeSignInBody(descriptor, "03001234567", "p", "123456").dump(),
              head + R"("login":"03001234567","password":"p","two_factor_code":"123456"})");
    EXPECT_EQ(makeBusinessChoiceBody(descriptor, "t-9", "B-2").dump(),
              head + R"("ticket":"t-9","business_code":"B-2"})");
}

}  // namespace
}  // namespace quendrix
