/*
 * Holds socket bytes in one vector, between a start offset and a fill offset, so that taking a
 * packet from the front only moves the start. writePosition() moves the unread rest to offset 0
 * before a read, and commit() or append() then extends the fill. takePacket() checks the front
 * header's kind and size before copying a packet out, and records the reason for any rejection as
 * one of the ProtocolErrors.h texts.
 */
#include "net/ReceiveBuffer.h"

#include "net/PacketHeader.h"
#include "net/ProtocolErrors.h"

#include <cassert>
#include <cstring>

ReceiveBuffer::ReceiveBuffer(size_t capacity, size_t maxPacketSize) : _bytes(capacity), _maxPacketSize(maxPacketSize)
{
    assert(maxPacketSize <= capacity);
}

uint8_t* ReceiveBuffer::writePosition()
{
    if (_start > 0) {
        // This makes the free space one run at the end. For example, start 10 and fill 30 moves 20
        // bytes and leaves fill at 20.
        std::memmove(_bytes.data(), _bytes.data() + _start, _fill - _start);
        _fill -= _start;
        _start = 0;
    }
    return _bytes.data() + _fill;
}

void ReceiveBuffer::commit(size_t count)
{
    // The count is added to the fill, so writePosition() must have compacted the buffer first.
    assert(_start == 0 && count <= freeSpace());
    _fill += count;
}

bool ReceiveBuffer::append(const uint8_t* data, size_t count)
{
    if (count > freeSpace()) {
        return false;
    }
    // freeSpace() counts room at both ends of the buffer. Calling writePosition() after the check
    // compacts it so that all of that room lies after the fill.
    std::memcpy(writePosition(), data, count);
    commit(count);
    return true;
}

ReceiveBuffer::Take ReceiveBuffer::takePacket(std::vector<uint8_t>& packet)
{
    const size_t held = size();
    if (held == 0) {
        return Take::Empty;
    }
    if (held < kPacketHeaderSize) {
        return Take::Incomplete;
    }
    const uint8_t* front = _bytes.data() + _start;
    PacketHeader header;
    // Copying the header out avoids reading its fields in place at an offset that may not suit
    // their alignment.
    std::memcpy(&header, front, sizeof header);
    if (header.kind != kPacketKind) {
        _error = kErrorBadKind;
        return Take::Error;
    }
    if (header.size > _maxPacketSize) {
        _error = kErrorTooLarge;
        return Take::Error;
    }
    // A size below the header could never be split off the buffer.
    if (header.size < kPacketHeaderSize) {
        _error = kErrorTooSmall;
        return Take::Error;
    }
    // The header is whole, but the rest of the packet has not arrived yet.
    if (held < header.size) {
        return Take::Incomplete;
    }
    packet.assign(front, front + header.size);
    _start += header.size;
    // Once everything has been taken, both offsets return to 0, so the next writePosition() has
    // nothing to move.
    if (_start == _fill) {
        _start = _fill = 0;
    }
    return Take::Packet;
}
