// Files and folders that only the user may read: the data folder (0700), the store, its
// copies and the token key (0600). Any thread. On Windows the per-user folders already
// keep other users out, and these only make the folder.
#pragma once

#include <filesystem>

namespace quendrix {

// The texts of the refusals below (Urdu texts of the text table).
inline constexpr const char* kSharedTempFolderText =
    "ڈیٹا فولڈر مشترکہ عارضی فولڈر (جیسے /tmp) میں نہیں رکھا جا سکتا: وہاں دوسرے صارف اس تک پہنچ "
    "سکتے ہیں اور وہ کمپیوٹر دوبارہ شروع ہونے پر مٹ سکتا ہے۔ کوئی اور فولڈر چنیں۔";
inline constexpr const char* kNotOwnFolderText =
    "ڈیٹا فولڈر استعمال نہیں ہو سکتا: یہ آپ کا اپنا فولڈر نہیں ہے۔";

// Makes `dir` (and missing parents) and leaves it a folder of the user's own with mode
// 0700: a folder made first by another user is refused, with std::runtime_error carrying
// kNotOwnFolderText (also when it is no folder).
void preparePrivateFolder(const std::filesystem::path& dir);

// Whether `dir` lies, after its links are followed, below a folder that every user may
// write (a shared /tmp, /var/tmp, /dev/shm), which is no place for the till's data: others
// may reach it and it is wiped. Always false on Windows.
bool isUnderSharedFolder(const std::filesystem::path& dir);

// Throws std::runtime_error with kSharedTempFolderText when isUnderSharedFolder(dir).
void refuseSharedFolder(const std::filesystem::path& dir);

// Makes `file` empty with mode 0600 when it is missing (a link there is not followed), else
// takes group and others' access away from a file of the user's own. Does nothing more
// when that cannot be done: the 0700 folder still keeps others out.
void keepFilePrivate(const std::filesystem::path& file);

// Takes group and others' access away from `file` when it exists and is the user's own.
void closeToOthers(const std::filesystem::path& file);

// Makes a file's bytes, or a folder's names, durable before the caller counts them as
// written (fsync); does nothing where that cannot be done.
void syncToDisk(const std::filesystem::path& path);

}  // namespace quendrix
