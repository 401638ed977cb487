#pragma once
// MFC's array collections over std::vector. Indexes are ints; GetAt outside
// the array is a programming error and is checked in debug builds.

#include "platform/core/CString.h"

#include <cassert>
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
