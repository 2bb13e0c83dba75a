// A shift's figures from the stored sales of this device in its time span, and its printed
// day report. Plain functions over a LocalStore; call them from the thread that owns it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/milk/milk_slips.h"
#include "core/store/local_store.h"

namespace quendrix {

// The money one payment method took in and paid back during the shift.
struct MethodTakings {
    std::string methodId;
    std::string name;  // the method's stored name, or its id when it is not stored
    bool cash = false;
    double taken = 0;     // payments of bills
    double refunded = 0;  // payments of returns
};

struct ShiftFigures {
    int bills = 0;
    double billsTotal = 0;  // grand totals of the bills
    int returns = 0;
    double returnsTotal = 0;             // grand totals of the returns
    std::vector<MethodTakings> methods;  // in the order first used
    double creditGiven = 0;              // due totals of the bills
    double creditReturned = 0;           // due totals of returns set against credit
    double cashTaken = 0;
    double cashRefunded = 0;
};

// The figures of the sales numbered by this device (INV- or RET- with its `devicePrefix`)
// sold from `from` to `to` (Unix ms, both included; none: no end). Pulled sales of other
// devices and voided sales count nowhere. Change never counts: a cash payment holds only
// what the bill took. Throws StoreError.
ShiftFigures shiftFigures(LocalStore& store, std::int64_t from, std::optional<std::int64_t> to);

// Opening cash + cash taken − cash refunded, in money.
double expectedCash(double openingCash, const ShiftFigures& figures);

struct ShiftReportInput {
    std::string businessName;
    std::string openedText;  // the times as the app writes them
    std::string closedText;  // "" while the shift is open
    double openingCash = 0;
    std::optional<double> countedCash;  // none while the shift is open
    ShiftFigures figures;
};

// The 72 mm day report in `language` ("ur" or "en"), top to bottom.
MilkSlip shiftReportSlip(const ShiftReportInput& input, std::string_view language);

}  // namespace quendrix
