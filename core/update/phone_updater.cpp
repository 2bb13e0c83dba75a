/*
 * Decides whether the Android release in a manifest is an "update", a "reinstall" or "none" for
 * the installed app. compareAndroidRelease first requires a higher version code, then compares
 * signing certificate digests. Missing or unreadable version data gives "none" instead of an
 * error.
 */
#include "core/update/phone_updater.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace quendrix {
namespace {

// A number, or text holding one; none otherwise.
std::optional<double> numberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    std::string text = value.get<std::string>();
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, last - first + 1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole trimmed text must be consumed: " 42 " gives 42, "42a" gives none. The finite test
    // is needed because from_chars also accepts "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::string normaliseDigest(std::string_view digest) {
    std::string out;
    for (char c : digest) {
        // Folds case and drops separators, so "AB:CD" and "abcd" compare equal.
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) out.push_back(c);
    }
    return out;
}

std::string compareAndroidRelease(const Json& manifest, const std::optional<PhoneAppInfo>& info) {
    if (!manifest.is_object() || !info) return "none";
    const auto it = manifest.find("android");
    if (it == manifest.end() || !it->is_object()) return "none";
    const Json& android = *it;
    const auto published = numberOf(android.value("versionCode", Json()));
    const auto installed = numberOf(info->versionCode);
    // Equal codes are no update; an absent versionCode reads as null and ends here too.
    if (!published || !installed || !(*published > *installed)) return "none";

    std::vector<std::string> installedDigests;
    size_t start = 0;
    while (start <= info->certSha256.size()) {
        size_t comma = info->certSha256.find(',', start);
        if (comma == std::string::npos) comma = info->certSha256.size();
        std::string part = normaliseDigest(info->certSha256.substr(start, comma - start));
        // Empty parts are dropped, so a published digest without hex digits cannot match one.
        if (!part.empty()) installedDigests.push_back(std::move(part));
        start = comma + 1;
    }
    const auto cert = android.find("certSha256");
    // With no certificate on either side to compare, the higher version code alone decides.
    // Otherwise one matching installed digest is enough for "update".
    if (cert != android.end() && cert->is_string() && !installedDigests.empty()) {
        const std::string wanted = normaliseDigest(cert->get<std::string>());
        for (const auto& digest : installedDigests) {
            if (digest == wanted) return "update";
        }
        return "reinstall";
    }
    return "update";
}

}  // namespace quendrix
