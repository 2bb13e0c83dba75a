// How the catalogue's arrays grow. Part of Catalog.
#pragma once

#include <algorithm>
#include <cstddef>

namespace quendrix {

// Makes room in `c` for `extra` more, an eighth at a time: the arrays are large and stay
// nearly full, and doubling would leave half of each one empty.
template <typename C>
void makeRoom(C& c, std::size_t extra) {
    const std::size_t need = c.size() + extra;
    if (need <= c.capacity()) return;
    c.reserve(std::max(need, c.size() + c.size() / 8 + 64));
}

}  // namespace quendrix
