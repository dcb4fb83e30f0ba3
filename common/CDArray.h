// Growable array used for most lists in the client.
//
// Growth and misuse behaviour are part of the contract other code relies on:
// the block grows to the needed count plus a step (grow-by, or size/8 clamped
// to 4..1024), unused slots hold zero bytes, and misuse throws the constant
// text "Arguments Exception" (as const char*) leaving the array unchanged.
// Elements that own resources are copied and moved through their own
// constructors; plain records are relocated byte for byte.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CDArray {
public:
    // Thrown, as const char*, on every misuse.
    static constexpr const char* kMisuse = "Arguments Exception";

    CDArray() = default;
    CDArray(const CDArray& other) { Copy(other); }
    CDArray& operator=(const CDArray& other)
    {
        Copy(other);
        return *this;
    }
    virtual ~CDArray()
    {
        destroyRange(0, _nSize);
        release(_pData, _nMaxSize);
    }

    int GetSize() const { return _nSize; }
    int GetCapacity() const { return _nMaxSize; }
    TYPE* GetData() { return _pData; }
    const TYPE* GetData() const { return _pData; }

    void GrowCapacity(int needed)
    {
        if (_nMaxSize >= needed) return;
        int step = _nGrowBy;
        if (step == 0) step = std::clamp(_nSize / 8, 4, 1024);
        if (needed > kMaxCount - step) throw std::bad_array_new_length();
        const int newCapacity = needed + step;

        TYPE* block = allocate(newCapacity); // may throw; nothing changed yet
        if constexpr (std::is_trivially_copyable_v<TYPE>) {
            if (_nSize > 0) std::memcpy(static_cast<void*>(block), _pData, sizeof(TYPE) * _nSize);
        } else {
            int moved = 0;
            try {
                for (; moved < _nSize; ++moved)
                    ::new (static_cast<void*>(block + moved)) TYPE(std::move_if_noexcept(_pData[moved]));
            } catch (...) {
                for (int i = 0; i < moved; ++i) block[i].~TYPE();
                release(block, newCapacity);
                throw;
            }
            destroyRange(0, _nSize);
        }
        release(_pData, _nMaxSize);
        _pData = block;
        _nMaxSize = newCapacity;
    }

    void SetSize(int newSize)
    {
        if (newSize < 0) throw kMisuse;
        GrowCapacity(newSize);
        if (newSize > _nSize) {
            int built = _nSize;
            try {
                for (; built < newSize; ++built) ::new (static_cast<void*>(_pData + built)) TYPE();
            } catch (...) {
                destroyRange(_nSize, built);
                throw;
            }
        } else if (newSize < _nSize) {
            destroyRange(newSize, _nSize);
        }
        _nSize = newSize;
    }

    TYPE* GetAt(int index)
    {
        checkIndex(index);
        return _pData + index;
    }
    const TYPE* GetAt(int index) const
    {
        checkIndex(index);
        return _pData + index;
    }

    int Add(ARG_TYPE element)
    {
        // The argument may live inside this array; take it before growing.
        TYPE value(element);
        SetSize(_nSize + 1);
        _pData[_nSize - 1] = std::move(value);
        return _nSize - 1;
    }

    int Append(const CDArray& other)
    {
        if (&other == this) throw kMisuse;
        if (other._nSize == 0) return _nSize;
        GrowCapacity(_nSize + other._nSize);
        int built = 0;
        try {
            for (; built < other._nSize; ++built)
                ::new (static_cast<void*>(_pData + _nSize + built)) TYPE(other._pData[built]);
        } catch (...) {
            destroyRange(_nSize, _nSize + built);
            throw;
        }
        _nSize += other._nSize;
        return _nSize;
    }

    void RemoveAt(int index)
    {
        checkIndex(index);
        if constexpr (std::is_trivially_copyable_v<TYPE>) {
            const int after = _nSize - index - 1;
            if (after > 0) std::memmove(static_cast<void*>(_pData + index), _pData + index + 1, sizeof(TYPE) * after);
        } else {
            std::move(_pData + index + 1, _pData + _nSize, _pData + index);
            _pData[_nSize - 1].~TYPE();
        }
        --_nSize;
    }

    void RemoveAll()
    {
        if (_nSize > 0) {
            destroyRange(0, _nSize);
            _nSize = 0;
        }
    }

    void SetAtGrow(int index, ARG_TYPE element)
    {
        if (index < 0) throw kMisuse;
        TYPE value(element);
        // Growing to index + 1 (not just size + 1) keeps a write past the
        // end inside the block.
        if (index >= _nSize) SetSize(index + 1);
        _pData[index] = std::move(value);
    }

    void Copy(const CDArray& other)
    {
        if (&other == this) return;
        GrowCapacity(other._nSize);
        destroyRange(0, _nSize);
        _nSize = 0;
        int built = 0;
        try {
            for (; built < other._nSize; ++built) ::new (static_cast<void*>(_pData + built)) TYPE(other._pData[built]);
        } catch (...) {
            destroyRange(0, built);
            throw;
        }
        _nSize = other._nSize;
    }

private:
    static constexpr int kMaxCount = 0x7fffffff;

    void checkIndex(int index) const
    {
        if (index < 0 || index >= _nSize) throw kMisuse;
    }

    static TYPE* allocate(int count)
    {
        TYPE* block = std::allocator<TYPE>().allocate(static_cast<size_t>(count));
        std::memset(static_cast<void*>(block), 0, sizeof(TYPE) * count);
        return block;
    }

    static void release(TYPE* block, int count)
    {
        if (block) std::allocator<TYPE>().deallocate(block, static_cast<size_t>(count));
    }

    // Ends the lifetime of [from, to) and leaves zero bytes behind.
    void destroyRange(int from, int to)
    {
        if (from >= to) return;
        if constexpr (!std::is_trivially_destructible_v<TYPE>) {
            for (int i = from; i < to; ++i) _pData[i].~TYPE();
        }
        std::memset(static_cast<void*>(_pData + from), 0, sizeof(TYPE) * (to - from));
    }

    TYPE* _pData = nullptr;
    int _nMaxSize = 0;
    int _nGrowBy = 0;
    int _nSize = 0;
};
