/*
 * Splits the command line into one command word, options that carry a value and bare flags, and
 * holds the usage text. parseOptions looks dashed arguments up in two name sets and fills an
 * Options, which the commands then query by the same dashed names. It checks spelling and form
 * only: whether an option suits the chosen command is left to the command. What it cannot place
 * ends parsing with a UsageError.
 */
#include "tools/quendrix-cli/cli_options.h"

namespace quendrix::cli {

const char* const kUsage =
    "usage: quendrix-cli [--store PATH] [--ca-bundle FILE] COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  status                               linked business, device, pending and rejected\n"
    "                                       counts, cursor, last sync\n"
    "  link --server URL --pair CODE        link this store's device with a pairing code\n"
    "  link --server URL --login LOGIN --password-stdin [--two-factor CODE]\n"
    "       [--business CODE]               link by signing in; the password is read from\n"
    "                                       the first line of standard input\n"
    "  sync                                 push pending changes, then pull the server's\n"
    "  outbox [--rejected]                  list pending (or refused) changes\n"
    "  check                                check the store's records and settings\n"
    "  backup                               make today's copy of the store now (the till\n"
    "                                       makes one a day by itself; seven are kept)\n"
    "  backups                              list the daily copies\n"
    "  restore --from DAY|FILE              put a copy back (close the till first); the\n"
    "                                       store it replaces is kept beside the copies\n"
    "  export --to FILE                     write the outbox and the sales to FILE, also\n"
    "                                       from a damaged store\n"
    "  import --from FILE                   feed an export into this (linked) store: its\n"
    "                                       changes are queued again, numbering goes on\n"
    "\n"
    "exit status: 0 done, 1 failed, 2 bad command line, 3 no connection to the website,\n"
    "             4 the website no longer accepts this device\n";

namespace {

// Names keep their dashes because parseOptions looks them up as typed and the commands ask for
// them in that form, such as value("--store").
const std::set<std::string> kValued = {"--store",    "--ca-bundle", "--server",
                                       "--pair",     "--login",     "--two-factor",
                                       "--business", "--to",        "--from"};
const std::set<std::string> kFlags = {"--password-stdin", "--rejected", "--help"};

}  // namespace

// Empty and absent differ: `--to=` yields an empty string, while an option that was not given
// yields nullopt.
std::optional<std::string> Options::value(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

// The program name must be left out of args, since the first undashed argument becomes the
// command.
Options parseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--password") {
            throw UsageError("a password is never given on the command line; use --password-stdin");
        }
        if (arg.rfind("--", 0) == 0) {
            std::string name = arg;
            std::optional<std::string> inlineValue;
            // Only the first = splits, so `--to=a=b.json` gives the name --to and the value
            // a=b.json.
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
            // Tested again for the `--password=abc` form, because the unknown-option error below
            // prints the whole argument and would show the password.
            if (name == "--password") {
                throw UsageError(
                    "a password is never given on the command line; use --password-stdin");
            }
            if (kValued.count(name)) {
                if (!inlineValue) {
                    if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
                    // Advancing i consumes the value, so the next pass does not take it for the
                    // command.
                    inlineValue = args[++i];
                }
                // A repeated option keeps its last value: `--store a --store b` leaves b.
                options.values[name] = *inlineValue;
            } else if (kFlags.count(name) && !inlineValue) {
                options.flags.insert(name);
            } else {
                // A flag given with a value, such as `--rejected=1`, ends up here too.
                throw UsageError("unknown option " + arg);
            }
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            throw UsageError("unexpected argument " + arg);
        }
    }
    return options;
}

}  // namespace quendrix::cli
