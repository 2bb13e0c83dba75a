#include "core/platform/json_reader.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace quendrix {
namespace {

using Members = Json::object_t::Container;  // pair<const string, Json>: copied on regrowth

// The open arrays and objects of the text, innermost last; their scratch vectors are kept
// for the next value at the same depth, so reading allocates little beyond the tree itself.
class TreeBuilder {
  public:
    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        return add(Json(value));
    }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }  // JSON text holds none

    bool start_object(std::size_t) { return open(true); }
    bool key(Json::string_t& name) {
        m_frames[m_depth - 1].members.emplace_back(std::move(name), Json());
        return true;
    }
    bool end_object() {
        Frame& frame = m_frames[m_depth - 1];
        Json object(Json::value_t::object);
        Members& members = object.get_ref<Json::object_t&>();
        members.reserve(frame.members.size());
        for (auto& [name, value] : frame.members) {
            // As Json::parse: a key met again overwrites the value where it first stood.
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
        frame.members.clear();
        --m_depth;
        return add(std::move(object));
    }

    bool start_array(std::size_t) { return open(false); }
    bool end_array() {
        Frame& frame = m_frames[m_depth - 1];
        Json array(Json::value_t::array);
        array.get_ref<Json::array_t&>().assign(std::make_move_iterator(frame.items.begin()),
                                               std::make_move_iterator(frame.items.end()));
        frame.items.clear();
        --m_depth;
        return add(std::move(array));
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    Json& root() { return m_root; }

  private:
    struct Frame {
        bool object = false;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> items;
    };

    bool open(bool object) {
        if (m_depth == m_frames.size()) m_frames.emplace_back();
        m_frames[m_depth++].object = object;
        return true;
    }

    bool add(Json&& value) {
        if (m_depth == 0) {
            m_root = std::move(value);
            return true;
        }
        Frame& frame = m_frames[m_depth - 1];
        if (frame.object) {
            frame.members.back().second = std::move(value);
        } else {
            frame.items.push_back(std::move(value));
        }
        return true;
    }

    std::vector<Frame> m_frames;
    std::size_t m_depth = 0;
    Json m_root;
};

}  // namespace

std::optional<Json> readJson(std::string_view text) {
    TreeBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return std::move(builder.root());
}

}  // namespace quendrix
