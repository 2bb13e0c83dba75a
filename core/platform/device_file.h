// Small files the device keeps for itself beside the store (held bills, cashiers, who saved
// which bill): written whole or appended so that a crash or a power cut leaves either the
// old or the new content, never a mix. Any thread; one writer per file at a time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quendrix {

// The file's bytes, or nullopt when it does not exist. Throws std::runtime_error when it
// exists but cannot be read.
std::optional<std::string> readDeviceFile(const std::filesystem::path& path);

// Replaces the file whole (0600): a copy beside it, flushed, then renamed over it. Throws
// std::runtime_error when it cannot be written; the old content then stays.
void writeDeviceFile(const std::filesystem::path& path, std::string_view text);

// Appends `line` and a newline (0600 when made), durable before it returns. A last line cut
// short by a crash is ended first, so that it spoils no line after it. Throws
// std::runtime_error when it cannot be written.
void appendDeviceLine(const std::filesystem::path& path, std::string_view line);

// Moves a file that does not read out of the way (".damaged" added to its name), so that a
// later write never buries what it held; returns where it went.
std::filesystem::path setDamagedFileAside(const std::filesystem::path& path);

}  // namespace quendrix
