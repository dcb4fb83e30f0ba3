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
        destroyRange(0, m_nSize);
        release(m_pData, m_nMaxSize);
    }

    int GetSize() const { return m_nSize; }
    int GetCapacity() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }

    void GrowCapacity(int needed)
    {
        if (m_nMaxSize >= needed)
            return;
        int step = m_nGrowBy;
        if (step == 0)
            step = std::clamp(m_nSize / 8, 4, 1024);
        if (needed > kMaxCount - step)
            throw std::bad_array_new_length();
        const int newCapacity = needed + step;

        TYPE* block = allocate(newCapacity);  // may throw; nothing changed yet
        if constexpr (std::is_trivially_copyable_v<TYPE>) {
            if (m_nSize > 0)
                std::memcpy(static_cast<void*>(block), m_pData, sizeof(TYPE) * m_nSize);
        } else {
            int moved = 0;
            try {
                for (; moved < m_nSize; ++moved)
                    ::new (static_cast<void*>(block + moved)) TYPE(std::move_if_noexcept(m_pData[moved]));
            } catch (...) {
                for (int i = 0; i < moved; ++i)
                    block[i].~TYPE();
                release(block, newCapacity);
                throw;
            }
            destroyRange(0, m_nSize);
        }
        release(m_pData, m_nMaxSize);
        m_pData = block;
        m_nMaxSize = newCapacity;
    }

    void SetSize(int newSize)
    {
        if (newSize < 0)
            throw kMisuse;
        GrowCapacity(newSize);
        if (newSize > m_nSize) {
            int built = m_nSize;
            try {
                for (; built < newSize; ++built)
                    ::new (static_cast<void*>(m_pData + built)) TYPE();
            } catch (...) {
                destroyRange(m_nSize, built);
                throw;
            }
        } else if (newSize < m_nSize) {
            destroyRange(newSize, m_nSize);
        }
        m_nSize = newSize;
    }

    TYPE* GetAt(int index)
    {
        checkIndex(index);
        return m_pData + index;
    }
    const TYPE* GetAt(int index) const
    {
        checkIndex(index);
        return m_pData + index;
    }

    int Add(ARG_TYPE element)
    {
        // The argument may live inside this array; take it before growing.
        TYPE value(element);
        SetSize(m_nSize + 1);
        m_pData[m_nSize - 1] = std::move(value);
        return m_nSize - 1;
    }

    int Append(const CDArray& other)
    {
        if (&other == this)
            throw kMisuse;
        if (other.m_nSize == 0)
            return m_nSize;
        GrowCapacity(m_nSize + other.m_nSize);
        int built = 0;
        try {
            for (; built < other.m_nSize; ++built)
                ::new (static_cast<void*>(m_pData + m_nSize + built)) TYPE(other.m_pData[built]);
        } catch (...) {
            destroyRange(m_nSize, m_nSize + built);
            throw;
        }
        m_nSize += other.m_nSize;
        return m_nSize;
    }

    void RemoveAt(int index)
    {
        checkIndex(index);
        if constexpr (std::is_trivially_copyable_v<TYPE>) {
            const int after = m_nSize - index - 1;
            if (after > 0)
                std::memmove(static_cast<void*>(m_pData + index), m_pData + index + 1, sizeof(TYPE) * after);
        } else {
            std::move(m_pData + index + 1, m_pData + m_nSize, m_pData + index);
            m_pData[m_nSize - 1].~TYPE();
        }
        --m_nSize;
    }

    void RemoveAll()
    {
        if (m_nSize > 0) {
            destroyRange(0, m_nSize);
            m_nSize = 0;
        }
    }

    void SetAtGrow(int index, ARG_TYPE element)
    {
        if (index < 0)
            throw kMisuse;
        TYPE value(element);
        // Growing to index + 1 (not just size + 1) keeps a write past the
        // end inside the block.
        if (index >= m_nSize)
            SetSize(index + 1);
        m_pData[index] = std::move(value);
    }

    void Copy(const CDArray& other)
    {
        if (&other == this)
            return;
        GrowCapacity(other.m_nSize);
        destroyRange(0, m_nSize);
        m_nSize = 0;
        int built = 0;
        try {
            for (; built < other.m_nSize; ++built)
                ::new (static_cast<void*>(m_pData + built)) TYPE(other.m_pData[built]);
        } catch (...) {
            destroyRange(0, built);
            throw;
        }
        m_nSize = other.m_nSize;
    }

private:
    static constexpr int kMaxCount = 0x7fffffff;

    void checkIndex(int index) const
    {
        if (index < 0 || index >= m_nSize)
            throw kMisuse;
    }

    static TYPE* allocate(int count)
    {
        TYPE* block = std::allocator<TYPE>().allocate(static_cast<size_t>(count));
        std::memset(static_cast<void*>(block), 0, sizeof(TYPE) * count);
        return block;
    }

    static void release(TYPE* block, int count)
    {
        if (block)
            std::allocator<TYPE>().deallocate(block, static_cast<size_t>(count));
    }

    // Ends the lifetime of [from, to) and leaves zero bytes behind.
    void destroyRange(int from, int to)
    {
        if (from >= to)
            return;
        if constexpr (!std::is_trivially_destructible_v<TYPE>) {
            for (int i = from; i < to; ++i)
                m_pData[i].~TYPE();
        }
        std::memset(static_cast<void*>(m_pData + from), 0, sizeof(TYPE) * (to - from));
    }

    TYPE* m_pData = nullptr;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
    int m_nSize = 0;
};
