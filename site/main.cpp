// velmora-site: the stand-in of the service's website. See site/README.md.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "site/demo.h"
#include "site/site_server.h"

using namespace quendrix::site;

namespace {

// Goes to standard output for --help, which ends with exit code 0, and to standard error after a
// problem, which ends with 2. The other --fault-* options take effect only together with --fault.
const char* kUsage = R"(usage: velmora-site [options]
  --host ADDR           listen address (127.0.0.1; loopback only unless told)
  --port N              port (0: a free one; the first output line names it)
  --db PATH             SQLite file (default: in memory)
  --cert FILE --key FILE  serve HTTPS with this PEM certificate and key
  --updates DIR         serve DIR/update.json and packages from DIR under /downloads/
  --chunked-downloads   send packages without Content-Length
  --public-url URL      address to put into panel links (default: as the device reached us)
  --demo                seed the demo shop and print its pairing code and logins
  --demo-password P     the demo logins' password (default: random)
  --demo-pair-code C    the demo pairing code (default: random)
  --pair-uses N         how many times the demo pairing code links a device (1)
  --seed N              add N changes to the feed at start (demo shop, or a new SEED business)
  --seed-entity E       entity of the seeded changes ("mixed" cycles through several)
  --admin-secret S      enable the test admin endpoints (loopback only, X-Admin-Secret: S);
                        VELMORA_ADMIN_SECRET in the environment does the same
  --fault MODE          inject a fault: status, not_json, drop, slow, stall
  --fault-status N  --fault-delay-ms N  --fault-path PREFIX  --fault-times N
  --exit-on-stdin-eof   stop when standard input closes (for tests)
  --verbose             log requests (method, path, status) to standard error
)";

// Callers rely on this not returning: toInt has no value to give back after it, and the value
// lambda in main would go on to read past the last argument.
[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "velmora-site: " << problem << "\n" << kUsage;
    std::exit(2);
}

// stol stops at the first character it cannot use, so used is compared with the whole length:
// "80x" gives 80 with used at 2 of 3 and is refused. That throw lands in the same catch block as
// stol's own errors for empty or oversized text, so they end in usage() too.
int toInt(const std::string& s, const char* what) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return static_cast<int>(v);
    } catch (...) {
        usage(std::string(what) + " needs a number");
    }
}

}  // namespace

// The order of the steps matters. Signals are blocked before the server's threads exist, data is
// seeded before the port opens, and the address is printed after bind(), because a port of 0 is
// replaced by a real one there.
int main(int argc, char** argv) {
    SiteOptions options;
    bool demo = false, exitOnEof = false;
    std::string demoPassword, demoPairCode, seedEntity = "mixed";
    int pairUses = 1;
    int64_t seedCount = 0;
    FaultPlan fault;
    bool haveFault = false;
    // Read before the arguments, so that --admin-secret replaces it.
    if (const char* secret = std::getenv("VELMORA_ADMIN_SECRET")) options.adminSecret = secret;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current one and moves i onto it, so the loop does not read
        // it as an option. With "--port 8080" at positions 1 and 2, i becomes 2 here and the loop
        // goes on at 3.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--host")
            options.host = value();
        else if (a == "--port")
            options.port = toInt(value(), "--port");
        else if (a == "--db")
            options.dbPath = value();
        else if (a == "--cert")
            options.certFile = value();
        else if (a == "--key")
            options.keyFile = value();
        else if (a == "--updates")
            options.updatesDir = value();
        else if (a == "--chunked-downloads")
            options.chunkedDownloads = true;
        else if (a == "--public-url")
            options.publicUrl = value();
        else if (a == "--demo")
            demo = true;
        else if (a == "--demo-password")
            demoPassword = value();
        else if (a == "--demo-pair-code")
            demoPairCode = value();
        else if (a == "--pair-uses")
            pairUses = toInt(value(), "--pair-uses");
        else if (a == "--seed")
            seedCount = toInt(value(), "--seed");
        else if (a == "--seed-entity")
            seedEntity = value();
        else if (a == "--admin-secret")
            options.adminSecret = value();
        else if (a == "--fault")
            fault.mode = value(), haveFault = true;
        else if (a == "--fault-status")
            fault.status = toInt(value(), a.c_str());
        else if (a == "--fault-delay-ms")
            fault.delayMs = toInt(value(), a.c_str());
        else if (a == "--fault-path")
            fault.pathPrefix = value();
        else if (a == "--fault-times")
            fault.times = toInt(value(), a.c_str());
        else if (a == "--exit-on-stdin-eof")
            exitOnEof = true;
        else if (a == "--verbose")
            options.verbose = true;
        else
            usage("unknown option " + a);
    }
    if (haveFault) {
        try {
            // The trip through JSON puts a fault from the command line through the same fromJson
            // that POST /admin/faults uses; what it refuses ends as a usage error.
            options.fault = FaultPlan::fromJson(fault.toJson());
        } catch (const std::exception& e) {
            usage(e.what());
        }
    }

    // Signals are taken by one thread so that stopping is orderly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so this has to come before the
    // server and its workers start. A thread with these signals unblocked could be handed SIGTERM
    // and end the process by the default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the client has closed would otherwise end the process; with the
    // signal ignored the write just fails.
    signal(SIGPIPE, SIG_IGN);

    try {
        SiteServer server(options);
        DemoAccess access;
        if (demo) access = seedDemo(server.store(), demoPassword, demoPairCode, pairUses);
        std::string seedPairCode;
        if (seedCount > 0) {
            // With --demo, or with a database file that already holds DEMO, the changes go into
            // that shop. Otherwise SEED is created, and its pairing code is kept for printing
            // below.
            auto business = server.store().findBusiness("DEMO");
            if (!business) {
                business = server.store().createBusiness("SEED", "Seed business");
                seedPairCode = server.store().createPairCode(business->bid);
            }
            server.store().seed(business->bid, seedCount, seedEntity, 0);
        }
        int port = server.bind();
        std::string host =
            options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
        std::cout << "listening " << host << ":" << port << "\n";
        std::cout << "url " << server.origin() << "\n";
        if (demo) {
            std::cout << "demo business " << access.businessCode << "\n"
                      << "demo pair-code " << access.pairCode << "\n"
                      << "demo login " << access.login << " password " << access.password << "\n"
                      << "demo owner-login " << access.ownerLogin << " password "
                      << access.ownerPassword << " two-factor "
                      << server.store().currentTwoStepCode(access.ownerLogin, false)
                      << " businesses DEMO,DEMO-2\n"
                      << "demo owner-two-factor-secret " << access.twoFactorSecret << "\n";
        }
        if (!seedPairCode.empty()) std::cout << "seed pair-code " << seedPairCode << "\n";
        // endl also flushes the lines above it. Into a pipe they could otherwise sit in the buffer
        // for as long as run() blocks.
        std::cout << "ready" << std::endl;

        // Stopping waits for open keep-alive connections; a client that holds one must not
        // keep the site alive, so give them a moment and then leave.
        auto stopSoon = [&server] {
            // stop() makes run() return in the main thread, which then ends the process with its
            // own exit code. _Exit is for the case where that takes longer than two seconds, and
            // it runs no destructors.
            server.stop();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::_Exit(0);
        };
        std::thread([&stopSignals, stopSoon] {
            int sig = 0;
            // sigwait needs the signals to be blocked, as they are above. The thread is detached
            // because it may wait here for as long as the process lives.
            sigwait(&stopSignals, &sig);
            stopSoon();
        }).detach();
        if (exitOnEof) {
            std::thread([stopSoon] {
                char buf[256];
                while (read(STDIN_FILENO, buf, sizeof buf) > 0) {
                }
                stopSoon();
            }).detach();
        }
        bool ok = server.run();
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "velmora-site: " << e.what() << std::endl;
        return 1;
    }
}
