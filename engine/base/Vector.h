/*
 * Wraps a std::vector of Ref pointers and pairs every stored entry with one retain on the way in
 * and one release on the way out, so a pointer stored twice holds two references. Copying retains
 * every member again, moving hands the references over without touching any count, and destruction
 * releases everything through clear. pushBack, insert and replace skip null pointers. Element
 * access returns the pointer by value and never changes a count.
 */
#pragma once
// Ordered container of Ref-derived pointers that holds a reference on each
// member for as long as it is in the container.

#include "engine/base/Ref.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace cocos2d {

template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    explicit Vector(size_t capacity) { _data.reserve(capacity); }
    Vector(std::initializer_list<T> list)
    {
        // Goes through pushBack so null entries in the list are dropped and each kept one is
        // retained.
        for (T object : list) pushBack(object);
    }
    // The copied storage shares the same pointers, so each one gets the extra retain that this
    // copy's later release will balance.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The source is cleared explicitly so its destructor releases nothing; the references now
    // belong to this container.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            // Copy-and-swap: the copy retains the new members first and the old ones are released
            // when copy goes out of scope, so a member held by both sides never drops to zero in
            // between.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }
    void swap(Vector& other) noexcept { _data.swap(other._data); }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    size_t size() const { return _data.size(); }
    ssize_t ssize() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    size_t capacity() const { return _data.capacity(); }
    void reserve(size_t n) { _data.reserve(n); }

    T at(size_t index) const { return _data.at(index); }
    T operator[](size_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }

    // Index of the object, or -1 when it is not held.
    ssize_t getIndex(const T object) const
    {
        auto it = std::find(_data.begin(), _data.end(), object);
        // Example: holding {a, b, c}, getIndex(c) finds c two places from the start and returns 2.
        return it == _data.end() ? -1 : static_cast<ssize_t>(it - _data.begin());
    }
    const_iterator find(const T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(const T object) { return std::find(_data.begin(), _data.end(), object); }
    bool contains(const T object) const { return find(object) != _data.end(); }

    void pushBack(T object)
    {
        if (!object) return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other)
    {
        for (T object : other._data) pushBack(object);
    }
    void insert(size_t index, T object)
    {
        if (!object) return;
        // An index past the end is clamped, so insert(99, x) on a three-element vector appends at
        // position 3.
        _data.insert(_data.begin() + std::min(index, _data.size()), object);
        object->retain();
    }
    void popBack()
    {
        if (_data.empty()) return;
        // The pointer is copied out first so it can still be released after its slot is gone.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence (or all of them) of the object.
    void eraseObject(T object, bool removeAll = false)
    {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                // erase returns the next position, so the element that moved into this slot is not
                // skipped.
                it = _data.erase(it);
                object->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    // position must be a dereferenceable iterator of this vector; the result is the element that
    // followed it.
    iterator erase(iterator position)
    {
        T object = *position;
        auto next = _data.erase(position);
        object->release();
        return next;
    }
    iterator erase(size_t index) { return erase(_data.begin() + index); }
    void replace(size_t index, T object)
    {
        if (!object || index >= _data.size()) return;
        // Retaining before releasing the old pointer keeps the object alive when the same pointer
        // is put back into its own slot.
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }
    void clear()
    {
        // Members may remove themselves from other containers on release:
        // detach the storage first.
        std::vector<T> old;
        // After the swap _data is already empty, so code run by a release sees an empty container
        // rather than half-released entries.
        old.swap(_data);
        for (T object : old) object->release();
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

    // Raw storage; reordering through it keeps the references intact.
    std::vector<T>& data() { return _data; }
    const std::vector<T>& data() const { return _data; }

    // Compares pointers in order, not the objects they point to.
    bool operator==(const Vector& other) const { return _data == other._data; }

private:
    void retainAll()
    {
        for (T object : _data) object->retain();
    }

    std::vector<T> _data;
};

} // namespace cocos2d
