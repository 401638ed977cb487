#include "host/CXML.h"

#include <algorithm>
#include <climits>

CXML::~CXML() {
    // Flatten the subtree into a work list so that a deep tree does not recurse.
    std::vector<std::unique_ptr<CXML>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CXML> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<CXML>& child : node->m_children) pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

void CXML::SetTagName(const WCHAR* name) { m_strTagName = name; }

void CXML::SetValue(const WCHAR* text) { m_strValue = text; }

const CXML::Attribute* CXML::FindAttr(const WCHAR* name) const {
    const std::u16string_view key(name ? name : u"");
    const auto found = std::find_if(m_attrs.begin(), m_attrs.end(),
                                    [key](const Attribute& a) { return a.first.View() == key; });
    return found == m_attrs.end() ? nullptr : &*found;
}

void CXML::SetAttr(const WCHAR* name, const WCHAR* text) {
    if (const Attribute* existing = FindAttr(name)) {
        const_cast<Attribute*>(existing)->second = text;
        return;
    }
    m_attrs.emplace_back(CString(name), CString(text));
}

void CXML::SetAttr(const WCHAR* name, int value) { SetAttr(name, static_cast<long>(value)); }

void CXML::SetAttr(const WCHAR* name, long value) {
    CString text;
    text.Format(u"%ld", value);
    SetAttr(name, text.GetString());
}

CXMLString CXML::GetAttr(const WCHAR* name) const {
    const Attribute* found = FindAttr(name);
    return found ? CXMLString(found->second) : CXMLString();
}

int CXML::GetAttrInt(const WCHAR* name) const {
    const Attribute* found = FindAttr(name);
    if (!found) return 0;
    const std::u16string_view text = found->second.View();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = std::min<long long>(magnitude * 10 + (text[i] - u'0'), static_cast<long long>(INT_MAX) + 1);
    }
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

BOOL CXML::RemoveAttr(const WCHAR* name) {
    const Attribute* found = FindAttr(name);
    if (!found) return FALSE;
    m_attrs.erase(m_attrs.begin() + (found - m_attrs.data()));
    return TRUE;
}

CString CXML::GetAttrNameAt(int index) const {
    return index >= 0 && index < GetAttrCount() ? m_attrs[static_cast<std::size_t>(index)].first : CString();
}

CString CXML::GetAttrValueAt(int index) const {
    return index >= 0 && index < GetAttrCount() ? m_attrs[static_cast<std::size_t>(index)].second : CString();
}

bool CXML::IsSelfOrAncestor(const CXML* node) const {
    if (node != this && node->m_children.empty()) return false;  // a leaf is nobody's ancestor
    for (const CXML* p = this; p; p = p->m_pParent) {
        if (p == node) return true;
    }
    return false;
}

CXML* CXML::AddChild(CXML* node) {
    if (!node || IsSelfOrAncestor(node)) return nullptr;
    std::unique_ptr<CXML> owned = node->m_pParent ? node->m_pParent->DetachChild(node) : std::unique_ptr<CXML>(node);
    owned->m_pParent = this;
    m_children.push_back(std::move(owned));
    return node;
}

CXML* CXML::AddChild(std::unique_ptr<CXML> node) {
    // A refused node is this one or an ancestor, so it is still alive and owned elsewhere.
    return AddChild(node.release());
}

CXML* CXML::AddChild(const CString& tag, const CString& value) {
    auto child = std::make_unique<CXML>();
    child->SetTagName(tag);
    child->SetValue(value);
    return AddChild(std::move(child));
}

CXML* CXML::GetChildAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
}

CXML* CXML::GetChildByTagName(const CString& tag) const {
    for (const std::unique_ptr<CXML>& child : m_children) {
        if (child->m_strTagName == tag) return child.get();
    }
    return nullptr;
}

int CXML::GetChildIndex(const CXML* child) const {
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

std::unique_ptr<CXML> CXML::DetachChild(CXML* child) {
    const int index = GetChildIndex(child);
    if (index < 0) return nullptr;
    std::unique_ptr<CXML> owned = std::move(m_children[static_cast<std::size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    owned->m_pParent = nullptr;
    return owned;
}

BOOL CXML::DeleteChild(CXML* child) { return DetachChild(child) ? TRUE : FALSE; }

void CXML::DeleteAllChildren() {
    std::vector<std::unique_ptr<CXML>> children = std::move(m_children);
    m_children.clear();
    CXML holder;  // its destructor frees the subtrees without recursion
    holder.m_children = std::move(children);
}

CXML* CXML::Copy() const {
    auto root = std::make_unique<CXML>();
    std::vector<std::pair<const CXML*, CXML*>> pending{{this, root.get()}};
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        target->m_strTagName = source->m_strTagName;
        target->m_strValue = source->m_strValue;
        target->m_attrs = source->m_attrs;
        target->m_children.reserve(source->m_children.size());
        for (const std::unique_ptr<CXML>& child : source->m_children) {
            auto copy = std::make_unique<CXML>();
            copy->m_pParent = target;
            pending.emplace_back(child.get(), copy.get());
            target->m_children.push_back(std::move(copy));
        }
    }
    return root.release();
}
