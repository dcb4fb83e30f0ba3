/*
 * Checks the CDArray container: its growth steps, zero-filled new slots, the text it throws on bad
 * arguments, and removal, append, set-with-grow and copy for both ints and std::string. Capacities
 * are read back after each step to pin down the growth sequence. The string cases check that
 * elements stay intact when the storage moves or is copied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/CDArray.h"

namespace {

// Runs the call and checks that it threw the array's misuse text.
template <typename F>
void expectMisuse(F&& call)
{
    // The array reports misuse by throwing a C string. Any other exception type escapes this catch
    // and fails the test.
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Arguments Exception");
    }
}

TEST(CDArray, GrowthTable)
{
    CDArray<int> a;
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    std::vector<int> capacities;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a.Add(i * 10), i);
        capacities.push_back(a.GetCapacity());
    }
    // The first add allocates 5 slots, and the sixth add grows the capacity to 10.
    EXPECT_EQ(capacities, (std::vector<int>{5, 5, 5, 5, 5, 10}));

    // Sequential adds reach size 40 / capacity 40 on their own (..., 35, 40).
    CDArray<int> forty;
    for (int i = 0; i < 40; ++i) forty.Add(i);
    ASSERT_EQ(forty.GetCapacity(), 40);
    forty.Add(40);
    // One element past 40 grows the capacity by 6, to 46.
    EXPECT_EQ(forty.GetCapacity(), 46);

    struct Case {
        int size;
        int capacity; // after one more element
    } cases[] = {{40, 46}, {100, 113}, {9000, 10025}, {16000, 17025}};
    // Each size is made full first, then one add shows the step: 100 grows to 113, 9000 to 10025
    // and 16000 to 17025.
    for (const auto& c : cases) {
        CDArray<int> full;
        full.SetSize(c.size - 4); // from empty the step is 4: capacity == c.size
        full.SetSize(c.size);
        ASSERT_EQ(full.GetCapacity(), c.size);
        full.Add(7);
        EXPECT_EQ(full.GetCapacity(), c.capacity) << c.size;
        EXPECT_EQ(*full.GetAt(c.size), 7);
        // The last slot of the new capacity is already zero.
        EXPECT_EQ(full.GetData()[c.capacity - 1], 0);
    }
}

TEST(CDArray, NewSlotsAreZeroAndSetSizeZeroKeepsCapacity)
{
    CDArray<int> a;
    a.Add(5);
    for (int i = 1; i < a.GetCapacity(); ++i) EXPECT_EQ(a.GetData()[i], 0);
    a.Add(6);
    a.Add(7);
    // Shrinking to 0 zeroes the old elements but keeps the 5 slots, so growing back to 3 reads
    // zeros.
    a.SetSize(0);
    EXPECT_EQ(a.GetCapacity(), 5);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetData()[0], 0);
    EXPECT_EQ(a.GetData()[2], 0);
    a.SetSize(3);
    EXPECT_EQ(*a.GetAt(1), 0);
}

TEST(CDArray, MisuseThrowsAndChangesNothing)
{
    CDArray<int> a;
    // GetAt on an empty array is out of range, just like index 3 on three elements.
    expectMisuse([&] { a.GetAt(0); });
    for (int v : {1, 2, 3}) a.Add(v);
    const int capacity = a.GetCapacity();
    const std::vector<int> before(a.GetData(), a.GetData() + a.GetSize());
    expectMisuse([&] { a.GetAt(-1); });
    expectMisuse([&] { a.GetAt(3); });
    expectMisuse([&] { a.GetAt(8); });
    expectMisuse([&] { a.RemoveAt(3); });
    expectMisuse([&] { a.RemoveAt(-1); });
    expectMisuse([&] { a.SetSize(-1); });
    expectMisuse([&] { a.SetAtGrow(-1, 9); });
    // Appending the array to itself is refused.
    expectMisuse([&] { a.Append(a); });
    // Each refused call left size, capacity and contents as they were.
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetCapacity(), capacity);
    EXPECT_EQ(std::vector<int>(a.GetData(), a.GetData() + a.GetSize()), before);
}

TEST(CDArray, RemoveAppendSetAtGrowCopy)
{
    CDArray<int> a;
    for (int v : {1, 2, 3, 4}) a.Add(v);
    a.RemoveAt(1);
    EXPECT_EQ(std::vector<int>(a.GetData(), a.GetData() + 3), (std::vector<int>{1, 3, 4}));
    a.RemoveAt(2);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetData()[2], 4) << "the vacated tail slot is not cleared";

    CDArray<int> empty;
    EXPECT_EQ(a.Append(empty), 2);
    CDArray<int> b;
    b.Add(8);
    b.Add(9);
    EXPECT_EQ(a.Append(b), 4);
    EXPECT_EQ(*a.GetAt(3), 9);

    a.SetAtGrow(4, 11);
    a.SetAtGrow(0, 12);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(*a.GetAt(0), 12);
    a.SetAtGrow(7, 13); // past the end: the gap is zero-filled, not written out of bounds
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(*a.GetAt(6), 0);

    CDArray<int> c;
    c.Copy(a);
    // Copying onto itself keeps all eight elements.
    c.Copy(c);
    EXPECT_EQ(c.GetSize(), 8);
    EXPECT_EQ(*c.GetAt(7), 13);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(*c.GetAt(0), 12) << "copies own their data";
}

std::string entryText(int i)
{
    // Short texts live inside the string object, long ones on the heap: a
    // byte-wise move breaks the first kind.
    return i % 2 ? "s" + std::to_string(i) : "server entry number " + std::to_string(i) + " with a long enough name";
}

TEST(CDArray, StringsSurviveGrowthRemovalAndCopy)
{
    CDArray<std::string> a;
    for (int i = 0; i < 40; ++i) {
        a.Add(entryText(i));
        for (int k = 0; k <= i; ++k) ASSERT_EQ(*a.GetAt(k), entryText(k));
    }
    EXPECT_EQ(a.GetCapacity(), 40);
    // The argument is a reference into the array's own storage, which moves when the capacity goes
    // from 40 to 46.
    a.Add(*a.GetAt(0)); // an element of the array itself, across growth
    EXPECT_EQ(a.GetCapacity(), 46);
    a.RemoveAt(0);
    // Removing entry 0 shifts the rest down, leaving 40 elements with the copied entry 0 at index
    // 39. SetSize(45) then adds five empty strings.
    a.SetSize(45);
    EXPECT_EQ(*a.GetAt(0), entryText(1));
    EXPECT_EQ(*a.GetAt(39), entryText(0));
    EXPECT_EQ(*a.GetAt(44), "");

    CDArray<std::string> b;
    b.Copy(a);
    b.Append(a);
    a.RemoveAll();
    EXPECT_EQ(b.GetSize(), 90);
    // b holds a twice, 45 + 45. Index 50 is index 5 of the second copy, which is entry 6.
    EXPECT_EQ(*b.GetAt(50), entryText(6));
    CDArray<std::string> c(b);
    c.SetAtGrow(90, "tail");
    EXPECT_EQ(*c.GetAt(90), "tail");
    // The copy constructor gave c its own elements, so growing c leaves b at 90.
    EXPECT_EQ(b.GetSize(), 90);
}

} // namespace
