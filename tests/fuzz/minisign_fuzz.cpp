// The minisign files of an update. The first byte chooses the part: 0 a public-key file,
// 1 a signature file checked with the development key over a fixed package, 2 the Base64
// text of a signature file as the manifest carries it, 3 a trusted comment. Each either
// succeeds or fails with UpdateError; a signature that verifies names the version announced.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "core/update/base64.h"
#include "core/update/minisign.h"
#include "core/update/update_error.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The development key, which signed the seeds.
const std::string& devKey() {
    static const std::string key = [] {
        std::ifstream in(QUENDRIX_TEST_DATA "/update/dev-update.pub.b64");
        std::string line;
        std::getline(in, line);
        quendrix::fuzz::check(!line.empty(), "the development key is readable");
        return line;
    }();
    return key;
}
constexpr std::string_view kPackage = "quendrix fuzz package\n";
constexpr std::string_view kAnnounced = "1.4.0";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendrix;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 4) {
            case 0:
                parseMinisignPublicKey(encodeBase64(text));
                break;
            case 1: {
                verifyUpdateSignature(devKey(), encodeBase64(text), kPackage, kAnnounced);
                const MinisignSignature signature = parseMinisignSignature(encodeBase64(text));
                std::string version;
                fuzz::check(signedVersion(signature.trustedComment, version) ? version == kAnnounced
                                                                             : version.empty(),
                            "a verified package is the version announced");
                break;
            }
            case 2:
                parseMinisignSignature(text);
                break;
            default: {
                std::string version = "stale";
                const bool named = signedVersion(text, version);
                fuzz::check(named || version.empty(), "no version named leaves the text empty");
                break;
            }
        }
    } catch (const UpdateError& e) {
        fuzz::check(*e.what() != '\0', "a refusal says why");
    }
    return 0;
}
