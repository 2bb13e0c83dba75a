// The device API client over a scripted transport: headers, addresses, bodies and errors.
#include "core/net/api_client.h"

#include <gtest/gtest.h>

#include "core/platform/json_text.h"
#include "core/text/translate.h"
#include "tests/core/net/fake_transport.h"

namespace quendrix {
namespace {

using testing::FakeTransport;

// Pairs a client with the fake transport that records its requests, so a test can make a call and
// then inspect what was sent. The handler decides the answer; without one, the fake's default
// answer is used.
struct Fixture {
    std::shared_ptr<FakeTransport> transport;
    std::shared_ptr<ApiClient> client;
    std::optional<std::string> token;

    explicit Fixture(FakeTransport::Handler handler = {}, std::string base = "https://shop.test")
        : transport(std::make_shared<FakeTransport>(std::move(handler))) {
        ApiClientConfig config;
        config.baseUrl = std::move(base);
        // Reads the token when asked, so a test can change it between calls. It holds the address
        // of this Fixture, which must therefore stay where it was built and not be copied or
        // moved.
        config.getToken = [this] { return token; };
        config.transport = transport;
        client = makeApiClient(config);
    }
};

// Runs each of the five operations once.
void callEveryOperation(const ApiClient& client) {
    const std::vector<std::function<void()>> calls = {
        [&] {
            client.pairDevice(Json{{"pair_code", "X"}});
        },
        [&] {
            client.appSignIn(Json{{"login", "a"}});
        },
        [&] { client.panelLink("", "http://localhost:1"); },
        [&] { client.push(Json::array()); },
        [&] { client.pull(0); },
    };
    // API errors are swallowed because the recorded requests are what matters here; any other
    // exception still ends the test.
    for (const auto& call : calls) {
        try {
            call();
        } catch (const ApiError&) {
        }
    }
}

TEST(ApiClient, SendsContentTypeOnlyWithABodyAndAcceptAlways) {
    Fixture fixture;
    callEveryOperation(*fixture.client);
    ASSERT_EQ(fixture.transport->requests.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"POST", "https://shop.test/api/v1/devices/pair"},
        {"POST", "https://shop.test/api/v1/app/sign-in"},
        {"POST", "https://shop.test/api/v1/app/panel-link"},
        {"POST", "https://shop.test/api/v1/sync/push"},
        {"GET", "https://shop.test/api/v1/sync/pull?cursor=0&limit=500"},
    };
    // Requests are compared by position, so the expected list must keep the order of
    // callEveryOperation. A GET must have no body at all, not an empty one.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const HttpRequest& request = fixture.transport->requests[i];
        SCOPED_TRACE(request.url);
        EXPECT_EQ(request.method, expected[i].first);
        EXPECT_EQ(request.url, expected[i].second);
        EXPECT_EQ(FakeTransport::headerOf(request, "Accept"), "application/json");
        const bool post = request.method == "POST";
        EXPECT_EQ(request.body.has_value(), post);
        EXPECT_EQ(FakeTransport::headerOf(request, "Content-Type"),
                  post ? std::optional<std::string>("application/json") : std::nullopt);
    }
}

// An absent token and an empty one both leave the header out, instead of sending "Bearer" with
// nothing after it. The last two calls show that a changed token takes effect on the same client.
TEST(ApiClient, AsksForTheTokenBeforeEveryRequest) {
    Fixture fixture;
    fixture.client->pull(0);  // no token
    fixture.token = "";
    fixture.client->pull(0);  // empty token
    fixture.token = "secret-1";
    fixture.client->pull(0);
    fixture.token = "secret-2";
    fixture.client->push(Json::array());
    const auto& requests = fixture.transport->requests;
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(FakeTransport::headerOf(requests[0], "Authorization"), std::nullopt);
    EXPECT_EQ(FakeTransport::headerOf(requests[1], "Authorization"), std::nullopt);
    EXPECT_EQ(FakeTransport::headerOf(requests[2], "Authorization"), "Bearer secret-1");
    EXPECT_EQ(FakeTransport::headerOf(requests[3], "Authorization"), "Bearer secret-2");
}

// A closing slash on the base is not doubled, and a path in the base is kept. The cursor may be a
// number or text, and characters such as + / = : stay as they are. In "a&limit=1#x y%" the &, #,
// space and % are escaped, so the text cannot add a second limit or cut the address short.
TEST(ApiClient, BuildsAddressesFromTheBaseAndTheCursor) {
    struct Case {
        std::string base;
        Json cursor;
        int limit;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"https://shop.test", 0, 500, "https://shop.test/api/v1/sync/pull?cursor=0&limit=500"},
        {"https://shop.test/", 0, 500, "https://shop.test/api/v1/sync/pull?cursor=0&limit=500"},
        {"http://127.0.0.1:8080/base/", 1250, 20,
         "http://127.0.0.1:8080/base/api/v1/sync/pull?cursor=1250&limit=20"},
        {"https://shop.test", "v2:abc-9_Z.~+/=", 500,
         "https://shop.test/api/v1/sync/pull?cursor=v2:abc-9_Z.~+/=&limit=500"},
        // Bytes that would end or split the query are escaped, nothing else.
        {"https://shop.test", "a&limit=1#x y%", 500,
         "https://shop.test/api/v1/sync/pull?cursor=a%26limit=1%23x%20y%25&limit=500"},
    };
    for (const Case& c : cases) {
        Fixture fixture({}, c.base);
        fixture.client->pull(c.cursor, c.limit);
        EXPECT_EQ(fixture.transport->requests.at(0).url, c.url);
    }
}

// Fields keep the order they were added: mutation_id stays before base_version, which sorting by
// name would swap. A null is written out, not dropped, 100.0 becomes 100 and 0.1 stays 0.1. The
// Urdu name goes as plain UTF-8, not as escapes.
TEST(ApiClient, WritesBodiesInFieldOrderWithShortestNumbers) {
    Fixture fixture;
    Json mutation = Json::object();
    mutation["mutation_id"] = "m1";
    mutation["base_version"] = nullptr;
    mutation["changes"] = {
        {"grand_total", 12.5}, {"tenth", 0.1}, {"whole", 100.0}, {"count", 3}, {"name", "دودھ"}};
    fixture.client->push(Json::array({mutation}));
    fixture.client->panelLink("stock", "http://127.0.0.1:9");
    EXPECT_EQ(*fixture.transport->requests.at(0).body,
              R"({"mutations":[{"mutation_id":"m1","base_version":null,"changes":)"
              R"({"grand_total":12.5,"tenth":0.1,"whole":100,"count":3,"name":"دودھ"}}]})");
    EXPECT_EQ(*fixture.transport->requests.at(1).body,
              R"({"page":"stock","inapp":"http://127.0.0.1:9"})");
}

TEST(ApiClient, SendsNothingWhenABodyHoldsTextThatIsNotUtf8) {
    // Sent as it is or not at all: the website would store a changed name as the shop's.
    Fixture fixture;
    // The byte 0xff cannot occur in UTF-8. The error is JsonTextError, not ApiError, and comes
    // before the transport is called.
    const Json mutation = {{"mutation_id", "m1"}, {"changes", {{"name", std::string("a\xff")}}}};
    EXPECT_THROW(fixture.client->push(Json::array({mutation})), JsonTextError);
    EXPECT_TRUE(fixture.transport->requests.empty());
}

// A default response stands for no answer, and each operation must report it as status 0. errors()
// and data() are then empty objects, not null, so callers can look up fields without a check.
// callEveryOperation does not fit here because it hides the errors under test.
TEST(ApiClient, FailsWithOfflineForEveryOperationWithoutAnAnswer) {
    Fixture fixture([](const HttpRequest&) { return HttpResponse{}; });
    const std::vector<std::function<void()>> calls = {
        [&] { fixture.client->pairDevice(Json::object()); },
        [&] { fixture.client->appSignIn(Json::object()); },
        [&] { fixture.client->panelLink("", ""); },
        [&] { fixture.client->push(Json::array()); },
        [&] { fixture.client->pull(0); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.message(), "offline");
            EXPECT_STREQ(error.what(), "offline");
            EXPECT_EQ(error.status(), 0);
            EXPECT_EQ(error.errors(), Json::object());
            EXPECT_EQ(error.data(), Json::object());
        }
    }
}

// The message stays "offline" whatever the cutoff, so code that tests for it keeps working, and
// the reason travels separately in cutoff(). noAnswerMessage picks the reason's text when there is
// one and otherwise returns the caller's own.
TEST(ApiClient, AnAnswerCutOffByTheTransportSaysWhyInBothLanguages) {
    struct Case {
        HttpCutoff cutoff;
        const char* english;  // empty: the caller's own no-connection text
    };
    const Case cases[] = {
        {HttpCutoff::None, ""},
        {HttpCutoff::TooLarge,
         "The website's answer was larger than the till accepts and was stopped."},
        {HttpCutoff::TooSlow,
         "The website's answer came too slowly and was stopped. Try again later."},
    };
    for (const auto& c : cases) {
        Fixture fixture([&](const HttpRequest&) {
            HttpResponse none;
            none.cutoff = c.cutoff;
            return none;
        });
        try {
            fixture.client->pull(0);
            ADD_FAILURE() << "no failure";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), 0);
            EXPECT_EQ(error.message(), "offline");
            EXPECT_EQ(error.cutoff(), c.cutoff);
            const std::string shown = error.noAnswerMessage("offline text");
            if (*c.english == '\0') {
                EXPECT_EQ(shown, "offline text");
            } else {
                // The text shown is the Urdu one, which translates to itself in Urdu and to the
                // listed English.
                EXPECT_EQ(translate(shown, "en"), c.english);
                EXPECT_EQ(translate(shown, "ur"), shown);
            }
        }
    }
}

// The message is the first text of the first field in errors, then the answer's message, then a
// text made from the status. With {"a":[""],"b":["later"]} the first field has no text, so "later"
// is passed over and message is used. Empty texts count as missing at each step.
TEST(ApiClient, ChoosesTheMessageOfAnErrorAnswer) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string message;
        Json errors;
    };
    const std::vector<Case> cases = {
        {"first message of the first field", 422,
         R"({"message":"Invalid","errors":{"login":["Wrong login","Other"],"password":["P1","P2"]}})",
         "Wrong login", Json::parse(R"({"login":["Wrong login","Other"],"password":["P1","P2"]})")},
        {"empty errors: message", 422, R"({"message":"Bad code","errors":{}})", "Bad code",
         Json::object()},
        {"first field without a text: message", 422,
         R"({"message":"Fallback","errors":{"a":[""],"b":["later"]}})", "Fallback",
         Json::parse(R"({"a":[""],"b":["later"]})")},
        {"two-step code asked", 422, R"({"errors":{"two_factor_code":["Enter the code"]}})",
         "Enter the code", Json::parse(R"({"two_factor_code":["Enter the code"]})")},
        {"not JSON", 502, "<html>Bad gateway</html>", errorStatusMessage(502, "ur"),
         Json::object()},
        {"empty body", 500, "", errorStatusMessage(500, "ur"), Json::object()},
        {"empty message", 403, R"({"message":""})", errorStatusMessage(403, "ur"), Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture(
            [&](const HttpRequest&) { return FakeTransport::answer(c.status, c.body); });
        try {
            fixture.client->appSignIn(Json::object());
            ADD_FAILURE() << "no failure";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.message(), c.message);
            // The website's own words stay as sent; the status text follows the language.
            const bool ownWords = c.message != errorStatusMessage(c.status, "ur");
            // Words sent by the website come back unchanged in either language, while a text made
            // from the status is made again in the language asked for.
            EXPECT_EQ(error.messageIn("en"),
                      ownWords ? c.message : errorStatusMessage(c.status, "en"));
            EXPECT_EQ(error.status(), c.status);
            EXPECT_EQ(error.errors(), c.errors);
            // Parsing without exceptions marks a bad body as discarded; for such a body the error
            // must hold an empty object.
            const Json data = Json::parse(c.body, nullptr, false);
            EXPECT_EQ(error.data(), data.is_discarded() ? Json::object() : data);
            EXPECT_EQ(error.needsTwoFactorCode(), c.errors.contains("two_factor_code"));
        }
    }
}

// Spaces around the number are allowed, but a sign, an exponent or a date gives no wait. Twenty
// nines exceed a 64-bit integer and also give none, not a wrapped or clipped number. A wait of 0
// is a real value and must differ from no wait. The answer is a too-many-tries one with or without
// the header.
TEST(ApiClient, ATooManyTriesAnswerCarriesItsWaitInSeconds) {
    struct Case {
        std::optional<std::string> retryAfter;
        std::optional<std::int64_t> seconds;
    };
    const std::vector<Case> cases = {
        {"120", 120},
        {" 30 ", 30},
        {"0", 0},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},  // a date says nothing reliable
        {"-5", std::nullopt},
        {"1e3", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retryAfter.value_or("(none)"));
        Fixture fixture([&](const HttpRequest&) {
            HttpResponse r = FakeTransport::answer(
                429, R"({"message":"Too many wrong tries. Try again in 2 minutes."})");
            if (c.retryAfter) r.headers.emplace_back("retry-after", *c.retryAfter);
            return r;
        });
        try {
            fixture.client->appSignIn(Json::object());
            ADD_FAILURE() << "no failure";
        } catch (const ApiError& error) {
            EXPECT_TRUE(error.isTooManyTries());
            EXPECT_EQ(error.retryAfterSeconds(), c.seconds);
            EXPECT_EQ(error.message(), "Too many wrong tries. Try again in 2 minutes.");
        }
    }
}

// With status 200 a body that cannot be read counts as success without data, so the call returns
// and does not throw.
TEST(ApiClient, ReadsASuccessBodyThatIsNotJsonAsAnEmptyObject) {
    for (const std::string body : {"", "OK", "<html></html>"}) {
        Fixture fixture([&](const HttpRequest&) { return FakeTransport::answer(200, body); });
        EXPECT_EQ(fixture.client->pull(0), Json::object());
    }
}

// An answer nested tens of thousands of levels deep would overflow the stack where the pulled
// page is copied and written: the client refuses it as not understood, whatever the call.
TEST(ApiClient, RefusesAnAnswerNestedTooDeepAsNotUnderstood) {
    // The wrapping adds four levels (page, changes, change, data) to those asked for, so 70 makes
    // 74.
    const auto nested = [](int levels, const std::string& inner) {
        return "{\"cursor\":1,\"has_more\":false,\"changes\":[{\"entity\":\"product\","
               "\"id\":\"p\",\"data\":{\"x\":" +
               std::string(levels, '[') + inner + std::string(levels, ']') + "}}]}";
    };
    // One body is extreme, the other only a little past the limit of 64, so the refusal cannot
    // depend on the stack really running out.
    for (const std::string& body : {nested(50'000, ""), nested(70, "1")}) {
        Fixture fixture([&](const HttpRequest&) { return FakeTransport::answer(200, body); });
        try {
            fixture.client->pull(0);
            ADD_FAILURE() << "a deep answer was taken";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.message(), kUnusableAnswerMessage);
            EXPECT_EQ(error.status(), 200);
        }
        EXPECT_THROW(fixture.client->pairDevice(Json{{"pair_code", "X"}}), ApiError);
    }
    // Brackets inside texts are no nesting, and a page of ordinary depth reads as it came.
    const std::string brackets = nested(3, "\"" + std::string(200, '[') + "\\\"{{\"");
    Fixture fixture([&](const HttpRequest&) { return FakeTransport::answer(200, brackets); });
    EXPECT_EQ(fixture.client->pull(0), Json::parse(brackets));
    // A refusal nested too deep keeps its status.
    Fixture refused([&](const HttpRequest&) {
        return FakeTransport::answer(503, std::string(10'000, '[') + std::string(10'000, ']'));
    });
    // The status decides first: a deep body under 503 gives the status text, not the message for
    // an unusable answer.
    try {
        refused.client->pull(0);
        ADD_FAILURE() << "a refusal was taken";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 503);
        EXPECT_EQ(error.message(), errorStatusMessage(503, "ur"));
    }
}

// The limit is 64 levels exactly, however long the texts before them and wherever an escaped
// quote or bracket falls in them (the scan goes through texts eight bytes at a time).
TEST(ApiClient, TakesSixtyFourLevelsAndRefusesSixtyFive) {
    // Pads of 0 to 8 move the escaped quote and the brackets through each position of an
    // eight-byte step and one past it.
    for (std::size_t pad = 0; pad < 9; ++pad) {
        // The text ends in an escaped backslash and then its real closing quote. A scan that took
        // that quote as escaped would stay inside the text and miss the nesting after it.
        const std::string text =
            "\"" + std::string(pad, 'a') + "\\\"[{" + std::string(pad, '[') + "\\\\\"";
        for (int levels : {64, 65}) {
            SCOPED_TRACE(std::to_string(pad) + " " + std::to_string(levels));
            // The answer itself is the first level.
            const std::string body = "{\"t\":" + text + ",\"x\":" + std::string(levels - 1, '[') +
                                     std::string(levels - 1, ']') + ",\"cursor\":1}";
            Fixture fixture([&](const HttpRequest&) { return FakeTransport::answer(200, body); });
            if (levels == 64) {
                // Comparing with a plain parse shows that the deepest allowed answer arrives
                // whole.
                EXPECT_EQ(fixture.client->pull(0), Json::parse(body));
            } else {
                EXPECT_THROW(fixture.client->pull(0), ApiError);
            }
        }
    }
}

// The 409 body has no message, so the error falls back to the status text, while the ticket and
// the businesses remain readable through data().
TEST(ApiClient, TellsABusinessChoiceApart) {
    Fixture fixture([](const HttpRequest&) {
        return FakeTransport::answer(
            409,
            R"({"choose_business":true,"ticket":"t-1","businesses":[{"code":"B1","name":"One"}]})");
    });
    try {
        fixture.client->appSignIn(Json::object());
        FAIL() << "no failure";
    } catch (const ApiError& error) {
        EXPECT_TRUE(error.isBusinessChoice());
        EXPECT_EQ(error.data()["ticket"], "t-1");
        EXPECT_EQ(error.message(), "ویب سائٹ سے غلطی کا جواب آیا (کوڈ 409)۔");
        // The status text is the text table's, in either language.
        EXPECT_EQ(error.messageIn("en"), "The website answered with an error (code 409).");
        EXPECT_EQ(error.messageIn("ur"), error.message());
    }
}

}  // namespace
}  // namespace quendrix
