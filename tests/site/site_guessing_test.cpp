// Guessing is held back: wrong passwords, two-step codes and pairing codes, counted per account
// and per address, first with a doubling wait and then with a lock, answered 429 with
// Retry-After. The site's clock is moved on instead of waiting.
#include <thread>

#include "tests/site/site_test_util.h"

namespace quendrix::testing {
namespace {

constexpr const char* kSignIn = "/api/v1/app/sign-in";
constexpr const char* kPair = "/api/v1/devices/pair";

Json signInBody(const std::string& login, const std::string& password, Json code = nullptr) {
    return with(descriptor("device-g"),
                {{"login", login}, {"password", password}, {"two_factor_code", code}});
}

// The wait a refusal asks for, after checking that it says so in both places.
long long waitOf(const Reply& r) {
    EXPECT_EQ(r.status, 429) << r.text;
    EXPECT_FALSE(r.retryAfter.empty()) << r.text;
    if (r.retryAfter.empty()) return 0;
    EXPECT_EQ(r.body.value("retry_after", -1LL), std::stoll(r.retryAfter));
    EXPECT_NE(r.body.value("message", std::string()).find("Try again"), std::string::npos);
    EXPECT_FALSE(r.body.contains("token"));
    return std::stoll(r.retryAfter);
}

class SiteGuessingTest : public ::testing::Test {
  protected:
    SiteProcess site{{"--demo", "--pair-uses", "5"}};
    Api api{site};
    std::string password = site.field("demo login", "password");

    Reply signIn(const std::string& login, const std::string& pass, Json code = nullptr) {
        return api.post(kSignIn, signInBody(login, pass, std::move(code)));
    }
    // Five wrong passwords for `login`: the free ones.
    void failFiveTimes(const std::string& login) {
        for (int i = 0; i < 5; ++i) {
            Reply r = signIn(login, "wrong " + std::to_string(i));
            ASSERT_EQ(r.status, 422) << login << " try " << i << ": " << r.text;
        }
    }
};

TEST_F(SiteGuessingTest, WrongPasswordsGetADoublingWaitThenALock) {
    failFiveTimes("demo@velmora.pk");
    // Each wait is the one after that many failures; the last is the lock.
    const long long waits[] = {30, 60, 120, 240, 480, 900};
    for (long long expected : waits) {
        SCOPED_TRACE("wait of " + std::to_string(expected) + " s");
        Reply held = signIn("demo@velmora.pk", "wrong again");
        const long long wait = waitOf(held);
        EXPECT_LE(wait, expected);
        EXPECT_GE(wait, expected - 5);  // seconds passing between the two requests
        // Held back whatever is typed, the right password too.
        EXPECT_EQ(signIn("demo@velmora.pk", password).status, 429);
        site.advanceClock(wait / 2);
        EXPECT_EQ(signIn("demo@velmora.pk", password).status, 429);
        site.advanceClock(wait - wait / 2);
        if (expected < 900) {
            EXPECT_EQ(signIn("demo@velmora.pk", "wrong again").status, 422);
        }
    }
    // After the lock the right password gets in, and the count starts afresh.
    Reply in = signIn("demo@velmora.pk", password);
    ASSERT_EQ(in.status, 200) << in.text;
    failFiveTimes("demo@velmora.pk");
}

TEST_F(SiteGuessingTest, EachLoginIsCountedApartAndUnknownOnesAlike) {
    failFiveTimes("demo@velmora.pk");
    EXPECT_EQ(signIn("demo@velmora.pk", password).status, 429);
    // The same account by its mobile number is the same account.
    EXPECT_EQ(signIn("0300-1234567", password).status, 429);
    // Another account from the same address is not held back.
    EXPECT_EQ(signIn("owner@velmora.pk", "wrong").status, 422);
    // A login nobody has is held back like one that exists, telling nothing apart.
    failFiveTimes("nobody@velmora.pk");
    waitOf(signIn("nobody@velmora.pk", "wrong"));
}

TEST_F(SiteGuessingTest, AnAccountIsHeldBackFromEveryAddress) {
    failFiveTimes("demo@velmora.pk");
    waitOf(postFrom("127.0.0.2", site.port(), kSignIn, signInBody("demo@velmora.pk", password)));
    Reply other =
        postFrom("127.0.0.2", site.port(), kSignIn, signInBody("owner@velmora.pk", "wrong"));
    EXPECT_EQ(other.status, 422) << other.text;
}

TEST_F(SiteGuessingTest, AnAddressTryingManyLoginsIsHeldBackForAll) {
    for (int i = 0; i < 20; ++i) {
        Reply r = signIn("guess" + std::to_string(i) + "@velmora.pk", "wrong");
        ASSERT_EQ(r.status, 422) << i << ": " << r.text;
    }
    // Every login from this address waits now, one that nobody guessed at too.
    waitOf(signIn("demo@velmora.pk", password));
    // Another address is not held back.
    Reply elsewhere =
        postFrom("127.0.0.3", site.port(), kSignIn, signInBody("demo@velmora.pk", password));
    EXPECT_EQ(elsewhere.status, 200) << elsewhere.text;
}

TEST_F(SiteGuessingTest, WrongTwoStepCodesAreHeldBackEvenWithTheRightPassword) {
    const std::string owner = "owner@velmora.pk";
    for (int i = 0; i < 5; ++i) {
        Reply r = signIn(owner, password, "00000" + std::to_string(i));
        ASSERT_EQ(r.status, 422) << r.text;
        EXPECT_TRUE(r.body["errors"].contains("two_factor_code")) << r.text;
    }
    const long long wait = waitOf(signIn(owner, password, site.twoFactorCode(owner)));
    site.advanceClock(wait);
    Reply choice = signIn(owner, password, site.twoFactorCode(owner));
    EXPECT_EQ(choice.status, 409) << choice.text;
}

TEST_F(SiteGuessingTest, PairingCodeGuessesAreHeldBackPerAddress) {
    const std::string code = site.line("demo pair-code");
    for (int i = 0; i < 5; ++i) {
        Reply r = api.post(
            kPair, with(descriptor("dev-p"), {{"pair_code", "WXYZ-234" + std::to_string(i + 5)}}));
        ASSERT_EQ(r.status, 422) << r.text;
    }
    const long long wait =
        waitOf(api.post(kPair, with(descriptor("dev-p"), {{"pair_code", code}})));
    EXPECT_GE(wait, 25);
    // From another address the right code links at once.
    Reply elsewhere =
        postFrom("127.0.0.2", site.port(), kPair, with(descriptor("dev-q"), {{"pair_code", code}}));
    EXPECT_EQ(elsewhere.status, 200) << elsewhere.text;
    site.advanceClock(wait);
    EXPECT_EQ(api.post(kPair, with(descriptor("dev-p"), {{"pair_code", code}})).status, 200);
}

TEST_F(SiteGuessingTest, GuessesSentSideBySideCannotPassTheFreeOnes) {
    constexpr int kGuesses = 24;
    std::vector<int> statuses(kGuesses);
    std::vector<std::thread> threads;
    for (int i = 0; i < kGuesses; ++i) {
        threads.emplace_back([&, i] {
            Api own(site);
            statuses[static_cast<size_t>(i)] =
                own.post(kSignIn, signInBody("demo@velmora.pk", "wrong " + std::to_string(i)))
                    .status;
        });
    }
    for (auto& t : threads) t.join();
    const auto judged = std::count(statuses.begin(), statuses.end(), 422);
    const auto held = std::count(statuses.begin(), statuses.end(), 429);
    EXPECT_LE(judged, 5);
    EXPECT_EQ(judged + held, kGuesses);
}

}  // namespace
}  // namespace quendrix::testing
