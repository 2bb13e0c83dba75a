// Two connections writing at once, a store held by another program, and a writer killed in
// the middle of its stream.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

#include "core/store/local_store.h"
#include "core/store/local_store_internal.h"
#include "store_fixture.h"

namespace quendrix {
namespace {

using testing::TempDir;

// Both threads run the same read-modify-write, each through its own connection. If two
// transactions could read the same counter value, the counter would end below 2000 and two sales
// would carry one number, so the checks after the joins look at the counter as well as the rows.
TEST(StoreConcurrency, TwoConnectionsInTwoThreadsLoseNoTransaction) {
    TempDir dir;
    const std::string path = (dir.path() / "business-pos.db").string();
    openLocalStore(path);  // make the schema once
    constexpr int kPerThread = 1000;

    // The connection is opened inside the thread, so the writers share just the file and the
    // failure count. A StoreError is counted here because an exception that leaves a thread's
    // function ends the whole process.
    auto writer = [&](const std::string& who, std::atomic<int>& failures) {
        auto store = openLocalStore(path);
        for (int i = 0; i < kPerThread; ++i) {
            try {
                // A read-modify-write of one shared counter: lost updates would show in it.
                store->transaction({"meta", "sale", "outbox"}, [&] {
                    // The fallback of 0 serves the very first transaction, so numbering starts at
                    // 1.
                    const int n = getSetting(*store, "counter:INV", Json(0))->get<int>();
                    putSetting(*store, "counter:INV", n + 1);
                    // The prefix keeps the two threads' ids apart ("ui-0", "sync-0"); with equal
                    // ids the row counts below could not reach 2000.
                    const std::string id = who + "-" + std::to_string(i);
                    store->put("sale", {{"id", id}, {"number", n + 1}});
                    store->put("outbox", {{"mutation_id", id}, {"status", "pending"}});
                });
            } catch (const StoreError&) {
                ++failures;
            }
        }
    };
    std::atomic<int> failures{0};
    // std::thread copies its arguments and an atomic cannot be copied, hence std::ref. The joins
    // come before the count is read and before it goes out of scope.
    std::thread ui(writer, "ui", std::ref(failures));
    std::thread sync(writer, "sync", std::ref(failures));
    ui.join();
    sync.join();

    EXPECT_EQ(failures.load(), 0);
    auto store = openLocalStore(path);
    EXPECT_EQ(store->count("sale"), 2u * kPerThread);
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 2u * kPerThread);
    EXPECT_EQ(*getSetting(*store, "counter:INV"), 2 * kPerThread);
    // Every document number was issued exactly once.
    std::set<int> numbers;
    for (const auto& sale : store->all("sale")) numbers.insert(sale["number"].get<int>());
    // 2000 distinct integers with 1 as the smallest and 2000 as the largest can only be 1 to 2000
    // without a gap.
    EXPECT_EQ(numbers.size(), 2u * kPerThread);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 2 * kPerThread);
}

// Another program's connection, holding the write lock until released.
class ForeignLock {
  public:
    // This raw connection sets no busy timeout, so BEGIN EXCLUSIVE fails at once if another
    // connection is writing. A test therefore has to check held() before it relies on the lock.
    explicit ForeignLock(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ForeignLock() {
        release();
        sqlite3_close(m_db);
    }
    bool held() const { return m_held; }
    // Clearing m_held makes a second call do nothing, so a test may release early and still leave
    // the rest to the destructor.
    void release() {
        if (m_held) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_held = false;
    }

  private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

TEST(StoreBusy, AWriteRefusedPastTheBusyTimeoutSaysSoAndStoresNothing) {
    TempDir dir;
    const std::string path = (dir.path() / "business-pos.db").string();
    auto store = openLocalStore(path);
    store->setBusyTimeout(std::chrono::milliseconds(300));
    ForeignLock lock(path);
    ASSERT_TRUE(lock.held());
    // Reads go on while another connection writes.
    EXPECT_FALSE(getSetting(*store, "counter:INV"));

    const auto began = std::chrono::steady_clock::now();
    try {
        store->transaction({"meta", "sale"}, [&] {
            putSetting(*store, "counter:INV", 1);
            store->put("sale", {{"id", "s-1"}});
        });
        FAIL() << "a write went through a held lock";
    } catch (const StoreBusyError& e) {
        EXPECT_STREQ(e.what(), kStoreBusyMessage);
    }
    // It waited for the timeout it was given, not the default 15 s.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    // A single write outside an explicit transaction has to be refused with the same error type.
    EXPECT_THROW(putSetting(*store, "counter:INV", 1), StoreBusyError);

    lock.release();
    // The count is 0 although the refused body would have put a sale. Running the same transaction
    // again on the same connection shows that the refusal did not leave it unusable.
    EXPECT_EQ(store->count("sale"), 0u);
    store->transaction({"meta", "sale"}, [&] {
        putSetting(*store, "counter:INV", 1);
        store->put("sale", {{"id", "s-1"}});
    });
    EXPECT_EQ(store->count("sale"), 1u);
}

// A program that keeps the file to itself (exclusive locking mode) even keeps readers out:
// opening the store then says so within the timeout it was given.
TEST(StoreBusy, OpeningAStoreKeptByAnotherProgramSaysSoWithinItsTimeout) {
    TempDir dir;
    const std::string path = (dir.path() / "business-pos.db").string();
    // The returned store is discarded and so destroyed at the end of this statement, before the
    // other connection claims the file.
    openLocalStore(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The locking mode is set before this connection first reads the file, and the transaction is
    // left open with a change in it, so the file stays held while the store is opened below.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "CREATE TABLE held_by_other(x)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_THROW(LocalStore::open(path, std::chrono::milliseconds(300)), StoreBusyError);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // The rollback alone would not be enough: in exclusive locking mode SQLite keeps its file
    // locks after a transaction ends, until the connection closes.
    sqlite3_close(other);
    EXPECT_NO_THROW(LocalStore::open(path, std::chrono::milliseconds(300)));
}

// The put starts while the lock is held and has to succeed once the other thread lets go after 200
// ms. This holds only while kInteractiveBusyTimeout is comfortably longer than that.
TEST(StoreBusy, AWriteWaitsForALockReleasedWithinItsTimeout) {
    TempDir dir;
    const std::string path = (dir.path() / "business-pos.db").string();
    auto store = openLocalStore(path);
    store->setBusyTimeout(kInteractiveBusyTimeout);
    auto lock = std::make_unique<ForeignLock>(path);
    ASSERT_TRUE(lock->held());
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock->release();
    });
    EXPECT_NO_THROW(store->put("sale", {{"id", "s-1"}}));
    // The join comes before the lock is destroyed, since the thread uses it by reference.
    releaser.join();
    EXPECT_EQ(store->count("sale"), 1u);
}

// A child process commits sale and outbox pairs without end and sends each number through a pipe
// after its commit. The parent kills it after at least 300 reports, then opens the file and looks
// for each reported pair.
TEST(StoreCrash, KilledWriterLeavesASoundFileWithEveryReportedCommit) {
    TempDir dir;
    const std::string path = (dir.path() / "business-pos.db").string();
    // This store is destroyed before fork(), because an SQLite connection must not be carried into
    // a child process.
    openLocalStore(path);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        try {
            auto store = openLocalStore(path);
            const std::string filler(2000, 'f');
            for (int i = 0;; ++i) {
                store->transaction({"sale", "outbox"}, [&] {
                    store->put("sale", {{"id", std::to_string(i)}, {"filler", filler}});
                    store->put("outbox", {{"mutation_id", std::to_string(i)}});
                });
                // Reported only once COMMIT has returned.
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        } catch (...) {
            // _exit skips destructors and the rest of the test run; a normal return would let the
            // child remove the folder the parent still uses.
            _exit(2);
        }
    }
    // Without this the parent would itself hold a write end open, and the draining loop would wait
    // forever instead of seeing the end of the pipe.
    close(pipeFds[1]);
    int last = -1;
    int got = 0;
    while (got < 300 && read(pipeFds[0], &last, sizeof last) == sizeof last) ++got;
    // SIGKILL cannot be caught, so the child gets no chance to roll back or close its store.
    kill(child, SIGKILL);
    // Whatever was reported before the kill lands; drain it.
    int value;
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) last = value;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit means the child failed before the kill: code 2 for an exception, 3 for a
    // failed report.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself: " << status;
    ASSERT_GE(last, 299);

    auto store = openLocalStore(path);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(LocalStoreAccess::handle(*store), "PRAGMA integrity_check", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    for (int i = 0; i <= last; ++i) {
        ASSERT_TRUE(store->get("sale", std::to_string(i))) << "committed sale " << i << " lost";
        ASSERT_TRUE(store->get("outbox", std::to_string(i))) << "committed entry " << i << " lost";
    }
    // The one transaction possibly cut off is whole or absent.
    const std::size_t sales = store->count("sale");
    EXPECT_EQ(sales, store->count("outbox"));
    // Numbers 0 to last make last + 1 reported sales, and one more may have been committed just
    // before its report was sent. With last = 299 the count is 300 or 301.
    EXPECT_LE(sales, static_cast<std::size_t>(last) + 2);
}

}  // namespace
}  // namespace quendrix
