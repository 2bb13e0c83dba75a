// Full Unicode lower-casing for the till's searches, the same for every language (as the
// web platform does it). Pure, any thread.
#pragma once

#include <string>
#include <string_view>

namespace quendrix {

std::string lowerText(std::string_view text);

}  // namespace quendrix
