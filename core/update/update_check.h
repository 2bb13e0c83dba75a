// The update check: asks each endpoint for the manifest and decides whether it announces a
// newer version. Blocking network work; call it off the UI thread. Any thread.
#pragma once

#include <optional>
#include <string>

#include "core/net/http_transport.h"
#include "core/update/manifest.h"
#include "core/update/update_settings.h"

namespace quendrix {

// A newer release found by the check, with the package chosen for the target.
struct FoundUpdate {
    UpdateManifest manifest;
    PlatformEntry package;
    std::string currentVersion;
};

// Replaces "{{current_version}}", "{{target}}", "{{arch}}" and "{{bundle_type}}" (also
// percent-encoded) by the version, operating system, architecture and installer kind.
std::string replaceEndpointPlaceholders(std::string url, const std::string& currentVersion,
                                        const UpdateTarget& target);

// Runs the check over settings.endpoints in order. None: the endpoint answered 204, or the
// announced version is not strictly greater than settings.currentVersion. Throws UpdateError:
// an endpoint that is not https, the last error met when no endpoint gave a valid manifest
// ("Could not fetch a valid release JSON from the remote" when there was none), or no
// package for the target. `headers` are added to each request.
std::optional<FoundUpdate> findUpdate(const UpdateSettings& settings, HttpTransport& transport,
                                      const HttpHeaders& headers = {});

}  // namespace quendrix
