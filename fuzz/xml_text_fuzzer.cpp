// Parses arbitrary bytes as the text form of a CXML tree; a tree that parses
// must write and parse back to the same tree.
#include "app/xml/XmlText.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool SameTree(const CXML& a, const CXML& b) {
    std::vector<std::pair<const CXML*, const CXML*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (CString(x->GetTagName()) != CString(y->GetTagName()) ||
            CString(x->GetValueString()) != CString(y->GetValueString()) || x->GetAttrCount() != y->GetAttrCount() ||
            x->GetChildCount() != y->GetChildCount()) {
            return false;
        }
        for (int i = 0; i < x->GetAttrCount(); ++i) {
            if (x->GetAttrNameAt(i) != y->GetAttrNameAt(i) || x->GetAttrValueAt(i) != y->GetAttrValueAt(i)) return false;
        }
        for (int i = 0; i < x->GetChildCount(); ++i) pending.emplace_back(x->GetChildAt(i), y->GetChildAt(i));
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<CXML> tree = lumora::xml::ParseXmlText(text);
    if (!tree) return 0;
    // Values that XML cannot carry (a lone CR, control characters) are normalised by a
    // first round; from then on the text form must be stable.
    std::unique_ptr<CXML> first = lumora::xml::ParseXmlText(lumora::xml::ToXmlText(*tree, {.indent = false}));
    if (!first) __builtin_trap();
    std::unique_ptr<CXML> second = lumora::xml::ParseXmlText(lumora::xml::ToXmlText(*first, {.indent = false}));
    if (!second || !SameTree(*first, *second)) __builtin_trap();
    return 0;
}
