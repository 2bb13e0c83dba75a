// Recognises a downloaded update package by its first bytes. Pure, any thread.
#pragma once

#include <string_view>

namespace quendrix {

enum class PackageKind { Zip, Nsis, Msi, Unknown };

// ZIP: "PK" then 03 04, 05 06 or 07 08, or the spanned form "PK00PK\3\4"; NSIS: "MZ";
// Windows Installer: the compound-file mark D0 CF 11 E0 A1 B1 1A E1.
PackageKind detectPackageKind(std::string_view bytes);

}  // namespace quendrix
