#pragma once
// MFC's collections: arrays over std::vector, lists and insertion-ordered
// maps with POSITION iteration. Indexes are ints; GetAt outside an array or
// with a null POSITION is a programming error and is checked in debug builds.

#include "platform/core/CString.h"

#include <cassert>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename T>
class CVectorArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(int size, int /*growBy*/ = -1) { m_items.resize(static_cast<std::size_t>(size < 0 ? 0 : size)); }

    const T& GetAt(int index) const { return m_items[Checked(index)]; }
    T& ElementAt(int index) { return m_items[Checked(index)]; }
    void SetAt(int index, const T& value) { m_items[Checked(index)] = value; }
    void SetAtGrow(int index, const T& value) {
        if (index >= GetSize()) SetSize(index + 1);
        SetAt(index, value);
    }
    const T& operator[](int index) const { return GetAt(index); }
    T& operator[](int index) { return ElementAt(index); }

    int Add(const T& value) {
        m_items.push_back(value);
        return GetUpperBound();
    }
    int Append(const CVectorArray& other) {
        const int first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CVectorArray& other) { m_items = other.m_items; }
    void InsertAt(int index, const T& value, int count = 1) {
        if (index > GetSize()) SetSize(index);
        m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), value);
    }
    void RemoveAt(int index, int count = 1) {
        Checked(index);
        m_items.erase(m_items.begin() + index, m_items.begin() + std::min(index + count, GetSize()));
    }
    void RemoveAll() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::size_t Checked(int index) const {
        assert(index >= 0 && index < GetSize());
        return static_cast<std::size_t>(index);
    }
    std::vector<T> m_items;
};

class CStringArray : public CVectorArray<CString> {};
class CPtrArray : public CVectorArray<void*> {};
class CDWordArray : public CVectorArray<DWORD> {};
class CUIntArray : public CVectorArray<UINT> {};

// ---- Lists and maps with MFC's POSITION iteration ----
// A POSITION names one element; it stays valid until that element is
// removed. Iteration follows insertion order (maps included), so outputs
// built from them are deterministic. The block-size arguments of MFC are
// accepted and have no effect.

namespace lumora {
struct PositionTag;
}
using POSITION = lumora::PositionTag*;

namespace lumora {

// Elements in a std::list; each node knows its own iterator, so a POSITION
// (the node's address) leads back to it in constant time.
template <typename T>
class PositionList {
    struct Node {
        T value;
        typename std::list<Node>::iterator self;
    };
    using Iterator = typename std::list<Node>::iterator;

public:
    PositionList() = default;
    // A copy's nodes would still lead back into this list, so lists are not
    // copied (nor are MFC's). A move keeps every node and POSITION.
    PositionList(const PositionList&) = delete;
    PositionList& operator=(const PositionList&) = delete;
    PositionList(PositionList&&) noexcept = default;
    PositionList& operator=(PositionList&&) noexcept = default;

    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    bool IsEmpty() const { return m_nodes.empty(); }

    POSITION GetHeadPosition() const { return m_nodes.empty() ? nullptr : ToPosition(m_nodes.front()); }
    POSITION GetTailPosition() const { return m_nodes.empty() ? nullptr : ToPosition(m_nodes.back()); }
    // The element at pos; pos moves to the next one (null after the last).
    T& GetNext(POSITION& pos) const {
        Node& node = ToNode(pos);
        auto next = std::next(node.self);
        pos = next == m_nodes.end() ? nullptr : ToPosition(*next);
        return node.value;
    }
    // The element at pos; pos moves to the previous one (null before the first).
    T& GetPrev(POSITION& pos) const {
        Node& node = ToNode(pos);
        pos = node.self == m_nodes.begin() ? nullptr : ToPosition(*std::prev(node.self));
        return node.value;
    }
    T& GetAt(POSITION pos) const { return ToNode(pos).value; }
    void SetAt(POSITION pos, const T& value) { ToNode(pos).value = value; }
    T& GetHead() const { return ToNode(GetHeadPosition()).value; }
    T& GetTail() const { return ToNode(GetTailPosition()).value; }

    POSITION AddHead(const T& value) { return Insert(m_nodes.begin(), value); }
    POSITION AddTail(const T& value) { return Insert(m_nodes.end(), value); }
    // Null pos: at the head (InsertBefore) or the tail (InsertAfter), as MFC.
    POSITION InsertBefore(POSITION pos, const T& value) {
        return pos ? Insert(ToNode(pos).self, value) : AddHead(value);
    }
    POSITION InsertAfter(POSITION pos, const T& value) {
        return pos ? Insert(std::next(ToNode(pos).self), value) : AddTail(value);
    }
    T RemoveHead() { return Take(GetHeadPosition()); }
    T RemoveTail() { return Take(GetTailPosition()); }
    void RemoveAt(POSITION pos) { m_nodes.erase(ToNode(pos).self); }
    void RemoveAll() { m_nodes.clear(); }

    // The first element equal to value behind startAfter (from the head when null).
    POSITION Find(const T& value, POSITION startAfter = nullptr) const {
        POSITION pos = startAfter;
        if (pos) GetNext(pos);
        else pos = GetHeadPosition();
        while (pos) {
            const POSITION at = pos;
            if (GetNext(pos) == value) return at;
        }
        return nullptr;
    }
    // The index-th element (from 0); null when there is none.
    POSITION FindIndex(int index) const {
        if (index < 0 || index >= GetCount()) return nullptr;
        return ToPosition(*std::next(m_nodes.begin(), index));
    }

private:
    static POSITION ToPosition(const Node& node) {
        return reinterpret_cast<POSITION>(const_cast<Node*>(&node));
    }
    static Node& ToNode(POSITION pos) {
        assert(pos != nullptr);
        return *reinterpret_cast<Node*>(pos);
    }
    POSITION Insert(Iterator before, const T& value) {
        const Iterator at = m_nodes.insert(before, Node{value, {}});
        at->self = at;
        return ToPosition(*at);
    }
    T Take(POSITION pos) {
        T value = std::move(ToNode(pos).value);
        RemoveAt(pos);
        return value;
    }

    // mutable: GetNext and GetAt of a const list hand out elements, as in MFC.
    mutable std::list<Node> m_nodes;
};

// A map that remembers the order in which its keys were first set.
template <typename Key, typename Value>
class InsertionOrderMap {
public:
    int GetCount() const { return m_order.GetCount(); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_order.IsEmpty(); }

    BOOL Lookup(const Key& key, Value& value) const {
        const auto found = m_index.find(key);
        if (found == m_index.end()) return FALSE;
        value = m_order.GetAt(found->second).second;
        return TRUE;
    }
    // Replacing a value keeps the key's place in the order.
    void SetAt(const Key& key, const Value& value) { (*this)[key] = value; }
    Value& operator[](const Key& key) {
        const auto found = m_index.find(key);
        if (found != m_index.end()) return m_order.GetAt(found->second).second;
        const POSITION pos = m_order.AddTail({key, Value{}});
        m_index.emplace(key, pos);
        return m_order.GetAt(pos).second;
    }
    BOOL RemoveKey(const Key& key) {
        const auto found = m_index.find(key);
        if (found == m_index.end()) return FALSE;
        m_order.RemoveAt(found->second);
        m_index.erase(found);
        return TRUE;
    }
    void RemoveAll() {
        m_order.RemoveAll();
        m_index.clear();
    }

    POSITION GetStartPosition() const { return m_order.GetHeadPosition(); }
    // The entry at pos; pos moves to the next one (null after the last). The
    // entry just returned may be removed without disturbing the iteration.
    void GetNextAssoc(POSITION& pos, Key& key, Value& value) const {
        const std::pair<Key, Value>& entry = m_order.GetNext(pos);
        key = entry.first;
        value = entry.second;
    }

private:
    PositionList<std::pair<Key, Value>> m_order;
    std::unordered_map<Key, POSITION> m_index;
};

}  // namespace lumora

class CStringList : public lumora::PositionList<CString> {
public:
    explicit CStringList(int /*blockSize*/ = 10) {}
};

class CPtrList : public lumora::PositionList<void*> {
public:
    explicit CPtrList(int /*blockSize*/ = 10) {}
};

class CMapStringToPtr : public lumora::InsertionOrderMap<CString, void*> {
public:
    explicit CMapStringToPtr(int /*blockSize*/ = 10) {}
};

class CMapWordToPtr : public lumora::InsertionOrderMap<WORD, void*> {
public:
    explicit CMapWordToPtr(int /*blockSize*/ = 10) {}
};
