// A 1-bit picture as receipt printers take it: rows of bytes, the leftmost dot in the
// high bit, a set bit printed black. A plain value; any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace quendrix {

struct MonoBitmap {
    int width = 0;                   // dots across
    int height = 0;                  // rows
    std::vector<std::uint8_t> bits;  // height × rowBytes(), row by row

    MonoBitmap() = default;
    // All white.
    MonoBitmap(int width, int height);

    int rowBytes() const { return (width + 7) / 8; }
    bool black(int x, int y) const;
    void setBlack(int x, int y, bool black = true);

    friend bool operator==(const MonoBitmap&, const MonoBitmap&) = default;
};

}  // namespace quendrix
