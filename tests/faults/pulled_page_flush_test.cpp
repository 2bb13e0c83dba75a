// A pulled page commits without a flush of its own: the next flushed commit (a sale, the end
// of the pull) makes it durable with it. On a disk that loses every write nobody synced when
// the power goes, a page on its own may go (whole, with its cursor), but a sale made after
// it survives with the page before it, however the page ended: applied, refused by one of its
// changes, or failed by the disk as it committed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "core/sales/record_sale.h"
#include "core/store/local_store_internal.h"
#include "core/sync/sync_engine.h"
#include "tests/faults/store_on_fault_disk.h"

namespace quendrix {
namespace {

using testing::FaultDisk;
using testing::IoPoint;

Json pulledPage(const std::string& prefix, int count) {
    Json changes = Json::array();
    for (int i = 0; i < count; ++i) {
        changes.push_back({{"entity", "product"},
                           {"id", prefix + std::to_string(i)},
                           {"version", i + 1},
                           {"deleted", false},
                           {"data", {{"name", "Product " + std::to_string(i)}}}});
    }
    return changes;
}

// The connection's flush level: 2 is FULL.
int synchronousLevel(LocalStore& store) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(LocalStoreAccess::handle(store), "PRAGMA synchronous", -1, &s, nullptr);
    const int level = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return level;
}

using FlushAfterPulledPage = testing::StoreOnFaultDisk;

TEST_F(FlushAfterPulledPage, APageOnItsOwnIsNotFlushedAndGoesWhole) {
    const int syncsBefore = m_disk->counts().syncs;
    applyChanges(*m_store, pulledPage("p-", 50));
    EXPECT_EQ(m_disk->counts().syncs, syncsBefore);
    EXPECT_EQ(synchronousLevel(*m_store), 2);
    powerCut();
    EXPECT_EQ(m_store->count("product"), 0u);
    EXPECT_TRUE(m_store->get("payment_method", "pm-cash"));  // flushed before the page
}

TEST_F(FlushAfterPulledPage, ASaleAfterAPageIsDurableWithWhateverThePageLeft) {
    const struct {
        const char* how;
        std::function<void(LocalStore&, FaultDisk&)> page;
        std::size_t productsKept;
    } cases[] = {
        {"applied", [](LocalStore& s, FaultDisk&) { applyChanges(s, pulledPage("p-", 50)); }, 50},
        {"refused by a change it holds",
         [](LocalStore& s, FaultDisk&) {
             Json page = pulledPage("p-", 50);
             page[30]["id"] = nullptr;
             EXPECT_THROW(applyChanges(s, page), StoreError);
         },
         0},
        {"failed by the disk as it commits",
         [](LocalStore& s, FaultDisk& disk) {
             disk.failAt(IoPoint::Write, 1, SQLITE_IOERR_WRITE);
             EXPECT_THROW(applyChanges(s, pulledPage("p-", 50)), StoreError);
         },
         0},
        {"a second page after an applied one",
         [](LocalStore& s, FaultDisk&) {
             applyChanges(s, pulledPage("p-", 50));
             applyChanges(s, pulledPage("q-", 20));
         },
         70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        m_store->transaction({"product"}, [&] { m_store->removeAll("product"); });
        c.page(*m_store, *m_disk);
        EXPECT_EQ(synchronousLevel(*m_store), 2);
        const Json sale = recordOneSale();
        powerCut();
        EXPECT_EQ(m_store->get("sale", sale["id"]), sale);
        EXPECT_EQ(m_store->count("product"), c.productsKept);
    }
}

// A savepoint commits with its transaction: flushed as the outer one is. One that must be
// flushed inside one that is not is refused, as its commit could not keep its word.
TEST_F(FlushAfterPulledPage, ANestedTransactionIsFlushedAsItsOuterOne) {
    using Flush = LocalStore::Flush;
    const std::vector<std::string> tables = {"product"};
    const auto nested = [&](Flush outer, Flush inner, const std::string& id) {
        m_store->transaction(tables, outer, [&] {
            m_store->transaction(tables, inner, [&] {
                m_store->put("product", {{"id", id}, {"name", "Tea"}});
            });
        });
    };
    nested(Flush::Now, Flush::WithNext, "p-kept");
    nested(Flush::WithNext, Flush::WithNext, "p-lost");
    EXPECT_THROW(nested(Flush::WithNext, Flush::Now, "p-refused"), StoreError);
    EXPECT_EQ(synchronousLevel(*m_store), 2);
    EXPECT_FALSE(m_store->get("product", "p-refused"));
    powerCut();
    EXPECT_TRUE(m_store->get("product", "p-kept"));
    EXPECT_FALSE(m_store->get("product", "p-lost"));
}

// A page large enough to wake the checkpointer, which then copies the WAL into the file while
// sales go on; the power goes at points through both. Every sale acknowledged before it is
// there after, with the page before it, and the file is sound.
TEST_F(FlushAfterPulledPage, APowerCutThroughACheckpointLosesNoAcknowledgedSale) {
    Json page = pulledPage("p-", 1500);
    for (auto& change : page) change["data"]["name"] = std::string(3000, 'x');
    for (const int cutAfter : {1, 2, 3, 5, 8, 13, 21, 34, 55, 89}) {
        SCOPED_TRACE("power cut after " + std::to_string(cutAfter) + " writes and syncs");
        m_store->transaction({"product"}, [&] { m_store->removeAll("product"); });
        applyChanges(*m_store, page);
        m_disk->cutPowerAfter(cutAfter);
        std::vector<Json> acknowledged;
        for (int i = 0; i < 200 && !m_disk->powerIsOff(); ++i) {
            try {
                acknowledged.push_back(recordOneSale());
            } catch (const StoreError&) {
                break;
            }
        }
        powerCut();
        for (const Json& sale : acknowledged) EXPECT_EQ(m_store->get("sale", sale["id"]), sale);
        if (!acknowledged.empty()) {
            EXPECT_EQ(m_store->count("product"), page.size());
        }
    }
}

}  // namespace
}  // namespace quendrix
