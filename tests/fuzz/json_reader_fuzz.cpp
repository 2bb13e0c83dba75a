// Any text read by the till's JSON reader and by the library's: both take it or both refuse
// it, and what they take is the same tree, down to the kind of each number.
#include <cstdint>
#include <string_view>

#include "core/platform/json_reader.h"
#include "tests/core/platform/same_json.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendrix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json expected = Json::parse(text.begin(), text.end(), nullptr, false);
    const std::optional<Json> read = readJson(text);
    fuzz::check(read.has_value() == !expected.is_discarded(),
                "the reader takes what the library takes, and only that");
    if (read) fuzz::check(testing::sameJson(*read, expected), "the reader makes the same tree");
    return 0;
}
