/*
 * Keeps a listing of a face folder's user files, lists it again only when the folder's stat stamp
 * changes, and answers holds() from it. list() builds sorted slots and starts a reader thread that
 * claims each slot's header in turn; holds() claims an unread slot itself or waits on the reader.
 * Headers this process wrote sit in _written and win over the slots.
 */
#include "common/FaceFolderIndex.h"

#include "common/FaceFile.h"
#include "engine/platform/BoundedFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FaceFolderIndex::Stamp::operator==(const Stamp& other) const
{
    if (exists != other.exists) return false;
    // Without a folder, two stamps are equal whatever their other fields hold. With one, device
    // and inode catch a replaced folder, and the two times catch an edited one.
    return !exists ||
        (device == other.device && inode == other.inode && sameTime(modified, other.modified) &&
         sameTime(changed, other.changed));
}

FaceFolderIndex::Stamp FaceFolderIndex::stampOf(const std::string& folder)
{
    Stamp stamp;
    struct stat st {};
    // A missing path or a non-directory leaves exists false, which list() treats as an empty
    // folder.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

FaceFolderIndex::~FaceFolderIndex()
{
    stopReader();
}

bool FaceFolderIndex::refresh(const std::string& folder)
{
    ++_checks;
    const Stamp now = stampOf(folder);
    // The cached verdict is returned, so a folder found too large stays refused until the folder
    // or its stamp changes.
    if (_listed && folder == _folder && now == _stamp) return !_tooLarge;
    stopReader(); // it reads below the folder named so far
    _folder = folder;
    _stamp = now;
    _listed = true;
    _tooLarge = !list();
    return !_tooLarge;
}

bool FaceFolderIndex::list()
{
    stopReader();
    _slots.reset();
    _slotCount = 0;
    _slotOf.clear();
    _written.clear();
    ++_listings;
    if (!_stamp.exists) return true;
    DIR* folder = ::opendir(_folder.c_str());
    if (!folder) return false;
    std::vector<uint32_t> users;
    bool whole = true;
    while (const dirent* entry = ::readdir(folder)) {
        uint32_t userId = 0;
        if (!FaceFile::userOfName(entry->d_name, userId)) continue;
        // Listing stops at the limit instead of keeping part of the folder: with mostFiles 2, a
        // third matching name makes list() return false.
        if (users.size() >= _mostFiles) {
            whole = false;
            break;
        }
        users.push_back(userId);
    }
    ::closedir(folder);
    if (!whole || users.empty()) return whole;
    std::sort(users.begin(), users.end());
    _slots = std::make_unique<Slot[]>(users.size());
    _slotCount = users.size();
    for (size_t i = 0; i < users.size(); ++i) {
        _slots[i].userId = users[i];
        _slotOf.emplace(users[i], i);
    }
    startReader();
    return true;
}

bool FaceFolderIndex::readSlot(const std::string& folder, Slot& slot)
{
    int unread = Slot::kUnread;
    // The compare-exchange lets exactly one of the reader and a lookup move a slot from unread to
    // reading; the loser gets false.
    if (!slot.state.compare_exchange_strong(unread, Slot::kReading, std::memory_order_acquire)) return false;
    // A missing file leaves size 0, which headerHolds rejects.
    if (!readHeader(folder + FaceFile::name(slot.userId), slot.header)) slot.header = Header{0, {}};
    ++_headersRead;
    slot.state.store(Slot::kRead, std::memory_order_release);
    return true;
}

void FaceFolderIndex::startReader()
{
    _stopReader = false;
    // The lambda copies the folder, the slot array pointer and the count, so later changes to
    // those members do not reach it; stopReader must join before _slots is reset.
    _reader = std::thread([this, folder = _folder, slots = _slots.get(), count = _slotCount] {
        for (size_t i = 0; i < count && !_stopReader.load(std::memory_order_relaxed); ++i) readSlot(folder, slots[i]);
    });
}

void FaceFolderIndex::stopReader()
{
    _stopReader = true;
    if (_reader.joinable()) _reader.join();
}

bool FaceFolderIndex::holds(uint32_t userId, uint32_t version)
{
    const auto written = _written.find(userId);
    if (written != _written.end()) return headerHolds(written->second, version);
    const auto at = _slotOf.find(userId);
    if (at == _slotOf.end()) return false;
    Slot& slot = _slots[at->second];
    if (readSlot(_folder, slot)) {
        ++_headersReadByLookups;
    } else {
        // The reader has it in hand: a read's time.
        while (slot.state.load(std::memory_order_acquire) != Slot::kRead) std::this_thread::yield();
    }
    return headerHolds(slot.header, version);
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
    header.size = long(FaceFile::kHeaderSize + length);
    FaceFile::writeHeader(header.bytes, version, length);
    _written[userId] = header;
}

bool FaceFolderIndex::readHeader(const std::string& path, Header& header)
{
    std::string head;
    uint64_t size = 0;
    if (cocos2d::readFileHead(path, sizeof header.bytes, head, size) != cocos2d::BoundedRead::Read) return false;
    // Sizes past LONG_MAX are clamped so the stored size stays positive.
    header.size = size > uint64_t(LONG_MAX) ? LONG_MAX : long(size);
    std::memset(header.bytes, 0, sizeof header.bytes);
    std::memcpy(header.bytes, head.data(), head.size());
    return true;
}

// A size of 0 or less, as for a missing file, is never usable; otherwise FaceFile::read judges the
// size against the stored length word.
bool FaceFolderIndex::headerHolds(const Header& header, uint32_t version)
{
    // What the cache file check reads of a file is its size and first eight bytes.
    return header.size > 0 &&
        FaceFile::read(header.bytes, size_t(header.size), version, nullptr) == FaceFile::Check::Usable;
}
