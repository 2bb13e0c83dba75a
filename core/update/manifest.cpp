/*
 * Turns the text of an update response into a validated UpdateManifest and picks one package from
 * it. parseManifest checks the fields in a fixed order and throws at the first fault, so a
 * returned manifest has a usable version. It fills either the platform list or the top-level
 * package fields, and choosePackage follows the same split. Missing top-level fields pass parsing
 * and are refused only when a package is chosen.
 */
#include "core/update/manifest.h"

#include "core/update/rfc3339.h"
#include "core/update/update_error.h"

namespace quendrix {
namespace {

// An optional text field: absent and null are none; any other non-text is a fault.
std::optional<std::string> optionalText(const Json& object, const char* field) {
    const auto it = object.find(field);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) {
        throw UpdateError(std::string("the `") + field +
                          "` field of the update response must be text");
    }
    return it->get<std::string>();
}

// An optional package length: absent and null are none; anything but a whole number above
// 0 is a fault.
std::optional<std::uint64_t> optionalSize(const Json& object, const std::string& where) {
    const auto it = object.find("size");
    if (it == object.end() || it->is_null()) return std::nullopt;
    // The unsigned test comes first, so get() never converts a negative or fractional number: -1
    // and 1.5 are refused here, as is 0.
    if (!it->is_number_unsigned() || it->get<std::uint64_t>() == 0) {
        throw UpdateError("the `size` field of " + where + " must be a whole number of bytes");
    }
    return it->get<std::uint64_t>();
}

PlatformEntry readPlatformEntry(const std::string& key, const Json& entry) {
    if (!entry.is_object()) {
        throw UpdateError("the platform entry `" + key +
                          "` of the update response is not an object");
    }
    // A null field reads as absent, so it ends in the "has no" errors below, while a number or
    // object throws inside optionalText.
    auto url = optionalText(entry, "url");
    auto signature = optionalText(entry, "signature");
    if (!url) throw UpdateError("the platform entry `" + key + "` has no `url` field");
    if (!signature) throw UpdateError("the platform entry `" + key + "` has no `signature` field");
    return {std::move(*url), std::move(*signature),
            optionalSize(entry, "the platform entry `" + key + "`")};
}

}  // namespace

UpdateManifest parseManifest(std::string_view body) {
    UpdateManifest manifest;
    try {
        manifest.raw = Json::parse(body);
    } catch (const Json::exception&) {
        throw UpdateError("the update response is not valid JSON");
    }
    // A reference into the manifest being filled, so raw must stay untouched until the last field
    // is read.
    const Json& root = manifest.raw;
    if (!root.is_object()) throw UpdateError("the update response is not a JSON object");

    auto version = optionalText(root, "version");
    if (!version) throw UpdateError("the `version` field was not set on the updater response");
    // The leading "v" is dropped for parsing only: "v1.4.0" is stored as written in version and as
    // 1.4.0 in semver.
    const auto semver = parseSemVer(stripLeadingV(*version));
    if (!semver) {
        throw UpdateError("the `version` field of the update response is not a semantic version: " +
                          *version);
    }
    // Moved only now, since the error message above still reads the text.
    manifest.version = std::move(*version);
    manifest.semver = *semver;

    manifest.notes = optionalText(root, "notes");
    manifest.pubDate = optionalText(root, "pub_date");
    if (manifest.pubDate && !isRfc3339(*manifest.pubDate)) {
        throw UpdateError("the `pub_date` field of the update response is not an RFC 3339 time: " +
                          *manifest.pubDate);
    }

    // A null `platforms` counts as absent and falls back to the top-level fields. An empty object
    // does not: it gives an empty list, which choosePackage refuses.
    if (const auto it = root.find("platforms"); it != root.end() && !it->is_null()) {
        if (!it->is_object()) {
            throw UpdateError("the `platforms` field of the update response must be an object");
        }
        std::vector<std::pair<std::string, PlatformEntry>> entries;
        for (const auto& [key, entry] : it->items()) {
            // Entries for other targets are checked too, so one malformed entry refuses the whole
            // manifest.
            entries.emplace_back(key, readPlatformEntry(key, entry));
        }
        manifest.platforms = std::move(entries);
    } else {
        manifest.url = optionalText(root, "url");
        manifest.signature = optionalText(root, "signature");
        manifest.size = optionalSize(root, "the update response");
    }
    return manifest;
}

std::vector<std::string> platformKeys(const UpdateTarget& target) {
    return {target.os + "-" + target.arch + "-" + target.installer, target.os + "-" + target.arch};
}

PlatformEntry choosePackage(const UpdateManifest& manifest, const UpdateTarget& target) {
    const auto keys = platformKeys(target);
    if (manifest.platforms) {
        // Keys form the outer loop, so the more specific one wins wherever it stands in the
        // manifest: "windows-x86_64-nsis" is taken before "windows-x86_64" even if listed after
        // it.
        for (const auto& key : keys) {
            for (const auto& [name, entry] : *manifest.platforms) {
                if (name == key) return entry;
            }
        }
        std::string tried;
        for (const auto& key : keys) {
            tried += (tried.empty() ? "\"" : ", \"") + key + "\"";
        }
        throw UpdateError("None of the fallback platforms `[" + tried +
                          "]` were found in the response `platforms` object");
    }
    // Reached only without `platforms`; both fields are tested before they are dereferenced below.
    if (!manifest.url) throw UpdateError("the `url` field was not set on the updater response");
    if (!manifest.signature) {
        throw UpdateError("the `signature` field was not set on the updater response");
    }
    return {*manifest.url, *manifest.signature, manifest.size};
}

}  // namespace quendrix
