/*
 * Joins the time and the message into one line and appends it to the log in the store's folder;
 * the stream raises no exception, so a failed write stays unnoticed.
 */
#include "core/store/error_log.h"

#include <fstream>
#include <string>

#include "core/platform/clock.h"

namespace quendrix {

std::filesystem::path errorLogPath(const LocalStore& store) {
    return std::filesystem::path(store.path()).parent_path() / "errors.log";
}

void logError(const LocalStore& store, std::string_view message) {
    std::string line = nowIso();
    line += ' ';
    // One fault, one line, whatever the message holds.
    for (const char c : message) line += (c == '\n' || c == '\r') ? ' ' : c;
    line += '\n';
    std::ofstream out(errorLogPath(store), std::ios::app | std::ios::binary);
    out << line;
}

}  // namespace quendrix
