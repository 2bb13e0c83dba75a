// quendrix-cli against velmora-site: linking, syncing, listing, and a sync killed midway.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "core/sales/record_sale.h"
#include "tests/core/store/store_damage.h"
#include "tests/integration/cli_process.h"
#include "tests/integration/integration_fixture.h"

namespace quendrix {
namespace {

using testing::runCli;
using testing::SiteTest;

class CliTest : public SiteTest {
  protected:
    // The CLI gets its own store file; the fixture's store is closed meanwhile.
    std::vector<std::string> with(std::vector<std::string> args) {
        // The option goes in front of the command: {"status"} becomes {"--store", path, "status"}.
        args.insert(args.begin(), {"--store", cliStore()});
        return args;
    }
    // A subfolder of the fixture's own folder, so the two stores never share a file.
    std::string cliStore() const { return (store.dir() / "cli" / "business-pos.db").string(); }
};

// One till's life in order: no store yet, linked, synced, reported, then revoked. Each step relies
// on the store file the step before it left.
TEST_F(CliTest, LinksByPairingCodeThenSyncsAndReports) {
    auto run = runCli(with({"status"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no store at"), std::string::npos);

    // The slash added here must be gone from the address that `status` prints further down.
    run = runCli(
        with({"link", "--server", site->url() + "/", "--pair", site->word("demo pair-code", 0)}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("linked to"), std::string::npos);

    run = runCli(with({"sync"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("received "), std::string::npos);
    // Nothing has been queued on this till, so the first sync only receives.
    EXPECT_NE(run.out.find("sent 0, received "), std::string::npos);

    run = runCli(with({"status"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("linked:    yes"), std::string::npos);
    EXPECT_NE(run.out.find("server:    " + site->url() + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("pending:   0"), std::string::npos);
    EXPECT_EQ(run.out.find("last sync: never"), std::string::npos);
    // The status report must not mention the token, not even by its label.
    EXPECT_EQ(run.out.find("token"), std::string::npos);

    run = runCli(with({"check"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    run = runCli(with({"outbox", "--rejected"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("0 refused"), std::string::npos);

    // Revoked: sync fails with its own exit status and message.
    site->adminPost("/admin/devices/revoke", {{"device_id", "*"}});
    run = runCli(with({"sync"}));
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("no longer accepts"), std::string::npos);
}

// Walks the sign-in through its refusals before it succeeds: password as an argument (exit 2), no
// second factor, no business chosen (exit 1 each). Every refusal has to name the option or the
// choice that is still open, since that message is all the user gets.
TEST_F(CliTest, SignsInWithThePasswordFromStandardInput) {
    const std::string login = site->word("demo owner-login", 0);
    const std::string password = site->word("demo owner-login", 2);
    const std::vector<std::string> base = {"link",    "--server", site->url(),
                                           "--login", login,      "--password-stdin"};
    // A password among the arguments is a usage error, told apart by exit status 2 from a sign-in
    // that was refused.
    auto run =
        runCli(with({"link", "--server", site->url(), "--login", login, "--password", password}));
    EXPECT_EQ(run.exitCode, 2);

    run = runCli(with(base), password + "\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("--two-factor"), std::string::npos);

    auto args = base;
    args.insert(args.end(), {"--two-factor", site->twoFactorCode(login)});
    run = runCli(with(args), password + "\n");
    EXPECT_EQ(run.exitCode, 1);
    // This login has more than one business to choose from, so the message must list the code that
    // the next attempt passes to `--business`.
    EXPECT_NE(run.err.find("DEMO-2"), std::string::npos);
    EXPECT_NE(run.err.find("--business"), std::string::npos);

    // Each time-based code is taken once: the second sign-in needs the next one.
    args = base;
    args.insert(args.end(), {"--two-factor", site->twoFactorCode(login), "--business", "DEMO-2"});
    run = runCli(with(args), password + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The password came in through standard input and must not be echoed on either stream.
    EXPECT_EQ(run.out.find(password), std::string::npos);
    EXPECT_EQ(run.err.find(password), std::string::npos);
    EXPECT_EQ(runCli(with({"sync"})).exitCode, 0);

    run = runCli(with(base), "wrong\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("The login or password is wrong."), std::string::npos);
}

TEST_F(CliTest, ListsAndSendsPendingChangesAndFindsBrokenEntries) {
    const Json made =
        site->adminPost("/admin/businesses", {{"code", "OUT"}, {"name", "Outbox shop"}});
    ASSERT_EQ(runCli(with({"link", "--server", site->url(), "--pair", made["pair_code"]})).exitCode,
              0);
    // The fixture's store now points at the CLI's file, so `queueSales` fills the outbox that the
    // CLI reads. It stays open while the CLI runs as a second process on the same file.
    store.store = openLocalStore(cliStore());
    const std::vector<std::string> ids = queueSales(2);
    auto run = runCli(with({"outbox"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(ids[0] + "  sale  sale-0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 pending"), std::string::npos);

    run = runCli(with({"sync"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The two sales sent also come back in the pull of the same sync, hence received 2.
    EXPECT_NE(run.out.find("sent 2, received 2, refused 0"), std::string::npos) << run.out;

    // Written past the outbox functions to break two rules at once: "sent" is not a status an
    // entry may keep, and the payload does not match its id. The check must report both.
    store->put("outbox", Json{{"mutation_id", "broken"}, {"status", "sent"}, {"payload", nullptr}});
    run = runCli(with({"check"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("outbox entry broken has status \"sent\""), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("no matching payload"), std::string::npos);

    site->stop();
    run = runCli(with({"sync"}));
    // Exit 3 is a server out of reach, as against 4 for a till that was revoked and 1 for a check
    // that found faults.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("no connection"), std::string::npos);
}

// The way out of a damaged store, step by step: export the unsent work, move the file aside, link
// a new store, import, sync. The sales must reach the site exactly once.
TEST_F(CliTest, ADamagedStoreIsLeftThroughAnExportIntoAFreshLinkedStore) {
    const Json made =
        site->adminPost("/admin/businesses", {{"code", "SALV"}, {"name", "Salvage shop"}});
    ASSERT_EQ(runCli(with({"link", "--server", site->url(), "--pair", made["pair_code"]})).exitCode,
              0);
    {
        // The block closes this store before the file is damaged underneath it.
        auto cli = openLocalStore(cliStore());
        // Each sale leaves a sale record and one outbox entry, which gives the 2 and 2 that the
        // export reports.
        for (int i = 0; i < 2; ++i) recordSale(*cli, {{"v-1", "Tea", 1, 100}}, {{"pm-cash", 100}});
        // Rows for the table that is damaged next; the sales and the outbox are kept in other
        // tables.
        for (int i = 0; i < 40; ++i) cli->put("product", {{"id", "p" + std::to_string(i)}});
    }
    testing::damageTable(cliStore(), "product");
    const std::string file = (store.dir() / "unsent.json").string();
    auto run = runCli(with({"export", "--to", file}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("exported 2 outbox entries (2 pending) and 2 sale(s)"),
              std::string::npos)
        << run.out;

    namespace fs = std::filesystem;
    // The side files move along with the database, since SQLite finds them by name and would pair
    // a leftover `-wal` with the new store. Either may be absent, so errors are ignored.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        fs::rename(cliStore() + suffix, cliStore() + ".damaged" + suffix, ignored);
    }
    // The new store has no link of its own, so it needs a pairing code for the same business.
    const Json pair = site->adminPost("/admin/pair-codes", {{"business", "SALV"}});
    run = runCli(with({"link", "--server", site->url(), "--pair", pair["pair_code"]}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = runCli(with({"import", "--from", file}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("queued 2 change(s)"), std::string::npos) << run.out;
    run = runCli(with({"sync"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("sent 2,"), std::string::npos) << run.out;
    // Two sales, so none was lost on the way and none was entered twice.
    EXPECT_EQ(site->adminGet("/admin/sales?business=SALV").size(), 2u);

    // The damaged store itself is refused by the check with the way out, in English here.
    run = runCli({"--store", cliStore() + ".damaged", "check"});
    EXPECT_EQ(run.exitCode, 1);
}

// The copy is made after linking and before the marker sale, so a restore must keep the link and
// lose the sale.
TEST_F(CliTest, MakesListsAndPutsBackTheDailyCopies) {
    const Json made =
        site->adminPost("/admin/businesses", {{"code", "BAK"}, {"name", "Copy shop"}});
    ASSERT_EQ(runCli(with({"link", "--server", site->url(), "--pair", made["pair_code"]})).exitCode,
              0);
    auto run = runCli(with({"backup"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("made today's copy"), std::string::npos) << run.out;
    // A second run on the same day succeeds without adding a copy; the listing below still counts
    // one.
    EXPECT_NE(runCli(with({"backup"})).out.find("already made"), std::string::npos);
    run = runCli(with({"backups"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("1 daily copy"), std::string::npos) << run.out;
    // The listing starts with the day of the copy, ten characters as in 2024-03-05, and `restore`
    // takes it in that form.
    const std::string day = run.out.substr(0, 10);

    // The temporary store closes at the end of this statement, before the CLI replaces the file.
    openLocalStore(cliStore())->put("sale", {{"id", "after-the-copy"}});
    run = runCli(with({"restore", "--from", day}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The store that was replaced is set aside under another name, and the output says where.
    EXPECT_NE(run.out.find("kept as"), std::string::npos);
    EXPECT_FALSE(openLocalStore(cliStore())->get("sale", "after-the-copy"));
    EXPECT_EQ(runCli(with({"status"})).exitCode, 0) << "still linked";
    EXPECT_EQ(runCli(with({"restore"})).exitCode, 2) << "restore needs --from";
}

// Kills a sync without warning once part of the pull is stored, then shows that a plain second run
// completes it, with no repair or new link in between.
TEST_F(CliTest, ASyncKilledMidPullEndsEqualToTheSiteWhenRunAgain) {
    const Json made =
        site->adminPost("/admin/businesses", {{"code", "CRASH"}, {"name", "Crash shop"}});
    // Enough records that the pull is still under way when the kill comes at 5000.
    site->adminPost("/admin/seed", {{"business", "CRASH"}, {"count", 50000}, {"delete_every", 9}});
    ASSERT_EQ(runCli(with({"link", "--server", site->url(), "--pair", made["pair_code"]})).exitCode,
              0);

    testing::CliProcess first(with({"sync"}));
    std::int64_t seen = 0;
    first.readLines([&](const std::string& line) {
        // `rfind` with position 0 tests for a prefix. "received " has nine characters, so a line
        // "received 5000" gives 5000 from `substr(9)` and stops the reading.
        if (line.rfind("received ", 0) != 0) return false;
        seen = std::stoll(line.substr(9));
        return seen >= 5000;
    });
    first.kill9();
    const testing::CliRun killed = first.finish();
    // -1 stands for death by signal. Any other value means the sync got to its end first, and the
    // rest of the test would prove nothing.
    ASSERT_EQ(killed.exitCode, -1) << "the sync ended before it was killed";
    ASSERT_GE(seen, 5000);

    {
        auto halfway = openLocalStore(cliStore());
        const Json cursor = *getSetting(*halfway, "cursor");
        const Json last = site->adminGet("/admin/feed?business=CRASH")["last_version"];
        // The cursor was saved along the way but lies short of the site's last version, so the
        // store really is halfway.
        EXPECT_LT(cursor.get<std::int64_t>(), last.get<std::int64_t>());
        // The sync time is stored only by a pull that completed, so a broken one must not show it.
        EXPECT_FALSE(getSetting(*halfway, "last_sync_at"));
    }
    const testing::CliRun again = testing::runCli(with({"sync"}));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(testing::runCli(with({"check"})).exitCode, 0);

    // Opens the CLI's file as the fixture's store, which is the one compared with the site.
    store.store = openLocalStore(cliStore());
    expectLocalEqualsSite("CRASH");
}

}  // namespace
}  // namespace quendrix
