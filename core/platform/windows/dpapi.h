// Protection of small secrets (the device token) for the current Windows user with DPAPI.
// Windows only; any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quendrix::win {

// The protected form of `plain` (binary), readable only by the same user on the same
// machine. Throws std::runtime_error when the system refuses.
std::string dpapiProtect(std::string_view plain);

// The plain text of a blob made by dpapiProtect. Throws std::runtime_error when the blob was
// made by another user or machine, or was changed.
std::string dpapiUnprotect(std::string_view protectedBytes);

}  // namespace quendrix::win
