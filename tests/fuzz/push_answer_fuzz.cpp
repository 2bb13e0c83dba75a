// The push's answer (first byte: which status; the rest: the body) over three pending outbox
// entries. Whatever it holds, each entry ends sent (gone), refused (kept with a reason) or
// still pending, the counts returned say the same, and an error answer settles nothing.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "core/net/api_client.h"
#include "core/sync/outbox.h"
#include "core/sync/sync_engine.h"
#include "tests/core/net/fake_transport.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace quendrix;

// Status 200 fills the first three of the twelve slots, so the path that settles entries is drawn
// most often. A first byte of 14 gives 14 % 12 = 2, a 200; 17 gives slot 5, a 400.
constexpr int kStatuses[] = {200, 200, 200, 201, 204, 400, 401, 409, 422, 500, 502, 0};
constexpr int kEntries = 3;

// One digit completes the last group, so `i` has to stay below 10 for the id to keep its length.
std::string mutationId(int i) { return "0190f0c2-0000-7000-8000-00000000000" + std::to_string(i); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no status to choose, and `size - 1` below would wrap round.
    if (size == 0) return 0;
    const int status = kStatuses[data[0] % std::size(kStatuses)];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto store = fuzz::freshStore();
    store->transaction({"outbox"}, [&] {
        for (int i = 1; i <= kEntries; ++i) {
            appendMutation(*store, {{"mutation_id", mutationId(i)},
                                    {"entity", "sale"},
                                    {"op", "upsert"},
                                    {"record_id", "sale-" + std::to_string(i)},
                                    {"base_version", nullptr},
                                    {"changes", {{"number", "INV-K01-00000" + std::to_string(i)}}},
                                    {"device_time", "2024-03-05T07:08:09.010Z"}});
        }
    });
    auto transport = std::make_shared<testing::FakeTransport>(
        [&](const HttpRequest&) { return testing::FakeTransport::answer(status, body); });
    const ApiClient client({"https://shop.example", {}, transport});

    // Stays empty when the push throws ApiError, which is how the checks at the end tell the two
    // outcomes apart. An exception of another type is not caught and ends the run.
    std::optional<PushResult> result;
    try {
        result = pushOutbox(*store, client);
    } catch (const ApiError& e) {
        fuzz::check(!e.message().empty(), "an error answer carries a message");
    }
    int sent = 0;
    int refused = 0;
    for (int i = 1; i <= kEntries; ++i) {
        // The tally is taken from the store, not from the result, so the two can be compared.
        const auto entry = store->get("outbox", mutationId(i));
        if (!entry) {
            ++sent;
            continue;
        }
        const Json& state = (*entry)["status"];
        if (state == "rejected") {
            ++refused;
            const Json& error = (*entry)["error"];
            // The type is tested first because `get_ref` throws on a value that is not a string.
            fuzz::check(error.is_string() && !error.get_ref<const std::string&>().empty(),
                        "a refused entry keeps a reason");
        } else {
            fuzz::check(state == "pending", "an entry is pending, refused or gone");
        }
        fuzz::check((*entry)["payload"]["mutation_id"] == mutationId(i),
                    "a kept entry keeps its payload");
    }
    if (result) {
        fuzz::check(result->sent == sent && result->rejected == refused,
                    "the counts returned are what the outbox shows");
    } else {
        // With both counts at 0, the loop above has found all three entries still pending.
        fuzz::check(sent == 0 && refused == 0, "an error answer settles nothing");
    }
    return 0;
}
