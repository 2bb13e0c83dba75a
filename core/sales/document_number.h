// Document numbers of sales and payments (INV-D00-000001). Call from the thread that owns
// the store, inside the caller's write transaction over `meta`.
#pragma once

#include <string>
#include <string_view>

#include "core/store/local_store.h"

namespace quendrix {

// The device's part of every number: `doc_prefix` of the `device` setting, or "D00".
std::string devicePrefix(LocalStore& store);

// Whether a sale was numbered by this device: INV- or RET-, then `devicePrefix`, then "-".
// Sales of the website or of another till are not.
bool isOwnSaleNumber(std::string_view number, std::string_view devicePrefix);

// Draws the next number for `prefix` ("INV", "RET", "PAY") and stores the advanced counter
// under "counter:" + prefix. Runs inside the caller's transaction, so a rolled-back
// recording consumes no number. A stored counter that is not a whole number from 0 to
// 2^53 - 1 (text, a fraction, negative, out of range) is not used: numbering goes on
// after the highest number of the same prefix among the sales and payments on the
// device, and the error log says so. Throws StoreError when no number is left.
std::string nextDocumentNumber(LocalStore& store, std::string_view prefix);
// The same with the device's part already read (devicePrefix), for a writer that draws
// several numbers in one transaction.
std::string nextDocumentNumber(LocalStore& store, std::string_view prefix,
                               const std::string& device);

}  // namespace quendrix
