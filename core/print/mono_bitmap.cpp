/*
 * Finds a dot by its row's byte offset plus x / 8 and a mask within that byte; reads outside the
 * picture come back white and writes there are dropped.
 */
#include "core/print/mono_bitmap.h"

#include <cstddef>

namespace quendrix {

// rowBytes() reads width, so bits must stay declared after width and height.
MonoBitmap::MonoBitmap(int w, int h)
    : width(w < 0 ? 0 : w),
      height(h < 0 ? 0 : h),
      bits(static_cast<std::size_t>(rowBytes()) * static_cast<std::size_t>(height), 0) {}

bool MonoBitmap::black(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const std::size_t at =
        static_cast<std::size_t>(y) * rowBytes() + static_cast<std::size_t>(x / 8);
    // x = 10 falls in byte 1 of its row, with mask 0x80 >> 2 = 0x20.
    return (bits[at] & (0x80 >> (x % 8))) != 0;
}

void MonoBitmap::setBlack(int x, int y, bool on) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t at =
        static_cast<std::size_t>(y) * rowBytes() + static_cast<std::size_t>(x / 8);
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    bits[at] = on ? static_cast<std::uint8_t>(bits[at] | mask)
                  : static_cast<std::uint8_t>(bits[at] & ~mask);
}

}  // namespace quendrix
