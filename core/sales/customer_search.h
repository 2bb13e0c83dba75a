// Finding a customer on the till by typing part of a name or of a phone number. Pure, any
// thread.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/sales/till_bill.h"

namespace quendrix {

// The positions in `customers` that match `typed`, in list order: every customer for blank
// text; otherwise those whose name contains it ignoring case, or whose phone contains it.
// A phone is matched on its digits alone, so "0333 123" finds "0333-1234503", and Urdu or
// Arabic-Indic digits find the same phone as 0 to 9.
std::vector<std::size_t> matchCustomers(const std::vector<CustomerEntry>& customers,
                                        std::string_view typed);

}  // namespace quendrix
