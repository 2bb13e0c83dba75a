#include "core/platform/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/platform/word_scan.h"

namespace quendrix {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 (overlong forms, surrogates and code
// points above U+10FFFF are not valid).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = at(i);
    const std::size_t left = s.size() - i;
    const auto cont = [&](std::size_t k) { return (at(i + k) & 0xC0) == 0x80; };
    if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !cont(1) || !cont(2)) return 0;
        if (b0 == 0xE0 && at(i + 1) < 0xA0) return 0;   // overlong
        if (b0 == 0xED && at(i + 1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
        if (b0 == 0xF0 && at(i + 1) < 0x90) return 0;
        if (b0 == 0xF4 && at(i + 1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

// Whether eight bytes at p are all printable ASCII other than '"' and '\\' (bit tricks on
// one word; a false answer only sends the bytes through the byte-wise check below).
bool plainWord(const char* p) {
    const std::uint64_t w = wordAt(p);
    const std::uint64_t below20 = (w - kEachByte * 0x20) & ~w & kHighBits;
    return ((w & kHighBits) | below20 | quoteOrBackslash(w)) == 0;
}

// How many bytes from the start of `s` need no escape and are plain ASCII.
std::size_t plainPrefix(std::string_view s) {
    const std::size_t n = s.size();
    std::size_t run = 0;
    while (run + 8 <= n && plainWord(s.data() + run)) run += 8;
    // The last word of a longer text, overlapping the ones before, spares the bytes one by one.
    if (run < n && n >= 8 && run + 8 > n && plainWord(s.data() + n - 8)) return n;
    while (run < n) {
        const auto c = static_cast<unsigned char>(s[run]);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++run;
    }
    return run;
}

void appendString(std::string_view s, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::size_t n = s.size();
    std::size_t i = plainPrefix(s);
    if (i == n) {
        // Most texts (keys, codes, English names) are written in one go, quotes and all.
        const std::size_t at = out.size();
        out.resize(at + n + 2);
        char* to = out.data() + at;
        to[0] = '"';
        if (n) std::memcpy(to + 1, s.data(), n);
        to[n + 1] = '"';
        return;
    }
    out.push_back('"');
    out.append(s.substr(0, i));
    while (i < n) {
        // Copy the longest run that needs no escape and is plain ASCII in one go.
        const std::size_t run = i + plainPrefix(s.substr(i));
        out.append(s.substr(i, run - i));
        i = run;
        if (i == n) break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t len = utf8Length(s, i);
            if (len == 0) throw JsonTextError("A record holds text that is not UTF-8");
            out.append(s, i, len);
            i += len;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0x0F]);
        }
        ++i;
    }
    out.push_back('"');
}

template <typename T>
void appendInteger(T v, std::string& out) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Writes an amount of whole cents that is no whole number (most of a till's amounts) from its
// cents, as the shortest round trip writes it: that decimal, of at most 15 digits, reads back
// as `v`, and no other of 15 digits or fewer does, so it is the shortest; fixed notation is the
// shorter for it. False, writing nothing, for any other value.
bool appendCents(double v, std::string& out) {
    const double scaled = v * 100;
    if (!(std::fabs(scaled) < 1e15)) return false;
    const double cents = std::nearbyint(scaled);
    if (cents / 100 != v) return false;
    auto n = static_cast<std::int64_t>(cents);
    if (n % 100 == 0) return false;
    if (n < 0) {
        out.push_back('-');
        n = -n;
    }
    appendInteger(n / 100, out);
    const auto fraction = static_cast<int>(n % 100);
    const char digits[3] = {'.', static_cast<char>('0' + fraction / 10),
                            static_cast<char>('0' + fraction % 10)};
    out.append(digits, fraction % 10 == 0 ? 2 : 3);
    return true;
}

void appendDouble(double v, bool markWhole, std::string& out) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (appendCents(v, out)) return;
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest round trip
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    out += text;
    // Keep a whole double a double when read back.
    if (markWhole && text.find_first_of(".eEn") == std::string_view::npos) out += ".0";
}

}  // namespace

void appendJsonString(std::string_view text, std::string& out) { appendString(text, out); }

void appendJsonText(const Json& value, std::string& out, const JsonTextForm& form) {
    switch (value.type()) {
        case Json::value_t::object:
            appendJsonTextOver(value, {}, out, form);
            break;
        case Json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                appendJsonText(element, out, form);
            }
            out.push_back(']');
            break;
        }
        case Json::value_t::string:
            appendString(value.get_ref<const std::string&>(), out);
            break;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_integer:
            appendInteger(value.get<std::int64_t>(), out);
            break;
        case Json::value_t::number_unsigned:
            appendInteger(value.get<std::uint64_t>(), out);
            break;
        case Json::value_t::number_float:
            appendDouble(value.get<double>(), form.markWholeDoubles, out);
            break;
        case Json::value_t::binary:
            throw JsonTextError("A record cannot hold binary values");
        case Json::value_t::null:
        case Json::value_t::discarded:
            out += "null";
            break;
    }
}

namespace {

void checkOver(const Json& object, std::span<const JsonMemberOver> over) {
    if (!object.is_object()) throw JsonTextError("Members can only be set over an object");
    if (over.size() > 64) throw JsonTextError("Too many members set over an object");
}

// Appends the members of `over` whose bit in `placed` is clear, after `first` (no member
// written yet), and closes the object.
void appendMembersAfter(std::span<const JsonMemberOver> over, std::uint64_t placed, bool first,
                        std::string& out, const JsonTextForm& form) {
    for (std::size_t i = 0; i < over.size(); ++i) {
        if (placed & (std::uint64_t{1} << i)) continue;
        if (!first) out.push_back(',');
        first = false;
        appendString(over[i].name, out);
        out.push_back(':');
        appendJsonText(*over[i].value, out, form);
    }
    out.push_back('}');
}

}  // namespace

void appendJsonTextOver(const Json& object, std::span<const JsonMemberOver> over, std::string& out,
                        const JsonTextForm& form) {
    checkOver(object, over);
    // Bit i: over[i] took the place of one of the object's members.
    std::uint64_t placed = 0;
    out.push_back('{');
    bool first = true;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Json* value = &it.value();
        for (std::size_t i = 0; i < over.size(); ++i) {
            if (over[i].name == it.key()) {
                value = over[i].value;
                placed |= std::uint64_t{1} << i;
                break;
            }
        }
        if (!first) out.push_back(',');
        first = false;
        appendString(it.key(), out);
        out.push_back(':');
        appendJsonText(*value, out, form);
    }
    appendMembersAfter(over, placed, first, out, form);
}

void appendJsonTextOver(std::string_view objectText, const Json& object,
                        std::span<const JsonMemberOver> over, std::string& out,
                        const JsonTextForm& form) {
    checkOver(object, over);
    bool own = objectText.size() < 2 || objectText.back() != '}';
    for (const JsonMemberOver& member : over) own = own || object.contains(member.name);
    if (own) return appendJsonTextOver(object, over, out, form);
    // The object's text without its closing brace, then the members after its own.
    out.append(objectText.substr(0, objectText.size() - 1));
    appendMembersAfter(over, 0, object.empty(), out, form);
}

std::string toJsonText(const Json& value, const JsonTextForm& form) {
    std::string out;
    appendJsonText(value, out, form);
    return out;
}

JsonObjectWriter::JsonObjectWriter(std::string& out, std::size_t members, JsonTextForm form,
                                   bool keepPlaces)
    : m_out(out), m_object(Json::object()), m_form(form), m_keepPlaces(keepPlaces) {
    m_object.get_ref<Json::object_t&>().reserve(members);
    if (keepPlaces) m_members.reserve(members);
    m_out.push_back('{');
}

std::string& JsonObjectWriter::beginValue(PlainName name) {
    const std::size_t skip = m_first ? 1 : 0;  // no comma before the first member
    m_first = false;
    m_name = name.text();
    m_begin = m_out.size() + 1 - skip;
    m_out.append(name.member + skip, name.size - skip);
    return m_out;
}

void JsonObjectWriter::endMember(Json&& value) {
    if (m_keepPlaces) {
        m_members.push_back({m_name, m_begin, m_begin + m_name.size() + 3, m_out.size()});
    }
    m_object.get_ref<Json::object_t&>().emplace_back(std::string(m_name), std::move(value));
}

void JsonObjectWriter::set(PlainName name, Json value) {
    appendJsonText(value, beginValue(name), m_form);
    endMember(std::move(value));
}

void JsonObjectWriter::endValue(Json value) { endMember(std::move(value)); }

}  // namespace quendrix
