// The bills a till keeps for itself: the bill in progress and the bills put aside for the
// next customer. They live in a file of the device beside the store, never in the synced
// tables, so a restart or a crash loses none of them and no peer ever sees them.
// Call from the thread that owns the till (the UI thread).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/json.h"
#include "core/sales/till_bill.h"
#include "core/store/local_store.h"

namespace quendrix {

struct HeldBill {
    std::string heldAt;  // ISO time it was put aside
    BillDraft bill;
};

struct KeptBills {
    std::optional<BillDraft> current;  // none: no bill in progress
    std::vector<HeldBill> held;        // oldest first
};

// The file's form; fromJson throws std::invalid_argument for anything that is not it.
Json keptBillsJson(const KeptBills& bills);
KeptBills keptBillsFromJson(const Json& json);

// "held-bills.json" beside the store file.
std::filesystem::path keptBillsPath(const LocalStore& store);

// The kept bills; none when the file is missing. A file that does not read is moved aside
// (".damaged") and the error log says so, so a later write never buries what it held.
KeptBills readKeptBills(const LocalStore& store);

// Writes the file whole or not at all (a copy beside it, flushed, then renamed over it).
// Throws std::runtime_error when it cannot be written.
void writeKeptBills(const LocalStore& store, const KeptBills& bills);

// The bill in progress as it is kept: none while it has neither lines nor other parts.
std::optional<BillDraft> keptDraft(const TillBill& bill);
// Puts the bill aside (held at `heldAt`, ISO) and starts an empty one in its place. False,
// changing nothing, for a bill without lines or one being saved (it would be kept twice).
bool holdBill(KeptBills& kept, TillBill& bill, std::string heldAt);
// Brings back the held bill at `index`; the bill in progress, when it has lines, is held in
// its place (never dropped for another). False, changing nothing, for no such bill or while
// the bill is being saved (the recalled one would be cleared with the saved one).
bool recallBill(KeptBills& kept, TillBill& bill, std::size_t index, std::string heldAt);

// A draft's summary for the list of held bills.
struct HeldBillSummary {
    std::size_t lineCount = 0;
    double grandTotal = 0;
};
HeldBillSummary summarize(const BillDraft& bill);

}  // namespace quendrix
