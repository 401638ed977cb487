// Lists and maps: POSITION iteration in insertion order.

#include "platform/core/Collections.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// GetNext returns the element at pos and moves pos on, to null after the tail, so the loop needs
// no step of its own and an empty list gives no items.
std::vector<std::u16string> Items(const CStringList& list) {
    std::vector<std::u16string> items;
    for (POSITION pos = list.GetHeadPosition(); pos;) items.push_back(list.GetNext(pos).Str());
    return items;
}

using Texts = std::vector<std::u16string>;

TEST(CStringList, AddsInsertsAndWalksBothWays) {
    CStringList list(10);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    // The position of b must outlast the insertions around it: the list grows from b to a b, a b
    // d, a b c d and at last _ a b c d.
    const POSITION b = list.AddTail(u"b");
    list.AddHead(u"a");
    const POSITION d = list.AddTail(u"d");
    list.InsertAfter(b, u"c");
    list.InsertBefore(list.GetHeadPosition(), u"_");
    EXPECT_EQ(Items(list), (Texts{u"_", u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetHead(), u"_");
    EXPECT_EQ(list.GetTail(), u"d");

    // GetPrev returns the element and then steps towards the head, becoming null once the head has
    // been passed.
    POSITION pos = d;
    Texts backwards;
    while (pos) backwards.push_back(list.GetPrev(pos).Str());
    EXPECT_EQ(backwards, (Texts{u"d", u"c", u"b", u"a", u"_"}));

    // A null position means the end that the call points to: after null is the tail, before null
    // is the head.
    list.InsertAfter(nullptr, u"e");
    list.InsertBefore(nullptr, u"^");
    EXPECT_EQ(list.GetHead(), u"^");
    EXPECT_EQ(list.GetTail(), u"e");
}

TEST(CStringList, FindAndRemove) {
    CStringList list;
    for (const char16_t* s : {u"x", u"y", u"x", u"z"}) list.AddTail(s);
    const POSITION first = list.Find(u"x");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.GetAt(first), u"x");
    // The search starts behind the given position. If it included that position, it would find the
    // first x again and a repeated search would never advance.
    const POSITION second = list.Find(u"x", first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(list.Find(u"x", second), nullptr);
    EXPECT_EQ(list.Find(u"w"), nullptr);
    // Indexes count from 0, so z in x, y, x, z is at 3; 4 and -1 lie outside and give null.
    EXPECT_EQ(list.FindIndex(3), list.Find(u"z"));
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    POSITION pos = list.GetHeadPosition();
    while (pos) {  // removing the element just passed keeps the walk valid
        // Kept because GetNext moves pos past the element before it is removed. The walk takes out
        // the first and third elements and leaves y, z.
        const POSITION at = pos;
        if (list.GetNext(pos) == u"x") list.RemoveAt(at);
    }
    EXPECT_EQ(Items(list), (Texts{u"y", u"z"}));
    list.SetAt(list.GetHeadPosition(), u"Y");
    EXPECT_EQ(list.RemoveHead(), u"Y");
    EXPECT_EQ(list.RemoveTail(), u"z");
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(u"q");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(CPtrList, HoldsPointers) {
    int a = 1, b = 2;
    CPtrList list(10);
    list.AddTail(&a);
    list.AddTail(&b);
    EXPECT_EQ(list.GetHead(), &a);
    // The list holds untyped pointers, so Find can only compare addresses, not the integers behind
    // them.
    EXPECT_EQ(list.Find(&b), list.GetTailPosition());
}

TEST(CMapStringToPtr, IteratesInInsertionOrder) {
    int one = 1, two = 2, three = 3;
    CMapStringToPtr map(10);
    map.SetAt(u"zeta", &one);
    map.SetAt(u"alpha", &two);
    // Indexing a missing key adds it at the end and gives a reference to its value, which the
    // assignment fills.
    map[u"mid"] = &three;
    map.SetAt(u"zeta", &three);  // a new value keeps the key's place
    EXPECT_EQ(map.GetCount(), 3);

    Texts keys;
    std::vector<void*> values;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        void* value = nullptr;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key.Str());
        values.push_back(value);
    }
    EXPECT_EQ(keys, (Texts{u"zeta", u"alpha", u"mid"}));
    // The first value is &three, not &one: setting zeta again replaced its value in place.
    EXPECT_EQ(values, (std::vector<void*>{&three, &two, &three}));

    void* found = nullptr;
    EXPECT_TRUE(map.Lookup(u"alpha", found));
    EXPECT_EQ(found, &two);
    EXPECT_FALSE(map.Lookup(u"ALPHA", found)) << "keys are case-sensitive";
    EXPECT_TRUE(map.RemoveKey(u"alpha"));
    EXPECT_FALSE(map.RemoveKey(u"alpha"));
    EXPECT_FALSE(map.Lookup(u"alpha", found));
    map.SetAt(u"alpha", &one);
    // The order is now zeta, mid, alpha, so the third step reads alpha and leaves pos null.
    POSITION pos = map.GetStartPosition();
    CString key;
    void* value;
    map.GetNextAssoc(pos, key, value);
    map.GetNextAssoc(pos, key, value);
    map.GetNextAssoc(pos, key, value);
    EXPECT_EQ(key, u"alpha") << "a key set again goes to the end";
    EXPECT_EQ(pos, nullptr);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapStringToPtr, RemovingDuringIterationIsSafe) {
    CMapStringToPtr map;
    for (const char16_t* k : {u"a", u"b", u"c", u"d"}) map.SetAt(k, nullptr);
    Texts seen;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        void* value;
        // pos already stands on the next entry when the current one is removed, so the walk visits
        // all four keys once and ends with an empty map.
        map.GetNextAssoc(pos, key, value);
        seen.push_back(key.Str());
        map.RemoveKey(key);
    }
    EXPECT_EQ(seen, (Texts{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(map.GetCount(), 0);
}

// A copy would share the original's node links; a move must keep them.
static_assert(!std::is_copy_constructible_v<CStringList> && !std::is_copy_assignable_v<CStringList>);
static_assert(!std::is_copy_constructible_v<CMapStringToPtr> && !std::is_copy_assignable_v<CMapStringToPtr>);

TEST(Collections, MovedListsAndMapsKeepTheirPositions) {
    CStringList list;
    list.AddTail(u"a");
    const POSITION b = list.AddTail(u"b");
    CStringList moved(std::move(list));
    // b was taken from the original list, so the move has to carry the nodes over as they are. The
    // list becomes a, b, c and loses its head.
    moved.InsertAfter(b, u"c");
    moved.RemoveHead();
    EXPECT_EQ(Items(moved), (Texts{u"b", u"c"}));

    CMapStringToPtr map;
    map.SetAt(u"x", nullptr);
    map.SetAt(u"y", nullptr);
    CMapStringToPtr other;
    other = std::move(map);
    // Removing x shows that keys are still found after the move; adding z shows that new entries
    // still go to the end.
    EXPECT_TRUE(other.RemoveKey(u"x"));
    other.SetAt(u"z", nullptr);
    Texts keys;
    for (POSITION pos = other.GetStartPosition(); pos;) {
        CString key;
        void* value;
        other.GetNextAssoc(pos, key, value);
        keys.push_back(key.Str());
    }
    EXPECT_EQ(keys, (Texts{u"y", u"z"}));
}

TEST(CMapWordToPtr, KeysAreWords) {
    CMapWordToPtr map(10);
    int x = 0;
    map.SetAt(10, &x);
    map.SetAt(3, nullptr);
    // Setting 10 again changes its value to null and keeps its place, so the keys come out as 10,
    // 3: by insertion, not by number.
    map.SetAt(10, nullptr);
    std::vector<WORD> keys;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        WORD key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<WORD>{10, 3}));
    // Starts as &x so that the null found afterwards proves Lookup wrote it. The result is TRUE
    // even so: it tells whether the key is there, not whether its value is null.
    void* value = &x;
    EXPECT_TRUE(map.Lookup(10, value));
    EXPECT_EQ(value, nullptr);
}

}  // namespace
