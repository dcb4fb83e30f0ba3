#pragma once
// What the face folder holds, known without a system call per face: a crowd
// of thousands of faced members is looked up in a few frames, and a look per
// member cost as much as taking his record in.
//
// The folder is listed once, and again only when it has changed: every face
// file is written to a temporary name and renamed into place, which moves the
// folder's times. A listed file's header is read when it is first asked
// about. Another client's change within the same tick of the file system's
// clock, or just before this process saves a face, can go unseen until the
// next change; the cost is a face asked of the server although it was here,
// or one asked later, when its row is drawn, from the file.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>

class FaceFolderIndex {
public:
    // A folder with more files than this is not listed: each face is looked
    // up on its own, as when there is no index.
    static constexpr size_t kMostFiles = 65536;

    explicit FaceFolderIndex(size_t mostFiles = kMostFiles) : _mostFiles(mostFiles) {}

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

    // Looks at the folder (refresh), listings of it and headers read.
    size_t checks() const { return _checks; }
    size_t listings() const { return _listings; }
    size_t headersRead() const { return _headersRead; }

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
    };
    static Stamp stampOf(const std::string& folder);
    bool list();

    size_t _mostFiles;
    std::string _folder;
    Stamp _stamp;
    bool _listed = false;
    bool _tooLarge = false;
    // Listed files by user id; a header with size -1 is not read yet.
    std::unordered_map<uint32_t, Header> _files;
    size_t _checks = 0;
    size_t _listings = 0;
    size_t _headersRead = 0;
};
