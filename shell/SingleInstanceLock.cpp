#include "shell/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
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
    // Never through a link: the lock is ours, in our folder.
    int fd = ::open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A user folder that cannot be written (the client runs on, keeping
        // nothing): the folder itself is locked instead.
        fd = ::open(folderOf(lockFilePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) {
        // Without a lock any number of copies would share one settings file.
        if (why) *why = std::strerror(errno);
        return Result::Unavailable;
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
