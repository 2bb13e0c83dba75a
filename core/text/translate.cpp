/*
 * Turns an Urdu text into its English by an exact hash lookup over both text tables, indexed
 * together on first use; a miss or another language gives the source back.
 */
#include "core/text/translate.h"

#include <functional>
#include <unordered_map>

#include "core/text/text_table.h"

namespace quendrix {
namespace {

// Together with std::equal_to<>, this lets find() take a string_view without building a
// std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};

using TextIndex = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

const TextIndex& textIndex() {
    static const TextIndex index = [] {
        TextIndex built;
        for (const auto& entry : textTable()) built.emplace(entry.source, entry.english);
        // emplace() leaves an existing key alone, so the general table wins over the printer's.
        for (const auto& entry : printerTexts()) built.emplace(entry.source, entry.english);
        return built;
    }();
    return index;
}

}  // namespace

// The pointer stays valid because the index is not changed once built.
const std::string* englishText(std::string_view source) {
    const auto& index = textIndex();
    auto it = index.find(source);
    return it == index.end() ? nullptr : &it->second;
}

std::string translate(std::string_view source, std::string_view language) {
    if (language == "en") {
        if (const std::string* english = englishText(source)) return *english;
    }
    return std::string(source);
}

}  // namespace quendrix
