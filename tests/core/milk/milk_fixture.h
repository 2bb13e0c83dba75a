// A real store on a file in a fresh temporary folder, with helpers that put milk
// records the way a pull stores them in `other`.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/store/local_store.h"

namespace quendrix::testing {

class TempStoreDir {
  public:
    TempStoreDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "milk-test-XXXXXX").string();
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
        m_dir = templ;
    }
    ~TempStoreDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string storePath() const { return (m_dir / "business-pos.db").string(); }

  private:
    std::filesystem::path m_dir;
};

class MilkStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { store = openLocalStore(dir.storePath()); }

    // Stores a pulled record of `entity` in `other`, as applying a change does.
    void putOther(const std::string& entity, Json record, int version = 1) {
        record["version"] = version;
        record["entity"] = entity;
        store->put("other", record);
    }

    void putSubscription(Json fields) { putOther("milk_subscription", std::move(fields)); }

    // A daily morning subscription from 2024-01-01 of `quantity` for `customerId`.
    static Json dailySub(const std::string& id, const std::string& customerId, double quantity = 1,
                         const std::string& shift = "morning") {
        return Json{{"id", id},
                    {"customer_id", customerId},
                    {"variant_id", "v-milk"},
                    {"route_id", "r-1"},
                    {"route_order", 0},
                    {"shift", shift},
                    {"quantity", quantity},
                    {"rate", 180},
                    {"starts_on", "2024-01-01"}};
    }

    void putCustomer(const std::string& id, const std::string& name, Json extra = Json::object()) {
        Json c{{"id", id}, {"name", name}, {"version", 1}};
        for (auto& [k, v] : extra.items()) c[k] = v;
        store->put("customer", c);
    }

    TempStoreDir dir;
    std::unique_ptr<LocalStore> store;
};

}  // namespace quendrix::testing
