/*
 * Runs downloadPackage against in-memory transports and checks the returned bytes, the ordered
 * events and the UpdateError message together. A test scripts an answer for one address, collects
 * the events as JSON through the callback, and compares them with the status, headers and chunk
 * sizes it scripted. FakeTransport also records the requests, so limits and headers can be checked
 * afterwards. Two local transports drive the request's callbacks by hand, one to show when events
 * are sent and one to leave out the head. The last test covers the content length parser on its
 * own.
 */
#include "core/update/download.h"

#include <gtest/gtest.h>

#include "core/update/update_error.h"
#include "update_test_support.h"

namespace quendrix {
namespace {

using testing::FakeTransport;

// The scheme matters: a plain http address is refused before any request, so the scripted answers
// have to sit under an https one.
constexpr const char* kUrl = "https://site.test/downloads/quendrix-1.3.2.exe";

// For downloads expected to succeed: an UpdateError escapes and fails the test. The bytes reach
// body only after downloadPackage has returned, and "1.3.1" ends up in the User-Agent header.
std::vector<Json> download(FakeTransport& transport, std::string* body = nullptr,
                           const HttpHeaders& headers = {}) {
    std::vector<Json> events;
    std::string bytes = downloadPackage(
        transport, kUrl, "1.3.1", [&](const DownloadEvent& e) { events.push_back(e.toJson()); },
        headers);
    if (body) *body = std::move(bytes);
    return events;
}

// Gives the error text, or "downloaded" when nothing was thrown, so one comparison also catches a
// missing exception. It fits only failures that come before Started, because it expects no events;
// a download cut off halfway needs its own try block.
std::string failure(FakeTransport& transport, const std::string& url = kUrl) {
    std::vector<Json> events;
    try {
        downloadPackage(transport, url, "1.3.1",
                        [&](const DownloadEvent& e) { events.push_back(e.toJson()); });
    } catch (const UpdateError& error) {
        EXPECT_TRUE(events.empty()) << "events sent for a failed download";
        return error.what();
    }
    return "downloaded";
}

TEST(Download, EventsInOrderWithTheContentLength) {
    FakeTransport transport;
    const std::string body(1000, 'x');
    // The braces hold status, body, headers and chunk sizes. 333 + 333 + 334 = 1000, so the chunks
    // cover the body exactly and three Progress events must follow.
    transport.answer(kUrl, {200, body, {{"content-length", "1000"}}, {333, 333, 334}});
    std::string received;
    const auto events = download(transport, &received);
    EXPECT_EQ(received, body);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0], Json::parse(R"({"event":"Started","data":{"contentLength":1000}})"));
    EXPECT_EQ(events[1], Json::parse(R"({"event":"Progress","data":{"chunkLength":333}})"));
    EXPECT_EQ(events[2], Json::parse(R"({"event":"Progress","data":{"chunkLength":333}})"));
    EXPECT_EQ(events[3], Json::parse(R"({"event":"Progress","data":{"chunkLength":334}})"));
    EXPECT_EQ(events[4], Json::parse(R"({"event":"Finished","data":null})"));
}

// The limit sent as maxBodyBytes is the given size, or kMaxPackageBytes without one. The 1000 byte
// body passes with size 1000 and fails with 999. A size above the cap is refused outright, not
// lowered to the cap.
TEST(Download, TakesNoMoreThanTheManifestsSizeOrElseTheCap) {
    const std::string tooLarge = cutoffMessage(HttpCutoff::TooLarge);
    const std::string body(1000, 'x');
    struct Case {
        const char* label;
        std::optional<std::uint64_t> size;
        std::string result;
    };
    const Case cases[] = {
        {"no size: the cap", std::nullopt, "downloaded"},
        {"the exact size", 1000, "downloaded"},
        {"one byte less", 999, tooLarge},
        {"a size above the cap", kMaxPackageBytes + 1, tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeTransport transport;
        // Without a content-length header the limit can only be hit by the bytes themselves: 400 +
        // 400 = 800 fits into 999, but the last 200 would make 1000.
        transport.answer(kUrl, {200, body, {}, {400, 400, 200}});
        std::vector<Json> events;
        std::string result = "downloaded";
        try {
            downloadPackage(
                transport, kUrl, "1.3.1",
                [&](const DownloadEvent& e) { events.push_back(e.toJson()); }, {}, c.size);
        } catch (const UpdateError& error) {
            result = error.what();
        }
        EXPECT_EQ(result, c.result);
        // Nothing was recorded in this case, so the loop must move on before requests()[0] is
        // read.
        if (c.size && *c.size > kMaxPackageBytes) {
            EXPECT_TRUE(transport.requests().empty()) << "refused before any request";
            continue;
        }
        ASSERT_EQ(transport.requests().size(), 1u);
        EXPECT_EQ(transport.requests()[0].maxBodyBytes, c.size.value_or(kMaxPackageBytes));
        if (result != "downloaded") {
            // Started and the two chunks that fit; never Finished.
            EXPECT_EQ(events.size(), 3u);
            EXPECT_NE(events.back()["event"], "Finished");
        }
    }
}

TEST(Download, AnAnswerTheTransportCutOffSaysWhy) {
    for (const HttpCutoff cutoff : {HttpCutoff::TooLarge, HttpCutoff::TooSlow}) {
        FakeTransport transport;
        // Status 0 comes with an error text about slowness, yet the expected message depends on
        // the cutoff alone. For TooLarge this proves that the cutoff outranks the transport's own
        // text.
        FakeTransport::Answer none(0, {}, {}, {}, "fewer than 1024 bytes a second");
        none.cutoff = cutoff;
        transport.answer(kUrl, none);
        EXPECT_EQ(failure(transport), cutoffMessage(cutoff));
    }
}

// Hands the body over in steps and notes how many events had arrived after each one.
class SteppedTransport : public HttpTransport {
  public:
    // Must be set before send() runs, since calling an empty std::function throws.
    std::function<std::size_t()> eventCount;
    // Sampled straight after onChunk returns, so it shows what had been sent by then and not just
    // the final total.
    std::vector<std::size_t> seenAfterChunk;
    int status = 200;

    HttpResponse send(const HttpRequest& request) override {
        HttpResponse response;
        response.status = status;
        response.headers = {{"content-length", "6"}};
        // The head goes out before the first chunk, which is what lets Started precede Progress
        // and an error status be known in time.
        if (request.onHead) request.onHead(response.status, response.headers);
        for (const char* chunk : {"ab", "cd", "ef"}) {
            request.onChunk(chunk);
            seenAfterChunk.push_back(eventCount());
        }
        // The body field stays empty, so the bytes downloadPackage returns must have been gathered
        // from the chunks.
        return response;
    }
};

TEST(Download, ProgressArrivesWhileTheBodyIsStillComing) {
    SteppedTransport transport;
    std::vector<Json> events;
    transport.eventCount = [&] { return events.size(); };
    const std::string body = downloadPackage(
        transport, kUrl, "1.3.1", [&](const DownloadEvent& e) { events.push_back(e.toJson()); });
    EXPECT_EQ(body, "abcdef");
    // Started and the first Progress come before the second chunk is read.
    EXPECT_EQ(transport.seenAfterChunk, (std::vector<std::size_t>{2, 3, 4}));
    // The last count inside send() was 4, so Finished, the fifth event, is sent only after the
    // transport has returned.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0]["data"]["contentLength"], 6);
    EXPECT_EQ(events[4]["event"], "Finished");
}

// The transport pushes its three chunks for a 404 too. The status from onHead has to silence them,
// or Started and Progress would go out for an error page.
TEST(Download, AnErrorPageStreamedWithAHeadSendsNoEvents) {
    SteppedTransport transport;
    transport.status = 404;
    std::vector<Json> events;
    transport.eventCount = [&] { return events.size(); };
    EXPECT_THROW(downloadPackage(transport, kUrl, "1.3.1",
                                 [&](const DownloadEvent& e) { events.push_back(e.toJson()); }),
                 UpdateError);
    EXPECT_TRUE(events.empty());
}

// A transport that knows nothing of onHead, or of onChunk either: the events come once the
// answer is known, in the same order and with the same figures.
class HeadlessTransport : public HttpTransport {
  public:
    // True streams through onChunk and leaves the response body empty; false fills the body and
    // never calls onChunk.
    bool chunked = true;
    int status = 200;

    HttpResponse send(const HttpRequest& request) override {
        HttpResponse response;
        response.status = status;
        // Capitalised here but lower case in SteppedTransport: the length must be found whatever
        // the case of the header name.
        response.headers = {{"Content-Length", "6"}};
        if (!chunked) {
            response.body = "abcdef";
        } else {
            for (const char* chunk : {"ab", "cdef"}) request.onChunk(chunk);
        }
        return response;
    }
};

TEST(Download, TransportsWithoutAHeadStillSendTheEvents) {
    struct Case {
        bool chunked;
        std::vector<Json> progress;
    };
    // Two chunks of 2 and 4 bytes give two Progress events, while a body delivered whole gives a
    // single one of 6. Started and Finished account for the 2 added to the count below.
    const Case cases[] = {{true, {2, 4}}, {false, {6}}};
    for (const auto& c : cases) {
        HeadlessTransport transport;
        transport.chunked = c.chunked;
        std::vector<Json> events;
        const std::string body =
            downloadPackage(transport, kUrl, "1.3.1",
                            [&](const DownloadEvent& e) { events.push_back(e.toJson()); });
        EXPECT_EQ(body, "abcdef");
        ASSERT_EQ(events.size(), c.progress.size() + 2) << c.chunked;
        EXPECT_EQ(events.front(), Json::parse(R"({"event":"Started","data":{"contentLength":6}})"));
        for (size_t i = 0; i < c.progress.size(); ++i) {
            EXPECT_EQ(events[i + 1]["event"], "Progress");
            EXPECT_EQ(events[i + 1]["data"]["chunkLength"], c.progress[i]);
        }
        EXPECT_EQ(events.back()["event"], "Finished");

        // Here chunks arrive before the status is known, so they must be held back and then
        // dropped once the 500 shows.
        transport.status = 500;
        events.clear();
        EXPECT_THROW(downloadPackage(transport, kUrl, "1.3.1",
                                     [&](const DownloadEvent& e) { events.push_back(e.toJson()); }),
                     UpdateError);
        EXPECT_TRUE(events.empty()) << "an error page is no progress";
    }
}

// Started is still sent, with a null length. The events are Started, 2 bytes, 4 bytes and
// Finished, so index 2 is the second chunk.
TEST(Download, WithoutContentLengthStartedCarriesNone) {
    FakeTransport transport;
    transport.answer(kUrl, {200, "abcdef", {}, {2, 4}});
    const auto events = download(transport);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(events[0]["data"]["contentLength"].is_null());
    EXPECT_EQ(events[2]["data"]["chunkLength"], 4);
}

// A default header is added only if the caller gave none of that name, compared without regard to
// case: "accept" takes the place of "Accept" and does not join it.
TEST(Download, RequestHeaders) {
    FakeTransport transport;
    transport.answer(kUrl, {200, "x"});
    download(transport);
    download(transport, nullptr, {{"accept", "*/*"}});
    const auto requests = transport.requests();
    EXPECT_EQ(requests[0].headers, (HttpHeaders{{"Accept", "application/octet-stream"},
                                                {"User-Agent", "quendrix-updater/1.3.1"}}));
    EXPECT_EQ(requests[1].headers,
              (HttpHeaders{{"accept", "*/*"}, {"User-Agent", "quendrix-updater/1.3.1"}}));
}

// A redirect that reaches the downloader counts as a failure like any other status, as 302 shows.
// With status 0 there is no HTTP answer to quote, so the transport's error text is passed on
// unchanged.
TEST(Download, Failures) {
    FakeTransport transport;
    transport.answer(kUrl, {404, "<html>Not found</html>"});
    EXPECT_EQ(failure(transport), "Download request failed with status: 404");
    transport.answer(kUrl, {302, ""});
    EXPECT_EQ(failure(transport), "Download request failed with status: 302");
    transport.answer(kUrl, {0, "", {}, {}, "Connection reset by peer"});
    EXPECT_EQ(failure(transport), "Connection reset by peer");
    EXPECT_EQ(failure(transport, "http://site.test/downloads/q.exe"),
              "The update package address must use a secure protocol like `https`.");
    EXPECT_EQ(transport.requests().size(), 3u);  // the http address was never asked
}

// The whole value must be digits: "12ab" is not read as 12. Zero is a real length and differs from
// having none.
TEST(Download, ContentLengthParsing) {
    EXPECT_EQ(parseContentLength("1000"), 1000u);
    EXPECT_EQ(parseContentLength("0"), 0u);
    EXPECT_FALSE(parseContentLength(std::nullopt));
    EXPECT_FALSE(parseContentLength(""));
    EXPECT_FALSE(parseContentLength("12ab"));
    EXPECT_FALSE(parseContentLength("-1"));
}

}  // namespace
}  // namespace quendrix
