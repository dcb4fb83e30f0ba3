/*
 * Replaces a target file whole by writing to a temporary beside it and renaming only on commit.
 * open makes the temporary, and calling it again first drops any earlier one. write and the
 * descriptor or stream accessors fill it. commit syncs the bytes, renames them over the target and
 * syncs the folder. abandon, which the destructor also calls, closes and unlinks whatever
 * temporary is still pending. The sync and rename go through a replaceable table of function
 * pointers.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace cocos2d {

namespace {

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/", so the temporary always lands in
// the target's own folder.
std::string parentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

// One static table shared by every AtomicFile, so replacing an entry changes the calls each
// instance makes.
AtomicFile::DurableCalls& AtomicFile::durableCalls()
{
    static DurableCalls calls{&::fsync, &::rename};
    return calls;
}

AtomicFile::AtomicFile(std::string targetPath, mode_t mode) : _target(std::move(targetPath)), _mode(mode)
{
}

AtomicFile::~AtomicFile()
{
    abandon();
}

bool AtomicFile::open()
{
    abandon();
    if (_target.empty() || _target.back() == '/') return false;
    // Hidden, and beside the target so that the rename stays on one file
    // system; short, as the target's name may already be as long as allowed.
    std::string pattern = parentFolder(_target) + "/.qp-save-XXXXXX";
    // mkostemp rewrites the X's in pattern's own buffer, so pattern ends up holding the real
    // temporary name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The requested mode is set on the descriptor. If that fails, errno is saved across close and
    // unlink so the caller sees the fchmod error.
    if (::fchmod(fd, _mode) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        errno = error;
        return false;
    }
    _fd = fd;
    _temporary = std::move(pattern);
    _failed = false;
    return true;
}

int AtomicFile::duplicateDescriptor() const
{
    return _fd < 0 ? -1 : ::fcntl(_fd, F_DUPFD_CLOEXEC, 0);
}

std::FILE* AtomicFile::openStream() const
{
    const int copy = duplicateDescriptor();
    std::FILE* stream = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
    if (!stream && copy >= 0) ::close(copy);
    return stream;
}

bool AtomicFile::write(const void* bytes, size_t size)
{
    if (_fd < 0) return false;
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        // A short write only advances p. A failure sets _failed, which makes a later commit refuse
        // even if the caller ignored this result.
        const ssize_t n = ::write(_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            _failed = true;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool AtomicFile::commit()
{
    if (_fd < 0) return false;
    // Durable before the rename, so the new name never points at missing bytes.
    bool ok = !_failed && durableCalls().sync(_fd) == 0;
    // The descriptor is closed even after a failed sync. A failed close also fails the commit.
    ok = ::close(_fd) == 0 && ok;
    _fd = -1;
    if (ok) ok = durableCalls().rename(_temporary.c_str(), _target.c_str()) == 0;
    if (!ok) {
        const int error = errno; // the caller may say why
        abandon();
        errno = error;
        return false;
    }
    // Cleared because the name now belongs to the target, so a later abandon unlinks nothing.
    _temporary.clear();
    // The rename itself is durable only once the folder is.
    const int folder = ::open(parentFolder(_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        // Its result does not change the outcome, since the rename has already happened.
        durableCalls().sync(folder);
        ::close(folder);
    }
    return true;
}

void AtomicFile::abandon()
{
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    if (!_temporary.empty()) ::unlink(_temporary.c_str());
    _temporary.clear();
}

bool AtomicFile::writeWhole(const std::string& targetPath, const void* bytes, size_t size, mode_t mode)
{
    AtomicFile file(targetPath, mode);
    return file.open() && file.write(bytes, size) && file.commit();
}

} // namespace cocos2d
