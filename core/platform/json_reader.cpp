#include "core/platform/json_reader.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/platform/json_text.h"
#include "core/platform/word_scan.h"

namespace quendrix {
namespace {

using Members = Json::object_t::Container;  // pair<const string, Json>: copied on regrowth

// Eight bytes that hold nothing a string's scan must stop at: no quote, no backslash, no
// control character and nothing beyond ASCII.
bool plainAscii(const char* at) {
    const std::uint64_t v = wordAt(at);
    const std::uint64_t below = v - kEachByte * 0x20;  // high bit set where a byte is under 0x20
    return ((v | (below & ~v)) & kHighBits) == 0 && !quoteOrBackslash(v);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A whole-text reader over the bytes: one pass, no recursion (the open arrays and objects
// are frames on a stack), so a tree of any depth reads as Json::parse reads it. Given `kept`,
// it notes there each object whose text the store's writer would give back: every token
// that writer would write otherwise (a blank, an escape, a number, a repeated key) is
// counted, and an object is kept when none was counted between its braces.
class Reader {
  public:
    explicit Reader(std::string_view text, std::vector<JsonWithText::Kept>* kept = nullptr)
        : m_begin(text.data()), m_at(text.data()), m_end(text.data() + text.size()), m_kept(kept) {}

    std::optional<Json> read() {
        // As the library: a UTF-8 byte-order mark may open the text.
        if (m_at != m_end && static_cast<unsigned char>(*m_at) == 0xEF) {
            if (m_end - m_at < 3 || static_cast<unsigned char>(m_at[1]) != 0xBB ||
                static_cast<unsigned char>(m_at[2]) != 0xBF) {
                return std::nullopt;
            }
            m_at += 3;
        }
        Json value;
        if (!readTree(value)) return std::nullopt;
        skipBlanks();
        if (!atEnd()) return std::nullopt;
        return value;
    }

  private:
    struct Frame {
        bool object = false;
        const char* start = nullptr;  // its opening bracket
        std::size_t odd = 0;          // the count of tokens written otherwise at its start
        std::size_t kept = 0;         // the objects kept at its start
        std::string key;              // the member whose value is being read
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> items;
    };

    // The library ends the text at a NUL byte where a token would start.
    bool atEnd() const { return m_at == m_end || *m_at == '\0'; }
    char peek() const { return atEnd() ? '\0' : *m_at; }

    void skipBlanks() {
        const char* from = m_at;
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
        if (m_at != from) ++m_odd;
    }

    bool readTree(Json& out) {
        for (;;) {
            skipBlanks();
            const char first = peek();
            switch (first) {
                case '{':
                case '[': {
                    const bool object = first == '{';
                    const char* start = m_at;
                    const std::size_t odd = m_odd;
                    ++m_at;
                    skipBlanks();
                    if (peek() == (object ? '}' : ']')) {
                        ++m_at;
                        Json empty = object ? Json::object() : Json::array();
                        if (object) keep(empty, start, odd);
                        put(std::move(empty));
                        break;
                    }
                    open(object, start, odd);
                    if (object && !readKey()) return false;
                    continue;
                }
                case '"': {
                    std::string text;
                    if (!readString(text)) return false;
                    put(std::move(text));
                    break;
                }
                case 't':
                case 'f': {
                    const bool value = first == 't';
                    if (!readWord(value ? "true" : "false")) return false;
                    put(value);
                    break;
                }
                case 'n':
                    if (!readWord("null")) return false;
                    put(nullptr);
                    break;
                case '-':
                case '0':
                case '1':
                case '2':
                case '3':
                case '4':
                case '5':
                case '6':
                case '7':
                case '8':
                case '9':
                    if (!readNumber()) return false;
                    break;
                default:
                    return false;
            }
            // A value is whole: close every container that ends right after it.
            for (;;) {
                if (m_depth == 0) {
                    out = std::move(m_root);
                    return true;
                }
                Frame& frame = m_frames[m_depth - 1];
                skipBlanks();
                const char c = peek();
                if (c == ',') {
                    ++m_at;
                    if (frame.object && !readKey()) return false;
                    break;
                }
                if (c != (frame.object ? '}' : ']')) return false;
                ++m_at;
                --m_depth;
                if (frame.object) {
                    Json object = closeObject(frame);
                    keep(object, frame.start, frame.odd);
                    put(std::move(object));
                } else {
                    put(closeArray(frame));
                }
            }
        }
    }

    // Made in its place in the innermost open container (or as the root): no value is moved
    // through a temporary, which the library would have to destroy again.
    template <class Value>
    void put(Value&& value) {
        if (m_depth == 0) {
            m_root = Json(std::forward<Value>(value));
            return;
        }
        Frame& frame = m_frames[m_depth - 1];
        if (frame.object) {
            frame.members.emplace_back(std::move(frame.key), std::forward<Value>(value));
        } else {
            frame.items.emplace_back(std::forward<Value>(value));
        }
    }

    void open(bool object, const char* start, std::size_t odd) {
        if (m_depth == m_frames.size()) m_frames.emplace_back();
        Frame& frame = m_frames[m_depth++];
        frame.object = object;
        frame.start = start;
        frame.odd = odd;
        frame.kept = m_kept ? m_kept->size() : 0;
    }

    // Notes `object`, just read from `start` to here, when nothing in it was written otherwise.
    void keep(const Json& object, const char* start, std::size_t odd) {
        if (!m_kept || odd != m_odd) return;
        m_kept->push_back({&object.get_ref<const Json::object_t&>(),
                           static_cast<std::size_t>(start - m_begin),
                           static_cast<std::size_t>(m_at - start), object.size()});
    }

    // A member's name and its colon; the member is added with its value.
    bool readKey() {
        skipBlanks();
        if (peek() != '"') return false;
        std::string& name = m_frames[m_depth - 1].key;
        name.clear();
        if (!readString(name)) return false;
        skipBlanks();
        if (peek() != ':') return false;
        ++m_at;
        return true;
    }

    static Json closeArray(Frame& frame) {
        Json array(Json::value_t::array);
        array.get_ref<Json::array_t&>().assign(std::make_move_iterator(frame.items.begin()),
                                               std::make_move_iterator(frame.items.end()));
        frame.items.clear();
        return array;
    }

    // As Json::parse: a key met again overwrites the value where it first stood.
    Json closeObject(Frame& frame) {
        Json object(Json::value_t::object);
        Members& members = object.get_ref<Json::object_t&>();
        auto& given = frame.members;
        members.reserve(given.size());
        if (!hasRepeatedKey(given)) {
            for (auto& [name, value] : given)
                members.emplace_back(std::move(name), std::move(value));
        } else {
            // The tree is not the text, and the values overwritten go: no object inside this
            // one keeps its text, as another object may come to stand where one of them was.
            ++m_odd;
            if (m_kept) m_kept->resize(frame.kept);
            for (auto& [name, value] : given) {
                bool seen = false;
                for (auto& member : members) {
                    if (member.first == name) {
                        member.second = std::move(value);
                        seen = true;
                        break;
                    }
                }
                if (!seen) members.emplace_back(std::move(name), std::move(value));
            }
        }
        given.clear();
        return object;
    }

    static bool hasRepeatedKey(const std::vector<std::pair<std::string, Json>>& members) {
        if (members.size() <= 16) {
            for (std::size_t i = 1; i < members.size(); ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    if (members[i].first == members[j].first) return true;
                }
            }
            return false;
        }
        std::unordered_set<std::string_view> names;
        names.reserve(members.size());
        for (const auto& member : members) {
            if (!names.insert(member.first).second) return true;
        }
        return false;
    }

    bool readWord(std::string_view word) {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() ||
            std::string_view(m_at, word.size()) != word) {
            return false;
        }
        m_at += word.size();
        return true;
    }

    // The text after an opening quote, to its closing one: the library's rules exactly, that is
    // well-formed UTF-8 only, no control character unescaped, surrogates only in pairs.
    bool readString(std::string& out) {
        ++m_at;  // the opening quote
        const char* run = m_at;
        for (;;) {
            while (m_end - m_at >= 8 && plainAscii(m_at)) m_at += 8;
            if (m_at == m_end) return false;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                out.append(run, m_at);
                ++m_at;
                return true;
            }
            if (c == '\\') {
                out.append(run, m_at);
                if (!readEscape(out)) return false;
                run = m_at;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++m_at;
            } else if (!skipUtf8()) {
                return false;
            }
        }
    }

    // One multi-byte UTF-8 sequence, as RFC 3629 allows it (no overlong forms, no surrogates,
    // nothing past U+10FFFF).
    bool skipUtf8() {
        const auto at = [this](std::ptrdiff_t i) {
            return m_end - m_at > i ? static_cast<unsigned char>(m_at[i]) : 0u;
        };
        const auto within = [](unsigned c, unsigned low, unsigned high) {
            return c >= low && c <= high;
        };
        const unsigned lead = at(0);
        std::ptrdiff_t length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (within(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (within(lead, 0xE0, 0xEF)) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (within(lead, 0xF0, 0xF4)) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (!within(at(1), low, high)) return false;
        for (std::ptrdiff_t i = 2; i < length; ++i) {
            if (!within(at(i), 0x80, 0xBF)) return false;
        }
        m_at += length;
        return true;
    }

    bool readHex4(std::uint32_t& code) {
        if (m_end - m_at < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_at[i]);
            if (digit < 0) return false;
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        m_at += 4;
        return true;
    }

    // Whether the writer writes `code` as the \u escape whose last two digits are at `digits`:
    // a control character with no short escape, in lower-case digits.
    static bool writtenAsUnicodeEscape(std::uint32_t code, const char* digits) {
        if (code >= 0x20 || code == '\b' || code == '\t' || code == '\n' || code == '\f' ||
            code == '\r') {
            return false;
        }
        return !(digits[0] >= 'A' && digits[0] <= 'F') && !(digits[1] >= 'A' && digits[1] <= 'F');
    }

    bool readEscape(std::string& out) {
        ++m_at;  // the backslash
        if (m_at == m_end) return false;
        const char c = *m_at++;
        switch (c) {
            case '/':
                ++m_odd;  // written unescaped
                [[fallthrough]];
            case '"':
            case '\\':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u': {
                std::uint32_t code = 0;
                if (!readHex4(code)) return false;
                if (!writtenAsUnicodeEscape(code, m_at - 2)) ++m_odd;
                if (code >= 0xDC00 && code <= 0xDFFF) return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    std::uint32_t second = 0;
                    if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u') return false;
                    m_at += 2;
                    if (!readHex4(second) || second < 0xDC00 || second > 0xDFFF) return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
                }
                appendUtf8(out, code);
                return true;
            }
            default:
                return false;
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, then the library's kinds: a whole number
    // that fits is unsigned (or, with a minus, signed), anything else a double, one past the
    // double's range refused.
    bool readNumber() {
        const char* start = m_at;
        const auto digit = [this] { return m_at != m_end && *m_at >= '0' && *m_at <= '9'; };
        const bool negative = *m_at == '-';
        if (negative) ++m_at;
        if (!digit()) return false;
        if (*m_at == '0') {
            ++m_at;
        } else {
            while (digit()) ++m_at;
        }
        const char* wholeEnd = m_at;
        bool whole = true;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            if (!digit()) return false;
            while (digit()) ++m_at;
            whole = false;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-')) ++m_at;
            if (!digit()) return false;
            while (digit()) ++m_at;
            whole = false;
        }
        if (whole) {
            std::uint64_t magnitude = 0;
            bool fits = true;
            for (const char* p = start + (negative ? 1 : 0); p != wholeEnd; ++p) {
                const auto d = static_cast<std::uint64_t>(*p - '0');
                if (magnitude > (UINT64_MAX - d) / 10) {
                    fits = false;
                    break;
                }
                magnitude = magnitude * 10 + d;
            }
            if (fits && !negative) {
                put(static_cast<Json::number_unsigned_t>(magnitude));
                return true;
            }
            constexpr std::uint64_t lowest = std::uint64_t{1} << 63;  // magnitude of INT64_MIN
            if (fits && magnitude <= lowest) {
                if (magnitude == 0) ++m_odd;  // -0 is written 0
                put(magnitude == lowest ? INT64_MIN
                                        : -static_cast<Json::number_integer_t>(magnitude));
                return true;
            }
        }
        double value = 0;
        const auto [end, error] = std::from_chars(start, m_at, value);
        if (error == std::errc::result_out_of_range || end != m_at) {
            // Past the fast path's range (overflow or underflow): the C library decides, as it
            // does for the library's own reader, under the locale's decimal point.
            std::string token(start, m_at);
            const char point = *std::localeconv()->decimal_point;
            for (char& c : token) {
                if (c == '.') c = point;
            }
            value = std::strtod(token.c_str(), nullptr);
        } else if (error != std::errc()) {
            return false;
        }
        if (!std::isfinite(value)) return false;
        if (m_kept) {
            m_number.clear();
            appendJsonText(Json(value), m_number, kStoredJsonForm);
            if (std::string_view(start, static_cast<std::size_t>(m_at - start)) != m_number)
                ++m_odd;
        }
        put(value);
        return true;
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    std::vector<JsonWithText::Kept>* m_kept;
    std::size_t m_odd = 0;  // tokens read so far that the store's writer writes otherwise
    std::string m_number;   // a double as that writer writes it
    std::vector<Frame> m_frames;
    std::size_t m_depth = 0;
    Json m_root;
};

bool byObject(const JsonWithText::Kept& a, const void* object) {
    return std::less<const void*>()(a.object, object);
}

}  // namespace

std::optional<Json> readJson(std::string_view text) { return Reader(text).read(); }

std::optional<JsonWithText> readJsonWithText(std::string text) {
    JsonWithText read;
    read.m_text = std::move(text);
    std::optional<Json> value = Reader(read.m_text, &read.m_kept).read();
    if (!value) return std::nullopt;
    read.m_value = std::move(*value);
    std::sort(read.m_kept.begin(), read.m_kept.end(),
              [](const JsonWithText::Kept& a, const JsonWithText::Kept& b) {
                  return byObject(a, b.object);
              });
    return read;
}

std::optional<std::string_view> JsonWithText::storedTextOf(const Json& object) const {
    if (!object.is_object()) return std::nullopt;
    const void* members = &object.get_ref<const Json::object_t&>();
    const auto it = std::lower_bound(m_kept.begin(), m_kept.end(), members, byObject);
    if (it == m_kept.end() || it->object != members || it->members != object.size())
        return std::nullopt;
    return std::string_view(m_text).substr(it->from, it->length);
}

}  // namespace quendrix
