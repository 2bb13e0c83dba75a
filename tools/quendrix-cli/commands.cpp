/*
 * Runs one quendrix-cli command against a store file and turns its outcome into an exit status.
 * runCommand picks the store path, bundles it with the options and streams into a Context and
 * dispatches by name; the copy, export and import commands get a StoreCommand instead. The
 * commands here open the store through Context::openStore, and link and sync also talk to the
 * website over the Context's transport. Failures travel as exceptions: website errors end in
 * reportApiError, command-line mistakes pass on to the caller, and other standard exceptions
 * become a message and a failed status.
 */
#include "tools/quendrix-cli/commands.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "core/net/api_client.h"
#include "core/net/curl_transport.h"
#include "core/net/device_descriptor.h"
#include "core/platform/paths.h"
#include "core/store/integrity.h"
#include "core/store/local_store.h"
#include "core/sync/device_link.h"
#include "core/sync/sync_engine.h"
#include "core/text/translate.h"
#include "tools/quendrix-cli/salvage_commands.h"

namespace quendrix::cli {
namespace {

namespace fs = std::filesystem;

// Strings are taken out raw because dump() would put quotes around them; null becomes empty, and a
// number such as 42 prints as 42.
std::string text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

// The object test comes first because value() throws on any other JSON type. An absent record or a
// missing name gives an empty string.
std::string nameOf(const std::optional<Json>& record) {
    if (!record || !record->is_object()) return "";
    return text(record->value("name", Json("")));
}

// Holds references to the options and streams, so it must not outlive the runCommand call that
// builds it.
struct Context {
    const Options& options;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    std::string storePath;

    std::shared_ptr<HttpTransport> transport() const {
        CurlTransportOptions settings;
        if (auto bundle = options.value("--ca-bundle")) settings.caBundle = *bundle;
        return makeCurlTransport(settings);
    }

    // Opens the store; `create` only for link, so a mistyped path is not made into a store.
    std::unique_ptr<LocalStore> openStore(bool create) const {
        if (!create && !fs::exists(storePath)) {
            throw std::runtime_error("no store at " + storePath);
        }
        if (create) {
            // A bare file name such as till.db has an empty parent, so there is no folder to make.
            const fs::path parent = fs::path(storePath).parent_path();
            if (!parent.empty()) fs::create_directories(parent);
        }
        return openLocalStore(storePath);
    }
};

// Maps a website error to an exit status that the caller returns as its own; `doing` prefixes the
// message. Status 0 means no connection and gives the offline status, 401 the refused one, and any
// other, such as 500, the plain failure with its HTTP number.
int reportApiError(const Context& context, const ApiError& error, const std::string& doing) {
    if (error.status() == 0) {
        const char* cut = cutoffMessage(error.cutoff());
        context.err << doing << ": "
                    << (cut ? translate(cut, "en") : std::string("no connection to the website"))
                    << "\n";
        return kExitOffline;
    }
    if (error.status() == 401) {
        context.err << doing
                    << ": the website no longer accepts this device (switched off or its "
                       "sign-in ended); link it again\n";
        return kExitRefused;
    }
    context.err << doing << ": " << error.messageIn("en") << " (HTTP " << error.status() << ")\n";
    return kExitFailed;
}

int status(const Context& context) {
    auto store = context.openStore(false);
    // A damaged setting shows as missing here; `check` names it.
    const auto business = getSoundSetting(*store, "business");
    const auto device = getSoundSetting(*store, "device");
    const bool linked = storedToken(*store).has_value();
    const auto cursor = getSoundSetting(*store, "cursor");
    const auto lastSync = getSoundSetting(*store, "last_sync_at");
    std::string prefix;
    if (device && device->is_object()) prefix = text(device->value("doc_prefix", Json("")));

    auto& out = context.out;
    out << "store:     " << context.storePath << "\n";
    out << "linked:    " << (linked ? "yes" : "no") << "\n";
    out << "server:    " << storedServer(*store).value_or("") << "\n";
    out << "business:  " << nameOf(business) << "\n";
    out << "device:    " << nameOf(device);
    if (!prefix.empty()) out << " (prefix " << prefix << ")";
    out << "\n";
    out << "pending:   " << pendingCount(*store) << "\n";
    out << "rejected:  " << store->countByIndex("outbox", "status", "rejected") << "\n";
    out << "cursor:    " << (cursor ? text(*cursor) : std::string("0")) << "\n";
    out << "last sync: " << (lastSync ? text(*lastSync) : std::string("never")) << "\n";
    return kExitOk;
}

// Checks the address, the way of linking and the password before the store is opened, because
// openStore(true) can create folders and a store that a mistyped command should not leave behind.
// It then gets an answer by pairing or by sign-in and saves it with the address. A sign-in can
// take two requests, the second once a business is chosen.
int link(const Context& context) {
    const auto& options = context.options;
    const auto server = options.value("--server");
    if (!server || normalizeServerAddress(*server).empty()) {
        throw UsageError("link needs --server URL");
    }
    const std::string address = normalizeServerAddress(*server);
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) {
        throw UsageError("--server must start with https:// or http://");
    }
    const auto pair = options.value("--pair");
    const auto login = options.value("--login");
    // Equal results mean that both or neither were given; exactly one way to link must be chosen.
    if (pair.has_value() == login.has_value()) {
        throw UsageError("link needs either --pair CODE or --login LOGIN --password-stdin");
    }
    std::string password;
    if (login) {
        if (!options.flag("--password-stdin")) {
            throw UsageError("link --login needs --password-stdin");
        }
        std::getline(context.in, password);
        // getline drops only the line feed, so a CRLF line can leave a carriage return that would
        // be sent as part of the password. Empty input leaves the password empty and is refused.
        if (!password.empty() && password.back() == '\r') password.pop_back();
        if (password.empty()) throw UsageError("no password on standard input");
    }

    auto store = context.openStore(true);
    ApiClientConfig config;
    config.baseUrl = address;
    config.transport = context.transport();
    const auto client = makeApiClient(config);

    Json answer;
    try {
        if (pair) {
            answer = client->pairDevice(makePairBody(deviceDescriptor(*store), *pair));
        } else {
            // This inner try handles only the business-choice answer. What its handler throws, be
            // it the rethrow or an error from the second request, goes on to the outer ApiError
            // handler.
            try {
                answer =
                    client->appSignIn(makeSignInBody(deviceDescriptor(*store), *login, password,
                                                     options.value("--two-factor").value_or("")));
            } catch (const ApiError& error) {
                if (!error.isBusinessChoice()) throw;
                const Json businesses = error.data().value("businesses", Json::array());
                const auto chosen = options.value("--business");
                if (!chosen) {
                    context.err << "link: this login belongs to several businesses; choose one "
                                   "with --business CODE:\n";
                    if (businesses.is_array()) {
                        for (const Json& business : businesses) {
                            if (!business.is_object()) continue;
                            context.err << "  " << text(business.value("code", Json(""))) << "  "
                                        << text(business.value("name", Json(""))) << "\n";
                        }
                    }
                    return kExitFailed;
                }
                // The choice answer's own spelling of the code is sent back.
                Json code = *chosen;
                // Codes are compared as text: if the website lists the number 7, `--business 7`
                // matches and the number is sent back, not the string. With no match the typed
                // string goes out as it is.
                if (businesses.is_array()) {
                    for (const Json& business : businesses) {
                        if (business.is_object() &&
                            text(business.value("code", Json(""))) == *chosen) {
                            code = business["code"];
                        }
                    }
                }
                // The second request carries the ticket from the choice answer in place of the
                // login and password.
                answer = client->appSignIn(makeBusinessChoiceBody(
                    deviceDescriptor(*store), text(error.data().value("ticket", Json(""))), code));
            }
        }
        // Reached only with an answer in hand; a failed request above leaves by an exception or a
        // return, so no link settings are saved for it.
        saveLinkSettings(*store, address, answer);
    } catch (const ApiError& error) {
        // Asked before reportApiError, whose own wording does not name the --two-factor option.
        if (error.needsTwoFactorCode()) {
            context.err << "link: " << error.message()
                        << "\n(this account needs its two-step code: give it with --two-factor "
                           "CODE)\n";
            return kExitFailed;
        }
        return reportApiError(context, error, "link");
    }
    context.out << "linked to \"" << nameOf(answer.value("business", Json::object()))
                << "\" as device \"" << nameOf(answer.value("device", Json::object()))
                << "\"; run `quendrix-cli sync` for the first sync\n";
    return kExitOk;
}

int sync(const Context& context) {
    auto store = context.openStore(false);
    if (!storedToken(*store)) {
        context.err << "sync: this store is not linked to a business; run `quendrix-cli link` "
                       "first\n";
        return kExitFailed;
    }
    const auto client = makeLinkedClient(*store, context.transport());
    // Taken before syncAll, because the comparison below needs the number that stood at the start.
    const std::size_t pending = pendingCount(*store);
    context.out << "sending " << pending << " pending change(s)\n" << std::flush;
    try {
        const SyncResult result = syncAll(*store, *client, [&](std::int64_t received) {
            context.out << "received " << received << " change(s)\n" << std::flush;
        });
        context.out << "sent " << result.sent << ", received " << result.received << ", refused "
                    << result.rejected << "\n";
        // With 5 pending at the start, 3 sent and 1 refused, 4 is less than 5, so the remark
        // appears with a freshly read count. The command still returns the success status.
        if (result.sent + result.rejected < static_cast<std::int64_t>(pending)) {
            context.out << pendingCount(*store)
                        << " change(s) are still waiting: the website did not settle them\n";
        }
    } catch (const ApiError& error) {
        return reportApiError(context, error, "sync");
    }
    return kExitOk;
}

int outbox(const Context& context) {
    auto store = context.openStore(false);
    const bool rejected = context.options.flag("--rejected");
    // In the order the push takes them: as written on this device.
    const auto entries =
        store->firstWrittenByIndex("outbox", "status", rejected ? "rejected" : "pending");
    for (const Json& entry : entries) {
        const Json payload = entry.value("payload", Json::object());
        context.out << text(entry.value("created_at", Json(""))) << "  "
                    << text(entry.value("mutation_id", Json(""))) << "  "
                    << text(payload.value("entity", Json(""))) << "  "
                    << text(payload.value("record_id", Json("")));
        if (rejected) context.out << "  " << text(entry.value("error", Json("")));
        context.out << "\n";
    }
    context.out << entries.size() << (rejected ? " refused" : " pending") << " change(s)\n";
    return kExitOk;
}

// Gathers problems instead of stopping at the first, so one run covers the tables and outbox
// entries, the settings, the store file and the token. A single problem is enough to make the
// command fail.
int check(const Context& context) {
    auto store = context.openStore(false);
    std::vector<std::string> problems;
    for (const std::string& table : allTables()) {
        // Each table has its own try, so one that cannot be read becomes a problem line and the
        // next tables are still checked.
        try {
            const auto records = store->all(table);
            if (records.size() != store->count(table)) {
                problems.push_back("table " + table + " lists " + std::to_string(records.size()) +
                                   " records but counts " + std::to_string(store->count(table)));
            }
            if (table != "outbox") continue;
            std::size_t pending = 0;
            std::size_t rejected = 0;
            for (const Json& entry : records) {
                // The comparison adds 1 or 0. An entry in some third state counts in neither total
                // and is named below.
                pending += entry.value("status", Json("")) == "pending";
                rejected += entry.value("status", Json("")) == "rejected";
                const std::string id = text(entry.value("mutation_id", Json("")));
                const std::string state = text(entry.value("status", Json("")));
                // The default is null, not an empty object, so an entry without a payload fails
                // the object test below. An entry m1 whose payload says m2 is reported there as
                // well.
                const Json payload = entry.value("payload", Json());
                if (state != "pending" && state != "rejected") {
                    problems.push_back("outbox entry " + id + " has status \"" + state + "\"");
                }
                if (!payload.is_object() || text(payload.value("mutation_id", Json(""))) != id) {
                    problems.push_back("outbox entry " + id + " has no matching payload");
                }
                if (!entry.contains("created_at") || !entry["created_at"].is_string()) {
                    problems.push_back("outbox entry " + id + " has no created_at");
                }
            }
            // The status index must agree with the records themselves.
            if (pending != pendingCount(*store) ||
                rejected != store->countByIndex("outbox", "status", "rejected")) {
                problems.push_back("the outbox's status index does not match its records");
            }
        } catch (const std::exception& error) {
            problems.push_back("table " + table + " cannot be read: " + error.what());
        }
    }
    for (const std::string& key : damagedSettings(*store)) {
        problems.push_back("the setting " + key +
                           " is damaged: " + translate(damagedSettingText(key), "en"));
    }
    for (const std::string& problem : storeIntegrityProblems(*store)) {
        problems.push_back("store file: " + problem);
    }
    const auto token = getSetting(*store, "token");
    // A non-empty token string that storedToken does not return is present but unusable. An empty
    // or non-string token is not reported by this test.
    if (token && token->is_string() && !token->get_ref<const std::string&>().empty() &&
        !storedToken(*store)) {
        problems.push_back("the stored token cannot be unprotected for this user (link again)");
    }
    if (token && !storedServer(*store)) problems.push_back("a token is stored without a server");

    for (const std::string& problem : problems) context.err << "check: " << problem << "\n";
    if (!problems.empty()) {
        context.err << problems.size() << " problem(s) found\n";
        return kExitFailed;
    }
    context.out << "store is sound: " << context.storePath << "\n";
    return kExitOk;
}

}  // namespace

// The quendrix:: prefix is needed: inside this namespace the bare name means this function itself.
std::string defaultStorePath() { return quendrix::defaultStorePath().string(); }

// Returns the command's exit status, except for command-line mistakes, which leave as UsageError.
// The nesting matters: the inner handler takes the ApiErrors a command let through, so they get
// the statuses of reportApiError rather than the general failure.
int runCommand(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    const std::string& command = options.command;
    try {
        const auto given = options.value("--store");
        Context context{options, in, out, err, given ? *given : defaultStorePath()};
        const StoreCommand store{options, out, err, context.storePath};
        try {
            if (command == "status") return status(context);
            if (command == "link") return link(context);
            if (command == "sync") return sync(context);
            if (command == "outbox") return outbox(context);
            if (command == "check") return check(context);
            if (command == "backup") return backupNow(store);
            if (command == "backups") return listCopies(store);
            if (command == "restore") return restoreCopy(store);
            if (command == "export") return exportUnsentTo(store);
            if (command == "import") return importUnsentFrom(store);
        } catch (const ApiError& error) {
            return reportApiError(context, error, command);
        }
    } catch (const UsageError&) {
        // UsageError derives from std::runtime_error, so without this rethrow the last handler
        // would catch it and return the plain failure.
        throw;
    } catch (const StoreRefusedError& error) {
        err << command << ": " << translate(error.what(), "en") << "\n  (" << error.detail()
            << ")\n";
        return kExitFailed;
    } catch (const std::exception& error) {
        err << command << ": " << error.what() << "\n";
        return kExitFailed;
    }
    // Reached when no name matched, since each branch above returns. Options without a command
    // word, such as only `--store a.db`, give the first message.
    throw UsageError(command.empty() ? "no command given" : "unknown command " + command);
}

}  // namespace quendrix::cli
