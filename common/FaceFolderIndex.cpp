#include "common/FaceFolderIndex.h"

#include "common/CustomFaceCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// "<user id>.dat" as faceFilePath names it; anything else is not a face.
bool userOfName(const char* name, uint32_t& userId)
{
    uint64_t id = 0;
    const char* at = name;
    if (*at < '0' || *at > '9' || (at[0] == '0' && at[1] != '.')) return false;
    for (; *at >= '0' && *at <= '9'; ++at) {
        id = id * 10 + uint64_t(*at - '0');
        if (id > UINT32_MAX) return false;
    }
    if (std::strcmp(at, ".dat") != 0) return false;
    userId = uint32_t(id);
    return true;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FaceFolderIndex::Stamp::operator==(const Stamp& other) const
{
    if (exists != other.exists) return false;
    return !exists ||
        (device == other.device && inode == other.inode && sameTime(modified, other.modified) &&
         sameTime(changed, other.changed));
}

FaceFolderIndex::Stamp FaceFolderIndex::stampOf(const std::string& folder)
{
    Stamp stamp;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

bool FaceFolderIndex::refresh(const std::string& folder)
{
    ++_checks;
    const Stamp now = stampOf(folder);
    if (_listed && folder == _folder && now == _stamp) return !_tooLarge;
    _folder = folder;
    _stamp = now;
    _listed = true;
    _tooLarge = !list();
    return !_tooLarge;
}

bool FaceFolderIndex::list()
{
    _files.clear();
    ++_listings;
    if (!_stamp.exists) return true;
    DIR* folder = ::opendir(_folder.c_str());
    if (!folder) return false;
    bool whole = true;
    while (const dirent* entry = ::readdir(folder)) {
        uint32_t userId = 0;
        if (!userOfName(entry->d_name, userId)) continue;
        if (_files.size() >= _mostFiles) {
            whole = false;
            break;
        }
        _files.emplace(userId, Header{});
    }
    ::closedir(folder);
    if (!whole) _files.clear();
    return whole;
}

bool FaceFolderIndex::holds(uint32_t userId, uint32_t version)
{
    const auto file = _files.find(userId);
    if (file == _files.end()) return false;
    Header& header = file->second;
    if (header.size < 0) {
        ++_headersRead;
        if (!readHeader(_folder + std::to_string(userId) + ".dat", header)) header.size = 0;
    }
    return headerHolds(header, version);
}

void FaceFolderIndex::noteWritten(const std::string& folder, uint32_t userId, uint32_t version, uint32_t length)
{
    if (!_listed || _tooLarge || folder != _folder) return;
    const Stamp now = stampOf(_folder);
    // Anything else changed since the listing is seen only by listing again.
    if (!(now.exists && _stamp.exists && now.device == _stamp.device && now.inode == _stamp.inode)) {
        _listed = false;
        return;
    }
    _stamp = now;
    Header header;
    header.size = long(CustomFaceCache::kFileHeaderSize + length);
    for (int i = 0; i < 4; ++i) {
        header.bytes[i] = uint8_t(version >> (8 * i));
        header.bytes[4 + i] = uint8_t(length >> (8 * i));
    }
    _files[userId] = header;
}

bool FaceFolderIndex::readHeader(const std::string& path, Header& header)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (read) {
        header.size = long(st.st_size);
        std::memset(header.bytes, 0, sizeof header.bytes);
        const size_t wanted = st.st_size < long(sizeof header.bytes) ? size_t(st.st_size) : sizeof header.bytes;
        read = ::pread(fd, header.bytes, wanted, 0) == ssize_t(wanted);
    }
    ::close(fd);
    return read;
}

bool FaceFolderIndex::headerHolds(const Header& header, uint32_t version)
{
    // What the cache file check reads of a file is its size and first eight bytes.
    return header.size > 0 &&
        CustomFaceCache::readFaceFile(header.bytes, size_t(header.size), version, nullptr) ==
        CustomFaceCache::FileCheck::Usable;
}
