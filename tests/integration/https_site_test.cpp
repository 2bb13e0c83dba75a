// The transport's certificate and host-name checks against velmora-site over HTTPS.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/net/api_client.h"
#include "core/net/curl_transport.h"
#include "tests/core/net/temp_store.h"
#include "tests/integration/site_process.h"

namespace quendrix {
namespace {

// Starts velmora-site with a certificate and checks when the transport accepts it. pullStatus
// turns one pull into a number: 401 means that the TLS checks passed and the site itself answered,
// 0 that no answer came. The tests vary the CA bundle, given as an option or through the
// environment, and the host name. The environment variable is process-wide, so its state must be
// set explicitly around each check that depends on it.
const std::string kCert = std::string(QUENDRIX_TEST_DATA) + "/update/site-test-cert.pem";
const std::string kKey = std::string(QUENDRIX_TEST_DATA) + "/update/site-test-key.pem";

int pullStatus(const std::string& base, const std::string& caBundle) {
    CurlTransportOptions options;
    options.caBundle = caBundle;
    ApiClientConfig config;
    config.baseUrl = base;
    // No token source is set, which is why a reachable site answers 401.
    config.transport = makeCurlTransport(options);
    try {
        makeApiClient(config)->pull(0);
        return 200;
    } catch (const ApiError& error) {
        return error.status();
    }
}

TEST(HttpsSite, TrustsOnlyTheGivenCaAndChecksTheHostName) {
    testing::SiteProcess site({"--cert", kCert, "--key", kKey});
    ASSERT_EQ(site.url().rfind("https://", 0), 0u) << site.url();
    const std::string byName = "https://localhost:" + std::to_string(site.port());
    // Trusted: the answer is the site's own (no token: 401).
    EXPECT_EQ(pullStatus(site.url(), kCert), 401);
    EXPECT_EQ(pullStatus(byName, kCert), 401);
    // The system's store does not know the test certificate: no answer.
    unsetenv("QUENDRIX_CA_BUNDLE");
    // With neither an option nor the variable set, the test certificate must not be accepted.
    EXPECT_EQ(pullStatus(site.url(), ""), 0);

    // A certificate for another name fails the host-name check even when trusted.
    testing::TempStore dir;
    const std::string otherCert = (dir.dir() / "other.pem").string();
    const std::string otherKey = (dir.dir() / "other-key.pem").string();
    // Needs the openssl tool on the machine. The certificate names shop.invalid alone, neither
    // localhost nor the loopback address.
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 "
        "-subj /CN=shop.invalid -addext subjectAltName=DNS:shop.invalid -keyout " +
        otherKey + " -out " + otherCert + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    testing::SiteProcess other({"--cert", otherCert, "--key", otherKey});
    EXPECT_EQ(pullStatus(other.url(), otherCert), 0);
    EXPECT_EQ(pullStatus("https://localhost:" + std::to_string(other.port()), otherCert), 0);
}

TEST(HttpsSite, TheEnvironmentSettingNamesTheCaBundle) {
    testing::SiteProcess site({"--cert", kCert, "--key", kKey});
    setenv("QUENDRIX_CA_BUNDLE", kCert.c_str(), 1);
    EXPECT_EQ(pullStatus(site.url(), ""), 401);
    // Left set, it would change the result of later tests that pass an empty bundle.
    unsetenv("QUENDRIX_CA_BUNDLE");
}

}  // namespace
}  // namespace quendrix
