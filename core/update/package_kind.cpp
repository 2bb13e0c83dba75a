/*
 * Matches the opening bytes against fixed marks, with Unknown as the result when none fits.
 */
#include "core/update/package_kind.h"

namespace quendrix {
namespace {

// substr clamps to the available bytes, so input shorter than the prefix, even empty, gives false
// instead of reading past the end.
bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

PackageKind detectPackageKind(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (startsWith(bytes, "PK\x03\x04"sv) || startsWith(bytes, "PK\x05\x06"sv) ||
        startsWith(bytes, "PK\x07\x08"sv) || startsWith(bytes, "PK00PK\x03\x04"sv)) {
        return PackageKind::Zip;
    }
    if (startsWith(bytes, "MZ"sv)) return PackageKind::Nsis;
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return PackageKind::Msi;
    return PackageKind::Unknown;
}

}  // namespace quendrix
