#include "core/update/update_check.h"

#include "core/update/update_error.h"

namespace quendrix {
namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

}  // namespace

std::string replaceEndpointPlaceholders(std::string url, const std::string& currentVersion,
                                        const UpdateTarget& target) {
    const std::pair<const char*, const std::string*> names[] = {
        {"current_version", &currentVersion},
        {"target", &target.os},
        {"arch", &target.arch},
        {"bundle_type", &target.installer}};
    for (const auto& [name, value] : names) {
        replaceAll(url, std::string("{{") + name + "}}", *value);
        replaceAll(url, std::string("%7B%7B") + name + "%7D%7D", *value);
    }
    return url;
}

std::optional<FoundUpdate> findUpdate(const UpdateSettings& settings, HttpTransport& transport,
                                      const HttpHeaders& headers) {
    std::optional<UpdateManifest> manifest;
    std::optional<std::string> lastError;
    for (const auto& endpoint : settings.endpoints) {
        HttpRequest request;
        request.url =
            replaceEndpointPlaceholders(endpoint, settings.currentVersion, settings.target);
        if (!isHttpsUrl(request.url)) {
            throw UpdateError(
                "The configured updater endpoint must use a secure protocol like `https`.");
        }
        request.headers = headers;
        if (!hasHeader(headers, "User-Agent")) {
            request.headers.emplace_back("User-Agent", updaterUserAgent(settings.currentVersion));
        }
        const HttpResponse response = transport.send(request);
        if (response.status == 0) {
            lastError =
                response.error.empty() ? "the update server could not be reached" : response.error;
            continue;
        }
        if (response.status == 204) return std::nullopt;
        if (response.status < 200 || response.status > 299) continue;
        try {
            manifest = parseManifest(response.body);
            break;
        } catch (const UpdateError& error) {
            lastError = error.what();
        }
    }
    if (!manifest) {
        throw UpdateError(
            lastError.value_or("Could not fetch a valid release JSON from the remote"));
    }

    PlatformEntry package = choosePackage(*manifest, settings.target);
    const auto current = parseSemVer(stripLeadingV(settings.currentVersion));
    if (!current) {
        throw UpdateError("the running version is not a semantic version: " +
                          settings.currentVersion);
    }
    if (compareSemVer(manifest->semver, *current) <= 0) return std::nullopt;
    return FoundUpdate{std::move(*manifest), std::move(package), settings.currentVersion};
}

}  // namespace quendrix
