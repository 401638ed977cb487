#pragma once
// The application's in-memory XML element: a tag name, a text value, named text
// attributes in the order they were first set, and an ordered list of children
// that the node owns. Deleting a node deletes its subtree.
//
// The text form of a tree (XML written and read with pugixml) is in
// app/xml/XmlText.h.

#include "text/CVelString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Attribute values as the callers receive them; a caller may keep them in a CString.
using CXMLString = CVelString;

class CXML {
public:
    CXML() = default;
    // The subtree goes with the node; deep trees are freed without recursion.
    ~CXML();
    CXML(const CXML&) = delete;
    CXML& operator=(const CXML&) = delete;

    void SetTagName(const WCHAR* name);
    const WCHAR* GetTagName() const { return m_strTagName.GetString(); }

    // An unset value reads as the empty text.
    void SetValue(const WCHAR* text);
    const WCHAR* GetValueString() const { return m_strValue.GetString(); }

    // Adds the attribute, or replaces its value keeping its place.
    void SetAttr(const WCHAR* name, const WCHAR* text);
    void SetAttr(const WCHAR* name, int value);
    void SetAttr(const WCHAR* name, long value);
    // An absent attribute reads as the empty text.
    CXMLString GetAttr(const WCHAR* name) const;
    CXMLString GetAttrText(const WCHAR* name) const { return GetAttr(name); }
    // The attribute as a decimal number (leading blanks and a sign allowed,
    // reading stops at the first other character, out-of-range values are
    // clamped); 0 when absent or not a number.
    int GetAttrInt(const WCHAR* name) const;
    BOOL HasAttr(const WCHAR* name) const { return FindAttr(name ? name : u"") != std::string::npos; }
    // TRUE when the attribute existed.
    BOOL RemoveAttr(const WCHAR* name);
    int GetAttrCount() const { return m_nAttrCount; }
    // Name and value of the attribute at index; empty outside the range.
    CString GetAttrNameAt(int index) const;
    CString GetAttrValueAt(int index) const;
    // Room for count more attributes of units UTF-16 units in all (names and
    // values), so that setting them allocates once.
    void ReserveAttrs(int count, std::size_t units);
    // True when every attribute name and value of the node is ASCII; then
    // GetAttrAsciiAt gives them without a copy (empty texts otherwise).
    bool IsAttrTextAscii() const { return !m_bWideAttrs; }
    std::pair<std::string_view, std::string_view> GetAttrAsciiAt(int index) const;

    // Appends node as the last child and takes ownership of it; a node that
    // belongs to another parent is moved here. Returns node, or null (and
    // changes nothing) for null, this node or one of its ancestors.
    CXML* AddChild(CXML* node);
    CXML* AddChild(std::unique_ptr<CXML> node);
    // Creates, appends and returns a child with that tag name and value.
    CXML* AddChild(const CString& tag, const CString& value);

    // Room for count more children, so that adding them allocates once.
    void ReserveChildren(std::size_t count) { m_children.reserve(m_children.size() + count); }

    long GetChildCount() const { return static_cast<long>(m_children.size()); }
    // Null when there is no child at index.
    CXML* GetChildAt(int index) const;
    // The first child with exactly that tag name, or null.
    CXML* GetChildByTagName(const CString& tag) const;
    // Position of child among the children, or -1.
    int GetChildIndex(const CXML* child) const;
    // Takes the child out of this node and hands it to the caller; null when
    // it is not a child of this node.
    std::unique_ptr<CXML> DetachChild(CXML* child);
    // Deletes the child and its subtree; FALSE when it is not a child of this node.
    BOOL DeleteChild(CXML* child);
    void DeleteAllChildren();

    // Null for a root.
    CXML* GetParent() const { return m_pParent; }

    // A deep copy of the node and its subtree, without a parent, owned by the caller.
    CXML* Copy() const;
    std::unique_ptr<CXML> Clone() const { return std::unique_ptr<CXML>(Copy()); }

private:
    // The attributes lie in one buffer, each as its name's and its value's
    // length in units (4 bytes each) followed by their units: one byte a unit
    // while every text is ASCII, two bytes (char16_t) from the first that is not.
    struct Entry {
        std::size_t offset;  // of the lengths
        std::uint32_t nameLength;
        std::uint32_t valueLength;
        std::size_t NameOffset() const { return offset + 8; }
    };
    Entry EntryAt(std::size_t offset) const;
    std::size_t UnitSize() const { return m_bWideAttrs ? 2 : 1; }
    std::size_t EntryEnd(const Entry& entry) const;
    // The offset of the entry of that name, or npos; of the index-th entry, or npos.
    std::size_t FindAttr(std::u16string_view name) const;
    std::size_t AttrOffsetAt(int index) const;
    bool UnitsEqual(std::size_t offset, std::uint32_t length, std::u16string_view text) const;
    CString TextAt(std::size_t offset, std::uint32_t length) const;
    void AppendUnits(std::u16string_view text);
    void WidenAttrs();
    bool IsSelfOrAncestor(const CXML* node) const;

    CString m_strTagName;
    CString m_strValue;
    std::string m_attrBytes;
    std::vector<std::unique_ptr<CXML>> m_children;
    CXML* m_pParent = nullptr;
    int m_nAttrCount = 0;
    bool m_bWideAttrs = false;
};
