#pragma once
// An owned byte buffer: the result of whole-file reads.

#include <cstddef>
#include <sys/types.h>

namespace cocos2d {

class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }
    bool isNull() const { return _bytes == nullptr || _size == 0; }

    // Copies size bytes.
    void copy(const unsigned char* bytes, ssize_t size);
    // Takes ownership of a buffer allocated with malloc.
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear();
    // Hands the buffer (malloc'd) to the caller; this Data becomes empty.
    unsigned char* takeBuffer(ssize_t* size = nullptr);

    bool operator==(const Data& other) const;

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

} // namespace cocos2d
