// quendrix-cli: support tool over the till's store file (status, link, sync, outbox, check).
#include <iostream>
#include <string>
#include <vector>

#include "tools/quendrix-cli/commands.h"

int main(int argc, char** argv) {
    using namespace quendrix::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const Options options = parseOptions(args);
        if (options.flag("--help")) {
            std::cout << kUsage;
            return kExitOk;
        }
        return runCommand(options, std::cin, std::cout, std::cerr);
    } catch (const UsageError& error) {
        std::cerr << "quendrix-cli: " << error.what() << "\n\n" << kUsage;
        return kExitUsage;
    }
}
