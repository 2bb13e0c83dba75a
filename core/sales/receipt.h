// What a bill's receipt says, top to bottom, in the chosen language: the design's receipt,
// and with the owner's settings the detailed one and the Urdu item names. Decided here for
// every way it is printed (the print dialog, a PDF, the receipt printer's picture).
// makeReceipt is pure; readReceiptExtras reads the store from the thread that owns it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix {

// The owner's receipt settings, kept on the device; both off by default.
struct ReceiptOptions {
    // The shop's address and phone, the customer, unit prices, the tax included, the
    // payments, the cash received and the change, the credit left on the bill.
    bool detailed = false;
    // Bill lines under the product's Urdu name while Urdu is chosen.
    bool urduItemNames = false;
    friend bool operator==(const ReceiptOptions&, const ReceiptOptions&) = default;
};

// The cash the cashier counted in and the change given: never in the sale record, only in
// the device's own print data (receipt_prints.h).
struct Tender {
    double received = 0;
    double change = 0;
};

// What a receipt needs beyond the sale record.
struct ReceiptExtras {
    std::string businessName;
    // Detailed receipt only; "" when the record has none.
    std::string address;
    std::string phone;
    std::string customerName;
    std::map<std::string, std::string> methodNames;  // payment method id -> its name
    // What earlier returns of this bill set against its credit (detailed receipt).
    double creditReturned = 0;
    // Variant id -> the line's Urdu name, for variants whose product has `name_ur`.
    std::map<std::string, std::string> urduNames;
    // Known while the device keeps it.
    std::optional<Tender> tender;
    // This device printed the bill before.
    bool copy = false;
};

struct ReceiptRow {
    std::string label;   // "Sugar – 1 kg × 1.5"
    std::string amount;  // formatAmount of the item's line_total
    // Detailed receipt, quantity not 1: "Price: 150".
    std::optional<std::string> detail;
};

// The receipt's content in the chosen language, top to bottom. A return's heading says
// it is one, before the business name, and its credit line is credit given back. The number
// line is `number`, " · ", then the sale time as the app formats the stored `soldAt` value.
struct Receipt {
    std::string heading;
    std::optional<std::string> copyLine;  // "Copy": a reprint on this device
    std::vector<std::string> shopLines;   // address, phone (detailed)
    std::string number;
    Json soldAt;  // the stored sold_at as it is (readStoredTime reads it)
    std::optional<std::string> customerLine;  // detailed, a bill with a customer
    std::vector<ReceiptRow> rows;
    std::optional<std::string> discountLine;  // only when discount_total is not zero
    std::string totalLine;                    // printed in bold
    // Detailed: the tax included, each payment, the cash received and the change.
    std::vector<std::string> paymentLines;
    // Only when due_total is not zero; detailed: the credit left on this bill, when any.
    std::optional<std::string> creditLine;
    std::string thanks;
};

// `language` is "ur" or "en" (texts through the text table).
Receipt makeReceipt(const Json& sale, const ReceiptExtras& extras, const ReceiptOptions& options,
                    std::string_view language);
// The design's receipt: no settings, nothing beyond the record.
Receipt makeReceipt(const Json& sale, std::string_view businessName, std::string_view language);

// The extras of `sale` read from the store: the business name in the language, and what
// the options need (the business record's address and phone, the customer's name, the
// payment methods' names, the returns set against its credit, the products' Urdu names).
// Tender and copy are the caller's (the device's print data). Throws StoreError.
ReceiptExtras readReceiptExtras(LocalStore& store, const Json& sale, const ReceiptOptions& options,
                                std::string_view language);

// "INV-1 · <dateTimeText>", always written left to right.
std::string receiptNumberLine(const Receipt& receipt, std::string_view dateTimeText);

}  // namespace quendrix
