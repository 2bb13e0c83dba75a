// Reading a small file the device keeps for itself beside the store (held bills, cashiers):
// a missing file is the empty state, and one that does not read is moved aside (".damaged")
// with a line in the error log, so a later write never buries what it held. Any thread.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "core/platform/device_file.h"
#include "core/platform/json.h"
#include "core/store/local_store.h"

namespace quendrix {

// Moves the file aside and logs that `what` did not read because of `reason`.
void setDamagedRecordAside(const LocalStore& store, const std::filesystem::path& path,
                           const std::string& what, const std::string& reason);

// `parse` of the file's JSON, or `T{}` when the file is missing or does not read (parse
// throws for a form it refuses).
template <class T, class Parse>
T readDeviceRecord(const LocalStore& store, const std::filesystem::path& path,
                   const std::string& what, Parse parse) {
    try {
        const std::optional<std::string> text = readDeviceFile(path);
        if (!text) return T{};
        return parse(Json::parse(*text));
    } catch (const std::exception& e) {
        setDamagedRecordAside(store, path, what, e.what());
        return T{};
    }
}

}  // namespace quendrix
