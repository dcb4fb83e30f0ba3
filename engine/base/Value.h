#pragma once
// A variant holding the scalar, text and container values of property lists,
// CSV rows and settings. ValueMap keeps its entries in insertion order, so a
// plist dictionary is walked in the order of the file.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cocos2d {

class Value;
class ValueMap;
using ValueVector = std::vector<Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

class Value {
public:
    enum class Type { NONE, BYTE, INTEGER, UNSIGNED, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value();
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(unsigned int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(std::string&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueMapIntKey& v);
    Value& operator=(ValueMapIntKey&& v);

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Conversions between scalar kinds and text: "123" -> 123, "true" -> true,
    // "0"/"false"/"" -> false; containers and NONE convert to 0 / "" / false.
    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // Container access; a value of another kind becomes an empty container of
    // the asked kind (non-const) or reads as an empty one (const).
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }

    // Debug text of the value, containers included.
    std::string getDescription() const;

    void clear();

private:
    void reset(Type type);

    union {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } _field;
    Type _type;
};

// String-keyed map that iterates in insertion order. Offers the part of the
// std::unordered_map interface engine and game code use.
class ValueMap {
public:
    using key_type = std::string;
    using mapped_type = Value;
    using value_type = std::pair<std::string, Value>;
    using Entries = std::vector<value_type>;
    using iterator = Entries::iterator;
    using const_iterator = Entries::const_iterator;
    using size_type = std::size_t;

    ValueMap() = default;
    ValueMap(std::initializer_list<value_type> init);

    Value& operator[](const std::string& key);
    Value& at(const std::string& key); // throws std::out_of_range
    const Value& at(const std::string& key) const; // throws std::out_of_range

    iterator find(const std::string& key);
    const_iterator find(const std::string& key) const;
    size_type count(const std::string& key) const { return _index.count(key); }

    // An existing key keeps its place and value (like std::unordered_map).
    std::pair<iterator, bool> insert(const value_type& entry);
    std::pair<iterator, bool> insert(value_type&& entry);
    template <class K, class V>
    std::pair<iterator, bool> emplace(K&& key, V&& value)
    {
        return insert(value_type(std::string(std::forward<K>(key)), Value(std::forward<V>(value))));
    }

    size_type erase(const std::string& key);
    iterator erase(const_iterator pos); // returns the entry that followed

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    const_iterator cbegin() const { return _entries.cbegin(); }
    const_iterator cend() const { return _entries.cend(); }

    size_type size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear();
    void reserve(size_type n);

    // Equal when the same keys map to equal values (order ignored).
    bool operator==(const ValueMap& other) const;
    bool operator!=(const ValueMap& other) const { return !(*this == other); }

private:
    void reindexFrom(size_type first);

    Entries _entries;
    std::unordered_map<std::string, size_type> _index;
};

} // namespace cocos2d
