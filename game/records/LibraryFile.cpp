/*
 * Writes a library file through a stdio stream and a byte buffer of kBufferSize. writeHeader
 * writes the fixed header straight to the stream, bypassing the buffer, so it belongs before any
 * node or comment. Nodes and comments go through putByte, which flushes a full buffer. A failed
 * write sets _failed, which close reports. open and attach reset the buffer and the failure flag.
 */
#include "game/records/LibraryFile.h"

#include "common/TextHelpers.h"
#include "game/records/MoveNode.h"

#include <unistd.h>

namespace {
const uint8_t kHeader[LibraryFile::kHeaderSize] = {0xFF, 'R',  'e',  'n',  'L',  'i',  'b',  0xFF, 0x03, 0x04,
                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
} // namespace

LibraryFile::~LibraryFile()
{
    // A virtual seam cannot be reached from here; close the stream directly.
    if (_file) {
        // Pending bytes are written here without any report of failure.
        if (_fill > 0) std::fwrite(_buffer, 1, static_cast<size_t>(_fill), _file);
        std::fclose(_file);
        _file = nullptr;
    }
}

bool LibraryFile::open(const std::string& utf8Path)
{
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
    _fill = 0;
    _failed = false;
    // "wb+" creates or truncates the file; the "e" asks for close-on-exec where the C library
    // supports it.
    _file = std::fopen(utf8Path.c_str(), "wb+e");
    return _file != nullptr;
}

bool LibraryFile::attach(int descriptor)
{
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
    _fill = 0;
    _failed = false;
    if (descriptor < 0) return false;
    _file = ::fdopen(descriptor, "wb+");
    // The descriptor is closed when fdopen fails, so attach takes ownership in either case.
    if (!_file) ::close(descriptor);
    return _file != nullptr;
}

void LibraryFile::writeHeader()
{
    if (!writeRaw(kHeader, sizeof(kHeader))) _failed = true;
}

void LibraryFile::writeNode(const MoveNode& node)
{
    const uint32_t flags = node.flags();
    put2(node.positionByte(), static_cast<uint8_t>(flags & 0xFF));
    // With kHasExtension set, four bytes are written: the position, flag bits 0–7, bits 16–23 and
    // bits 8–15. Bits above 23 are never written.
    if (flags & MoveNode::kHasExtension)
        put2(static_cast<uint8_t>((flags >> 16) & 0xFF), static_cast<uint8_t>((flags >> 8) & 0xFF));
}

void LibraryFile::writeComment(const std::u16string& text)
{
    const std::string utf8 = toUtf8String(text);
    for (char c : utf8) putByte(static_cast<uint8_t>(c));
    // With the terminator and this pad, the total is always even: "ab" gives a, b, 0, 0 and "abc"
    // gives a, b, c, 0.
    putByte(0);
    // Readers take comments in whole two-byte units.
    if (utf8.size() % 2 == 0) putByte(0);
}

void LibraryFile::put2(uint8_t a, uint8_t b)
{
    putByte(a);
    putByte(b);
}

bool LibraryFile::close()
{
    if (!_file) return false;
    flush();
    if (!closeRaw()) _failed = true;
    // The stream is dropped even after a failure, so later writes find no file and return false.
    _file = nullptr;
    return !_failed;
}

bool LibraryFile::writeRaw(const uint8_t* data, size_t size)
{
    if (!_file) return false;
    return std::fwrite(data, 1, size, _file) == size;
}

bool LibraryFile::closeRaw()
{
    // fflush first so a full disk shows here and not only in fclose's result.
    const bool flushed = std::fflush(_file) == 0;
    const bool closed = std::fclose(_file) == 0;
    return flushed && closed;
}

void LibraryFile::putByte(uint8_t b)
{
    if (_fill >= kBufferSize) flush();
    _buffer[_fill++] = b;
}

void LibraryFile::flush()
{
    if (_fill > 0 && !writeRaw(_buffer, static_cast<size_t>(_fill))) _failed = true;
    _fill = 0;
}
