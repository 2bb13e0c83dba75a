/*
 * Makes folders and files that are closed to other users, and finds out whether a folder lies
 * below a world-writable one. Modes are set as things are created where possible, and narrowed
 * afterwards only on what the user already owns.
 */
#include "core/platform/private_files.h"

#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quendrix {

namespace fs = std::filesystem;

bool isUnderSharedFolder(const fs::path& dir) {
#ifdef _WIN32
    (void)dir;
    return false;
#else
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists, so a folder not made yet can be
    // checked too.
    fs::path real = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    if (ec) real = fs::absolute(dir);
    for (fs::path up = real.parent_path(); !up.empty(); up = up.parent_path()) {
        struct stat st {};
        if (::stat(up.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IWOTH)) {
            return true;
        }
        // The parent of the root is the root itself, so without this the walk would not end.
        if (up == up.root_path()) break;
    }
    return false;
#endif
}

void refuseSharedFolder(const fs::path& dir) {
    if (isUnderSharedFolder(dir)) throw std::runtime_error(kSharedTempFolderText);
}

void preparePrivateFolder(const fs::path& dir) {
#ifdef _WIN32
    fs::create_directories(dir);
#else
    const fs::path parent = fs::absolute(dir).parent_path();
    fs::create_directories(parent);
    // mkdir sets 0700 at once, so the folder is not open to others even briefly; one that exists
    // already goes on to the checks below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::system_error(errno, std::generic_category(), dir.string());
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        throw std::runtime_error(kNotOwnFolderText);
    }
    if ((st.st_mode & 077) != 0) ::chmod(dir.c_str(), st.st_mode & 0700);
#endif
}

void keepFilePrivate(const fs::path& file) {
#ifdef _WIN32
    (void)file;
#else
    // O_EXCL makes this fail on any existing name, a link included, and closeToOthers then deals
    // with it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    closeToOthers(file);
#endif
}

void closeToOthers(const fs::path& file) {
#ifdef _WIN32
    (void)file;
#else
    struct stat st {};
    // lstat sees a link as a link, not as its target, so links are left alone. A file with 0644
    // ends as 0600.
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0) {
        ::chmod(file.c_str(), st.st_mode & 0700);
    }
#endif
}

void syncToDisk(const fs::path& path) {
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)path;
#endif
}

}  // namespace quendrix
