// Reading the fields of synced records the way the till does (numbers may arrive as
// decimal text). What a person types is read by readTypedNumber (core/text). Pure, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/json_number.h"
#include "core/store/local_store.h"
#include "core/text/trim_text.h"

namespace quendrix {

// A decimal number written as text ("12", "-1.5", ".5", "1e3", blanks around allowed), or
// nullopt for anything else, including infinities and "nan".
std::optional<double> parseDecimal(std::string_view text);

// A synced value as a number: a JSON number, or decimal text (blank text is 0);
// nullopt for anything else.
std::optional<double> jsonNumber(const Json& value);
double jsonNumberOr(const Json& record, std::string_view field, double fallback);

// The record's field when it is text, else "".
std::string jsonText(const Json& record, std::string_view field);

// A record key as the text the till passes around: text as it is, a number written out.
std::string keyText(const Json& key);

// The shortest decimal text without an exponent that reads back as the same double:
// 3, 0.5, 1.25, 100000.
std::string shortestNumberText(double value);

}  // namespace quendrix
