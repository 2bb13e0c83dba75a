// Exact arithmetic on plain decimal texts, the form readTypedNumber gives ("1250",
// "0.5"): a sum without binary noise (1.1 + 2.2 is 3.3). Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quendrix {

// The sum of plain decimal texts (digits and at most one "."; "" counts as 0), rounded
// half up to at most `places` decimals, written without trailing zeros ("3.3", "0").
std::string decimalSum(const std::vector<std::string_view>& plainTexts, int places);

}  // namespace quendrix
