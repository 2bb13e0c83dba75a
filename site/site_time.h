// Clock helpers of the stand-in website.
#pragma once

#include <cstdint>
#include <string>

namespace quendrix::site {

int64_t nowSeconds();
// ISO 8601 UTC with milliseconds and "Z"; `offsetSeconds` moves it from now.
std::string isoUtcNow(int64_t offsetSeconds = 0);

}  // namespace quendrix::site
