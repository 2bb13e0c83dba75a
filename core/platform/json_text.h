// The one writer of JSON text, for the store and for the wire: compact UTF-8, keys in the
// order they were written, doubles in their shortest round-trip form, NaN and infinities as
// null. A text that is not UTF-8 is refused, so no record is changed on its way to a file or
// a peer. Any thread.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/platform/json.h"

namespace quendrix {

// A value that JSON text cannot carry as it is: a text that is not UTF-8, a binary value.
class JsonTextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct JsonTextForm {
    // "100.0" for a whole double, so it reads back as a double (the store); the wire sends
    // the shortest form, "100", as the website expects.
    bool markWholeDoubles = false;
};

// The form records take in the store.
inline constexpr JsonTextForm kStoredJsonForm{.markWholeDoubles = true};

// Appends the JSON text of `value` to `out`. Throws JsonTextError (and leaves `out` with a
// part of the text) for a text that is not UTF-8 and for a binary value.
void appendJsonText(const Json& value, std::string& out, const JsonTextForm& form = {});

// A member written over an object's own: in place of the member of that name, or after
// the object's members when it has none.
struct JsonMemberOver {
    std::string_view name;
    const Json* value;
};

// Appends the text `object` would have with each of `over` assigned to it in turn
// (object[name] = *value), without making that object: a pulled record is its data with the
// change's id and version. The names in `over` are distinct. Throws as appendJsonText does.
void appendJsonTextOver(const Json& object, std::span<const JsonMemberOver> over, std::string& out,
                        const JsonTextForm& form = {});

// The same, given `objectText`, the text appendJsonText writes for `object` in `form` (as the
// reader kept it: JsonWithText): copied, not written again, when no member of `over` takes the
// place of one of the object's own.
void appendJsonTextOver(std::string_view objectText, const Json& object,
                        std::span<const JsonMemberOver> over, std::string& out,
                        const JsonTextForm& form = {});

// Appends `text` as a JSON string (quoted and escaped), as appendJsonText writes a text
// value; throws JsonTextError for a text that is not UTF-8.
void appendJsonString(std::string_view text, std::string& out);

// The JSON text of `value`; throws as appendJsonText does.
std::string toJsonText(const Json& value, const JsonTextForm& form = {});

}  // namespace quendrix
