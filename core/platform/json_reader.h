// Reads JSON text into a Json tree, accepting and refusing exactly what Json::parse does
// (a repeated key keeps its first place and its last value), but faster on large texts:
// each object and array is made once at its full size, so no member is copied as the tree
// grows. Any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/json.h"

namespace quendrix {

// The value the text holds; none when it is not one JSON value (trailing text included).
std::optional<Json> readJson(std::string_view text);

// A value read from its text, which keeps the text of each of its objects that the store's
// writer (appendJsonText in kStoredJsonForm) would write back byte for byte: no blank, no
// escape or number written otherwise, no repeated key. A record can then be stored as it
// came, without being written again. The value is not to be changed: a kept text belongs to
// the object as it was read.
class JsonWithText {
  public:
    JsonWithText() = default;
    // A value with no text kept.
    explicit JsonWithText(Json value) : m_value(std::move(value)) {}

    const Json& value() const { return m_value; }

    // The text `object` came as, when it is an object of value() that the store writes so;
    // none otherwise (another object, one written otherwise, a value that is no object).
    std::optional<std::string_view> storedTextOf(const Json& object) const;

    // Where a kept object's text stands (the reader's record of it).
    struct Kept {
        const void* object;  // the object's members, which stay in place as its tree moves
        std::size_t from;
        std::size_t length;
        std::size_t members;
    };

  private:
    friend std::optional<JsonWithText> readJsonWithText(std::string text);
    std::string m_text;
    Json m_value;
    std::vector<Kept> m_kept;  // by object
};

// Reads `text` as readJson does, keeping the text of its objects as above.
std::optional<JsonWithText> readJsonWithText(std::string text);

}  // namespace quendrix
