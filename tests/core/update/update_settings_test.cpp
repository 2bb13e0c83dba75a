// The update facility's built-in settings: one address under the website's downloads,
// whatever the configured address ends with, and a release key the verifier can read.
#include "core/update/update_settings.h"

#include <gtest/gtest.h>

#include "core/update/minisign.h"

namespace quendrix {
namespace {

TEST(UpdateSettings, TheBuiltInOnesAskTheWebsitesDownloadsWithTheReleaseKey) {
    const UpdateSettings settings = defaultUpdateSettings();
    ASSERT_EQ(settings.endpoints.size(), 1u);
    const std::string& endpoint = settings.endpoints.front();
    const std::string tail = "/downloads/update.json";
    ASSERT_GT(endpoint.size(), tail.size());
    EXPECT_EQ(endpoint.substr(endpoint.size() - tail.size()), tail);
    // A configured address ending in "/" must not make "//downloads".
    EXPECT_EQ(endpoint.find("//", endpoint.find("://") + 3), std::string::npos) << endpoint;
    EXPECT_NO_THROW(parseMinisignPublicKey(settings.publicKey)) << settings.publicKey;
    EXPECT_FALSE(settings.currentVersion.empty());
    EXPECT_EQ(settings.installMode, InstallMode::Passive);
    EXPECT_TRUE(settings.installerArgs.empty());
}

}  // namespace
}  // namespace quendrix
