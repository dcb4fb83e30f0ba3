#pragma once
// What the face folder holds, known without a system call per face: a crowd
// of thousands of faced members is looked up in a few frames, and a look per
// member cost as much as taking his record in.
//
// The folder is listed once, and again only when it has changed: every face
// file is written to a temporary name and renamed into place, which moves the
// folder's times. The listed files' headers are read by a thread of the
// index's own, in the order of their users' ids (the order a room lists its
// users in), ahead of the lookups: a header the thread has not reached yet
// is read by the lookup itself, and one it is reading is waited for, so each
// is read once. A regular's folder holding the whole crowd's faces cost the
// room's entry twice the frames of a faceless crowd with the headers read on
// the UI thread. Another client's change within the same tick of the file
// system's clock, or just before this process saves a face, can go unseen
// until the next change; the cost is a face asked of the server although it
// was here, or one asked later, when its row is drawn, from the file.
//
// Threads: everything but the header reads runs on the UI thread; the reader
// touches only the listed headers, each through its slot's state.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class FaceFolderIndex {
public:
    // A folder with more files than this is not listed: each face is looked
    // up on its own, as when there is no index.
    static constexpr size_t kMostFiles = 65536;

    explicit FaceFolderIndex(size_t mostFiles = kMostFiles) : _mostFiles(mostFiles) {}
    ~FaceFolderIndex();
    FaceFolderIndex(const FaceFolderIndex&) = delete;
    FaceFolderIndex& operator=(const FaceFolderIndex&) = delete;

    // Brings the index up to `folder` (one stat when nothing changed). False
    // when the folder holds too much to be listed.
    bool refresh(const std::string& folder);
    // Whether the file of the user holds a usable face of that version; the
    // index must be up to date (refresh returned true).
    bool holds(uint32_t userId, uint32_t version);
    // This process has written the user's file in `folder` (through a rename
    // there): its header is known and the folder's new times are its own.
    void noteWritten(const std::string& folder, uint32_t userId, uint32_t version, uint32_t length);

    // The header of the file at `path`: false when there is no such file.
    struct Header {
        long size = -1;
        uint8_t bytes[8] = {};
    };
    static bool readHeader(const std::string& path, Header& header);
    static bool headerHolds(const Header& header, uint32_t version);

    // Looks at the folder (refresh), listings of it, headers read (by the
    // reader or a lookup), and those a lookup read itself.
    size_t checks() const { return _checks; }
    size_t listings() const { return _listings; }
    size_t headersRead() const { return _headersRead.load(); }
    size_t headersReadByLookups() const { return _headersReadByLookups; }

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
    };
    // One listed file's header: unread, claimed by a reader, or read.
    struct Slot {
        enum State : int { kUnread, kReading, kRead };
        uint32_t userId = 0;
        std::atomic<int> state{kUnread};
        Header header;
    };
    static Stamp stampOf(const std::string& folder);
    bool list();
    // Reads the slot's header unless another has claimed it; false then.
    bool readSlot(const std::string& folder, Slot& slot);
    void startReader();
    void stopReader();

    size_t _mostFiles;
    std::string _folder;
    Stamp _stamp;
    bool _listed = false;
    bool _tooLarge = false;
    // Listed files in the order of their users' ids, and where each is.
    std::unique_ptr<Slot[]> _slots;
    size_t _slotCount = 0;
    std::unordered_map<uint32_t, size_t> _slotOf;
    // Files this process wrote since the listing: their headers are known.
    std::unordered_map<uint32_t, Header> _written;
    std::thread _reader;
    std::atomic<bool> _stopReader{false};
    size_t _checks = 0;
    size_t _listings = 0;
    std::atomic<size_t> _headersRead{0};
    size_t _headersReadByLookups = 0;
};
