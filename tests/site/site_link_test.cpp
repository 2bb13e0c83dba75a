// Linking a device: pairing codes, sign-in with a two-step code and a business choice,
// tokens and their revocation. (Throttled guessing: site_guessing_test; the time-based
// codes themselves: site_two_step_test.)
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/site/site_test_util.h"

namespace quendrix::testing {
namespace {

// Starts a site process with demo data and drives its HTTP interface to check how a device comes
// to hold a token. A device either spends a pairing code or signs in with login and password,
// which may also take a two-step code and a ticket to be exchanged for one business. Refusals are
// checked by status and by the field named under "errors", and tokens are then proved by pulling
// with them. Googletest builds the fixture anew for each test, so each one gets its own site. The
// last test does without the fixture, since it needs a database file that outlives one process.
class SiteLinkTest : public ::testing::Test {
  protected:
    // Members are initialised in the order declared, and both api and password are built from
    // site, so site has to stay first.
    SiteProcess site{{"--demo"}};
    Api api{site};
    std::string password = site.field("demo login", "password");

    // Leaving out the code sends two_factor_code as JSON null rather than dropping the key. Tests
    // that link several devices pass their own deviceId, because signing in again under a known id
    // relinks that device.
    Reply signIn(const std::string& login, const std::string& pass, Json code = nullptr,
                 const std::string& deviceId = "device-s") {
        return api.post("/api/v1/app/sign-in",
                        with(descriptor(deviceId),
                             {{"login", login}, {"password", pass}, {"two_factor_code", code}}));
    }
};

// The fixture starts the site without --pair-uses, so here one link uses the demo code up.
TEST_F(SiteLinkTest, PairingCodeLinksOnceAndIsReadBlankAndCaseInsensitive) {
    std::string code = site.line("demo pair-code");
    ASSERT_EQ(code.size(), 9u);
    // Padded and lower-cased, the code still has to match, while the hyphen in the middle stays as
    // printed.
    std::string typed = "  " + code + " ";
    // std::tolower is undefined for negative values, so each char goes through unsigned char
    // first.
    for (auto& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    Reply r = api.post("/api/v1/devices/pair", with(descriptor("dev-1"), {{"pair_code", typed}}));
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["token"].get<std::string>().size(), 64u);
    EXPECT_EQ(r.body["device"]["device_id"], "dev-1");
    EXPECT_EQ(r.body["device"]["doc_prefix"], "K01");
    EXPECT_EQ(r.body["device"]["name"], "کمپیوٹر");
    EXPECT_EQ(r.body["business"]["code"], "DEMO");
    EXPECT_FALSE(r.body["business"]["name"].get<std::string>().empty());
    // A pairing code stands for a business and not for a person, so this reply names no user,
    // unlike the one to a sign-in.
    EXPECT_FALSE(r.body.contains("user"));

    // The code goes out exactly as printed and from another device, so the refusal can come from
    // nothing but its earlier use.
    Reply again =
        api.post("/api/v1/devices/pair", with(descriptor("dev-2"), {{"pair_code", code}}));
    EXPECT_EQ(again.status, 422);
    EXPECT_TRUE(again.body["errors"].contains("pair_code")) << again.text;
}

TEST_F(SiteLinkTest, BadPairingRequestsAreRefusedWithTheField) {
    // A lifetime of -1 seconds makes a code that has already expired when it is created, so the
    // clock need not be moved. It has to exist before the loop sends it.
    site.adminPost("/admin/pair-codes", {{"code", "OLD-CODE-1"}, {"ttl_seconds", -1}});
    // Each case has one thing wrong. The last pairs a good code with an empty device id, so the
    // error must name device_id and the code must survive for the link after the loop.
    struct Case {
        Json body;
        const char* field;
    } cases[] = {
        {with(descriptor("d"), {{"pair_code", ""}}), "pair_code"},
        {with(descriptor("d"), {{"pair_code", "NOPE-NOPE"}}), "pair_code"},
        {with(descriptor("d"), {{"pair_code", "OLD-CODE-1"}}), "pair_code"},
        {with(descriptor(""), {{"pair_code", site.line("demo pair-code")}}), "device_id"},
    };
    for (const auto& c : cases) {
        Reply r = api.post("/api/v1/devices/pair", c.body);
        EXPECT_EQ(r.status, 422) << c.body.dump();
        EXPECT_TRUE(r.body["errors"].contains(c.field)) << r.text;
        EXPECT_FALSE(r.body["message"].get<std::string>().empty());
    }
    // The refused attempt without a device id did not use the code up.
    Reply ok = api.post("/api/v1/devices/pair",
                        with(descriptor("d"), {{"pair_code", site.line("demo pair-code")}}));
    EXPECT_EQ(ok.status, 200) << ok.text;
}

TEST_F(SiteLinkTest, DevicesGetTheirOwnPrefixAndRelinkingReplacesTheToken) {
    // Makes a fresh code on each call, as each of the three links below spends one.
    auto code = [&] { return site.adminPost("/admin/pair-codes")["pair_code"]; };
    Reply a = api.post("/api/v1/devices/pair", with(descriptor("dev-a"), {{"pair_code", code()}}));
    Reply b = api.post("/api/v1/devices/pair", with(descriptor("dev-b"), {{"pair_code", code()}}));
    Reply a2 = api.post("/api/v1/devices/pair", with(descriptor("dev-a"), {{"pair_code", code()}}));
    ASSERT_EQ(a.status, 200);
    ASSERT_EQ(b.status, 200);
    ASSERT_EQ(a2.status, 200);
    EXPECT_EQ(a.body["device"]["doc_prefix"], "K01");
    EXPECT_EQ(b.body["device"]["doc_prefix"], "K02");
    // Linking dev-a again finds its existing record: the id stays the same and the prefix remains
    // K01 instead of moving on to K03.
    EXPECT_EQ(a2.body["device"]["doc_prefix"], "K01");
    EXPECT_EQ(a2.body["device"]["id"], a.body["device"]["id"]);

    // The first token of dev-a dies the moment the second is issued, so a device has one working
    // token at a time.
    api.setToken(a.body["token"]);
    EXPECT_EQ(api.pull(0).status, 401);
    api.setToken(a2.body["token"]);
    EXPECT_EQ(api.pull(0).status, 200);
}

// An unknown login and a wrong password are both reported under "login", so the reply does not
// tell which of the two was wrong. An empty password is reported under its own field.
TEST_F(SiteLinkTest, WrongLoginsAreRefusedWithAMessage) {
    // At most three of these cases count against the demo account. Five failures are free before
    // sign-in answers 429, so a longer list for one login would stop getting the 422 expected
    // here.
    struct Case {
        std::string login, password;
        const char* field;
    } cases[] = {
        {"demo@velmora.pk", "wrong password", "login"},
        {"nobody@velmora.pk", password, "login"},
        {"demo@velmora.pk", "", "password"},
        {"   ", password, "login"},
        {"demo@velmora.pk", " " + password, "login"},  // the password is taken exactly as typed
    };
    for (const auto& c : cases) {
        Reply r = signIn(c.login, c.password);
        EXPECT_EQ(r.status, 422) << c.login;
        EXPECT_TRUE(r.body["errors"].contains(c.field)) << r.text;
        EXPECT_FALSE(r.body["message"].get<std::string>().empty());
        EXPECT_FALSE(r.body.contains("token"));
    }
}

// Blanks and letter case in an email do not matter, and the three spellings of the mobile number
// lead to the same account, which the email in the reply proves.
TEST_F(SiteLinkTest, SignsInByEmailAnyCaseOrByMobileInEitherForm) {
    for (std::string login : {"demo@velmora.pk", " DEMO@Velmora.PK ", "03001234567",
                              "+92 300 1234567", "0300-1234567"}) {
        Reply r = signIn(login, password, nullptr, "dev-" + login);
        ASSERT_EQ(r.status, 200) << login << ": " << r.text;
        EXPECT_EQ(r.body["business"]["code"], "DEMO");
        EXPECT_EQ(r.body["user"]["email"], "demo@velmora.pk");
        EXPECT_EQ(r.body["token"].get<std::string>().size(), 64u);
    }
}

TEST_F(SiteLinkTest, TwoStepCodeThenBusinessChoiceThenLink) {
    Reply missing = signIn("owner@velmora.pk", password, nullptr);
    EXPECT_EQ(missing.status, 422);
    ASSERT_TRUE(missing.body["errors"].contains("two_factor_code")) << missing.text;
    // This one code is used for the good sign-in further down too, so the refused attempts in
    // between must not spend it.
    const std::string twoFactor = site.twoFactorCode("owner@velmora.pk");
    std::string wrongCode = twoFactor;
    // Changing the last digit guarantees a different code of the same length: 123450 becomes
    // 123451, and 123457 becomes 123450.
    wrongCode.back() = wrongCode.back() == '0' ? '1' : '0';
    Reply wrong = signIn("owner@velmora.pk", password, wrongCode);
    EXPECT_EQ(wrong.status, 422);
    EXPECT_TRUE(wrong.body["errors"].contains("two_factor_code"));
    // A wrong password never reveals that a two-step code is set.
    Reply badPassword = signIn("owner@velmora.pk", "nope", nullptr);
    EXPECT_FALSE(badPassword.body["errors"].contains("two_factor_code"));

    // The owner belongs to two businesses, so correct credentials give 409 with a list and a
    // ticket instead of a token. From here on the ticket replaces login, password and code.
    Reply choice = signIn("owner@velmora.pk", password, twoFactor);
    ASSERT_EQ(choice.status, 409) << choice.text;
    EXPECT_EQ(choice.body["choose_business"], true);
    ASSERT_EQ(choice.body["businesses"].size(), 2u);
    EXPECT_EQ(choice.body["businesses"][0]["code"], "DEMO");
    EXPECT_EQ(choice.body["businesses"][1]["code"], "DEMO-2");
    EXPECT_FALSE(choice.body["businesses"][1]["name"].get<std::string>().empty());
    std::string ticket = choice.body["ticket"];

    // A business that is not on offer is refused without using up the ticket, because the next
    // request links with the same one.
    Reply other =
        api.post("/api/v1/app/sign-in",
                 with(descriptor("dev-o"), {{"ticket", ticket}, {"business_code", "NOPE"}}));
    EXPECT_EQ(other.status, 422);
    EXPECT_TRUE(other.body["errors"].contains("business_code"));

    Reply linked =
        api.post("/api/v1/app/sign-in",
                 with(descriptor("dev-o"), {{"ticket", ticket}, {"business_code", "DEMO-2"}}));
    ASSERT_EQ(linked.status, 200) << linked.text;
    EXPECT_EQ(linked.body["business"]["code"], "DEMO-2");
    EXPECT_EQ(linked.body["user"]["email"], "owner@velmora.pk");
    EXPECT_EQ(linked.body["device"]["doc_prefix"], "K01");

    // DEMO was on the list, so the error must name the ticket: it was spent by the link to DEMO-2.
    Reply reused =
        api.post("/api/v1/app/sign-in",
                 with(descriptor("dev-p"), {{"ticket", ticket}, {"business_code", "DEMO"}}));
    EXPECT_EQ(reused.status, 422);
    EXPECT_TRUE(reused.body["errors"].contains("ticket"));
}

TEST_F(SiteLinkTest, TwoStepCodeMayComeAsANumberFromANumericField) {
    // The account has a single business, so a correct code links at once with 200 and there is no
    // 409 step in between.
    site.adminPost("/admin/accounts", {{"mobile", "03331112223"},
                                       {"password", "pw"},
                                       {"two_factor", true},
                                       {"businesses", {"DEMO"}}});
    const std::string first = site.twoFactorCode("03331112223");
    // As a JSON number the code loses its leading zeros: 012345 is sent as 12345 and still has to
    // be accepted.
    EXPECT_EQ(signIn("03331112223", "pw", std::stoi(first)).status, 200);
    // Blanks around and inside the code, as an authenticator app shows it ("123 456").
    const std::string second = site.twoFactorCode("03331112223");
    // With 123456 this sends " 123 456 ", blanks at both ends and in the middle.
    EXPECT_EQ(signIn("03331112223", "pw", " " + second.substr(0, 3) + " " + second.substr(3) + " ")
                  .status,
              200);
    const std::string third = site.twoFactorCode("03331112223");
    // The remainder keeps the wrong code within six digits: 999999 + 1 becomes 0 and not 1000000.
    EXPECT_EQ(signIn("03331112223", "pw", (std::stoi(third) + 1) % 1000000).status, 422);
}

// The login and password are right here, so the answer is 403 with a message and not the 422 of a
// failed sign-in.
TEST_F(SiteLinkTest, AccountWithoutBusinessIsToldSo) {
    site.adminPost("/admin/accounts", {{"email", "lonely@velmora.pk"}, {"password", "pw"}});
    Reply r = signIn("lonely@velmora.pk", "pw");
    EXPECT_EQ(r.status, 403);
    EXPECT_FALSE(r.body["message"].get<std::string>().empty());
}

TEST_F(SiteLinkTest, RevokedMissingOrUnknownTokensGet401Everywhere) {
    Reply r = api.post("/api/v1/devices/pair",
                       with(descriptor("dev-r"), {{"pair_code", site.line("demo pair-code")}}));
    ASSERT_EQ(r.status, 200);
    api.setToken(r.body["token"]);
    // Shows that the token worked before the revocation, so the 401s below are due to it.
    ASSERT_EQ(api.pull(0).status, 200);
    EXPECT_EQ(site.adminPost("/admin/devices/revoke", {{"device_id", "dev-r"}})["revoked"], 1);

    // Sends one request to each of three endpoints that need a token, using whatever token api
    // holds at that moment. The push is empty and the panel link well formed, leaving the token as
    // the reason for refusal.
    auto calls = [&] {
        return std::vector<int>{
            api.pull(0).status, api.push({}).status,
            api.post("/api/v1/app/panel-link", {{"page", ""}, {"inapp", "quendrix://localhost"}})
                .status};
    };
    EXPECT_EQ(calls(), (std::vector<int>{401, 401, 401}));
    api.setToken("");
    EXPECT_EQ(calls(), (std::vector<int>{401, 401, 401}));
    // This token has the 64 characters of a real one, so its length alone cannot give it away.
    api.setToken(std::string(64, 'a'));
    EXPECT_EQ(calls(), (std::vector<int>{401, 401, 401}));
    auto devices = site.adminGet("/admin/devices");
    // Revoking keeps the device in the list and stamps revoked_at instead of deleting the record.
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0]["revoked_at"].is_null());
}

// Text that does not parse gets 400, apart from the 422 for a parsed body with a bad field and the
// 415 for a wrongly declared type.
TEST_F(SiteLinkTest, BodiesThatAreNotJsonAreRefused) {
    Reply r = api.postText("/api/v1/app/sign-in", "login=demo");
    EXPECT_EQ(r.status, 400);
    EXPECT_FALSE(r.body["message"].get<std::string>().empty());
}

TEST_F(SiteLinkTest, BodiesNotDeclaredAsJsonAreRefusedOnEveryPost) {
    Reply linked =
        api.post("/api/v1/devices/pair",
                 with(descriptor("dev-t"), {{"pair_code", site.line("demo pair-code")}}));
    ASSERT_EQ(linked.status, 200);
    // The push and panel-link cases need a valid token, or a 401 could hide the 415 being tested.
    const std::string token = linked.body["token"];
    struct Case {
        const char* path;
        Json body;
    };
    const std::vector<Case> cases = {
        {"/api/v1/devices/pair", with(descriptor("dev-u"), {{"pair_code", "ABCD-EFGH"}})},
        {"/api/v1/app/sign-in",
         with(descriptor("dev-u"), {{"login", "x@y.pk"}, {"password", "p"}})},
        {"/api/v1/sync/push", Json{{"mutations", Json::array()}}},
        {"/api/v1/app/panel-link", Json{{"page", ""}, {"inapp", "http://127.0.0.1:9"}}},
    };
    const httplib::Headers headers{{"Accept", "application/json"},
                                   {"Authorization", "Bearer " + token}};
    for (const Case& c : cases) {
        // Both are types that a plain HTML form can send.
        for (const char* type : {"text/plain", "application/x-www-form-urlencoded"}) {
            SCOPED_TRACE(std::string(c.path) + " as " + type);
            auto res = api.client().Post(c.path, headers, c.body.dump(), type);
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 415);
            EXPECT_NE(res->body.find("application/json"), std::string::npos) << res->body;
        }
        // Parameters and letter case of the type do not matter.
        auto res =
            api.client().Post(c.path, headers, c.body.dump(), "Application/JSON; charset=utf-8");
        ASSERT_TRUE(res);
        // Some of these bodies are refused for other reasons, such as a pairing code that was
        // never issued, so the check is just that the type is no longer the objection.
        EXPECT_NE(res->status, 415) << c.path;
    }
    // The push above with a declared type went through; the refused ones changed nothing.
    EXPECT_EQ(site.adminGet("/admin/devices").size(), 1u);
}

TEST(SiteSecrets, PasswordsCodesAndTokensAreNotStoredInTheClear) {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/velmora-site-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string db = std::string(dir) + "/site.db";
    // Declared outside the block because the token is searched for in the file and used again
    // after the first site has stopped.
    std::string token;
    {
        SiteProcess site({"--db", db});
        site.adminPost("/admin/businesses", {{"code", "B1"}, {"name", "One"}});
        site.adminPost("/admin/accounts", {{"email", "a@b.pk"},
                                           {"password", "Sup3rSecretPassw0rd"},
                                           {"two_factor", true},
                                           {"businesses", {"B1"}}});
        std::string code = site.adminPost("/admin/pair-codes", {{"business", "B1"}})["pair_code"];
        Api api(site);
        Reply r = api.post("/api/v1/devices/pair", with(descriptor("d1"), {{"pair_code", code}}));
        ASSERT_EQ(r.status, 200);
        token = r.body["token"];
        // The site has to end before its files are read and before a second process opens the same
        // database.
        EXPECT_EQ(site.stop(), 0);
    }
    std::string bytes;
    // SQLite may keep recent writes in the -wal file beside the database, so both are searched. If
    // there is no such file, the stream fails to open and adds nothing.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(db + suffix, std::ios::binary);
        bytes += std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Without this check an unreadable database would let the two searches for secrets pass on an
    // empty string.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("Sup3rSecretPassw0rd"), std::string::npos);
    EXPECT_EQ(bytes.find(token), std::string::npos);
    // Finding the hash prefix shows that the account really was in the bytes searched.
    EXPECT_NE(bytes.find("pbkdf2-sha256$"), std::string::npos);

    // The token still works after a restart over the same file.
    SiteProcess again({"--db", db});
    Api api(again);
    api.setToken(token);
    EXPECT_EQ(api.pull(0).status, 200);
    again.stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quendrix::testing
