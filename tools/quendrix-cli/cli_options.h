// Command-line parsing of quendrix-cli. Single-threaded.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quendrix::cli {

// A mistake on the command line; main prints it with the usage and exits 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string command;
    std::map<std::string, std::string> values;  // --name VALUE
    std::set<std::string> flags;                // --name

    std::optional<std::string> value(const std::string& name) const;
    bool flag(const std::string& name) const { return flags.count(name) > 0; }
};

// Options that take a value; every other "--x" is a flag. Throws UsageError.
Options parseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace quendrix::cli
