/*
 * Turns a JSON tree into text by walking objects and arrays itself, appending to one string.
 * Strings, integers, booleans and null are left to the library's dump; doubles are written here,
 * because dump would give 100.0 where this form wants 100.
 */
#include "core/net/json_text.h"

#include <charconv>
#include <cmath>

namespace quendrix {
namespace {

// Recurses once per level of nesting, so the depth of the tree sets the stack used.
void write(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) out += ',';
                first = false;
                out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                write(item, out);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ',';
                first = false;
                write(item, out);
            }
            out += ']';
            break;
        }
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            // to_chars would spell these as words such as "inf", which are not JSON.
            if (!std::isfinite(number)) {
                out += "null";
                break;
            }
            char buffer[64];
            // to_chars adds no terminating NUL, so the end comes from result.ptr.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
            out.append(buffer, result.ptr);
            break;
        }
        default:
            // Strings (invalid UTF-8 replaced rather than thrown), integers, booleans, null.
            out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace

std::string toJsonText(const Json& value) {
    std::string out;
    write(value, out);
    return out;
}

}  // namespace quendrix
