// Semantic versions (Semantic Versioning 2.0.0) and their precedence. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> preRelease;  // dot-separated identifiers, empty for a release
    std::vector<std::string> build;       // build metadata identifiers

    bool operator==(const SemVer&) const = default;
};

// Drops every leading "v" (a tag such as "v1.3.2" names version 1.3.2).
std::string_view stripLeadingV(std::string_view text);

// The version written in `text` exactly as the standard's grammar allows (no leading "v",
// no spaces, no leading zeros in numbers); none otherwise.
std::optional<SemVer> parseSemVer(std::string_view text);

// Negative, zero or positive as `a` orders before, equal to or after `b`: major, minor,
// patch, then pre-release identifiers as the standard orders them. For otherwise equal
// versions no build metadata orders before any, and two build lists order like
// pre-release identifiers, so only identical versions compare equal.
int compareSemVer(const SemVer& a, const SemVer& b);

}  // namespace quendrix
