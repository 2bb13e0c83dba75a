// The update manifest as an endpoint answers it, through the whole check: read, validated,
// compared with the running version and a package chosen. It either finds a newer release
// with a package to fetch, finds none, or fails with UpdateError.
#include <cstdint>
#include <string>

#include "core/update/update_check.h"
#include "core/update/update_error.h"
#include "tests/core/net/fake_transport.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendrix;
    const std::string body(reinterpret_cast<const char*>(data), size);
    testing::FakeTransport transport(
        [&](const HttpRequest&) { return testing::FakeTransport::answer(200, body); });
    UpdateSettings settings;
    settings.endpoints = {"https://updates.example/update.json?v={{current_version}}"};
    settings.currentVersion = "1.3.1";
    try {
        const auto found = findUpdate(settings, transport);
        if (found) {
            fuzz::check(compareSemVer(found->manifest.semver, *parseSemVer("1.3.1")) > 0,
                        "an update found is newer than the running version");
            fuzz::check(!found->package.url.empty(), "an update found names its package");
        }
    } catch (const UpdateError& e) {
        fuzz::check(*e.what() != '\0', "a refused manifest says why");
    }
    return 0;
}
