/*
 * Runs one check over a table of proxy settings and URLs: proxyForUrl must give the expected proxy
 * address, or no value where the request goes direct. Each row becomes a test of its own, named by
 * its first field, so a broken rule shows by name.
 */
#include "core/platform/proxy_choice.h"

#include <gtest/gtest.h>

namespace quendrix {
namespace {

struct ProxyCase {
    // Becomes part of the test's name, so it must be unique in the table and free of spaces and
    // punctuation.
    const char* name;
    // The rows fill this in as on or off, the proxy text, then the bypass list.
    SystemProxySettings settings;
    const char* url;
    std::optional<std::string> expected;
};

class ProxyChoiceTest : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyChoiceTest, ChoosesTheProxyTheUserSet) {
    const ProxyCase& c = GetParam();
    EXPECT_EQ(proxyForUrl(c.settings, c.url), c.expected);
}

const std::string kShopProxy = "http://10.1.1.1:3128";

INSTANTIATE_TEST_SUITE_P(
    Settings, ProxyChoiceTest,
    ::testing::Values(
        ProxyCase{"Disabled", {false, "10.1.1.1:3128", ""}, "https://velmora.pk/api", {}},
        ProxyCase{"OneForAll", {true, "10.1.1.1:3128", ""}, "https://velmora.pk/api", kShopProxy},
        ProxyCase{"PerScheme",
                  {true, "http=10.9.9.9:80;https=10.1.1.1:3128", ""},
                  "https://velmora.pk/api",
                  kShopProxy},
        ProxyCase{"PerSchemeMissing", {true, "ftp=10.9.9.9:21", ""}, "https://velmora.pk", {}},
        ProxyCase{"WithScheme",
                  {true, "socks5://10.1.1.1:1080", ""},
                  "https://velmora.pk",
                  std::string("socks5://10.1.1.1:1080")},
        ProxyCase{"BypassExact", {true, "10.1.1.1:3128", "velmora.pk"}, "https://velmora.pk", {}},
        ProxyCase{"BypassWildcard",
                  {true, "10.1.1.1:3128", "*.velmora.pk; other"},
                  "https://shop.velmora.pk:8443/x",
                  {}},
        ProxyCase{
            "BypassIsCaseBlind", {true, "10.1.1.1:3128", "VELMORA.PK"}, "https://Velmora.pk", {}},
        ProxyCase{"BypassLocalNames", {true, "10.1.1.1:3128", "<local>"}, "http://till/x", {}},
        ProxyCase{"LocalDoesNotCoverDotted",
                  {true, "10.1.1.1:3128", "<local>"},
                  "https://velmora.pk",
                  kShopProxy},
        ProxyCase{"LoopbackIsDirect", {true, "10.1.1.1:3128", ""}, "http://127.0.0.1:8080", {}},
        ProxyCase{"UserInfoIsNotTheHost",
                  {true, "10.1.1.1:3128", "velmora.pk"},
                  "https://velmora.pk@evil.test/",
                  kShopProxy},
        ProxyCase{"NotAnAddress", {true, "10.1.1.1:3128", ""}, "velmora.pk", {}}),
    [](const ::testing::TestParamInfo<ProxyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quendrix
