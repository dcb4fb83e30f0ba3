#pragma once
// A message body for fuzz targets: a heap copy of exactly its size, so a
// read past the end is caught, cut at the largest body a connection
// carries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qptest {

class FuzzBody {
public:
    static constexpr size_t kLargestBody = 65280;

    FuzzBody(const uint8_t* data, size_t size, size_t limit = kLargestBody) : _size(size < limit ? size : limit)
    {
        if (_size == 0) return;
        _bytes = static_cast<uint8_t*>(std::malloc(_size));
        if (_bytes) std::memcpy(_bytes, data, _size);
    }
    ~FuzzBody() { std::free(_bytes); }
    FuzzBody(const FuzzBody&) = delete;
    FuzzBody& operator=(const FuzzBody&) = delete;

    // Null for an empty body.
    const uint8_t* data() const { return _bytes; }
    uint16_t size() const { return uint16_t(_bytes ? _size : 0); }

private:
    uint8_t* _bytes = nullptr;
    size_t _size;
};

} // namespace qptest
