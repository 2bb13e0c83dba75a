// quendrix-release: signs the release packages and writes the update manifest.
#include <iostream>

#include "tools/quendrix-release/release.h"

// Turns the command line into a release, and a std::exception thrown on the way, ReleaseError
// included, into one line on stderr and status 1. Running without arguments prints the same text
// as --help but returns 2, so a script sees a failure.
int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << quendrix::release::usage();
        return args.empty() ? 2 : 0;
    }
    try {
        const auto options = quendrix::release::parseArguments(args);
        const auto manifest = quendrix::release::makeRelease(options);
        std::cout << "wrote " << (options.outDir / "update.json").string() << " for version "
                  << manifest["version"].get<std::string>() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "quendrix-release: " << e.what() << "\n";
        return 1;
    }
}
