#pragma once
// The buffered writer of a RenLib record file (".lib"): the 20-byte header
// straight to the file, then nodes and comments through a 1024-byte buffer.
// Every write is checked; a writer that failed once stays failed until the
// next open, so the caller learns of any lost byte at close.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class MoveNode;

class LibraryFile {
public:
    static constexpr int kBufferSize = 1024;
    static constexpr size_t kHeaderSize = 20;

    LibraryFile() = default;
    // Closes a file still open (a forgotten close must not leak the handle).
    virtual ~LibraryFile();
    LibraryFile(const LibraryFile&) = delete;
    LibraryFile& operator=(const LibraryFile&) = delete;

    // Drops a file still open without its pending bytes, then opens the path
    // with "wb+" (created, or an existing file emptied). A record being saved
    // goes through attach instead, so that no half-written file replaces one.
    bool open(const std::string& utf8Path);
    // The same on a descriptor already open for writing (the fresh temporary
    // of a record being saved); the writer owns it from here, even on failure.
    bool attach(int descriptor);
    bool isOpen() const { return _file != nullptr; }
    void writeHeader();
    // The position and flag bytes, and the two extension bytes under flag 0x01.
    void writeNode(const MoveNode& node);
    // UTF-8, a zero byte, and one more when the text's byte length is even.
    void writeComment(const std::u16string& text);
    void put2(uint8_t a, uint8_t b);
    // Writes the pending bytes and closes; false when any write since open,
    // or the close itself, failed.
    bool close();
    bool failed() const { return _failed; }

protected:
    // The seams of the file system, replaced by tests to fail on demand.
    virtual bool writeRaw(const uint8_t* data, size_t size);
    virtual bool closeRaw();

private:
    void putByte(uint8_t b);
    void flush();

    std::FILE* _file = nullptr;
    uint8_t _buffer[kBufferSize] = {};
    int32_t _fill = 0;
    bool _failed = false;
};
