// The files a till keeps for itself beside the store (held bills, print data): read back
// or moved aside when damaged, written whole or not at all. Never synced. Call from the
// thread that owns the file's data (the UI thread).
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/platform/json.h"
#include "core/store/local_store.h"

namespace quendrix {

// `name` beside the store file.
std::filesystem::path deviceFilePath(const LocalStore& store, std::string_view name);

// Hands the file's JSON to `take`; false when the file is missing. A file that does not
// parse, or that `take` refuses by throwing, is moved aside (".damaged") and the error log
// says so (`what` names it), so a later write never buries what it held; false then too.
bool readDeviceFile(const LocalStore& store, const std::filesystem::path& path,
                    std::string_view what, const std::function<void(const Json&)>& take);

// Writes `json` whole or not at all (a copy beside it, flushed, then renamed over it).
// Throws std::runtime_error when it cannot be written.
void writeDeviceFile(const std::filesystem::path& path, const Json& json, std::string_view what);

}  // namespace quendrix
