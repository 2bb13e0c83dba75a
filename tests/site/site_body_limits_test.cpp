// Bodies are limited before they are parsed: sign-in, pairing and panel links take a few KB,
// a push some MB, and no JSON nests deeper than 64 levels. A 30 MB body of "[" once took the
// site about 2 GB of memory; its peak memory is read from /proc here.
#include <fstream>

#include "site/request_body.h"
#include "tests/site/site_test_util.h"

namespace quendrix::testing {
namespace {

// The process's peak resident memory in KB (VmHWM), or -1.
long peakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST(NestingScan, CountsBracketsOutsideStringsOnly) {
    struct Case {
        const char* text;
        int limit;
        bool deeper;
    } cases[] = {
        {"[]", 1, false},
        {"[[]]", 1, true},
        {R"({"a":{"b":[1]}})", 3, false},
        {R"({"a":{"b":[1]}})", 2, true},
        {R"({"a":"[[[[{{{{"})", 1, false},
        {R"(["\"[[[["])", 1, false},     // an escaped quote does not end the string
        {R"(["\\", [[1]]])", 2, true},   // an escaped backslash does not escape the quote
        {"]]]]]][[", 1, true},           // closing first cannot buy depth
        {"[[], [], [], []]", 2, false},  // siblings are not nesting
    };
    for (const auto& c : cases) {
        EXPECT_EQ(site::nestsDeeperThan(c.text, c.limit), c.deeper) << c.text;
    }
}

class SiteBodyLimitTest : public ::testing::Test {
  protected:
    void SetUp() override { pairFresh(site, api, "SHOP"); }

    Reply post(const std::string& path, const std::string& body) {
        return api.postText(path, body);
    }

    SiteProcess site;
    Api api{site};
};

TEST_F(SiteBodyLimitTest, HugeBodiesAreRefusedUnreadAndDeepOnesUnparsed) {
    const long before = peakMemoryKb(site.pid());
    ASSERT_GT(before, 0);
    const std::string huge(30 << 20, '[');
    for (const char* path : {"/api/v1/app/sign-in", "/api/v1/devices/pair",
                             "/api/v1/app/panel-link", "/api/v1/sync/push"}) {
        Reply r = post(path, huge);
        EXPECT_EQ(r.status, 413) << path << ": " << r.text;
        EXPECT_NE(r.body.value("message", std::string()).find("too large"), std::string::npos)
            << r.text;
    }
    auto admin = api.client().Post("/admin/changes",
                                   httplib::Headers{{"X-Admin-Secret", site.adminSecret()}}, huge,
                                   "application/json");
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->status, 413);

    // Within each limit, but nested too deep to parse.
    const std::string small(15 * 1024, '[');
    for (const char* path : {"/api/v1/app/sign-in", "/api/v1/devices/pair"}) {
        Reply r = post(path, small);
        EXPECT_EQ(r.status, 400) << path;
        EXPECT_NE(r.body.value("message", std::string()).find("nests deeper"), std::string::npos)
            << r.text;
    }
    Reply deepPush = post("/api/v1/sync/push", std::string(10 << 20, '['));
    EXPECT_EQ(deepPush.status, 400) << deepPush.text;

    const long after = peakMemoryKb(site.pid());
    // Each 10 MB body is held once or twice while it is read; nothing near the gigabytes that
    // parsing it would build.
    EXPECT_LT(after - before, 48 * 1024)
        << "peak grew from " << before << " KB to " << after << " KB";
    // The connection and the site are still fine.
    EXPECT_EQ(api.pull(0).status, 200);
}

TEST_F(SiteBodyLimitTest, ABodySentInChunksIsCutOffAtTheLimitToo) {
    const std::string chunk(64 * 1024, '[');
    size_t left = 30 << 20;
    auto res = api.client().Post(
        "/api/v1/app/sign-in", httplib::Headers{},
        [&](size_t, httplib::DataSink& sink) {
            if (left == 0) {
                sink.done();
                return true;
            }
            left -= chunk.size();
            return sink.write(chunk.data(), chunk.size());
        },
        "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413) << res->body;
}

TEST_F(SiteBodyLimitTest, NestingUpToTheLimitIsStillRead) {
    // {"mutations": [[ ... ]]}: 64 levels in all is read (and refused for its shape); 65 are
    // refused unread.
    auto nested = [](int levels) {
        return "{\"mutations\":" + std::string(static_cast<size_t>(levels - 1), '[') +
               std::string(static_cast<size_t>(levels - 1), ']') + "}";
    };
    Reply atLimit = post("/api/v1/sync/push", nested(site::kMaxJsonDepth));
    EXPECT_EQ(atLimit.status, 200) << atLimit.text;
    Reply over = post("/api/v1/sync/push", nested(site::kMaxJsonDepth + 1));
    EXPECT_EQ(over.status, 400) << over.text;
}

TEST_F(SiteBodyLimitTest, ASignInOfOrdinarySizeIsNotTouched) {
    Json body = with(descriptor("device-l"),
                     {{"login", "x@velmora.pk"}, {"password", std::string(8000, 'p')}});
    Reply r = api.post("/api/v1/app/sign-in", body);
    EXPECT_EQ(r.status, 422) << r.text;
    EXPECT_TRUE(r.body["errors"].contains("login"));
}

}  // namespace
}  // namespace quendrix::testing
