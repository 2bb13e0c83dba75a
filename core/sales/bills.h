// The past-bills list and the shop's name, as data for the screen and the receipt.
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

}  // namespace quendrix
