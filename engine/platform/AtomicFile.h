#pragma once
// Replaces a file whole. The bytes go to a fresh name beside the target
// (made by mkstemp: never an existing file, never a link followed), are synced,
// renamed over the target, and the folder is synced after the rename, so a
// crash or a power cut leaves the old file or the new one, never an empty or
// half-written one. An AtomicFile not committed removes its temporary.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace cocos2d {

class AtomicFile {
public:
    // The files of the user's own folder: readable by the user alone.
    static constexpr mode_t kPrivateMode = 0600;

    AtomicFile(std::string targetPath, mode_t mode);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary beside the target; false when it cannot be made.
    bool open();
    // The temporary's descriptor, open for reading and writing; -1 before open.
    int descriptor() const { return _fd; }
    // A copy of it (not inherited by programs started meanwhile) for a writer
    // that closes what it writes through; -1 on failure.
    int duplicateDescriptor() const;
    // The same as a stream; nullptr on failure. The caller closes it before commit.
    std::FILE* openStream() const;
    const std::string& temporaryPath() const { return _temporary; }
    bool write(const void* bytes, size_t size);
    // Syncs the bytes, renames them over the target and syncs the folder.
    bool commit();
    // Drops the temporary, leaving the target as it was.
    void abandon();

    // One call for bytes already in memory. On failure errno says why.
    static bool writeWhole(const std::string& targetPath, const void* bytes, size_t size, mode_t mode = kPrivateMode);

    // The calls that make the replacement durable: the fsync of the bytes,
    // the rename, the fsync of the folder. Tests put their own in (each
    // passing on to the real one) to see every call made, with what it was
    // given and what it returned.
    struct DurableCalls {
        int (*sync)(int fd);
        int (*rename)(const char* from, const char* to);
    };
    static DurableCalls& durableCalls();

private:
    std::string _target;
    std::string _temporary;
    mode_t _mode;
    int _fd = -1;
    bool _failed = false;
};

} // namespace cocos2d
