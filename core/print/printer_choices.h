// The printers this computer offers for a connection kind, for the settings to pick
// from: device files of USB and serial printers, or the Windows print queues. Reads the
// system; any thread.
#pragma once

#include <string>
#include <vector>

#include "core/print/printer_settings.h"

namespace quendrix {

// Sorted; empty for the dialog and the network, and when none is there.
std::vector<std::string> printerChoices(PrinterKind kind);

}  // namespace quendrix
