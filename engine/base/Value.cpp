/*
 * Value holds a scalar, a string or a container, tagged by _type with the payload in the _field
 * union. Strings and containers are heap-allocated, owned by the Value and freed by clear. reset
 * switches the type by freeing the old payload and allocating an empty one. Every typed assignment
 * and every non-const container accessor goes through reset, so asking a number for its map turns
 * it into an empty map. The as* readers convert without changing the Value. ValueMap keeps its
 * entries in insertion order in a vector, and _index maps each key to its position there; erase
 * must renumber that index.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace cocos2d {

// Shared NONE value.
const Value Value::Null;

namespace {

// The const container accessors return these when the type does not match, so reading never
// allocates or changes the Value.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

// to_chars with no precision writes the shortest text that reads back to the same value; 64 bytes
// covers any float or double.
template <typename T>
std::string shortestText(T v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Only these three spellings read as false; "False", "no" or "0.0" read as true.
bool textIsFalse(const std::string& s)
{
    return s.empty() || s == "0" || s == "false";
}

} // namespace

Value::Value() : _type(Type::NONE)
{
    // Zeroing the widest member leaves the whole union in a known state.
    _field.doubleVal = 0;
}
Value::Value(unsigned char v) : _type(Type::BYTE)
{
    _field.byteVal = v;
}
Value::Value(int v) : _type(Type::INTEGER)
{
    _field.intVal = v;
}
Value::Value(unsigned int v) : _type(Type::UNSIGNED)
{
    _field.unsignedVal = v;
}
Value::Value(float v) : _type(Type::FLOAT)
{
    _field.floatVal = v;
}
Value::Value(double v) : _type(Type::DOUBLE)
{
    _field.doubleVal = v;
}
Value::Value(bool v) : _type(Type::BOOLEAN)
{
    _field.boolVal = v;
}
Value::Value(const char* v) : _type(Type::STRING)
{
    // A null pointer becomes an empty string rather than being dereferenced.
    _field.strVal = new std::string(v ? v : "");
}
Value::Value(const std::string& v) : _type(Type::STRING)
{
    _field.strVal = new std::string(v);
}
Value::Value(std::string&& v) : _type(Type::STRING)
{
    _field.strVal = new std::string(std::move(v));
}
Value::Value(const ValueVector& v) : _type(Type::VECTOR)
{
    _field.vectorVal = new ValueVector(v);
}
Value::Value(ValueVector&& v) : _type(Type::VECTOR)
{
    _field.vectorVal = new ValueVector(std::move(v));
}
Value::Value(const ValueMap& v) : _type(Type::MAP)
{
    _field.mapVal = new ValueMap(v);
}
Value::Value(ValueMap&& v) : _type(Type::MAP)
{
    _field.mapVal = new ValueMap(std::move(v));
}
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP)
{
    _field.intKeyMapVal = new ValueMapIntKey(v);
}
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP)
{
    _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

Value::Value(const Value& other) : _type(Type::NONE)
{
    // Starting as NONE means the assignment's clear has nothing to free.
    _field.doubleVal = 0;
    *this = other;
}

Value::Value(Value&& other) noexcept : _field(other._field), _type(other._type)
{
    // The pointer payload now belongs to this Value; other is reset to NONE so its destructor does
    // not free it too.
    other._type = Type::NONE;
    other._field.doubleVal = 0;
}

Value::~Value()
{
    clear();
}

// Only the heap-backed types own memory; scalars just get zeroed.
void Value::clear()
{
    switch (_type) {
    case Type::STRING: delete _field.strVal; break;
    case Type::VECTOR: delete _field.vectorVal; break;
    case Type::MAP: delete _field.mapVal; break;
    case Type::INT_KEY_MAP: delete _field.intKeyMapVal; break;
    default: break;
    }
    _type = Type::NONE;
    _field.doubleVal = 0;
}

void Value::reset(Type type)
{
    // The same type keeps its payload, so asValueVector on a vector returns the existing elements
    // rather than an empty vector.
    if (_type == type) return;
    clear();
    switch (type) {
    case Type::STRING: _field.strVal = new std::string(); break;
    case Type::VECTOR: _field.vectorVal = new ValueVector(); break;
    case Type::MAP: _field.mapVal = new ValueMap(); break;
    case Type::INT_KEY_MAP: _field.intKeyMapVal = new ValueMapIntKey(); break;
    default: break;
    }
    _type = type;
}

Value& Value::operator=(const Value& other)
{
    if (this == &other) return *this;
    switch (other._type) {
    // Container types delegate to the typed assignments, which copy before resetting.
    case Type::STRING: *this = *other._field.strVal; break;
    case Type::VECTOR: *this = *other._field.vectorVal; break;
    case Type::MAP: *this = *other._field.mapVal; break;
    case Type::INT_KEY_MAP: *this = *other._field.intKeyMapVal; break;
    default: {
        auto field = other._field; // other may live inside this value
        Type type = other._type;
        clear();
        _field = field;
        _type = type;
        break;
    }
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other) return *this;
    auto field = other._field; // other may live inside this value
    Type type = other._type;
    // other is emptied before clear, so when it lives inside this Value, clear cannot free the
    // payload now held in field.
    other._type = Type::NONE;
    other._field.doubleVal = 0;
    clear();
    _field = field;
    _type = type;
    return *this;
}

Value& Value::operator=(unsigned char v)
{
    reset(Type::BYTE);
    _field.byteVal = v;
    return *this;
}
Value& Value::operator=(int v)
{
    reset(Type::INTEGER);
    _field.intVal = v;
    return *this;
}
Value& Value::operator=(unsigned int v)
{
    reset(Type::UNSIGNED);
    _field.unsignedVal = v;
    return *this;
}
Value& Value::operator=(float v)
{
    reset(Type::FLOAT);
    _field.floatVal = v;
    return *this;
}
Value& Value::operator=(double v)
{
    reset(Type::DOUBLE);
    _field.doubleVal = v;
    return *this;
}
Value& Value::operator=(bool v)
{
    reset(Type::BOOLEAN);
    _field.boolVal = v;
    return *this;
}
Value& Value::operator=(const char* v)
{
    // A null pointer assigns an empty string.
    return *this = std::string(v ? v : "");
}

// The container assignments copy first, so assigning a value's own member
// (v = v.asValueMap()["x"]) stays safe.
Value& Value::operator=(const std::string& v)
{
    return *this = std::string(v);
}
Value& Value::operator=(std::string&& v)
{
    // The move out happens before reset, which frees the old payload when the type changes.
    std::string tmp(std::move(v));
    reset(Type::STRING);
    *_field.strVal = std::move(tmp);
    return *this;
}
Value& Value::operator=(const ValueVector& v)
{
    return *this = ValueVector(v);
}
Value& Value::operator=(ValueVector&& v)
{
    ValueVector tmp(std::move(v));
    reset(Type::VECTOR);
    *_field.vectorVal = std::move(tmp);
    return *this;
}
Value& Value::operator=(const ValueMap& v)
{
    return *this = ValueMap(v);
}
Value& Value::operator=(ValueMap&& v)
{
    ValueMap tmp(std::move(v));
    reset(Type::MAP);
    *_field.mapVal = std::move(tmp);
    return *this;
}
Value& Value::operator=(const ValueMapIntKey& v)
{
    return *this = ValueMapIntKey(v);
}
Value& Value::operator=(ValueMapIntKey&& v)
{
    ValueMapIntKey tmp(std::move(v));
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = std::move(tmp);
    return *this;
}

bool Value::operator==(const Value& other) const
{
    if (this == &other) return true;
    // No cross-type matching: INTEGER 1 and FLOAT 1.0 compare unequal.
    if (_type != other._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BYTE: return _field.byteVal == other._field.byteVal;
    case Type::INTEGER: return _field.intVal == other._field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal == other._field.unsignedVal;
    case Type::FLOAT: return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE: return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
    case Type::STRING: return *_field.strVal == *other._field.strVal;
    case Type::VECTOR: return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP: return *_field.mapVal == *other._field.mapVal;
    case Type::INT_KEY_MAP: return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    // Only reached when _type holds a value outside the listed cases.
    return false;
}

unsigned char Value::asByte() const
{
    // Narrowing keeps the low eight bits: 300 becomes 44.
    return static_cast<unsigned char>(asInt());
}

int Value::asInt() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::UNSIGNED: return static_cast<int>(_field.unsignedVal);
    case Type::FLOAT: return static_cast<int>(_field.floatVal);
    case Type::DOUBLE: return static_cast<int>(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    case Type::STRING: {
        // Saturate instead of overflowing on huge numbers.
        long long v = std::strtoll(_field.strVal->c_str(), nullptr, 10);
        // E.g. "3000000000" gives INT32_MAX.
        if (v > INT32_MAX) return INT32_MAX;
        if (v < INT32_MIN) return INT32_MIN;
        return static_cast<int>(v);
    }
    // NONE and the containers read as 0.
    default: return 0;
    }
}

unsigned int Value::asUnsignedInt() const
{
    switch (_type) {
    case Type::UNSIGNED: return _field.unsignedVal;
    case Type::STRING: {
        unsigned long long v = std::strtoull(_field.strVal->c_str(), nullptr, 10);
        // strtoull negates a leading minus, so "-1" parses as the largest unsigned long long and
        // saturates to UINT32_MAX.
        return v > UINT32_MAX ? UINT32_MAX : static_cast<unsigned int>(v);
    }
    // Negative floating values clamp to 0 instead of being cast.
    case Type::FLOAT: return _field.floatVal < 0 ? 0u : static_cast<unsigned int>(_field.floatVal);
    case Type::DOUBLE: return _field.doubleVal < 0 ? 0u : static_cast<unsigned int>(_field.doubleVal);
    // BYTE, INTEGER and BOOLEAN go through asInt, and a negative int converts modulo 2^32: -1
    // becomes 4294967295.
    default: return static_cast<unsigned int>(asInt());
    }
}

float Value::asFloat() const
{
    switch (_type) {
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return static_cast<float>(_field.doubleVal);
    case Type::UNSIGNED: return static_cast<float>(_field.unsignedVal);
    case Type::STRING: return std::strtof(_field.strVal->c_str(), nullptr);
    default: return static_cast<float>(asInt());
    }
}

double Value::asDouble() const
{
    switch (_type) {
    // Widening float to double is exact, so no case here loses precision except STRING parsing.
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::UNSIGNED: return _field.unsignedVal;
    case Type::STRING: return std::strtod(_field.strVal->c_str(), nullptr);
    default: return asInt();
    }
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal != 0;
    case Type::INTEGER: return _field.intVal != 0;
    case Type::UNSIGNED: return _field.unsignedVal != 0;
    case Type::FLOAT: return _field.floatVal != 0.0f;
    case Type::DOUBLE: return _field.doubleVal != 0.0;
    case Type::BOOLEAN: return _field.boolVal;
    // E.g. "yes" and "1" are true, while "" and "false" are false.
    case Type::STRING: return !textIsFalse(*_field.strVal);
    default: return false;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    case Type::BYTE: return std::to_string(_field.byteVal);
    case Type::INTEGER: return std::to_string(_field.intVal);
    case Type::UNSIGNED: return std::to_string(_field.unsignedVal);
    // E.g. 0.1f prints as "0.1", not "0.100000".
    case Type::FLOAT: return shortestText(_field.floatVal);
    case Type::DOUBLE: return shortestText(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    case Type::STRING: return *_field.strVal;
    // NONE and the containers give an empty string.
    default: return std::string();
    }
}

ValueVector& Value::asValueVector()
{
    // Converts the Value in place; anything not already a vector is discarded.
    reset(Type::VECTOR);
    return *_field.vectorVal;
}
const ValueVector& Value::asValueVector() const
{
    // Never converts; a non-vector yields the shared empty vector.
    return _type == Type::VECTOR ? *_field.vectorVal : kEmptyVector;
}
ValueMap& Value::asValueMap()
{
    reset(Type::MAP);
    return *_field.mapVal;
}
const ValueMap& Value::asValueMap() const
{
    return _type == Type::MAP ? *_field.mapVal : kEmptyMap;
}
ValueMapIntKey& Value::asIntKeyMap()
{
    reset(Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}
const ValueMapIntKey& Value::asIntKeyMap() const
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : kEmptyIntKeyMap;
}

// Builds a JSON-like dump recursively; string contents and keys are wrapped in quotes without
// escaping.
std::string Value::getDescription() const
{
    switch (_type) {
    case Type::NONE: return "null";
    case Type::STRING: return "\"" + *_field.strVal + "\"";
    case Type::VECTOR: {
        std::string out = "[";
        for (size_t i = 0; i < _field.vectorVal->size(); ++i) {
            if (i) out += ", ";
            out += (*_field.vectorVal)[i].getDescription();
        }
        return out + "]";
    }
    case Type::MAP: {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, value] : *_field.mapVal) {
            if (!first) out += ", ";
            first = false;
            out += "\"" + key + "\": " + value.getDescription();
        }
        return out + "}";
    }
    case Type::INT_KEY_MAP: {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, value] : *_field.intKeyMapVal) {
            if (!first) out += ", ";
            first = false;
            out += std::to_string(key) + ": " + value.getDescription();
        }
        return out + "}";
    }
    // The scalar types print through asString.
    default: return asString();
    }
}

// ---------------------------------------------------------------- ValueMap

ValueMap::ValueMap(std::initializer_list<value_type> init)
{
    // A repeated key in the list keeps its first value, because insert does not overwrite.
    for (const auto& entry : init) insert(entry);
}

Value& ValueMap::operator[](const std::string& key)
{
    auto it = _index.find(key);
    if (it != _index.end()) return _entries[it->second].second;
    // The new entry's position is its index in _entries before the push.
    _index.emplace(key, _entries.size());
    // The push may reallocate, which invalidates references and iterators to earlier entries.
    _entries.emplace_back(key, Value());
    return _entries.back().second;
}

Value& ValueMap::at(const std::string& key)
{
    auto it = _index.find(key);
    // Unlike operator[], a missing key throws instead of adding an entry.
    if (it == _index.end()) throw std::out_of_range("ValueMap::at: no key " + key);
    return _entries[it->second].second;
}

const Value& ValueMap::at(const std::string& key) const
{
    auto it = _index.find(key);
    if (it == _index.end()) throw std::out_of_range("ValueMap::at: no key " + key);
    return _entries[it->second].second;
}

ValueMap::iterator ValueMap::find(const std::string& key)
{
    auto it = _index.find(key);
    // Turns the stored position into an iterator over _entries, in insertion order.
    return it == _index.end() ? _entries.end() : _entries.begin() + static_cast<std::ptrdiff_t>(it->second);
}

ValueMap::const_iterator ValueMap::find(const std::string& key) const
{
    auto it = _index.find(key);
    return it == _index.end() ? _entries.end() : _entries.begin() + static_cast<std::ptrdiff_t>(it->second);
}

std::pair<ValueMap::iterator, bool> ValueMap::insert(const value_type& entry)
{
    return insert(value_type(entry));
}

std::pair<ValueMap::iterator, bool> ValueMap::insert(value_type&& entry)
{
    auto it = _index.find(entry.first);
    // An existing key is left unchanged; its position comes back with false.
    if (it != _index.end()) return {_entries.begin() + static_cast<std::ptrdiff_t>(it->second), false};
    _index.emplace(entry.first, _entries.size());
    _entries.push_back(std::move(entry));
    return {_entries.end() - 1, true};
}

ValueMap::size_type ValueMap::erase(const std::string& key)
{
    auto it = _index.find(key);
    if (it == _index.end()) return 0;
    erase(_entries.cbegin() + static_cast<std::ptrdiff_t>(it->second));
    return 1;
}

ValueMap::iterator ValueMap::erase(const_iterator pos)
{
    // The position must be taken before the erase invalidates pos.
    size_type at = static_cast<size_type>(pos - _entries.cbegin());
    // The key is removed from the index while pos still points at a live entry.
    _index.erase(pos->first);
    auto next = _entries.erase(pos);
    // Entries after the erased one shift down by one; e.g. erasing position 1 of 4 moves the
    // entries at 2 and 3 to 1 and 2.
    reindexFrom(at);
    return next;
}

void ValueMap::reindexFrom(size_type first)
{
    // operator[] overwrites each stale position in place.
    for (size_type i = first; i < _entries.size(); ++i) _index[_entries[i].first] = i;
}

void ValueMap::clear()
{
    _entries.clear();
    _index.clear();
}

void ValueMap::reserve(size_type n)
{
    _entries.reserve(n);
    _index.reserve(n);
}

bool ValueMap::operator==(const ValueMap& other) const
{
    if (size() != other.size()) return false;
    // Order does not matter: {a: 1, b: 2} equals {b: 2, a: 1}.
    for (const auto& [key, value] : _entries) {
        auto it = other.find(key);
        if (it == other.end() || it->second != value) return false;
    }
    return true;
}

} // namespace cocos2d
