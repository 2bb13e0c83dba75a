/*
 * Writes arguments so that a Windows program splits them back into the same strings. Quoting first
 * scans for a character that needs quotes, then copies the text, holding back each run of
 * backslashes until the next character shows how many to write.
 */
#include "core/update/windows_args.h"

namespace quendrix {

std::string quoteWindowsArgument(std::string_view argument, bool quoteSlash) {
    // Without quotes an empty argument would vanish from the line.
    bool needsQuotes = argument.empty();
    for (char c : argument) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '"' ||
            (quoteSlash && c == '/')) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) return std::string(argument);

    std::string quoted = "\"";
    // Backslashes seen but not yet written: `a b\` ends with one pending and becomes `"a b\\"`.
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // 2n backslashes + \" reads back as n backslashes and a literal quote.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    // Backslashes before the closing quote would escape it: double them.
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

std::string joinWindowsArguments(const std::vector<std::string>& arguments, bool quoteSlash) {
    std::string line;
    for (const auto& argument : arguments) {
        if (!line.empty()) line.push_back(' ');
        line += quoteWindowsArgument(argument, quoteSlash);
    }
    return line;
}

}  // namespace quendrix
