#pragma once
// The pending level result on disk: "<user data>/userdata/p_r_r_<uid>.dat",
// the 16-byte record enciphered under the progress key (20 bytes). The key
// ships with the program, so the file only hides the record; the server
// decides whether the level was ever opened.
//
// A new file is written beside the old one and renamed over it, so a write
// that stops half-way leaves the previous file whole.

#include "engine/platform/AtomicFile.h"
#include "features/institute/InstituteRecords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class PuzzleProgressFile {
public:
    static constexpr const char* kFolder = "userdata/";
    // A larger file is read no further and loads nothing.
    static constexpr size_t kMostFileBytes = 63;

    // Writes the whole buffer into the new file, not yet in place; false on any failure.
    using Writer = std::function<bool(cocos2d::AtomicFile& file, const uint8_t* bytes, size_t size)>;

    // userDataFolder ends with '/'; keyText is the progress key.
    PuzzleProgressFile(std::string userDataFolder, std::string keyText);

    std::string pathFor(uint32_t userId) const;

    // For the logged-in user (0: nothing, false). A record of user id 0 deletes
    // the file (true); another is enciphered and written (the write's result).
    bool save(uint32_t loggedInUserId, const tagPuzzleProgress& record) const;
    // The record when the file deciphers to exactly 16 bytes; false and
    // `record` unchanged otherwise.
    bool load(uint32_t loggedInUserId, tagPuzzleProgress& record) const;

    // Tests put a failing writer here.
    void setWriter(Writer writer) { _writer = std::move(writer); }
    static bool writeWholeFile(cocos2d::AtomicFile& file, const uint8_t* bytes, size_t size);

private:
    std::string _folder;
    std::string _key;
    Writer _writer;
};
