#pragma once
// Raw bytes read from a socket, not yet split into packets. Complete packets
// are taken from the front after their header has been checked; the rest
// moves to the front before the next read (once per read, not per packet).

#include <cstddef>
#include <cstdint>
#include <vector>

class ReceiveBuffer {
public:
    enum class Take {
        Packet, // one whole packet copied out
        Incomplete, // fewer bytes held than the next packet needs
        Empty, // no bytes held
        Error, // the header is unacceptable; error() tells why
    };

    // `capacity` bytes can be held; packets may be `maxPacketSize` long.
    ReceiveBuffer(size_t capacity, size_t maxPacketSize);

    // Where the next read may write, and how much.
    uint8_t* writePosition();
    size_t freeSpace() const { return _bytes.size() - size(); }
    // Adds bytes written at writePosition(); `count` must fit in freeSpace().
    void commit(size_t count);
    // Copies bytes in (for callers that read elsewhere); false when they do not fit.
    bool append(const uint8_t* data, size_t count);

    // Takes the packet at the front into `packet` (resized to its size).
    Take takePacket(std::vector<uint8_t>& packet);

    const char16_t* error() const { return _error; }
    size_t size() const { return _fill - _start; }
    void clear() { _start = _fill = 0; }

private:
    std::vector<uint8_t> _bytes;
    size_t _start = 0; // first byte not yet taken
    size_t _fill = 0; // end of the bytes held
    size_t _maxPacketSize;
    const char16_t* _error = nullptr;
};
