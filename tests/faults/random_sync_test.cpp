// Two tills selling into one business on velmora-site, driven by a fixed-seed random run of
// sales, syncs, syncs abandoned part way, power cuts in the middle of a sale or a sync,
// server faults, edits on the site and clock jumps. At the end, after a quiet final sync,
// it checks against its own model: every acknowledged sale is on the server exactly once,
// both tills equal the server, and no document number was issued twice.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "core/sales/record_sale.h"
#include "tests/faults/fault_disk.h"
#include "tests/integration/integration_fixture.h"

namespace quendrix {
namespace {

using testing::FaultDisk;
using testing::SiteProcess;

// Seeds m_random, from which every choice of the run is drawn in one sequence. Adding, removing or
// reordering a draw therefore changes all the steps after it.
constexpr std::uint32_t kSeed = 20240305;
constexpr int kSteps = 400;
// Looked at only between steps, so a step that has begun is finished even when it overruns the
// budget.
constexpr auto kTimeBudget = std::chrono::seconds(40);  // the run stops early past this
constexpr int kVariants = 6;

// The clock both tills read: the real one moved by the jumps made so far.
std::atomic<std::int64_t> g_clockOffset{0};

// Answers as no answer from the moment it is told to: a connection that dies part way
// through a sync. With `loseAnswers`, the request still reaches the site first.
class BreakingTransport : public HttpTransport {
  public:
    explicit BreakingTransport(std::shared_ptr<HttpTransport> inner) : m_inner(std::move(inner)) {}
    void breakAfter(int requests, bool loseAnswers) {
        m_left = requests;
        m_loseAnswers = loseAnswers;
    }
    void mend() { m_left = -1; }
    HttpResponse send(const HttpRequest& request) override {
        if (m_left < 0 || m_left-- > 0) return m_inner->send(request);
        // The site handles the request but its answer is thrown away, so a till may see a failed
        // push that was in fact applied. When the till sends that sale again it must not count
        // twice, which the final check on acceptedTimes covers.
        if (m_loseAnswers) m_inner->send(request);
        HttpResponse none;
        none.error = "the connection broke (test)";
        return none;
    }

  private:
    std::shared_ptr<HttpTransport> m_inner;
    int m_left = -1;
    bool m_loseAnswers = false;
};

// Member order matters. The disk is built before open() can run, so SQLite already uses the fault
// VFS when the store opens, and store, declared later, is destroyed first, closing its connection
// while the disk still exists. Each till has its own disk and transport, so a power cut or broken
// connection on one leaves the other alone.
struct Till {
    Till(const std::filesystem::path& folder, std::shared_ptr<HttpTransport> curl)
        : folder(folder), disk(folder), transport(std::make_shared<BreakingTransport>(curl)) {}

    std::string path() const { return (folder / "business-pos.db").string(); }
    void open() { store = openLocalStore(path()); }
    // The machine stops where it is: the connection goes without a clean close, the power
    // with it, and the disk keeps what it had synced (and at random some of the rest).
    void crash(std::mt19937& random) {
        // Needed even after cutPowerAfter, since a short sale or sync may end before the planned
        // point is reached. It also comes before the store closes, so that nothing written or
        // synced while closing can become durable.
        disk.cutPowerNow();
        // powerOn requires that every connection to the disk's files is closed, so the store goes
        // first.
        store.reset();
        // Half the time a second draw becomes a seed and some unsynced writes survive; otherwise
        // the files fall back to exactly what was synced.
        disk.powerOn(random() % 2 ? std::optional<std::uint32_t>(random()) : std::nullopt);
        open();
    }

    std::filesystem::path folder;
    FaultDisk disk;
    std::shared_ptr<BreakingTransport> transport;
    std::unique_ptr<LocalStore> store;
    // Kept in the test's memory and not in the store, so it outlives a crash and can be compared
    // with what the disk kept.
    std::map<std::string, std::string> acknowledged;  // sale id -> document number
};

class RandomSyncRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        m_root = std::filesystem::temp_directory_path() /
                 ("quendrix-random-sync-" + std::to_string(seed()) + std::to_string(seed()));
        if (const char* old = std::getenv("XDG_DATA_HOME")) m_oldDataHome = old;
        // Set before the site and the tills are created, so that what looks it up from then on
        // finds the test's own folder. TearDown puts the old value back, or unsets it if there was
        // none.
        setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        site = std::make_unique<SiteProcess>();
        const auto curl = makeCurlTransport();
        for (const char* name : {"till-a", "till-b"}) {
            std::filesystem::create_directories(m_root / name);
            tills.push_back(std::make_unique<Till>(m_root / name, curl));
        }
        setClockForTesting([] {
            using namespace std::chrono;
            // The offset is read at each call, so a jump takes effect at the next reading, for
            // both tills at once.
            return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() +
                   g_clockOffset.load();
        });
    }

    void TearDown() override {
        setClockForTesting({});
        // The stores close and the disks are released before their folders are removed below.
        tills.clear();
        site.reset();
        if (m_oldDataHome) {
            setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // A fresh business with a few products and a cash method; both tills linked to it.
    void openShop() {
        // Two pair uses, because both tills are paired with this one code in the loop below.
        const Json made = site->adminPost(
            "/admin/businesses", {{"code", kBusiness}, {"name", "Random"}, {"pair_uses", 2}});
        Json catalogue = Json::array();
        catalogue.push_back({{"entity", "payment_method"},
                             {"id", "pm-cash"},
                             {"data", {{"name", "نقد"}, {"kind", "cash"}}}});
        for (int i = 0; i < kVariants; ++i) {
            catalogue.push_back(
                {{"entity", "product_variant"},
                 {"id", "v-" + std::to_string(i)},
                 {"data", {{"name", "Item " + std::to_string(i)}, {"sale_price", 10 * (i + 1)}}}});
        }
        site->adminPost("/admin/changes", {{"business", kBusiness}, {"changes", catalogue}});
        ApiClientConfig config;
        config.baseUrl = site->url();
        const auto anonymous = makeApiClient(config);
        for (auto& till : tills) {
            till->open();
            const Json answer = anonymous->pairDevice(
                makePairBody(deviceDescriptor(*till->store), made["pair_code"].get<std::string>()));
            saveLinkSettings(*till->store, site->url(), answer);
        }
    }

    void note(const std::string& line) { m_journal.push_back(line); }

    // A sale enters `acknowledged` only once recordSale has returned. If it throws, for instance
    // because the power went, the test makes no claim about whether that sale survived.
    void sell(Till& till) {
        std::vector<SaleLine> lines;
        double total = 0;
        const int count = 1 + static_cast<int>(m_random() % 3);
        for (int i = 0; i < count; ++i) {
            const int v = static_cast<int>(m_random() % kVariants);
            const double quantity = 1 + static_cast<double>(m_random() % 4);
            // The price comes from the variant's index, as in openShop, and ignores later edits on
            // the site. Three of v-2 cost 3 * 30 = 90, and the single cash payment equals the sum
            // of the lines.
            lines.push_back({"v-" + std::to_string(v), "Item", quantity, 10.0 * (v + 1), 0, 0});
            total += quantity * 10.0 * (v + 1);
        }
        try {
            const Json sale = recordSale(*till.store, lines, {{"pm-cash", total}});
            till.acknowledged[sale["id"].get<std::string>()] = sale["number"].get<std::string>();
            note("sale " + sale["number"].get<std::string>());
        } catch (const StoreError& e) {
            note(std::string("sale refused by the store: ") + e.what());
        }
    }

    // API and store errors are expected here, so they go to the journal and do not fail the test.
    // Callers learn nothing of the outcome, which is why the final syncs are followed by a check
    // of pendingCount. The client is built afresh each time because a crash replaces the store.
    void sync(Till& till) {
        try {
            const SyncResult r =
                syncAll(*till.store, *makeLinkedClient(*till.store, till.transport));
            note("sync sent " + std::to_string(r.sent) + " received " + std::to_string(r.received));
        } catch (const ApiError& e) {
            note("sync failed: " + e.message() + " (" + std::to_string(e.status()) + ")");
        } catch (const StoreError& e) {
            note(std::string("sync failed in the store: ") + e.what());
        }
    }

    void serverFault() {
        static const char* kPaths[] = {"/api/v1/sync/push", "/api/v1/sync/pull", "/api/"};
        Json fault = {{"path", kPaths[m_random() % 3]},
                      {"times", 1 + static_cast<int>(m_random() % 2)}};
        switch (m_random() % 4) {
            case 0:
                fault["mode"] = "status";
                fault["status"] = m_random() % 2 ? 500 : 502;
                break;
            case 1:
                fault["mode"] = "not_json";
                break;
            case 2:
                fault["mode"] = "drop";
                break;
            default:
                fault["mode"] = "slow";
                fault["delay_ms"] = 50;
                break;
        }
        site->adminPost("/admin/faults", fault);
        note("server fault " + fault.dump());
    }

    void editOnSite() {
        const std::string id = "v-" + std::to_string(m_random() % kVariants);
        Json change = {{"entity", "product_variant"},
                       {"id", id},
                       {"data",
                        {{"name", "Item renamed " + std::to_string(m_random() % 1000)},
                         {"sale_price", 5 + m_random() % 100}}}};
        // One edit in eight touches a customer instead. The draws for the variant have been made
        // by then, so they are spent either way.
        if (m_random() % 8 == 0)
            change = {{"entity", "customer"},
                      {"id", "c-" + std::to_string(m_random() % 5)},
                      {"data", {{"name", "Customer"}}}};
        site->adminPost("/admin/changes",
                        {{"business", kBusiness}, {"changes", Json::array({change})}});
        note("site edit " + change["id"].get<std::string>());
    }

    // One roll from 0 to 99 picks the action: 40% sales, 20% plain syncs, 8% server faults, 8%
    // broken connections, 12% power cuts, 6% clock jumps, 4% site edits and 2% bulk additions. The
    // name serves only the journal and failure messages.
    void step(Till& till, const std::string& name) {
        const unsigned roll = m_random() % 100;
        if (roll < 40) {
            sell(till);
        } else if (roll < 60) {
            note(name + " syncs");
            sync(till);
        } else if (roll < 68) {
            serverFault();
            note(name + " syncs against the fault");
            sync(till);
            // The sync may not have used up the fault, so it is removed before it can reach a
            // later step.
            site->adminDelete("/admin/faults");
        } else if (roll < 76) {
            const int requests = static_cast<int>(m_random() % 3);
            const bool lose = m_random() % 2;
            till.transport->breakAfter(requests, lose);
            note(name + " syncs; the connection breaks after " + std::to_string(requests) +
                 (lose ? " requests, the last answer lost" : " requests"));
            sync(till);
            // A sync that made fewer requests than the count leaves the break armed; without this
            // it would strike a later sync.
            till.transport->mend();
        } else if (roll < 88) {
            // The power goes at a random write or sync of a sale or a sync, or just after it.
            const int after = 1 + static_cast<int>(m_random() % 40);
            till.disk.cutPowerAfter(after);
            note(name + " loses its power after write or sync " + std::to_string(after));
            if (m_random() % 2) {
                sell(till);
            } else {
                sync(till);
            }
            // Always run, whether or not the planned cut was reached, so this branch ends with a
            // crash and a reopened store.
            till.crash(m_random);
            expectAcknowledgedSalesKept(till, name);
        } else if (roll < 94) {
            static const std::int64_t kJumps[] = {-3600'000, -26 * 3600'000LL, 3600'000,
                                                  26 * 3600'000LL, -60'000};
            const std::int64_t jump = kJumps[m_random() % 5];
            // Jumps add up: two of 26 hours leave the clock 52 hours ahead until the final reset.
            g_clockOffset += jump;
            note("the clock jumps by " + std::to_string(jump / 1000) + " s");
        } else if (roll < 98) {
            editOnSite();
        } else {
            site->adminPost("/admin/seed",
                            {{"business", kBusiness}, {"count", 700}, {"entity", "product"}});
            note("the site adds 700 changes");
        }
    }

    void expectAcknowledgedSalesKept(Till& till, const std::string& name) {
        // Checks all the till's acknowledged sales, not just the latest, as a crash could also
        // damage older ones. A failed ASSERT leaves only this function; the test's loop stops the
        // run through HasFatalFailure.
        for (const auto& [id, number] : till.acknowledged) {
            const auto stored = till.store->get("sale", id);
            ASSERT_TRUE(stored) << name << " lost the acknowledged sale " << number;
            EXPECT_EQ((*stored)["number"], number);
        }
    }

    std::string journal() const {
        std::ostringstream out;
        for (const auto& line : m_journal) out << "  " << line << "\n";
        return out.str();
    }

    static constexpr const char* kBusiness = "RANDOM";
    std::unique_ptr<SiteProcess> site;
    std::vector<std::unique_ptr<Till>> tills;
    std::mt19937 m_random{kSeed};

  private:
    std::filesystem::path m_root;
    std::optional<std::string> m_oldDataHome;
    std::vector<std::string> m_journal;
};

TEST_F(RandomSyncRun, TwoTillsEndEqualToTheServerWithEveryAcknowledgedSaleOnce) {
    openShop();
    const auto start = std::chrono::steady_clock::now();
    int steps = 0;
    for (; steps < kSteps && std::chrono::steady_clock::now() - start < kTimeBudget; ++steps) {
        const std::size_t which = m_random() % tills.size();
        step(*tills[which], which ? "B" : "A");
        if (HasFatalFailure()) break;
    }
    note("steps run: " + std::to_string(steps));

    // A quiet end: no fault, the clock right, each till synced until nothing is left to send.
    site->adminDelete("/admin/faults");
    g_clockOffset = 0;
    // One round is not enough: till A syncs before B has sent its last sales, so A can receive
    // them only in the second round.
    for (int round = 0; round < 2; ++round) {
        for (auto& till : tills) {
            sync(*till);
            ASSERT_EQ(pendingCount(*till->store), 0u) << journal();
        }
    }

    const Json sales = site->adminGet(std::string("/admin/sales?business=") + kBusiness);
    const Json accepted = site->adminGet(
        std::string("/admin/mutations?entity=sale&status=accepted&business=") + kBusiness);
    std::map<std::string, std::string> numberOnServer;
    std::map<std::string, int> acceptedTimes;
    for (const Json& sale : sales) {
        numberOnServer[sale["id"].get<std::string>()] = sale["data"]["number"].get<std::string>();
    }
    // Counted apart from numberOnServer, whose map would hide a sale applied twice under the same
    // id.
    for (const Json& m : accepted) ++acceptedTimes[m["record_id"].get<std::string>()];

    std::size_t acknowledged = 0;
    for (const auto& till : tills) {
        for (const auto& [id, number] : till->acknowledged) {
            ++acknowledged;
            // Must stay fatal and come before the lookup: operator[] would add an empty number for
            // a missing sale.
            ASSERT_TRUE(numberOnServer.count(id)) << number << " is not on the server\n"
                                                  << journal();
            EXPECT_EQ(numberOnServer[id], number);
            EXPECT_EQ(acceptedTimes[id], 1) << number << " was applied more than once";
        }
        expectStoreEqualsSite(*site, *till->store, kBusiness);
        EXPECT_EQ(till->store->count("outbox"), 0u) << "an entry was refused";
    }
    std::set<std::string> numbers;
    // Covers every sale the server returned, including those that no till had acknowledged.
    for (const auto& [id, number] : numberOnServer) {
        EXPECT_TRUE(numbers.insert(number).second) << number << " was issued twice\n" << journal();
    }
    // The run must have met what it is about, or it proves little.
    EXPECT_GT(acknowledged, 50u);
    // Prints the journal for failures that let the test reach its end; the fatal checks above that
    // return early print it themselves.
    if (HasFailure()) ADD_FAILURE() << "the run:\n" << journal();
}

}  // namespace
}  // namespace quendrix
