#include "shell/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

SingleInstanceLock::Result SingleInstanceLock::acquire(const std::string& lockFilePath, std::string* why)
{
    release();
    _target = lockFilePath;
    // Never through a link: the lock is ours, in our folder.
    int fd = ::open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        const std::string folder = folderOf(lockFilePath);
        struct stat st {};
        // No user data folder at all: nothing is kept, so copies cannot clash
        // (the start already said the folder cannot be written).
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Result::NotNeeded;
        // A folder that cannot be written, or a disk too full for one more
        // file: the folder itself is locked instead.
        const bool unwritable = error == EACCES || error == EROFS || error == ENOSPC || error == EDQUOT;
        if (unwritable) {
            fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) _target = folder;
        }
        // Anything else in the file's place: without a lock any number of
        // copies would share one settings file.
        if (fd < 0) {
            if (why) *why = std::strerror(unwritable ? errno : error);
            return Result::Unavailable;
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::HeldElsewhere;
        if (why) *why = std::strerror(error);
        return Result::Unavailable;
    }
    _fd = fd;
    return Result::Taken;
}

void SingleInstanceLock::release()
{
    if (_fd >= 0) {
        ::flock(_fd, LOCK_UN);
        ::close(_fd);
        _fd = -1;
    }
}
