#include "engine/platform/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace cocos2d {

const char kDamagedFileSuffix[] = ".bad";

namespace {

// The descriptor of a regular file, or -1 with `why` set.
int openRegular(const std::string& path, BoundedRead& why, uint64_t& size)
{
    // Not blocking on a FIFO put where a file should be.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENOENT || errno == ENOTDIR ? BoundedRead::Missing : BoundedRead::Failed;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        why = BoundedRead::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        why = BoundedRead::NotAFile;
    } else {
        size = uint64_t(st.st_size);
        why = BoundedRead::Read;
        return fd;
    }
    ::close(fd);
    return -1;
}

// Up to `most` bytes from the start; false on a read error. The buffer
// starts at the size the file was found to have, one byte past it to see a
// file that grew, and grows only as bytes come: a generous bound costs
// nothing for a small file.
bool readUpTo(int fd, size_t most, uint64_t foundSize, std::string& bytes)
{
    constexpr size_t kFirstBuffer = 4096;
    bytes.resize(size_t(std::min<uint64_t>(most, std::max<uint64_t>(foundSize + 1, kFirstBuffer))));
    size_t filled = 0;
    bool ok = true;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() >= most) break;
            bytes.resize(std::min(most, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, &bytes[filled], bytes.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        filled += size_t(n);
    }
    bytes.resize(filled);
    return ok;
}

} // namespace

BoundedRead readFileWithin(const std::string& path, size_t mostBytes, std::string& bytes)
{
    bytes.clear();
    BoundedRead result = BoundedRead::Failed;
    uint64_t size = 0;
    const int fd = openRegular(path, result, size);
    if (fd < 0) return result;
    if (size > mostBytes) {
        ::close(fd);
        return BoundedRead::TooLarge;
    }
    // Up to one byte past the bound: a file that grew meanwhile is refused too.
    const bool ok = readUpTo(fd, mostBytes + 1, size, bytes);
    ::close(fd);
    result = !ok ? BoundedRead::Failed : bytes.size() > mostBytes ? BoundedRead::TooLarge : BoundedRead::Read;
    if (result != BoundedRead::Read) bytes.clear();
    return result;
}

BoundedRead readFileHead(const std::string& path, size_t mostBytes, std::string& bytes, uint64_t& fileSize)
{
    bytes.clear();
    fileSize = 0;
    BoundedRead result = BoundedRead::Failed;
    const int fd = openRegular(path, result, fileSize);
    if (fd < 0) return result;
    const bool ok = readUpTo(fd, fileSize < mostBytes ? size_t(fileSize) : mostBytes, fileSize, bytes);
    ::close(fd);
    if (ok) return BoundedRead::Read;
    bytes.clear();
    return BoundedRead::Failed;
}

std::FILE* openRegularFile(const std::string& path, BoundedRead& why)
{
    uint64_t size = 0;
    const int fd = openRegular(path, why, size);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        why = BoundedRead::Failed;
    }
    return file;
}

std::string setAsideAsDamaged(const std::string& path)
{
    // Moved, not copied: the disk holds it once, and the next read does not
    // meet it again. A link then an unlink, so that an earlier copy is never
    // replaced; a folder that takes no links gets a rename to a free name.
    for (int copy = 1; copy <= kMostDamagedCopies; ++copy) {
        std::string kept = path + kDamagedFileSuffix;
        if (copy > 1) kept += "." + std::to_string(copy);
        if (::link(path.c_str(), kept.c_str()) == 0) {
            ::unlink(path.c_str());
            return kept;
        }
        if (errno == EEXIST) continue;
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return std::string();
        struct stat taken {};
        if (::lstat(kept.c_str(), &taken) == 0) continue;
        return std::rename(path.c_str(), kept.c_str()) == 0 ? kept : std::string();
    }
    return std::string();
}

} // namespace cocos2d
