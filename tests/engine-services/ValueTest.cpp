/*
 * Checks how a Value converts between kinds, reports its type and compares equal. It also checks
 * copy and move behaviour and assigning a Value one of its own members. A table of rows drives the
 * conversion test, each row pairing one Value with what every accessor should give. The ValueMap
 * tests check that iteration follows insertion order through insert, erase, reassignment and
 * clear, while equality ignores that order.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

using cocos2d::Value;
using cocos2d::ValueMap;
using cocos2d::ValueVector;

namespace {

// The Value under test and the expected result of asInt, asFloat, asBool and asString.
struct Conversion {
    const char* name;
    Value value;
    int asInt;
    float asFloat;
    bool asBool;
    std::string asString;
};

TEST(Value, ConversionsBetweenKinds)
{
    // "2.5" truncates to int 2. The text "true" gives int 0 yet bool true. Any nonzero,
    // non-"false" text such as "abc" is true, and a map gives zeros and an empty string.
    const Conversion cases[] = {
        {"string int", Value("123"), 123, 123.f, true, "123"},
        {"string negative", Value("-45"), -45, -45.f, true, "-45"},
        {"string float", Value("2.5"), 2, 2.5f, true, "2.5"},
        {"string true", Value("true"), 0, 0.f, true, "true"},
        {"string false", Value("false"), 0, 0.f, false, "false"},
        {"string zero", Value("0"), 0, 0.f, false, "0"},
        {"string empty", Value(""), 0, 0.f, false, ""},
        {"string text", Value("abc"), 0, 0.f, true, "abc"},
        {"string huge saturates", Value("99999999999"), INT32_MAX, 99999999999.f, true, "99999999999"},
        {"int", Value(42), 42, 42.f, true, "42"},
        {"int zero", Value(0), 0, 0.f, false, "0"},
        {"unsigned", Value(7u), 7, 7.f, true, "7"},
        {"byte", Value(static_cast<unsigned char>(200)), 200, 200.f, true, "200"},
        {"float", Value(1.5f), 1, 1.5f, true, "1.5"},
        {"double", Value(-2.25), -2, -2.25f, true, "-2.25"},
        {"bool true", Value(true), 1, 1.f, true, "true"},
        {"bool false", Value(false), 0, 0.f, false, "false"},
        {"none", Value(), 0, 0.f, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0.f, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // A string above INT32_MAX must still parse whole as an unsigned int.
    EXPECT_EQ(Value("4000000000").asUnsignedInt(), 4000000000u);
    EXPECT_DOUBLE_EQ(Value("0.1").asDouble(), 0.1);
    // 300 mod 256 is 44.
    EXPECT_EQ(Value(300).asByte(), 44); // wraps like the integer it came from
}

TEST(Value, TypesEqualityAndNull)
{
    EXPECT_TRUE(Value::Null.isNull());
    EXPECT_EQ(Value(1).getType(), Value::Type::INTEGER);
    EXPECT_EQ(Value(std::string("x")).getType(), Value::Type::STRING);
    EXPECT_EQ(Value(ValueVector{}).getType(), Value::Type::VECTOR);
    EXPECT_EQ(Value(1), Value(1));
    EXPECT_NE(Value(1), Value(1u)); // different kinds never compare equal
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(ValueVector{Value(1), Value("a")}), Value(ValueVector{Value(1), Value("a")}));

    const Value scalar(5);
    EXPECT_TRUE(scalar.asValueMap().empty()); // const access to a wrong kind reads as empty
    Value v(5);
    v.asValueMap()["k"] = Value("x"); // non-const access turns it into a map
    EXPECT_EQ(v.getType(), Value::Type::MAP);
    EXPECT_EQ(v.asValueMap().at("k").asString(), "x");
}

TEST(Value, CopyMoveAndSelfNestedAssignment)
{
    Value outer(ValueMap{{"inner", Value(ValueMap{{"n", Value(3)}})}, {"s", Value("text")}});
    // Changing the copy leaves the original untouched, so a copy owns its own map.
    Value copy = outer;
    copy.asValueMap()["s"] = "changed";
    EXPECT_EQ(outer.asValueMap().at("s").asString(), "text");

    Value moved = std::move(copy);
    // A moved-from Value is expected to be null, not a half-empty map.
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(moved.asValueMap().at("s").asString(), "changed");

    // Replacing a value by one of its own members must not read freed memory.
    outer = outer.asValueMap().at("inner");
    EXPECT_EQ(outer.asValueMap().at("n").asInt(), 3);
    // A second step of the same kind, this time from a map down to a scalar member.
    outer = outer.asValueMap().at("n");
    EXPECT_EQ(outer.asInt(), 3);
}

// Collects keys in iteration order so the tests can compare order, not just contents.
std::vector<std::string> keysOf(const ValueMap& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(ValueMap, KeepsInsertionOrderThroughInsertEraseAndReassign)
{
    ValueMap map;
    map["zeta"] = Value(1);
    map["alpha"] = Value(2);
    map.insert({"mid", Value(3)});
    map.emplace("omega", 4);
    map.insert(std::make_pair("omega", Value(5))); // the std::map idiom; existing key wins
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"zeta", "alpha", "mid", "omega"}));

    EXPECT_FALSE(map.insert({"alpha", Value(99)}).second); // existing key keeps its value and place
    EXPECT_EQ(map.at("alpha").asInt(), 2);
    map["zeta"] = Value(10); // reassigning keeps the place
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"zeta", "alpha", "mid", "omega"}));

    // Erasing by key returns how many entries went: 1, then 0 for the missing key.
    EXPECT_EQ(map.erase("alpha"), 1u);
    EXPECT_EQ(map.erase("alpha"), 0u);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"zeta", "mid", "omega"}));
    // Lookups after an erase still find the entries that moved.
    EXPECT_EQ(map.at("omega").asInt(), 4);
    EXPECT_EQ(map.find("mid")->second.asInt(), 3);

    map["alpha"] = Value(5); // re-added at the end
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"zeta", "mid", "omega", "alpha"}));

    // Erasing by iterator returns the next entry in insertion order.
    auto it = map.erase(map.find("zeta"));
    EXPECT_EQ(it->first, "mid");
    // Because erase returns the next iterator, removing entries while walking stays valid; here
    // only "omega" (value 4) goes.
    for (auto i = map.begin(); i != map.end();) i = i->second.asInt() == 4 ? map.erase(i) : std::next(i);
    EXPECT_EQ(keysOf(map), (std::vector<std::string>{"mid", "alpha"}));
    EXPECT_EQ(map.count("omega"), 0u);
    EXPECT_EQ(map.size(), 2u);
    // A missing key makes at() throw out_of_range.
    EXPECT_THROW(map.at("omega"), std::out_of_range);
    EXPECT_EQ(map.find("omega"), map.end());

    map.clear();
    EXPECT_TRUE(map.empty());
    map["x"] = Value(1);
    EXPECT_EQ(map.at("x").asInt(), 1);
}

TEST(ValueMap, EqualityIgnoresOrder)
{
    ValueMap a{{"a", Value(1)}, {"b", Value(2)}};
    ValueMap b{{"b", Value(2)}, {"a", Value(1)}};
    EXPECT_EQ(a, b);
    // Same keys with a different value make the maps unequal.
    b["a"] = Value(3);
    EXPECT_NE(a, b);
}

} // namespace
