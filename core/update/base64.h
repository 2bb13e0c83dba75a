// Standard Base64 (RFC 4648, with padding), as minisign keys and signatures are carried in the
// update manifest and the build settings. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

std::string encodeBase64(std::string_view bytes);

// The bytes of `text`, or none when it is not canonical padded Base64 of the standard
// alphabet. Surrounding ASCII white space is ignored; white space inside is not.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace quendrix
