// One job for the receipt printer: the drawer's kick and the receipt picture, sent as
// ESC/POS over a printer link with the printer's status checked before and after.
// Blocking (up to the link's timeouts): run it off the UI thread.
#pragma once

#include <optional>
#include <string>

#include "core/print/mono_bitmap.h"
#include "core/print/printer_port.h"
#include "core/print/printer_settings.h"

namespace quendrix {

struct PrintJob {
    bool openDrawer = false;
    std::optional<MonoBitmap> receipt;  // none: only the drawer
};

// What the printer said about itself, where it answers status queries.
struct PrintOutcome {
    bool statusKnown = false;
    bool paperLow = false;
};

// The bytes of a job: ESC @, then the drawer's kick, then the picture in GS v 0 bands,
// a feed and the cut.
std::string printJobBytes(const PrintJob& job);

// Sends `job`. A printer that answers status queries is asked first: with its cover open
// or its paper out the drawer still opens but no receipt is sent, and PrinterError says
// why; after the job it must answer again, or it did not take it all (kPrinterStalled).
// A printer that never answers is sent the job as it is. Throws PrinterError.
PrintOutcome sendPrintJob(PrinterPort& port, const PrintJob& job,
                          const PrinterTimeouts& timeouts = {});
// The same over the link that `settings` name (opened for this job and closed after).
PrintOutcome sendPrintJob(const PrinterSettings& settings, const PrintJob& job,
                          const PrinterTimeouts& timeouts = {});

}  // namespace quendrix
