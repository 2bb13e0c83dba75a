/*
 * Builds printer commands as byte strings and tests status bytes with bit masks, without talking
 * to a device. Commands can contain zero bytes, so they must be passed on by length, not as C
 * strings.
 */
#include "core/print/escpos.h"

#include <algorithm>
#include <cstddef>

namespace quendrix::escpos {
namespace {

constexpr char kDle = 0x10;
constexpr char kEot = 0x04;
constexpr char kEsc = 0x1b;
constexpr char kGs = 0x1d;

char byte(int value) { return static_cast<char>(static_cast<std::uint8_t>(value & 0xff)); }

}  // namespace

std::string init() { return {kEsc, '@'}; }

std::string raster(const MonoBitmap& picture, int bandRows) {
    std::string out;
    const int rowBytes = picture.rowBytes();
    if (rowBytes == 0 || picture.height == 0) return out;
    // The row count travels in two bytes, and at least 1 row keeps the loop moving.
    bandRows = std::clamp(bandRows, 1, 0xffff);
    for (int top = 0; top < picture.height; top += bandRows) {
        const int rows = std::min(bandRows, picture.height - top);
        // Sizes go low byte first. With 600 rows in bands of 255, the bands hold 255, 255 and 90
        // rows.
        out += {kGs, 'v', '0', 0, byte(rowBytes), byte(rowBytes >> 8), byte(rows), byte(rows >> 8)};
        const auto* first = picture.bits.data() + static_cast<std::size_t>(top) * rowBytes;
        out.append(reinterpret_cast<const char*>(first),
                   static_cast<std::size_t>(rows) * static_cast<std::size_t>(rowBytes));
    }
    return out;
}

std::string feed(int lines) { return {kEsc, 'd', byte(std::clamp(lines, 0, 255))}; }

std::string cut() { return {kGs, 'V', 1}; }

std::string drawerKick() { return {kEsc, 'p', 0, 25, byte(250)}; }

std::string statusQuery(int n) { return {kDle, kEot, byte(n)}; }

// Every status answer has bit 1 and bit 4 set, bits 0 and 7 clear.
bool isStatusByte(std::uint8_t answer) { return (answer & 0x93) == 0x12; }

// These tests look at single bits, so check isStatusByte first: 0xFF is no status answer, yet
// passes all four.
bool coverOpen(std::uint8_t offlineCause) { return (offlineCause & 0x04) != 0; }
bool stoppedByPaperEnd(std::uint8_t offlineCause) { return (offlineCause & 0x20) != 0; }
bool paperEnd(std::uint8_t paperSensor) { return (paperSensor & 0x60) != 0; }
bool paperNearEnd(std::uint8_t paperSensor) { return (paperSensor & 0x0c) != 0; }

}  // namespace quendrix::escpos
