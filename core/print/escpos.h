// ESC/POS, the command language of thermal receipt printers, as bytes: initialise, raster
// pictures, feed, cut, the cash drawer's kick and the real-time status queries with their
// answers. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/print/mono_bitmap.h"

namespace quendrix::escpos {

// Rows per GS v 0 command: small enough for the input buffer of the plainest printer.
inline constexpr int kRasterBandRows = 255;
// Lines fed after the picture so its end clears the cutter.
inline constexpr int kFeedLinesBeforeCut = 4;

// ESC @: back to the power-on state (modes, margins, line spacing).
std::string init();
// GS v 0 in bands of at most `bandRows` rows, top to bottom; nothing for an empty picture.
std::string raster(const MonoBitmap& picture, int bandRows = kRasterBandRows);
// ESC d n: prints what is buffered and feeds n lines (0–255).
std::string feed(int lines);
// GS V 1: a partial cut, the form every cutter takes.
std::string cut();
// ESC p 0 t1 t2: a 50 ms pulse on the drawer connector's pin 2, then 500 ms off.
std::string drawerKick();
// DLE EOT n: asks for one status byte at once, even while the printer is stopped.
// n = 2 offline cause, n = 4 paper sensor.
std::string statusQuery(int n);

// What the status answers say. A byte that is no status answer tells nothing.
bool isStatusByte(std::uint8_t answer);
// DLE EOT 2.
bool coverOpen(std::uint8_t offlineCause);
bool stoppedByPaperEnd(std::uint8_t offlineCause);
// DLE EOT 4.
bool paperEnd(std::uint8_t paperSensor);
bool paperNearEnd(std::uint8_t paperSensor);

}  // namespace quendrix::escpos
