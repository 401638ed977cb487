#pragma once
// The application's in-memory XML element: a tag name, a text value, named text
// attributes in the order they were first set, and an ordered list of children
// that the node owns. Deleting a node deletes its subtree.
//
// The text form of a tree (XML written and read with pugixml) is in
// app/xml/XmlText.h.

#include "text/CVelString.h"

#include <memory>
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
    BOOL HasAttr(const WCHAR* name) const { return FindAttr(name) != nullptr; }
    // TRUE when the attribute existed.
    BOOL RemoveAttr(const WCHAR* name);
    int GetAttrCount() const { return static_cast<int>(m_attrs.size()); }
    // Name and value of the attribute at index; empty outside the range.
    CString GetAttrNameAt(int index) const;
    CString GetAttrValueAt(int index) const;

    // Appends node as the last child and takes ownership of it; a node that
    // belongs to another parent is moved here. Returns node, or null (and
    // changes nothing) for null, this node or one of its ancestors.
    CXML* AddChild(CXML* node);
    CXML* AddChild(std::unique_ptr<CXML> node);
    // Creates, appends and returns a child with that tag name and value.
    CXML* AddChild(const CString& tag, const CString& value);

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
    using Attribute = std::pair<CString, CString>;
    const Attribute* FindAttr(const WCHAR* name) const;
    bool IsSelfOrAncestor(const CXML* node) const;

    CString m_strTagName;
    CString m_strValue;
    std::vector<Attribute> m_attrs;
    std::vector<std::unique_ptr<CXML>> m_children;
    CXML* m_pParent = nullptr;
};
