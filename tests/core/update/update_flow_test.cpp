// The offer made by checkForUpdate: the desktop branch over the host facility, the phone
// branch against a fake updater plug-in, and the browser that gets nothing.
#include "core/update/update_flow.h"

#include <gtest/gtest.h>

#include "core/update/update_error.h"
#include "update_test_support.h"

namespace quendrix {
namespace {

using testing::FakeTransport;

// A half percent rounds up: 1 of 200 is 0.5 and gives 1, 57 of 200 is 28.5 and gives 29, while 4
// of 1000 is 0.4 and gives 0. A total of 0 must give 0 instead of a division, and more bytes than
// the total stay at 100.
TEST(UpdateProgress, WholePercentHalvesUp) {
    struct Case {
        std::uint64_t received, total;
        int percent;
    };
    const Case cases[] = {{333, 1000, 33}, {666, 1000, 67},  {1000, 1000, 100}, {0, 1000, 0},
                          {1, 200, 1},     {5, 1000, 1},     {4, 1000, 0},      {57, 200, 29},
                          {10, 0, 0},      {1500, 1000, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(progressPercent(c.received, c.total), c.percent) << c.received << "/" << c.total;
    }
}

// Only hex digits survive, in lower case: " Fa-0G9z " loses its spaces, the dash, G and z and
// leaves "fa09". That lets digests written with colons or spaces compare equal.
TEST(PhoneRelease, DigestsAreNormalised) {
    EXPECT_EQ(normaliseDigest("AB:CD"), "abcd");
    EXPECT_EQ(normaliseDigest("12 34"), "1234");
    EXPECT_EQ(normaliseDigest(" Fa-0G9z "), "fa09");
    EXPECT_EQ(normaliseDigest(""), "");
}

TEST(PhoneRelease, Classification) {
    // The code is taken as Json so that a case can pass a number or text. A null digest leaves
    // certSha256 out of the manifest altogether.
    const auto manifest = [](Json code, const char* digest) {
        Json android = {{"versionCode", code}, {"url", "https://x/a.apk"}};
        if (digest) android["certSha256"] = digest;
        return Json{{"version", "1.3.2"}, {"android", android}};
    };
    const auto info = [](Json code, const char* digests) {
        return std::optional<PhoneAppInfo>(PhoneAppInfo{code, digests});
    };
    struct Case {
        Json manifest;
        std::optional<PhoneAppInfo> info;
        const char* kind;
    };
    // The versionCode decides first whether there is an offer, then the digest decides its kind.
    // With 42 against 41, "ffff" is not among the installed abcd and 1234, so it is a reinstall; a
    // match, or no digest on one side, gives an update.
    const Case cases[] = {
        {manifest(42, "abcd"), info(41, "AB:CD,12 34"), "update"},
        {manifest(42, "ffff"), info(41, "AB:CD,12 34"), "reinstall"},
        {manifest(42, "1234"), info(41, "AB:CD, 12 34"), "update"},
        {manifest(42, "ffff"), info(41, ""), "update"},      // no installed digests
        {manifest(42, "ffff"), info(41, " , :"), "update"},  // only empty parts
        {manifest(42, nullptr), info(41, "AB:CD"), "update"},
        {manifest(41, "abcd"), info(41, "AB:CD"), "none"},  // equal versionCode
        {manifest(41, "ffff"), info(41, "AB:CD"), "none"},
        {manifest(40, "abcd"), info(41, "AB:CD"), "none"},
        {manifest("42", "abcd"), info("41", "ab:cd"), "update"},  // numeric text
        {manifest("100", "abcd"), info(99, "abcd"), "update"},    // numbers, not text order
        {manifest("x42", "abcd"), info(41, "abcd"), "none"},
        {manifest(42, "abcd"), std::nullopt, "none"},
        {Json{{"version", "1.3.2"}}, info(41, "abcd"), "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareAndroidRelease(c.manifest, c.info), c.kind) << c.manifest.dump();
    }
}

// Stands in for the phone's plug-in: it records what the flow calls and sends its progress from
// inside the download call, so a test needs no waiting.
class FakePhone : public PhoneUpdater {
  public:
    struct Listener : PhoneUpdateListener {
        explicit Listener(FakePhone& phone) : phone(phone) {}
        // Counts calls of remove(), not destructions: a flow that merely drops the listener leaves
        // the count at 0.
        void remove() override { ++phone.removed; }
        FakePhone& phone;
    };

    std::optional<PhoneAppInfo> getInfo() override { return info; }
    std::unique_ptr<PhoneUpdateListener> addListener(
        const std::string& event, std::function<void(const Json&)> callback) override {
        events.push_back(event);
        // Only the newest callback is kept. The download calls it without a check, so the listener
        // has to be added before the download starts.
        m_callback = std::move(callback);
        return std::make_unique<Listener>(*this);
    }
    Json downloadAndInstallApk(const std::string& url, const std::string& sha256,
                               double versionCode) override {
        // The cast makes the record end in "42"; std::to_string of the double would write
        // "42.000000".
        calls.push_back(url + " " + sha256 + " " + std::to_string(static_cast<int>(versionCode)));
        // The fractions show the rounding: 12.4 becomes 12 and 99.5 becomes 100.
        for (double p : {12.4, 50.0, 99.5}) m_callback(Json{{"percent", p}});
        // Thrown after the progress calls, so the listener is already in use when the run fails.
        if (fail) throw std::runtime_error("the download broke off");
        return Json{{"status", status}};
    }
    void openInstallPermissionSettings() override { ++settingsOpened; }

    // Older than the manifest's 42 and holding its digest abcd, so an unchanged fixture gives an
    // update offer.
    std::optional<PhoneAppInfo> info = PhoneAppInfo{41, "AB:CD,12 34"};
    std::string status = "started";
    bool fail = false;
    std::vector<std::string> events;
    std::vector<std::string> calls;
    int removed = 0;
    int settingsOpened = 0;

  private:
    std::function<void(const Json&)> m_callback;
};

class PhoneFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        context.platform = "android";
        context.phone = phone;
        context.transport = transport;
        // The clock is fixed because its value ends up in the ?t= part of the address, and the
        // fake transport finds answers only by the exact URL.
        context.nowMillis = [] { return std::int64_t{1798606576123}; };
        transport->answer("https://site.test/downloads/update.json?t=1798606576123",
                          {200, manifest.dump()});
    }

    // SetUp scripts this as text. A test that changes it afterwards must call answer() again, or
    // the old text is still served.
    Json manifest = {{"version", "1.3.2"},
                     {"notes", "نئے بل"},
                     {"android",
                      {{"versionCode", 42},
                       {"versionName", "1.3.2-phone"},
                       {"url", "https://site.test/downloads/quendrix.apk"},
                       {"sha256", "S256"},
                       {"certSha256", "abcd"}}}};
    // Shared with the context, so a test can change the phone before a run and read its records
    // afterwards.
    std::shared_ptr<FakePhone> phone = std::make_shared<FakePhone>();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    UpdateFlowContext context;
};

TEST_F(PhoneFlow, OfferFromTheAndroidPart) {
    // The trailing slashes must go before the path is added; otherwise the request would miss the
    // scripted URL.
    const auto offer = checkForUpdate(context, "https://site.test///");
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->version, "1.3.2-phone");
    EXPECT_EQ(offer->notes, "نئے بل");
    EXPECT_EQ(offer->kind, "update");
    EXPECT_EQ(offer->url, "https://site.test/downloads/quendrix.apk");
    const auto request = transport->requests().at(0);
    EXPECT_EQ(request.headers.at(0).first, "Cache-Control");

    std::vector<int> progress;
    // On the phone run() hands back the status the plug-in reported, here "started".
    EXPECT_EQ(offer->run([&](int p) { progress.push_back(p); }), "started");
    EXPECT_EQ(progress, (std::vector<int>{12, 50, 100}));
    EXPECT_EQ(phone->events, (std::vector<std::string>{"downloadProgress"}));
    EXPECT_EQ(phone->calls,
              (std::vector<std::string>{"https://site.test/downloads/quendrix.apk S256 42"}));
    EXPECT_EQ(phone->removed, 1);
}

TEST_F(PhoneFlow, PermissionNeededOpensTheSettings) {
    phone->status = "permission_needed";
    const auto offer = checkForUpdate(context, "https://site.test");
    // The fake reports progress even here, so run() has to cope with an empty progress callback.
    EXPECT_EQ(offer->run(nullptr), "permission_needed");
    EXPECT_EQ(phone->settingsOpened, 1);
    EXPECT_EQ(phone->removed, 1);
}

TEST_F(PhoneFlow, AFailedRunStillRemovesTheListener) {
    phone->fail = true;
    const auto offer = checkForUpdate(context, "https://site.test");
    // The plug-in's exception reaches the caller, and the listener is still removed exactly once
    // on the way out.
    EXPECT_THROW(offer->run(nullptr), std::runtime_error);
    EXPECT_EQ(phone->removed, 1);
}

TEST_F(PhoneFlow, NoOfferCases) {
    EXPECT_FALSE(checkForUpdate(context, "///"));  // no site at all
    manifest["android"].erase("versionName");
    // Not among the installed digests abcd and 1234, which turns the offer into a reinstall.
    manifest["android"]["certSha256"] = "ffff";
    transport->answer("https://site.test/downloads/update.json?t=1798606576123",
                      {200, manifest.dump()});
    const auto reinstall = checkForUpdate(context, "https://site.test");
    EXPECT_EQ(reinstall->kind, "reinstall");
    EXPECT_EQ(reinstall->version, "1.3.2");  // the top-level version without versionName

    // The installed 42 now equals the offered 42, so the matching digest no longer matters.
    phone->info = PhoneAppInfo{42, "ffff"};
    EXPECT_FALSE(checkForUpdate(context, "https://site.test"));
    // An answer such as 404 means there is no offer, while status 0, where no answer came at all,
    // is thrown as an UpdateError.
    transport->answer("https://site.test/downloads/update.json?t=1798606576123", {404, "no"});
    EXPECT_FALSE(checkForUpdate(context, "https://site.test"));
    transport->answer("https://site.test/downloads/update.json?t=1798606576123",
                      {0, "", {}, {}, "Could not resolve host"});
    EXPECT_THROW(checkForUpdate(context, "https://site.test"), UpdateError);
}

// Only the platform is set, so this branch must return without needing a phone, a host or a
// transport.
TEST(BrowserFlow, NeverAnOffer) {
    UpdateFlowContext context;
    context.platform = "web";
    EXPECT_FALSE(checkForUpdate(context, "https://site.test"));
}

class DesktopFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The packages are signed by the real tool. Skipping in SetUp also keeps the test body
        // from running, where the host would still be null.
        if (!testing::haveMinisign()) GTEST_SKIP() << "the minisign tool is not installed";
        UpdateSettings settings;
        settings.endpoints = {"https://site.test/downloads/update.json"};
        settings.publicKey = testing::devPublicKeyText();
        settings.currentVersion = "1.3.1";
        host = std::make_shared<UpdateFacility>(settings, transport);
        host->setTempParent(temp.path());
        // Both hooks do nothing, so run() returns to the test without starting an installer or
        // ending the test process.
        host->setInstallerStarter([](const PreparedInstall&) {});
        host->setProcessExit([] {});
        context.platform = "windows";
        context.host = host;
        context.restart = [this] { ++restarts; };
    }

    void publish(HttpHeaders headers) {
        // 2 + 998 makes 1000 bytes, the sum of the three chunks below and the Content-Length a
        // test may publish.
        const std::string package = std::string("MZ") + std::string(998, 'p');
        const Json manifest = {
            {"version", "1.3.2"},
            {"platforms",
             {{"windows-x86_64",
               {{"url", "https://site.test/q.exe"},
                {"signature", testing::minisignSign(package, "version:1.3.2")}}}}}};
        transport->answer("https://site.test/downloads/update.json", {200, manifest.dump()});
        transport->answer("https://site.test/q.exe",
                          {200, package, std::move(headers), {333, 333, 334}});
    }

    // Declared first and so destroyed last: the folder outlives the host that works in it.
    testing::TempDir temp;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<UpdateFacility> host;
    UpdateFlowContext context;
    int restarts = 0;
};

TEST_F(DesktopFlow, ProgressOfAThousandBytesInThreeChunks) {
    publish({{"Content-Length", "1000"}});
    // The desktop branch asks the endpoint in the host's settings, so the address passed here has
    // no effect.
    const auto offer = checkForUpdate(context, "ignored");
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->version, "1.3.2");
    EXPECT_EQ(offer->notes, "");
    EXPECT_EQ(offer->kind, "update");
    EXPECT_TRUE(offer->handle);
    std::vector<int> progress;
    EXPECT_EQ(offer->run([&](int p) { progress.push_back(p); }), "installing");
    // The running sums are 333, 666 and 1000 of 1000: 33.3 gives 33 and 66.6 gives 67.
    EXPECT_EQ(progress, (std::vector<int>{33, 67, 100}));
    EXPECT_EQ(restarts, 1);
}

TEST_F(DesktopFlow, NoLengthNoProgress) {
    // Without a Content-Length the total is unknown, so the callback is not called even once,
    // although the install completes.
    publish({});
    std::vector<int> progress;
    EXPECT_EQ(checkForUpdate(context, "")->run([&](int p) { progress.push_back(p); }),
              "installing");
    EXPECT_TRUE(progress.empty());  // the bar stays at 0 %
}

TEST_F(DesktopFlow, NoNewerVersionNoOffer) {
    // Status 204 is the endpoint's way to say that nothing newer exists.
    transport->answer("https://site.test/downloads/update.json", {204, ""});
    EXPECT_FALSE(checkForUpdate(context, ""));
}

}  // namespace
}  // namespace quendrix
