// The daily copies of the store: one a day, seven kept, private, and put back whole.
#include "core/store/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/platform/clock.h"
#include "core/platform/local_time.h"
#include "core/store/local_store.h"
#include "store_fixture.h"

namespace quendrix {
namespace {

using testing::StoreTest;

// Runs the daily copies against a real store file in the fixture's folder. The tests pass dates to
// backupStoreForDay themselves, except for one that fixes the clock and goes through
// backupStoreIfDue. What was kept is read back through listBackups, and days reduces that to the
// dates in listed order, newest first, so the order is compared as well. The two tests that put a
// copy back over the store close the fixture's connection first and open it again afterwards.
std::vector<std::string> days(const std::vector<BackupCopy>& copies) {
    std::vector<std::string> out;
    for (const auto& c : copies) out.push_back(c.day);
    return out;
}

// The zero keeps the text order equal to the date order: day(9) is "2024-03-09" and sorts before
// day(10), "2024-03-10".
std::string day(int n) { return "2024-03-" + std::string(n < 10 ? "0" : "") + std::to_string(n); }

class BackupTest : public StoreTest {};

TEST_F(BackupTest, OneCopyADayAndTheNewestSevenKept) {
    store->put("sale", {{"id", "s1"}});
    // Nine copies against seven kept: the 1st and the 2nd have to go, which leaves the 9th down to
    // the 3rd.
    for (int d = 1; d <= 9; ++d) EXPECT_TRUE(backupStoreForDay(dbPath(), day(d))) << d;
    EXPECT_FALSE(backupStoreForDay(dbPath(), day(9))) << "a second copy on the same day";
    EXPECT_EQ(days(listBackups(dbPath())),
              (std::vector<std::string>{day(9), day(8), day(7), day(6), day(5), day(4), day(3)}));
    // Nothing else is left in the folder: no half-written copy.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(backupFolder(dbPath())))
        ++files;
    EXPECT_EQ(files, kBackupsKept);
}

TEST_F(BackupTest, AfterTheClockWasSetBackTheDaysCopyIsKeptAmongTheSeven) {
    for (int d = 10; d <= 16; ++d) backupStoreForDay(dbPath(), day(d));
    // By date this copy is older than the seven already there, so pruning by date alone would
    // delete it the moment it was made. With seven left, the 16th first and the 2nd last, it is
    // one of the days between that made room.
    EXPECT_TRUE(backupStoreForDay(dbPath(), day(2)));
    const auto kept = days(listBackups(dbPath()));
    EXPECT_EQ(kept.size(), kBackupsKept);
    EXPECT_EQ(kept.back(), day(2));
    EXPECT_EQ(kept.front(), day(16));
}

TEST_F(BackupTest, ACopyHoldsTheStoreOfItsMomentAndOnlyItsOwnerMayReadIt) {
    store->put("sale", {{"id", "s1"}, {"number", "INV-D00-000001"}});
    putSetting(*store, "counter:INV", 1);
    // A transaction open on the till's connection does not stop the copy, nor reach it.
    store->transaction({"sale"}, [&] {
        // Written but not committed when the copy is taken, so the copy must hold s1 and not s2,
        // although the store itself has both afterwards.
        store->put("sale", {{"id", "s2"}});
        EXPECT_TRUE(backupStoreForDay(dbPath(), day(1)));
    });
    const auto copies = listBackups(dbPath());
    ASSERT_EQ(copies.size(), 1u);
    struct stat st {};
    ASSERT_EQ(stat(copies[0].file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(backupFolder(dbPath()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    auto copy = openLocalStore(copies[0].file.string());
    EXPECT_TRUE(copy->get("sale", "s1"));
    EXPECT_FALSE(copy->get("sale", "s2"));
    EXPECT_EQ(getSetting(*copy, "counter:INV"), Json(1));
}

TEST_F(BackupTest, TodaysCopyIsNamedByTheLocalDate) {
    // 2024-03-05 23:30 in Karachi is still the 5th there, the 5th 18:30 in UTC.
    setClockForTesting([] { return fromLocal(2024, 3, 5, 23, 30); });
    EXPECT_TRUE(backupStoreIfDue(dbPath()));
    EXPECT_FALSE(backupStoreIfDue(dbPath()));
    // The fixed clock is taken away again so that it does not carry over into later tests of the
    // same process.
    setClockForTesting({});
    EXPECT_EQ(days(listBackups(dbPath())), (std::vector<std::string>{"2024-03-05"}));
}

TEST_F(BackupTest, RestoringPutsTheCopyBackAndKeepsTheStoreItReplaced) {
    store->put("sale", {{"id", "old"}});
    backupStoreForDay(dbPath(), day(1));
    // The store now differs from its copy both ways, one sale more and one less, so a restore that
    // merged the two would be noticed.
    store->put("sale", {{"id", "new"}});
    store->remove("sale", "old");
    // The connection has to be closed before the file under it is replaced; the reads below go
    // through a new one.
    store.reset();

    const auto kept = restoreBackup(dbPath(), listBackups(dbPath())[0].file);
    store = openLocalStore(dbPath());
    EXPECT_TRUE(store->get("sale", "old"));
    EXPECT_FALSE(store->get("sale", "new"));
    auto replaced = openLocalStore(kept.string());
    EXPECT_TRUE(replaced->get("sale", "new"));
    // The kept store is no daily copy: it does not push one out of the seven.
    EXPECT_EQ(listBackups(dbPath()).size(), 1u);
}

TEST_F(BackupTest, ADamagedCopyIsNotPutBackAndTheStoreStaysAsItWas) {
    store->put("sale", {{"id", "s1"}});
    const auto bad = dir.path() / "bad.db";
    {
        std::ofstream out(bad, std::ios::binary);
        // Right in size but without the header of a database, so it is the content that gets it
        // refused.
        out << std::string(8192, 'x');
    }
    EXPECT_THROW(restoreBackup(dbPath(), bad), StoreRefusedError);
    EXPECT_THROW(restoreBackup(dbPath(), dir.path() / "missing.db"), StoreError);
    // Read through the connection that stayed open during both failed attempts.
    EXPECT_TRUE(store->get("sale", "s1"));
    EXPECT_TRUE(listBackups(dbPath()).empty());
}

TEST_F(BackupTest, ACopyGoesBackOverAStoreThatIsNoLongerADatabase) {
    store->put("sale", {{"id", "s1"}});
    backupStoreForDay(dbPath(), day(1));
    store.reset();
    {
        std::ofstream out(dbPath(), std::ios::binary | std::ios::trunc);
        out << std::string(8192, 'n');
    }
    // The file must stand alone as damaged, with no log beside it to read pages from. Nothing is
    // thrown if the log is already gone.
    std::filesystem::remove(dbPath() + "-wal");
    const auto kept = restoreBackup(dbPath(), listBackups(dbPath())[0].file);
    store = openLocalStore(dbPath());
    EXPECT_TRUE(store->get("sale", "s1"));
    EXPECT_TRUE(std::filesystem::exists(kept)) << "the damaged file is kept for support";
}

}  // namespace
}  // namespace quendrix
