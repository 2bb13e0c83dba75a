// The one writer of JSON text, for the store and for the wire: compact UTF-8, keys in the
// order they were written, doubles in their shortest round-trip form, NaN and infinities as
// null. A text that is not UTF-8 is refused, so no record is changed on its way to a file or
// a peer. Any thread.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// A member name the code spells itself, checked as it compiles to need no escape, with its
// member text `,"name":` made then, so that writing it is one copy.
struct PlainName {
    consteval PlainName(const char* name) : literal(name) {
        member[size++] = ',';
        member[size++] = '"';
        for (const char* p = name; *p; ++p) {
            const auto u = static_cast<unsigned char>(*p);
            if (u < 0x20 || u >= 0x80 || *p == '"' || *p == '\\')
                throw "a name that needs escaping";
            if (size + 2 >= sizeof member) throw "a name too long to spell here";
            member[size++] = *p;
        }
        member[size++] = '"';
        member[size++] = ':';
    }
    std::string_view text() const { return {literal, size - 4}; }

    const char* literal;  // the name as spelled, which lives as long as the program
    char member[48] = {};
    std::size_t size = 0;
};

// Makes an object and appends its text at once, member by member: the text is, byte for byte,
// appendJsonText of the object in the writer's form, without walking the object again. The
// places of the members in the text are kept when asked, so a record's mutation can be cut
// from the same bytes. Throws JsonTextError as appendJsonText does. One thread.
class JsonObjectWriter {
  public:
    struct Member {
        std::string_view name;
        std::size_t begin = 0;       // the member's text in `out`, name first
        std::size_t valueBegin = 0;  // its value's text
        std::size_t end = 0;
    };

    // Appends to `out`, which must outlive the writer.
    JsonObjectWriter(std::string& out, std::size_t members, JsonTextForm form,
                     bool keepPlaces = false);

    void set(PlainName name, Json value);
    // A member whose value's text the caller appends to the returned text itself, as
    // appendJsonText would write the value then given to endValue.
    std::string& beginValue(PlainName name);
    void endValue(Json value);

    // Ends the object's text: the writer takes no more members.
    void close() { m_out.push_back('}'); }
    Json& object() { return m_object; }
    const std::vector<Member>& members() const { return m_members; }

  private:
    void endMember(Json&& value);

    std::string& m_out;
    Json m_object;
    std::vector<Member> m_members;
    JsonTextForm m_form;
    bool m_keepPlaces;
    bool m_first = true;
    std::string_view m_name;
    std::size_t m_begin = 0;
};

}  // namespace quendrix
