// The store's WAL grows ahead of its writer in zeros made durable, so a sale writes its frames
// over bytes already on the disk: by the store's checkpointer while the store is at rest, or
// by a writer that finds no room. Zeros past the last frame must never read as a frame: a
// power cut at any write or sync of that growth, with any of the unsynced writes surviving,
// loses no acknowledged sale, and a disk that fails the growth fails only the sale under way.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/sales/record_sale.h"
#include "core/store/local_store_internal.h"
#include "core/store/wal_ready_vfs.h"
#include "core/sync/sync_engine.h"
#include "tests/faults/store_on_fault_disk.h"

namespace quendrix {
namespace {

using testing::IoPoint;

constexpr std::uintmax_t kChunk = store::kWalReadyChunk;

class WalGrownAhead : public testing::StoreOnFaultDisk {
  protected:
    void SetUp() override {
        StoreOnFaultDisk::SetUp();
        makeStore();
    }

    // A new linked store closed cleanly and opened again: the WAL is gone and the next sale
    // starts a new one.
    void makeStore() {
        m_store.reset();
        std::filesystem::remove(path());
        std::filesystem::remove(path() + "-wal");
        openLinkedStore();
        m_store.reset();
        m_disk->reset();
        m_store = openLocalStore(path());
    }

    std::uintmax_t walSize() const {
        std::error_code missing;
        const auto size = std::filesystem::file_size(path() + "-wal", missing);
        return missing ? 0 : size;
    }

    // A sale as a shop rings it: the store then comes to rest (the WAL grown ahead, when due).
    Json ringAtRest() {
        Json sale = recordOneSale();
        LocalStoreAccess::waitForCheckpoints(*m_store);
        return sale;
    }
};

// The first sale on a new WAL finds no room and grows it itself; the store at rest grows it
// again before the sales reach its end.
TEST_F(WalGrownAhead, SalesWriteInsideTheGrownFileAndItGrowsByWholeChunks) {
    ringAtRest();
    EXPECT_EQ(walSize(), kChunk);
    std::uintmax_t grownTo = 0;
    for (int i = 0; i < 200 && !grownTo; ++i) {
        const std::uintmax_t before = walSize();
        const int syncs = m_disk->counts().syncs;
        ringAtRest();
        // The sale's own flush, and one more when the WAL grew after it.
        if (walSize() == before) {
            EXPECT_EQ(m_disk->counts().syncs - syncs, 1);
        } else {
            EXPECT_EQ(m_disk->counts().syncs - syncs, 2);
            grownTo = walSize();
        }
    }
    EXPECT_EQ(grownTo, 2 * kChunk);
    EXPECT_EQ(m_store->count("sale"), m_store->count("outbox"));
    // Started again from its beginning, the WAL keeps its size: later sales write over it.
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(LocalStoreAccess::handle(*m_store), "main",
                                        SQLITE_CHECKPOINT_RESTART, nullptr, nullptr),
              SQLITE_OK);
    const Json sale = ringAtRest();
    EXPECT_EQ(walSize(), grownTo);
    powerCut();
    EXPECT_EQ(m_store->get("sale", sale["id"]), sale);
}

// A pulled page is written at synchronous=NORMAL with no flush of its own: growing its WAL
// ahead would add a flush per chunk, so it grows as SQLite grows it (one growth at most, paid
// for by the flushed commit before it). The page stays below the checkpointer's wake, whose
// flushes would count here.
TEST_F(WalGrownAhead, APageWrittenWithoutFlushesAddsNoFlushOfItsOwn) {
    recordOneSale();
    Json page = Json::array();
    for (int i = 0; i < 800; ++i) {
        page.push_back({{"entity", "product"},
                        {"id", "p-" + std::to_string(i)},
                        {"version", i + 1},
                        {"deleted", false},
                        {"data", {{"name", std::string(3000, 'x')}}}});
    }
    const int syncsBefore = m_disk->counts().syncs;
    applyChanges(*m_store, page);
    EXPECT_GT(walSize(), 2 * kChunk);
    EXPECT_LE(m_disk->counts().syncs - syncsBefore, 1);
    const Json sale = recordOneSale();
    powerCut();
    EXPECT_EQ(m_store->get("sale", sale["id"]), sale);
    EXPECT_EQ(m_store->count("product"), page.size());
}

// Sales rung at rest up to the one after which the WAL grows ahead, then the power goes after
// each write and sync in turn through that sale, the growth and the sale after it, with some
// unsynced writes surviving as a disk that reorders them may leave them.
TEST_F(WalGrownAhead, APowerCutThroughTheGrowthLosesNoAcknowledgedSale) {
    std::size_t untilGrown = 0;
    for (; walSize() <= kChunk; ++untilGrown) ringAtRest();
    for (int cutAfter = 1; cutAfter <= 45; ++cutAfter) {
        SCOPED_TRACE("power cut after " + std::to_string(cutAfter) + " writes and syncs");
        makeStore();
        std::vector<Json> acknowledged;
        for (std::size_t i = 0; i + 1 < untilGrown; ++i) acknowledged.push_back(ringAtRest());
        ASSERT_EQ(walSize(), kChunk);
        m_disk->cutPowerAfter(cutAfter);
        for (int tried = 0; tried < 5 && !m_disk->powerIsOff(); ++tried) {
            try {
                acknowledged.push_back(ringAtRest());
            } catch (const StoreError&) {
                break;
            }
        }
        powerCut(static_cast<std::uint32_t>(cutAfter));
        for (const Json& sale : acknowledged) EXPECT_EQ(m_store->get("sale", sale["id"]), sale);
        // The sale under way when the power went may be there too, whole.
        EXPECT_LE(m_store->count("sale"), acknowledged.size() + 1);
        EXPECT_EQ(m_store->count("sale"), m_store->count("outbox"));
        // The store goes on over whatever the growth left.
        const Json next = recordOneSale();
        EXPECT_EQ(m_store->get("sale", next["id"]), next);
    }
}

// The first sale on a new WAL writes its header, flushes it, then grows the file (writes 2 to
// 17, sync 2). A disk that fails the growth fails that sale, whole, and the next one saves;
// a full disk still takes the sale's frames, written as SQLite would write them.
TEST_F(WalGrownAhead, AFailedGrowthFailsOnlyTheSaleUnderWay) {
    const struct {
        const char* what;
        IoPoint point;
        int n;
        int code;
        bool saved;
    } cases[] = {
        {"a write of zeros fails", IoPoint::Write, 2, SQLITE_IOERR_WRITE, false},
        {"the last write of zeros fails", IoPoint::Write, 17, SQLITE_IOERR_WRITE, false},
        {"the flush of the zeros fails", IoPoint::Sync, 2, SQLITE_IOERR_FSYNC, false},
        {"the disk is full", IoPoint::Write, 2, SQLITE_FULL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case from a new WAL: the store closed cleanly.
        m_store.reset();
        m_disk->reset();
        m_store = openLocalStore(path());
        const std::size_t salesBefore = m_store->count("sale");
        m_disk->failAt(c.point, c.n, c.code);
        bool saved = true;
        try {
            recordOneSale();
        } catch (const StoreError&) {
            saved = false;
        }
        EXPECT_TRUE(m_disk->planFired());
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(m_store->count("sale"), salesBefore + (c.saved ? 1 : 0));
        // A full disk leaves no half-grown file, and the WAL grows again after the next flush.
        if (c.saved) {
            EXPECT_LT(walSize(), kChunk);
        }
        const Json next = recordOneSale();
        if (c.saved) {
            EXPECT_EQ(walSize(), kChunk);
        }
        powerCut();
        EXPECT_EQ(m_store->get("sale", next["id"]), next);
        EXPECT_EQ(m_store->count("sale"), salesBefore + (c.saved ? 2 : 1));
    }
}

}  // namespace
}  // namespace quendrix
