// The release step: each package signed with the minisign tool (the secret key comes from a
// file named on the command line), checked with the release public key, then update.json
// written beside the packages. Used by the quendrix-release program; one thread.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/store/local_store.h"

namespace quendrix::release {

struct ReleaseOptions {
    std::string version;  // "1.3.2" (a leading "v" is kept as written)
    std::string notes;
    std::string pubDate;              // RFC 3339; empty: now
    std::filesystem::path secretKey;  // minisign secret key file
    std::filesystem::path publicKey;  // minisign .pub file or its Base64; empty: the build's key
    std::string baseUrl;              // https address the packages are served under
    std::filesystem::path outDir;     // gets the packages, their .minisig and update.json
    std::optional<Json> android;      // the phone release, copied as given
    std::vector<std::filesystem::path> packages;
    std::string minisign = "minisign";  // the tool to run
};

class ReleaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The platform key a package serves: ".exe" the NSIS key, ".zip" and ".msi" the plain
// Windows key. Throws ReleaseError for any other kind.
std::string platformKeyFor(const std::filesystem::path& package);

// The release public key as the till carries it (Base64 of the .pub file), from a .pub file
// or a file holding that Base64 text. Throws ReleaseError when it is neither.
std::string readPublicKeyText(const std::filesystem::path& file);

// Signs, checks and writes; returns the manifest written. Throws ReleaseError with a message
// for the person running the release. update.json is replaced only once every package is
// signed and its signature verifies with the public key, so a failed run publishes nothing.
Json makeRelease(const ReleaseOptions& options);

// Reads the command line (see usage()); throws ReleaseError for a bad one.
ReleaseOptions parseArguments(const std::vector<std::string>& args);
std::string usage();

}  // namespace quendrix::release
