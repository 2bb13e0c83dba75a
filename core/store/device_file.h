// Files the device keeps for itself beside the store (held bills, shifts): never a table,
// never in the outbox or an export. Each is one JSON document written whole or not at
// all. Call from the thread that owns the file's contents.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/platform/json.h"
#include "core/store/local_store.h"

namespace quendrix {

// `name` in the store file's folder.
std::filesystem::path deviceFilePath(const LocalStore& store, std::string_view name);

// Gives the file's JSON to `take` and returns true; false when the file is missing. A file
// that does not parse, or that `take` refuses by throwing, is moved aside (".damaged") and
// the error log says so, so a later write never buries what it held.
bool readDeviceFile(const LocalStore& store, std::string_view name,
                    const std::function<void(const Json&)>& take);

// Writes the file whole or not at all (a private copy beside it, flushed, then renamed over
// it). Throws std::runtime_error when it cannot be written.
void writeDeviceFile(const LocalStore& store, std::string_view name, const Json& content);

}  // namespace quendrix
