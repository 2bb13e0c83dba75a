// The update manifest (/downloads/update.json): validation and the choice of package for a
// target. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/json.h"
#include "core/update/semver.h"

namespace quendrix {

// Which build of the till asks: operating system, architecture and installer kind.
struct UpdateTarget {
    std::string os = "windows";
    std::string arch = "x86_64";
    std::string installer = "nsis";
};

struct PlatformEntry {
    std::string url;
    std::string signature;
    std::optional<std::uint64_t> size;  // the package's length in bytes, when the release says
};

struct UpdateManifest {
    std::string version;  // as written, leading "v" included
    SemVer semver;        // the version after dropping leading "v"
    std::optional<std::string> notes;
    std::optional<std::string> pubDate;
    std::optional<std::vector<std::pair<std::string, PlatformEntry>>> platforms;
    std::optional<std::string> url;        // used only without `platforms`
    std::optional<std::string> signature;  // used only without `platforms`
    std::optional<std::uint64_t> size;     // used only without `platforms`
    Json raw;                              // the whole document as received
};

// Reads and validates a manifest body; throws UpdateError naming the first fault (not JSON,
// no object, `version` missing or not a semantic version, `pub_date` not RFC 3339, a wrong
// type, a platform entry without text `url` and `signature`, a `size` that is not a whole
// number of bytes above 0). Unknown fields are ignored.
UpdateManifest parseManifest(std::string_view body);

// The platform keys tried in order: "os-arch-installer", then "os-arch".
std::vector<std::string> platformKeys(const UpdateTarget& target);

// The package to download: the entry of the first platform key present, or the top-level
// `url` and `signature` when the manifest has no `platforms`. Throws UpdateError with the
// message the check reports when neither is there.
PlatformEntry choosePackage(const UpdateManifest& manifest, const UpdateTarget& target);

}  // namespace quendrix
