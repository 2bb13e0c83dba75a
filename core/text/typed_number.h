// The one reader of amounts and quantities that a person types into a field, on every
// screen. Pure; any thread.
//
// It reads digits in the Latin (0-9), Urdu (U+06F0-U+06F9) and Arabic-Indic (U+0660-U+0669)
// scripts, mixed freely, with blanks around them. What a comma means is the field's own
// rule, never a guess from the digits:
//  - Grouping (amounts and the till's quantities): "." or "٫" is the decimal point and
//    "," or "٬" separates groups of the whole part, in Western (1,250,000) or South Asian
//    (12,50,000) form. "1,250" is 1250; "1,25", "1,2,3" and ",125" are refused.
//  - DecimalPoint (the milk round's quantity): "," is a decimal point like "." and "٫",
//    and there is no grouping. "1,5" is 1.5 and "1,500" is 1.5 (three decimals, the way
//    a milk quantity is recorded); "٬" is refused.
// Anything else is refused: letters, a sign of either kind, a second point, a blank
// inside, mixed grouping marks. A refused text is never read as 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

enum class CommaRule { Grouping, DecimalPoint };

struct TypedNumber {
    // The number in plain ASCII: digits and at most one ".", no leading or trailing
    // zeros beyond one "0" before the point ("1250", "0.5", "0").
    std::string plain;
    double value = 0;
    // Nothing but blanks was typed: the field counts as 0.
    bool blank = false;
};

// The number typed in `text`, or nullopt when the text is not a number of 0 or more in
// one of the forms above (or too large for a double).
std::optional<TypedNumber> readTypedNumber(std::string_view text,
                                           CommaRule comma = CommaRule::Grouping);

// A run of digits typed as they are, leading zeros kept (a PIN, a code): the digits in
// ASCII, from Latin, Urdu or Arabic-Indic digits mixed freely, with blanks around them;
// nullopt when anything but digits was typed, or nothing.
std::optional<std::string> readTypedDigits(std::string_view text);

}  // namespace quendrix
