// The past-bills list and the receipt of one bill, as data for the screen and the printer.
// Plain functions over a LocalStore; call them from the thread that owns it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

inline constexpr std::size_t kBillsListSize = 100;

// The sales with the latest `sold_at`, latest first (ties: greater id first); sales without
// `sold_at` are not listed. Each is brief: the fields the list shows (id, number, sold_at,
// kind, customer_id, grand_total, due_total, status, voided_at), read without the record;
// store.get("sale", id) gives the whole one. Throws StoreError when the store cannot be read.
std::vector<Json> latestBills(LocalStore& store, std::size_t limit = kBillsListSize);

// A return (kind "return"): its stored total is positive and counts against the day.
bool isReturnSale(const Json& sale);
// "-" before a return's amount in a list, "" before a sale's.
std::string_view listedSign(const Json& sale);

// The shop's name in a language: in "en" the business's `name_en` when it has one, else
// its `name`; "" when it has neither.
std::string businessNameIn(const Json& business, std::string_view language);
// The business name heading the receipt: businessNameIn of the `business` setting, else "".
std::string businessName(LocalStore& store, std::string_view language = "ur");

struct ReceiptRow {
    std::string label;   // "Sugar – 1 kg × 1.5"
    std::string amount;  // formatAmount of the item's line_total
};

// The receipt's content in the chosen language, top to bottom. A return's heading says
// it is one, before the business name, and its credit line is credit given back. The number line is
// `number`, " · ", then the sale time as the app formats the stored `soldAt` value.
struct Receipt {
    std::string heading;
    std::string number;
    Json soldAt;  // the stored sold_at as it is (readStoredTime reads it)
    std::vector<ReceiptRow> rows;
    std::optional<std::string> discountLine;  // only when discount_total is not zero
    std::string totalLine;                    // printed in bold
    std::optional<std::string> creditLine;    // only when due_total is not zero
    std::string thanks;
};

// `language` is "ur" or "en" (texts through the text table).
Receipt makeReceipt(const Json& sale, std::string_view businessName, std::string_view language);

// "INV-1 · <dateTimeText>", always written left to right.
std::string receiptNumberLine(const Receipt& receipt, std::string_view dateTimeText);

}  // namespace quendrix
