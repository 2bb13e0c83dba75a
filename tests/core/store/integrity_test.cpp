/*
 * Writes records through the fixture's store and asks the integrity check for a list of problems:
 * empty for a sound store, not empty once part of the closed database file is overwritten on disk.
 */
#include "core/store/integrity.h"

#include <fstream>

#include "store_fixture.h"

namespace quendrix::testing {
namespace {

class StoreIntegrityTest : public StoreTest {};

TEST_F(StoreIntegrityTest, ASoundStoreHasNoProblems) {
    store->transaction({"product"}, [&] {
        for (int i = 0; i < 200; ++i) {
            store->put("product", Json{{"id", "p" + std::to_string(i)}, {"name", "Item"}});
        }
    });
    EXPECT_TRUE(storeIntegrityProblems(*store).empty());
}

TEST_F(StoreIntegrityTest, ADamagedPageIsReported) {
    store->transaction({"product"}, [&] {
        for (int i = 0; i < 3000; ++i) {
            store->put("product", Json{{"id", "p" + std::to_string(i)},
                                       {"name", "Item " + std::to_string(i)},
                                       {"category_id", "c" + std::to_string(i % 7)}});
        }
    });
    // The store must be closed before the file is edited by hand, or the rows could still lie in
    // the WAL and the open connection could serve cached pages.
    store.reset();  // checkpoints the WAL into the main file
    {
        std::fstream file(dbPath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0, std::ios::end);
        const auto size = static_cast<long long>(file.tellp());
        ASSERT_GT(size, 16 * 4096);
        file.seekp(size / 2);
        const std::string junk(4096, '\x5a');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // Damage may show while opening or while checking, so an error from either counts as a report.
    std::vector<std::string> problems;
    try {
        store = openLocalStore(dbPath());
        problems = storeIntegrityProblems(*store);
    } catch (const StoreError& error) {
        problems.push_back(error.what());
    }
    EXPECT_FALSE(problems.empty());
}

}  // namespace
}  // namespace quendrix::testing
