#include "engine/platform/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace cocos2d {

const char kDamagedFileSuffix[] = ".bad";

BoundedRead readFileWithin(const std::string& path, size_t mostBytes, std::string& bytes)
{
    bytes.clear();
    // Not blocking on a FIFO put where a file should be.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? BoundedRead::Missing : BoundedRead::Failed;
    struct stat st {};
    BoundedRead result = BoundedRead::Read;
    if (::fstat(fd, &st) != 0)
        result = BoundedRead::Failed;
    else if (!S_ISREG(st.st_mode))
        result = BoundedRead::NotAFile;
    else if (st.st_size < 0 || uintmax_t(st.st_size) > mostBytes)
        result = BoundedRead::TooLarge;
    if (result != BoundedRead::Read) {
        ::close(fd);
        return result;
    }
    // Read up to one byte past the bound: a file that grew meanwhile is refused too.
    bytes.resize(mostBytes + 1);
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = BoundedRead::Failed;
        if (n <= 0) break;
        filled += size_t(n);
    }
    ::close(fd);
    bytes.resize(filled);
    if (result == BoundedRead::Read && filled > mostBytes) result = BoundedRead::TooLarge;
    if (result != BoundedRead::Read) bytes.clear();
    return result;
}

bool setAsideAsDamaged(const std::string& path)
{
    // Moved, not copied: the disk holds it once, and the next read does not meet it again.
    const std::string kept = path + kDamagedFileSuffix;
    return std::rename(path.c_str(), kept.c_str()) == 0;
}

} // namespace cocos2d
