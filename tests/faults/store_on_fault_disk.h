// A linked store with a cash payment method on a fault disk, for the fault tests: one sale
// at a time, and a power cut after which the store is opened again on what the disk kept.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "core/sales/record_sale.h"
#include "core/store/integrity.h"
#include "tests/faults/fault_disk.h"

namespace quendrix::testing {

class StoreOnFaultDisk : public ::testing::Test {
  protected:
    static constexpr std::int64_t kNow = 1709622489010;  // 2024-03-05T07:08:09.010Z

    void SetUp() override {
        std::random_device random;
        m_root = std::filesystem::temp_directory_path() /
                 ("quendrix-faults-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_root);
        setClockForTesting([] { return kNow; });
        m_disk = std::make_unique<FaultDisk>(m_root);
        openLinkedStore();
    }

    // Opens the store and links it with the cash payment method.
    void openLinkedStore() {
        m_store = openLocalStore(path());
        putSetting(*m_store, "device", {{"id", "dev-1"}, {"doc_prefix", "K01"}});
        m_store->put("payment_method", {{"id", "pm-cash"}, {"kind", "cash"}, {"name", "نقد"}});
    }

    void TearDown() override {
        m_store.reset();
        m_disk.reset();
        setClockForTesting({});
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::string path() const { return (m_root / "business-pos.db").string(); }

    // The power goes now; the store is opened again on what the disk had synced, and with a
    // seed, on some of what it had not (as a disk that reorders its writes may leave it).
    void powerCut(std::optional<std::uint32_t> keepSomeUnsynced = std::nullopt) {
        m_disk->cutPowerNow();
        m_store.reset();
        m_disk->powerOn(keepSomeUnsynced);
        m_disk->reset();
        m_store = openLocalStore(path());
        EXPECT_EQ(storeIntegrityProblems(*m_store), std::vector<std::string>{});
    }

    Json recordOneSale() {
        return recordSale(*m_store, {{"v-1", "Milk", 2, 100, 0, 0}}, {{"pm-cash", 200}});
    }

    std::filesystem::path m_root;
    std::unique_ptr<FaultDisk> m_disk;
    std::unique_ptr<LocalStore> m_store;
};

}  // namespace quendrix::testing
