// Two-step codes are time-based (RFC 6238): the code function against the RFC's own test
// values, base32 secrets as authenticator apps take them, and sign-in with such codes: one step
// of clock difference either way, each code taken once, a code typed into a numeric field.
#include "site/two_step_code.h"
#include "tests/site/site_test_util.h"

namespace quendrix::testing {
namespace {

using site::base32Decode;
using site::base32Encode;
using site::matchTwoStepCode;
using site::twoStepCode;
using site::twoStepNumber;

// The SHA-1 seed of RFC 6238 appendix B and its base32 form.
const std::string kRfcKey = "12345678901234567890";
const std::string kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

TEST(TwoStepCode, GivesTheCodesOfRfc6238) {
    struct Case {
        int64_t time;
        const char* code;  // eight digits, as the RFC lists them
    } cases[] = {
        {59, "94287082"},         {1111111109, "07081804"}, {1111111111, "14050471"},
        {1234567890, "89005924"}, {2000000000, "69279037"}, {20000000000, "65353130"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const int64_t step = twoStepNumber(c.time);
        EXPECT_EQ(twoStepCode(kRfcKey, step, 8), c.code);
        // Six digits are the last six of them, leading zeros kept.
        EXPECT_EQ(twoStepCode(kRfcKey, step), std::string(c.code).substr(2));
    }
}

TEST(TwoStepCode, StepsAreWholeThirtySecondPeriods) {
    EXPECT_EQ(twoStepNumber(0), 0);
    EXPECT_EQ(twoStepNumber(29), 0);
    EXPECT_EQ(twoStepNumber(30), 1);
    EXPECT_EQ(twoStepNumber(59), 1);
    EXPECT_EQ(twoStepNumber(-1), -1);
}

TEST(TwoStepCode, Base32IsTheFormOfRfc4648) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "MY"},
                 {"fo", "MZXQ"},
                 {"foo", "MZXW6"},
                 {"foob", "MZXW6YQ"},
                 {"fooba", "MZXW6YTB"},
                 {"foobar", "MZXW6YTBOI"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base32Encode(c.bytes), c.text);
        EXPECT_EQ(base32Decode(c.text), std::string(c.bytes));
    }
    EXPECT_EQ(base32Encode(kRfcKey), kRfcSecret);
    // As people copy it: lower case, in groups, padded.
    EXPECT_EQ(base32Decode("gezd gnbv gy3t qojq gezd gnbv gy3t qojq"), kRfcKey);
    EXPECT_EQ(base32Decode("MZXW6YQ="), std::string("foob"));
    for (const char* bad : {"MZXW0", "MZXW1", "MZ-XW", "MZXW6YQ!"}) {
        EXPECT_EQ(base32Decode(bad), std::nullopt) << bad;
    }
}

TEST(TwoStepCode, TakesOneStepEitherWayAndNeverAUsedStepAgain) {
    const int64_t now = 1234567890;
    const int64_t step = twoStepNumber(now);
    auto code = [&](int64_t s) { return twoStepCode(kRfcKey, s); };
    EXPECT_EQ(matchTwoStepCode(kRfcKey, code(step), now, std::nullopt), step);
    EXPECT_EQ(matchTwoStepCode(kRfcKey, code(step - 1), now, std::nullopt), step - 1);
    EXPECT_EQ(matchTwoStepCode(kRfcKey, code(step + 1), now, std::nullopt), step + 1);
    EXPECT_EQ(matchTwoStepCode(kRfcKey, code(step - 2), now, std::nullopt), std::nullopt);
    EXPECT_EQ(matchTwoStepCode(kRfcKey, code(step + 2), now, std::nullopt), std::nullopt);
    // A step taken once is not taken again, nor any before it.
    EXPECT_EQ(matchTwoStepCode(kRfcKey, code(step), now, step), std::nullopt);
    EXPECT_EQ(matchTwoStepCode(kRfcKey, code(step - 1), now, step), std::nullopt);
    EXPECT_EQ(matchTwoStepCode(kRfcKey, code(step + 1), now, step), step + 1);
    // Only the code itself: not its eight-digit form, nor another key's code.
    EXPECT_EQ(matchTwoStepCode(kRfcKey, twoStepCode(kRfcKey, step, 8), now, std::nullopt),
              std::nullopt);
    EXPECT_EQ(matchTwoStepCode("another key of twenty", code(step), now, std::nullopt),
              std::nullopt);
}

class SiteTwoStepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Start at the beginning of a step, so that no step ends while a test runs.
        site.advanceClock(site::kTwoStepSeconds - siteNow() % site::kTwoStepSeconds);
        site.adminPost("/admin/accounts", {{"email", "rfc@velmora.pk"},
                                           {"password", "pw"},
                                           {"two_factor_secret", kRfcSecret},
                                           {"businesses", {"DEMO"}}});
    }
    Reply signIn(Json code) {
        return api.post(
            "/api/v1/app/sign-in",
            with(descriptor("device-t"),
                 {{"login", "rfc@velmora.pk"}, {"password", "pw"}, {"two_factor_code", code}}));
    }
    // The site's own time, read by moving its clock by nothing.
    int64_t siteNow() { return site.advanceClock(0); }

    SiteProcess site{{"--demo"}};
    Api api{site};
};

TEST_F(SiteTwoStepTest, TakesTheCodeOfTheSiteTimeEachOnce) {
    const int64_t step = twoStepNumber(siteNow());
    const std::string code = twoStepCode(kRfcKey, step);
    const std::string asked = site.twoFactorCode("rfc@velmora.pk");
    EXPECT_TRUE(asked == code || asked == twoStepCode(kRfcKey, step + 1)) << asked;
    Reply in = signIn(code);
    ASSERT_EQ(in.status, 200) << in.text;
    // The same code a second time is refused, as one that was seen cannot prove anything.
    Reply again = signIn(code);
    EXPECT_EQ(again.status, 422);
    EXPECT_TRUE(again.body["errors"].contains("two_factor_code")) << again.text;
    // A code from two steps ago is refused; the next step's code is taken.
    EXPECT_EQ(signIn(twoStepCode(kRfcKey, step - 2)).status, 422);
    EXPECT_EQ(signIn(twoStepCode(kRfcKey, step + 1)).status, 200);
}

TEST_F(SiteTwoStepTest, ACodeFromAClockAStepBehindIsTaken) {
    const int64_t step = twoStepNumber(siteNow());
    site.advanceClock(30);
    EXPECT_EQ(signIn(twoStepCode(kRfcKey, step)).status, 200);
}

TEST_F(SiteTwoStepTest, ACodeTypedAsANumberGetsBackItsLeadingZeros) {
    // Move the site's clock to a step whose code starts with a zero.
    int64_t step = twoStepNumber(siteNow());
    int64_t ahead = 0;
    while (twoStepCode(kRfcKey, step + ahead)[0] != '0') ++ahead;
    site.advanceClock(ahead * 30);
    const std::string code = twoStepCode(kRfcKey, step + ahead);
    Reply in = signIn(std::stoi(code));
    EXPECT_EQ(in.status, 200) << code << ": " << in.text;
}

TEST_F(SiteTwoStepTest, AccountsTakeOnlyTimeBasedSecretsOfEnoughBits) {
    for (const Json& body :
         {Json{{"email", "a@velmora.pk"}, {"password", "p"}, {"two_factor_code", "123456"}},
          Json{{"email", "b@velmora.pk"}, {"password", "p"}, {"two_factor_secret", "MZXW6YTB"}},
          Json{{"email", "c@velmora.pk"},
               {"password", "p"},
               {"two_factor_secret", "not base32!"}}}) {
        auto res = api.client().Post("/admin/accounts",
                                     httplib::Headers{{"X-Admin-Secret", site.adminSecret()}},
                                     body.dump(), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 422) << body.dump() << ": " << res->body;
    }
    Json made = site.adminPost(
        "/admin/accounts", {{"email", "d@velmora.pk"}, {"password", "p"}, {"two_factor", true}});
    auto key = base32Decode(made["two_factor_secret"].get<std::string>());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 20u);
}

TEST(SiteTwoStepDemo, PrintsTheOwnersCurrentCodeAndSecret) {
    SiteProcess site{{"--demo"}};
    Api api{site};
    const std::string secret = site.line("demo owner-two-factor-secret");
    auto key = base32Decode(secret);
    ASSERT_TRUE(key && key->size() >= 16) << secret;
    const std::string printed = site.field("demo owner-login", "two-factor");
    ASSERT_EQ(printed.size(), 6u);
    // Printed at start: the code of this step or, a step later, still taken as the code of a
    // clock one step behind.
    const std::string password = site.field("demo owner-login", "password");
    Reply r = api.post("/api/v1/app/sign-in",
                       with(descriptor("device-d"), {{"login", "owner@velmora.pk"},
                                                     {"password", password},
                                                     {"two_factor_code", printed}}));
    EXPECT_EQ(r.status, 409) << r.text;
    const int64_t step = twoStepNumber(site.advanceClock(0));
    EXPECT_TRUE(printed == twoStepCode(*key, step) || printed == twoStepCode(*key, step - 1))
        << "the printed code is not the printed secret's";
}

}  // namespace
}  // namespace quendrix::testing
