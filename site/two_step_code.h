// Time-based two-step codes (TOTP, RFC 6238: HMAC-SHA1, 30-second steps, 6 digits) and the
// base32 form (RFC 4648) in which authenticator apps take their secret. Pure; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendrix::site {

inline constexpr int64_t kTwoStepSeconds = 30;
inline constexpr int kTwoStepDigits = 6;

std::string base32Encode(std::string_view bytes);
// Either letter case; blanks and "=" padding are ignored. None for any other character.
std::optional<std::string> base32Decode(std::string_view text);

// The step of a moment: whole 30-second periods since 1970.
int64_t twoStepNumber(int64_t unixSeconds);
// The code of `key` for step `step`, `digits` decimal digits with leading zeros.
std::string twoStepCode(std::string_view key, int64_t step, int digits = kTwoStepDigits);

// The step whose code `typed` is, looking one step either side of `now` for a clock that is a
// little off, and only at steps after `lastUsedStep` (a code is taken once). None when `typed`
// is no such code.
std::optional<int64_t> matchTwoStepCode(std::string_view key, std::string_view typed, int64_t now,
                                        std::optional<int64_t> lastUsedStep);

}  // namespace quendrix::site
