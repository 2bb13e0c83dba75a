// The store's checkpoints run off the committing connection: the WAL is still copied into the
// database file, stays bounded through a long run of commits, and closing the store mid-copy
// loses nothing.
#include "core/store/checkpointer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/store/integrity.h"
#include "core/store/local_store_internal.h"
#include "core/store/wal_ready_vfs.h"
#include "tests/core/store/store_fixture.h"

namespace quendrix {
namespace {

using store::Checkpointer;

class CheckpointTest : public testing::StoreTest {
  protected:
    // Products of about 3 KB each: one a page or so.
    void writeProducts(int first, int count, LocalStore::Flush flush) {
        store->transaction(std::vector<std::string>{"product"}, flush, [&] {
            for (int i = first; i < first + count; ++i) {
                store->put("product", {{"id", "p-" + std::to_string(i)},
                                       {"name", std::string(3000, 'x') + std::to_string(i)}});
            }
        });
    }

    std::uintmax_t fileSize(const std::string& suffix) const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(dbPath() + suffix, ec);
        return ec ? 0 : size;
    }

    std::uintmax_t frameSize() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(LocalStoreAccess::handle(*store), "PRAGMA page_size", -1, &s, nullptr);
        const int size = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
        sqlite3_finalize(s);
        return static_cast<std::uintmax_t>(size) + 24;
    }

    // Waits (up to a minute on a loaded machine) for `done`.
    template <typename F>
    static bool waitFor(F done) {
        for (int i = 0; i < 6000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
};

TEST_F(CheckpointTest, AWalPastTheLimitIsCopiedIntoTheFileWithNoFurtherCommit) {
    const auto before = fileSize("");
    writeProducts(0, 1500, LocalStore::Flush::Now);
    // About 4.5 MB of records reach the database file only by a checkpoint.
    EXPECT_TRUE(waitFor([&] { return fileSize("") > before + 4'000'000; }))
        << "file " << fileSize("") << " bytes, WAL " << fileSize("-wal");
    EXPECT_EQ(store->count("product"), 1500u);
}

TEST_F(CheckpointTest, TheWalStaysBoundedThroughALongRunOfCommits) {
    // Commits one after another with no pause for the checkpointer: pages as a pull writes
    // them, and flushed ones, whose WAL is also grown ahead of them.
    constexpr int kPerCommit = 500;
    int written = 0;
    for (const LocalStore::Flush flush : {LocalStore::Flush::WithNext, LocalStore::Flush::Now}) {
        SCOPED_TRACE(flush == LocalStore::Flush::Now ? "flushed" : "flushed with the next");
        std::uintmax_t largest = 0;
        for (int n = 0; n < 30; ++n, written += kPerCommit) {
            writeProducts(written, kPerCommit, flush);
            largest = std::max(largest, fileSize("-wal"));
        }
        writeProducts(written++, 1, LocalStore::Flush::Now);
        // A commit may add its own pages (about twice its records, with the pages it splits)
        // to a WAL just under the limit at which the writer checkpoints itself, and the WAL
        // may be grown two chunks past its frames.
        const std::uintmax_t bound = (Checkpointer::kInlineFrames + 4 * kPerCommit) * frameSize() +
                                     2 * store::kWalReadyChunk;
        EXPECT_LE(largest, bound);
        EXPECT_EQ(store->count("product"), static_cast<std::size_t>(written));
    }
}

TEST_F(CheckpointTest, ClosingTheStoreWhileItCheckpointsLosesNothing) {
    for (int round = 0; round < 5; ++round) {
        writeProducts(round * 1500, 1500, LocalStore::Flush::Now);
        store.reset();  // the checkpointer has just been woken
        store = openLocalStore(dbPath());
        EXPECT_EQ(store->count("product"), (round + 1) * 1500u);
    }
    EXPECT_EQ(storeIntegrityProblems(*store), std::vector<std::string>{});
}

}  // namespace
}  // namespace quendrix
