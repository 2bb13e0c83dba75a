/*
 * Moves a store's content out and back, either as whole daily copies or as a JSON document of
 * unsent work. Each command gets its paths from a StoreCommand, leaves the store work to the core
 * backup and export functions, prints a summary on `out` and returns a status. A missing option,
 * store or input file is thrown as an exception, not returned. Export and import open the store
 * itself, while the backup commands just pass its path on.
 */
#include "tools/quendrix-cli/salvage_commands.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/platform/private_files.h"
#include "core/store/backup.h"
#include "core/store/local_store.h"
#include "core/sync/store_export.h"
#include "tools/quendrix-cli/commands.h"

namespace quendrix::cli {
namespace {

namespace fs = std::filesystem;

// Stops backup, export and import early on a mistyped path. restoreCopy does not call it, so a
// store file that is gone does not stop a restore here.
void requireStore(const StoreCommand& command) {
    if (!fs::exists(command.storePath)) {
        throw std::runtime_error("no store at " + command.storePath);
    }
}

// An option given with an empty value counts as missing. The UsageError is the type main answers
// with the usage text and kExitUsage.
std::string required(const StoreCommand& command, const char* name, const char* what) {
    const auto value = command.options.value(name);
    if (!value || value->empty()) throw UsageError(std::string(what) + " needs " + name);
    return *value;
}

// Written under another name and moved into place, so a cut-short write leaves no half file.
void writePrivateFile(const fs::path& file, const std::string& content) {
    const fs::path part = file.string() + ".part";
    std::error_code ignored;
    // A part file left by an interrupted run is cleared first; usually there is none, so the error
    // is dropped.
    fs::remove(part, ignored);
    keepFilePrivate(part);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << content;
        // Pushes the buffered bytes out now, so a full disk shows in the stream state tested next
        // instead of being lost in the destructor.
        out.flush();
        if (!out) {
            fs::remove(part, ignored);
            throw std::runtime_error("cannot write " + file.string());
        }
    }
    // The block above has closed the stream by now, so the complete content is moved.
    fs::rename(part, file);
}

}  // namespace

int backupNow(const StoreCommand& command) {
    requireStore(command);
    const bool made = backupStoreIfDue(command.storePath);
    // Read after the backup, so a copy just made is in the list; the message below takes the first
    // entry as today's.
    const auto copies = listBackups(command.storePath);
    command.out << (made ? "made today's copy: " : "today's copy was already made: ")
                << (copies.empty() ? std::string() : copies.front().file.string()) << "\n";
    return kExitOk;
}

int listCopies(const StoreCommand& command) {
    const auto copies = listBackups(command.storePath);
    for (const BackupCopy& copy : copies) {
        command.out << copy.day << "  " << copy.file.string() << "\n";
    }
    command.out << copies.size() << " daily cop" << (copies.size() == 1 ? "y" : "ies") << " in "
                << backupFolder(command.storePath).string() << "\n";
    return kExitOk;
}

int restoreCopy(const StoreCommand& command) {
    const std::string from = required(command, "--from", "restore");
    fs::path file = from;
    // --from may be the day of a listed copy or a file path: a matching day is swapped for that
    // copy's file, other text stays a path.
    for (const BackupCopy& copy : listBackups(command.storePath)) {
        if (copy.day == from) file = copy.file;
    }
    const fs::path kept = restoreBackup(command.storePath, file);
    command.out << "restored " << file.string() << " as " << command.storePath << "\n"
                << "the store it replaced is kept as " << kept.string() << "\n"
                << "changes made after the copy are not in it: export them from the kept store "
                   "(--store "
                << kept.string() << " export --to FILE) and import them here\n";
    return kExitOk;
}

int exportUnsentTo(const StoreCommand& command) {
    const std::string to = required(command, "--to", "export");
    requireStore(command);
    auto store = openLocalStore(command.storePath);
    const StoreExport exported = exportUnsent(*store);
    // Written before the problems are reported, so a damaged store still yields whatever could be
    // read, even though the status is then kExitFailed.
    writePrivateFile(to, exported.document.dump(2) + "\n");
    std::size_t pending = 0;
    for (const Json& entry : exported.document["outbox"]) {
        // The comparison adds 0 or 1. An entry without a status compares null with "pending" and
        // adds 0.
        pending += entry.value("status", Json()) == "pending";
    }
    command.out << "exported " << exported.document["outbox"].size() << " outbox entr"
                << (exported.document["outbox"].size() == 1 ? "y" : "ies") << " (" << pending
                << " pending) and " << exported.document["sales"].size() << " sale(s) to " << to
                << "\n";
    for (const std::string& problem : exported.problems) {
        command.err << "export: " << problem << "\n";
    }
    if (!exported.problems.empty()) {
        command.err << "export: what could not be read is not in the file; the rest is\n";
        return kExitFailed;
    }
    return kExitOk;
}

int importUnsentFrom(const StoreCommand& command) {
    const std::string from = required(command, "--from", "import");
    requireStore(command);
    std::ifstream in(from, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + from);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, and
    // importUnsent is handed that value.
    const Json document = Json::parse(text.str(), nullptr, false);
    auto store = openLocalStore(command.storePath);
    const ImportResult result = importUnsent(*store, document);
    command.out << "queued " << result.queued << " change(s) to send (" << result.alreadyQueued
                << " were already queued), stored " << result.salesStored << " sale(s) ("
                << result.salesPresent << " were already here)\n"
                << "run `quendrix-cli sync` to send them\n";
    return kExitOk;
}

}  // namespace quendrix::cli
