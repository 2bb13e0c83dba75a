// Any text read by the till's JSON reader and by the library's: both take it or both refuse
// it, and what they take is the same tree, down to the kind of each number. Read with its
// text, every object's kept text is the store's writer's text of that object.
#include <cstdint>
#include <string_view>

#include "core/platform/json_reader.h"
#include "core/platform/json_text.h"
#include "tests/core/platform/same_json.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Every object under `value` whose text was kept is written so by the store's writer.
void checkKeptTexts(const quendrix::JsonWithText& read, const quendrix::Json& value) {
    if (value.is_object()) {
        if (const auto kept = read.storedTextOf(value)) {
            quendrix::fuzz::check(*kept == quendrix::toJsonText(value, quendrix::kStoredJsonForm),
                                  "a kept text is the writer's text of its object");
        }
    }
    if (value.is_structured()) {
        for (const auto& inner : value) checkKeptTexts(read, inner);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendrix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json expected = Json::parse(text.begin(), text.end(), nullptr, false);
    const std::optional<Json> read = readJson(text);
    fuzz::check(read.has_value() == !expected.is_discarded(),
                "the reader takes what the library takes, and only that");
    if (read) fuzz::check(testing::sameJson(*read, expected), "the reader makes the same tree");
    const std::optional<JsonWithText> withText = readJsonWithText(std::string(text));
    fuzz::check(withText.has_value() == read.has_value(), "the text kept changes no answer");
    if (withText) checkKeptTexts(*withText, withText->value());
    return 0;
}
