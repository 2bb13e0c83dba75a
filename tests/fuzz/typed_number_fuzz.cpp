// What a person types into an amount or quantity field. A text is read as a number of 0 or
// more, or refused: never a negative, an infinity or NaN, and the plain form reads back as
// the same value; under either comma rule.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/text/typed_number.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendrix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const CommaRule rule : {CommaRule::Grouping, CommaRule::DecimalPoint}) {
        const auto number = readTypedNumber(text, rule);
        if (!number) continue;
        fuzz::check(std::isfinite(number->value) && number->value >= 0,
                    "a typed number is finite and not below 0");
        fuzz::check(number->plain.find_first_not_of("0123456789.") == std::string::npos,
                    "the plain form is ASCII digits and a point");
        fuzz::check(std::strtod(number->plain.c_str(), nullptr) == number->value,
                    "the plain form reads back as the value");
        const auto again = readTypedNumber(number->plain, rule);
        fuzz::check(again && again->value == number->value, "the plain form is read the same");
    }
    return 0;
}
