// The pull's answer as the server sends it (the body of a 200): read by the API client and
// applied by the sync engine. Whatever it holds, the pull either stores the page and the
// cursor the answer gave, or fails with ApiError or StoreError having written nothing.
#include <cstdint>
#include <string>

#include "core/net/api_client.h"
#include "core/sync/sync_engine.h"
#include "tests/core/net/fake_transport.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace quendrix;

std::size_t storedRecords(LocalStore& store) {
    std::size_t n = store.count("other");
    for (const std::string& table : syncedTables()) n += store.count(table);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    auto store = fuzz::freshStore();
    putSetting(*store, "cursor", 7);
    auto transport = std::make_shared<testing::FakeTransport>(
        [&](const HttpRequest&) { return testing::FakeTransport::answer(200, body); });
    const ApiClient client({"https://shop.example", {}, transport});
    try {
        pullChanges(*store, client);
        const Json answer = Json::parse(body, nullptr, false);
        fuzz::check(answer.is_object() && getSetting(*store, "cursor") == answer["cursor"],
                    "a pull that succeeded stores the cursor of the answer");
        fuzz::check(getSetting(*store, "last_sync_at").has_value(),
                    "a pull that succeeded stores its time");
    } catch (const ApiError&) {
    } catch (const StoreError&) {
    }
    // Every page of this answer is the same one, so a failure came at the first.
    if (getSetting(*store, "cursor") == Json(7)) {
        fuzz::check(storedRecords(*store) == 0, "a page that failed wrote nothing");
    }
    return 0;
}
