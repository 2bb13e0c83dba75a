// A downloaded ZIP package, unpacked into a fresh folder. It either gives the installer
// (a file inside the folder) or none, or fails with UpdateError; nothing is ever written
// beside the folder.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/update/update_error.h"
#include "core/update/zip_extract.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendrix;
    static const fuzz::ScratchFolder scratch;
    const auto folder = scratch.path() / "package";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    try {
        const auto installer =
            extractInstaller(std::string_view(reinterpret_cast<const char*>(data), size), folder);
        if (installer) {
            const auto relative = installer->path.lexically_relative(folder);
            fuzz::check(!relative.empty() && *relative.begin() != "..",
                        "the installer lies inside the folder");
            fuzz::check(std::filesystem::is_regular_file(installer->path),
                        "the installer was written");
        }
    } catch (const UpdateError& e) {
        fuzz::check(*e.what() != '\0', "a refused package says why");
    }
    std::size_t beside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
        beside += entry.path() != folder;
    }
    fuzz::check(beside == 0, "nothing is written beside the folder");
    return 0;
}
