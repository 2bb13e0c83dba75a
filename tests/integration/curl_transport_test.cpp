// The libcurl transport against a small HTTP server on loopback: what it sends, and every
// way an answer can fail to arrive, which all come back as status 0.
#include "core/net/curl_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/net/api_client.h"

namespace quendrix {
namespace {

class LoopbackServer {
  public:
    LoopbackServer() {
        // Binding comes before the thread starts, so the port is known and the socket exists by
        // the time anybody asks for a URL.
        port = server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop is called, so it needs its own thread. The wait
        // below keeps a very short test from reaching stop before the accept loop is running.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // stop makes listen_after_bind return, which lets the join finish. Destroying a thread
        // that is still joinable would terminate the program.
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
};

TEST(CurlTransport, SendsMethodHeadersBodyAndItsUserAgent) {
    LoopbackServer site;
    std::string seenAgent, seenBody, seenType, seenExpect;
    site.server.Post("/echo", [&](const httplib::Request& request, httplib::Response& response) {
        seenAgent = request.get_header_value("User-Agent");
        seenType = request.get_header_value("Content-Type");
        // get_header_value gives an empty string for a header that isn't there, so the later
        // comparison with "" means that no Expect value was sent.
        seenExpect = request.get_header_value("Expect");
        seenBody = request.body;
        // 201 instead of httplib's usual 200 shows that the server's own status is passed through.
        response.status = 201;
        response.set_header("X-Answer", "yes");
        response.set_content(R"({"ok":true})", "application/json");
    });
    auto transport = makeCurlTransport();
    HttpRequest request;
    request.method = "POST";
    request.url = site.url("/echo");
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::string(5000, 'x');  // large enough for curl to think of 100-continue
    const HttpResponse response = transport->send(request);
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, R"({"ok":true})");
    // The handler sets X-Answer and the test asks for x-answer, so the lookup must not depend on
    // case.
    EXPECT_EQ(response.header("x-answer"), "yes");
    // The full text is pinned: a change of the agent string or its version has to be made here
    // too.
    EXPECT_EQ(seenAgent, "Quendrix/1.3.1");
    EXPECT_EQ(seenType, "application/json");
    EXPECT_EQ(seenExpect, "");
    EXPECT_EQ(seenBody, std::string(5000, 'x'));
}

TEST(CurlTransport, ReportsErrorStatusesAsAnswers) {
    LoopbackServer site;
    site.server.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
        response.status = 502;
        response.set_content("<html>bad gateway</html>", "text/html");
    });
    // The braces fill HttpRequest in the order of its fields, starting with method, URL and
    // headers. Reordering those fields would change the meaning of each such call.
    const HttpResponse response =
        makeCurlTransport()->send({"GET", site.url("/gone"), {}, {}, {}, {}});
    EXPECT_EQ(response.status, 502);
    EXPECT_EQ(response.body, "<html>bad gateway</html>");
}

TEST(CurlTransport, GivesStatusZeroWhenNoAnswerArrives) {
    LoopbackServer site;
    site.server.Get("/drop", [](const httplib::Request&, httplib::Response& response) {
        // Promises 100000 bytes, sends 10 and closes the connection.
        response.set_content_provider(100000, "application/json",
                                      [](size_t, size_t, httplib::DataSink& sink) {
                                          // The ten characters are the start of a JSON object, so
                                          // handing them on as a body would give the caller
                                          // something that can't be parsed.
                                          sink.write("{\"changes\"", 10);
                                          // Returning false makes httplib give up the answer, with
                                          // 99,990 of the promised bytes missing.
                                          return false;
                                      });
    });
    site.server.Get("/stall", [](const httplib::Request&, httplib::Response& response) {
        // The silence must outlast the one-second stall timeout by a clear margin. It is finite
        // because stopping the server waits for its handlers to return.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        response.set_content("{}", "application/json");
    });
    CurlTransportOptions quick;
    quick.stallTimeoutSec = 1;
    auto transport = makeCurlTransport(quick);

    // A port that was just free: nobody listens there.
    int closedPort = 0;
    {
        httplib::Server probe;
        closedPort = probe.bind_to_any_port("127.0.0.1");
    }
    // The first string of each pair only labels a failure. Names under .invalid are reserved and
    // never resolve, and a file URL must not turn a local file into an answer.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/"},
        {"unresolvable", "http://no-such-host.invalid/"},
        {"dropped mid-body", site.url("/drop")},
        {"stalled", site.url("/stall")},
        {"not http", "file:///etc/passwd"},
    };
    for (const auto& [name, url] : cases) {
        SCOPED_TRACE(name);
        const HttpResponse response = transport->send({"GET", url, {}, {}, {}, {}});
        EXPECT_EQ(response.status, 0);
        // In the dropped case ten bytes did arrive, so this also requires that a partial body is
        // thrown away.
        EXPECT_TRUE(response.body.empty());
        EXPECT_FALSE(response.error.empty());
        // Complete silence counts as None even though a time limit ended it. TooSlow is for an
        // answer whose bytes do come, but below the minimum rate, as in the trickle test.
        EXPECT_EQ(response.cutoff, HttpCutoff::None) << "a dead link is plain no-answer";
    }
}

// Bodies that never end, or end far too late: a loopback peer that writes as fast as it can
// for ever, one that declares a huge length, and one that trickles after a burst.
class EndlessServer : public LoopbackServer {
  public:
    EndlessServer() {
        // The base constructor has already started the server, so these routes are added while it
        // listens, but before a test can know its port.
        server.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            // A chunked answer carries no Content-Length, so the client can find out that it is
            // too long only by counting.
            response.set_chunked_content_provider("application/json",
                                                  [this](size_t, httplib::DataSink& sink) {
                                                      const std::string chunk(64 * 1024, ' ');
                                                      // write fails once the client has hung up. This is
                                                      // the only way out of the endless answer; without it
                                                      // the handler would keep its server thread busy and
                                                      // stop would not return.
                                                      if (!sink.write(chunk.data(), chunk.size()))
                                                          return false;
                                                      sent += chunk.size();
                                                      return true;
                                                  });
        });
        server.Get("/declared", [](const httplib::Request&, httplib::Response& response) {
            // 2 << 20 is 2,097,152 bytes, twice the limit that the test gives the transport.
            // set_content announces this size in Content-Length, so it can be refused before any
            // of the body is read.
            response.set_content(std::string(2 << 20, 'x'), "application/octet-stream");
        });
        // Both query parameters are required: a missing one reads as an empty string, on which
        // std::stoul and std::stoi throw.
        server.Get(
            "/trickle", [this](const httplib::Request& request, httplib::Response& response) {
                const size_t bytesPerTick = std::stoul(request.get_param_value("bytes"));
                const int ticks = std::stoi(request.get_param_value("ticks"));
                // httplib calls the provider again and again until it is done or returns false.
                // The count of calls lives in the mutable capture, so each answer starts at tick
                // 0.
                response.set_chunked_content_provider(
                    "application/json",
                    [this, bytesPerTick, ticks, tick = 0](size_t, httplib::DataSink& sink) mutable {
                        // The burst is sent once, and the same call then goes on to wait and write
                        // the first small piece.
                        if (tick == 0) {
                            const std::string burst(200 * 1024, ' ');  // a fast start hides nothing
                            if (!sink.write(burst.data(), burst.size())) return false;
                        }
                        // The comparison uses the value before the increment. With ticks=25, calls
                        // 0 to 24 each write a piece and the 26th call ends the answer; with
                        // ticks=0 only the burst is sent.
                        if (tick++ == ticks) {
                            // done writes the closing chunk, which tells the client that the
                            // answer is complete. Returning false here would look like a broken
                            // connection instead.
                            sink.done();
                            return true;
                        }
                        // The pause sets the rate: ten pieces a second at most, so bytes=10 gives
                        // about 100 bytes a second and bytes=300 about 3,000.
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        const std::string piece(bytesPerTick, ' ');
                        if (!sink.write(piece.data(), piece.size())) return false;
                        sent += piece.size();
                        return true;
                    });
            });
    }
    std::atomic<std::size_t> sent{0};
};

TEST(CurlTransport, AnAnswerLongerThanTheLimitIsCutOff) {
    EndlessServer site;
    CurlTransportOptions options;
    // 1 << 20 is 1,048,576 bytes, which is 16 of the 64 KiB chunks from /endless; the 17th goes
    // over.
    options.maxBodyBytes = 1 << 20;
    auto transport = makeCurlTransport(options);
    struct Case {
        const char* path;
        std::uint64_t requestLimit;  // 0: the transport's
        bool streamed;
    };
    // The request limit of 100,000 lies between one chunk (65,536) and two (131,072), far below
    // the transport's own, so a transport that ignored it would hand over too much and fail the
    // check on received.
    const Case cases[] = {
        {"/endless", 0, false},  // no length: counted as it comes
        {"/endless", 0, true},   {"/endless", 100'000, true},
        {"/declared", 0, false},  // the declared length alone ends it
        {"/declared", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.streamed ? " streamed" : "") + " limit " +
                     std::to_string(c.requestLimit));
        std::uint64_t received = 0;
        HttpRequest request{"GET", site.url(c.path), {}, {}, {}, {}};
        // A limit other than 0 replaces the transport's in both directions: 100,000 lowers it
        // here, and the 2 MiB request after the loop raises it.
        request.maxBodyBytes = c.requestLimit;
        if (c.streamed) {
            // The callback always asks for more, so the limit is the only thing that can end a
            // streamed case.
            request.onChunk = [&](std::string_view chunk) {
                received += chunk.size();
                return true;
            };
        }
        const HttpResponse response = transport->send(request);
        EXPECT_EQ(response.status, 0);
        EXPECT_EQ(response.cutoff, HttpCutoff::TooLarge);
        // This holds for the unstreamed cases too: what was collected before the limit was reached
        // is not returned.
        EXPECT_TRUE(response.body.empty());
        EXPECT_NE(response.error.find("longer than"), std::string::npos) << response.error;
        // The limit has to be applied before a chunk is handed on, because the callback may not
        // see a single byte beyond it. In unstreamed cases received stays 0.
        EXPECT_LE(received, c.requestLimit ? c.requestLimit : options.maxBodyBytes);
    }
    // An answer of exactly the limit is whole.
    HttpRequest exact{"GET", site.url("/declared"), {}, {}, {}, {}};
    // Exactly the declared 2,097,152 bytes: the limit is inclusive, so an off-by-one in the
    // comparison shows here.
    exact.maxBodyBytes = 2 << 20;
    const HttpResponse whole = transport->send(exact);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body.size(), std::size_t{2} << 20);
    // Pins the default at 32 MiB, or 33,554,432 bytes.
    EXPECT_EQ(CurlTransportOptions{}.maxBodyBytes, std::uint64_t{32} << 20);
}

TEST(CurlTransport, AnAnswerThatTricklesBelowTheMinimumRateIsCutOff) {
    EndlessServer site;
    CurlTransportOptions options;
    // A piece arrives about every 100 ms, so the line is never silent for a whole second. It is
    // the rate that must end this transfer, not the lack of data.
    options.stallTimeoutSec = 1;
    options.minBytesPerSec = 1000;
    auto transport = makeCurlTransport(options);

    // 10 bytes every 100 ms after the burst: 100 bytes a second, for ever.
    const auto start = std::chrono::steady_clock::now();
    // The burst makes an average over the whole transfer useless: 204,800 bytes plus 100 a second
    // stay above 1,000 a second for some 227 seconds, well past the 60 allowed below. The rate
    // therefore has to be judged on recent bytes.
    HttpResponse response =
        transport->send({"GET", site.url("/trickle?bytes=10&ticks=100000"), {}, {}, {}, {}});
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.cutoff, HttpCutoff::TooSlow);
    EXPECT_NE(response.error.find("bytes a second"), std::string::npos) << response.error;
    // A hang guard, far above the window: without the check this runs for hours.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

    // 300 bytes every 100 ms is three times the minimum: the answer comes whole.
    response = transport->send({"GET", site.url("/trickle?bytes=300&ticks=25"), {}, {}, {}, {}});
    EXPECT_EQ(response.status, 200);
    // 204,800 bytes of burst and 25 pieces of 300 make 212,300.
    EXPECT_EQ(response.body.size(), 200u * 1024 + 25 * 300);

    EXPECT_EQ(CurlTransportOptions{}.minBytesPerSec, 1024);
}

TEST(CurlTransport, ABuildWithoutPlainHttpSendsNothingOverIt) {
    LoopbackServer site;
    int requests = 0;
    site.server.Get("/h", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.set_content("{}", "application/json");
    });
    CurlTransportOptions options;
    options.allowPlainHttp = false;
    auto transport = makeCurlTransport(options);
    const HttpResponse response = transport->send({"GET", site.url("/h"), {}, {}, {}, {}});
    EXPECT_EQ(response.status, 0);
    EXPECT_NE(response.error.find("https"), std::string::npos) << response.error;
    // The handler never ran, so the refusal comes before the request goes out and is not a reading
    // of the answer.
    EXPECT_EQ(requests, 0);
    options.allowPlainHttp = true;
    // The same route answers 200 once plain HTTP is allowed, which shows that the option caused
    // the refusal and not the server.
    EXPECT_EQ(makeCurlTransport(options)->send({"GET", site.url("/h"), {}, {}, {}, {}}).status,
              200);
    EXPECT_EQ(requests, 1);
}

// A socket listening on a free loopback port with `backlog`; `address` gets the port.
int listenOnLoopback(int backlog, sockaddr_in& address) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel for a free one; getsockname
    // then writes the chosen port back into it.
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The order matters and || keeps it: each call needs the one before it to have succeeded, and
    // the first failure skips the rest.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // Nobody else holds the descriptor yet, so it must be closed before the throw. On success
        // it belongs to the caller.
        close(listener);
        throw std::runtime_error("cannot listen on loopback");
    }
    return listener;
}

// A loopback port whose listener never accepts and whose backlog is full: the kernel drops
// further connection requests, so a connect there never completes.
class UnansweredPort {
  public:
    UnansweredPort() {
        sockaddr_in address{};
        m_listener = listenOnLoopback(0, address);
        // The kernel stores the port in network byte order.
        port = ntohs(address.sin_port);
        // Eight connections are more than a backlog of 0 can queue, so some of them stay
        // unfinished.
        for (int i = 0; i < 8; ++i) {
            const int filler = socket(AF_INET, SOCK_STREAM, 0);
            // This must precede connect: a blocking connect would hang the constructor on the
            // first connection that the kernel leaves unanswered.
            fcntl(filler, F_SETFL, O_NONBLOCK);
            // The result is ignored on purpose, since a non-blocking connect normally reports that
            // it is still in progress.
            connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_fillers.push_back(filler);
        }
        // Gives the handshakes time to settle, so the queue is full before the test's own
        // connection arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~UnansweredPort() {
        for (int fd : m_fillers) close(fd);
        close(m_listener);
    }
    int port = 0;

  private:
    int m_listener = -1;
    std::vector<int> m_fillers;
};

TEST(CurlTransport, AConnectionThatNeverCompletesIsNoAnswerAfterTheConnectTimeout) {
    UnansweredPort unanswered;
    CurlTransportOptions options;
    options.connectTimeoutMs = 500;
    options.stallTimeoutSec = 600;  // only the connect limit can end this request
    auto transport = makeCurlTransport(options);
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse response = transport->send(
        {"GET", "http://127.0.0.1:" + std::to_string(unanswered.port) + "/", {}, {}, {}, {}});
    // A hang guard, far above the limit: without it the kernel would retry for minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.empty());
    // The two limits have different units: this one is 10 seconds in milliseconds, the stall
    // timeout below is in whole seconds.
    EXPECT_EQ(CurlTransportOptions{}.connectTimeoutMs, 10'000);
    EXPECT_EQ(CurlTransportOptions{}.stallTimeoutSec, 60);
}

// A loopback port that takes connections (the kernel completes them) and never answers.
class SilentPort {
  public:
    SilentPort() {
        sockaddr_in address{};
        // A backlog of 16 leaves room, so the kernel completes the handshake without an accept and
        // the client goes on to wait for an answer.
        m_listener = listenOnLoopback(16, address);
        port = ntohs(address.sin_port);
        // Without this, accept in connected would block when no connection is waiting instead of
        // returning an error.
        fcntl(m_listener, F_SETFL, O_NONBLOCK);
    }
    ~SilentPort() { close(m_listener); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    // Whether a connection is waiting (and takes it).
    bool connected() {
        // Each call takes one connection off the queue, so a second call tells only about
        // connections that came after it or were still queued.
        const int fd = accept(m_listener, nullptr, nullptr);
        if (fd < 0) return false;
        close(fd);
        return true;
    }
    int port = 0;

  private:
    int m_listener = -1;
};

TEST(CurlTransport, CancellingEndsATransferThatWaitsForASilentServer) {
    SilentPort silent;
    // The flag is shared with the transport through the options, so the test can set it while send
    // is blocked on another thread.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    CurlTransportOptions options;
    options.stallTimeoutSec = 600;  // only the cancel can end this request
    options.cancel = cancel;
    auto transport = makeCurlTransport(options);

    HttpResponse response;
    std::atomic<bool> done{false};
    std::thread request([&] {
        response = transport->send({"GET", silent.url(), {}, {}, {}, {}});
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(done.load());  // it really waits on the server
    const auto cancelled = std::chrono::steady_clock::now();
    cancel->store(true);
    // response is a plain object written by the other thread, so it may be read only after this
    // join.
    request.join();
    // A hang guard, far above the second or so it takes.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(30));
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, "the transfer was cancelled");
    // Shows that the transfer had really connected before it was cancelled. It also empties the
    // queue, without which the last check of this test would find the old connection.
    EXPECT_TRUE(silent.connected());

    // Once cancelled, nothing more is sent.
    const HttpResponse later = transport->send({"GET", silent.url(), {}, {}, {}, {}});
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(later.error, "the transfer was cancelled");
    // Time for a connection that was started by mistake to reach the queue before it is looked
    // for.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(silent.connected());
}

TEST(CurlTransport, AHeaderWithALineBreakIsNeverSent) {
    LoopbackServer site;
    int requests = 0;
    std::string injected;
    site.server.Get("/h", [&](const httplib::Request& request, httplib::Response& response) {
        ++requests;
        injected = request.get_header_value("X-Injected");
        response.set_content("{}", "application/json");
    });
    auto transport = makeCurlTransport();
    // CR LF, a lone LF, a lone CR and a NUL byte are each refused. The last value needs its
    // explicit length of 10 (eight characters, the NUL and b), because a plain literal would end
    // at the NUL.
    const std::vector<std::string> values = {"Bearer a\r\nX-Injected: 1", "Bearer a\nX-Injected: 1",
                                             "Bearer a\rX-Injected: 1",
                                             std::string("Bearer a\0b", 10)};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        HttpRequest request{"GET", site.url("/h"), {{"Authorization", value}}, {}, {}, {}};
        const HttpResponse response = transport->send(request);
        EXPECT_EQ(response.status, 0);
        EXPECT_FALSE(response.error.empty());
        EXPECT_EQ(response.error.find("Bearer"), std::string::npos) << "the value is not shown";
    }
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(injected, "");
    // An ordinary space is no reason to refuse a value, and the same transport still works after
    // four refusals.
    HttpRequest plain{"GET", site.url("/h"), {{"Authorization", "Bearer a b"}}, {}, {}, {}};
    EXPECT_EQ(transport->send(plain).status, 200);
}

TEST(CurlTransport, StreamsLargeBodiesAndStopsWhenAsked) {
    LoopbackServer site;
    const std::string payload(3'000'000, 'z');
    site.server.Get("/package", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(payload, "application/octet-stream");
    });
    auto transport = makeCurlTransport();
    std::size_t received = 0;
    int chunks = 0;
    int heads = 0;
    HttpRequest request{"GET", site.url("/package"), {}, {}, {}, {}};
    // Runs once per answer, before the first chunk; received is still 0 at that moment, which
    // proves the order.
    request.onHead = [&](int status, const HttpHeaders& headers) {
        ++heads;
        EXPECT_EQ(status, 200);
        EXPECT_EQ(received, 0u) << "the head comes before the body";
        // An empty response is built only to borrow its header lookup for the bare list of
        // headers.
        HttpResponse head;
        head.headers = headers;
        EXPECT_EQ(head.header("Content-Length"), std::to_string(payload.size()));
    };
    request.onChunk = [&](std::string_view chunk) {
        received += chunk.size();
        ++chunks;
        return true;
    };
    HttpResponse response = transport->send(request);
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(received, payload.size());
    EXPECT_GT(chunks, 1);

    // The callback above expects received to be 0, but it still holds 3,000,000 from the first
    // transfer, so it must not run again.
    request.onHead = nullptr;
    request.onChunk = [](std::string_view) { return false; };
    response = transport->send(request);
    // The server did answer 200, but a transfer that the caller stops counts as one without an
    // answer.
    EXPECT_EQ(response.status, 0);
}

TEST(CurlTransport, NeverPutsTheTokenIntoAnError) {
    ApiClientConfig config;
    // A host that can't be resolved makes the transport fail, so its error text travels through
    // the API client into the ApiError.
    config.baseUrl = "http://no-such-host.invalid";
    config.getToken = [] { return std::optional<std::string>("very-secret-token"); };
    config.transport = makeCurlTransport();
    try {
        makeApiClient(config)->pull(0);
        // FAIL returns from the test and does not throw, so the catch below can't swallow it.
        FAIL() << "no failure";
    } catch (const ApiError& error) {
        EXPECT_EQ(std::string(error.what()).find("very-secret-token"), std::string::npos);
        // The structured data is searched as well as the message, since either may end up in a
        // log.
        EXPECT_EQ(error.data().dump().find("very-secret-token"), std::string::npos);
    }
}

}  // namespace
}  // namespace quendrix
