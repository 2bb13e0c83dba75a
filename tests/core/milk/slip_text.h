// A printed slip (milk round, month bill, shift report) as plain text for a golden file, one
// line a row: "label | side", "**" marking bold. Tests only.
#pragma once

#include <string>

#include "core/milk/milk_slips.h"

namespace quendrix::testing {

inline std::string slipText(const MilkSlip& slip) {
    std::string text = "# " + slip.heading + "\n" + slip.subheading + "\n";
    for (const MilkSlipRow& row : slip.rows) {
        text += (row.bold ? "**" : "") + row.label;
        if (!row.side.empty()) text += " | " + row.side;
        text += "\n";
    }
    text += "** " + slip.totalLine + "\n";
    if (!slip.footer.empty()) text += slip.footer + "\n";
    return text;
}

}  // namespace quendrix::testing
