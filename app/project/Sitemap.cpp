#include "app/project/Sitemap.h"

#include "app/html/CharacterReferences.h"
#include "app/html/PageEncoding.h"
#include "platform/core/CString.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace lumora::sitemap {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

bool IsNameChar(char16_t c) { return !IsSpace(c) && c != u'>' && c != u'/' && c != u'='; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return lumora::CompareNoCase(a, b) == 0; }

struct Tag {
    std::u16string name;  // lower case; "/ul" for an end tag
    std::vector<Param> attributes;

    std::u16string Attribute(std::u16string_view key) const {
        for (const Param& a : attributes)
            if (EqualsNoCase(a.name, key)) return a.value;
        return {};
    }
};

// Reads the tags of an HTML text one after another; text between them and
// comments are skipped.
class TagReader {
public:
    explicit TagReader(std::u16string_view text) : m_text(text) {}

    std::optional<Tag> Next() {
        while (true) {
            const std::size_t lt = m_text.find(u'<', m_pos);
            if (lt == std::u16string_view::npos) return std::nullopt;
            m_pos = lt + 1;
            if (m_text.substr(lt, 4) == u"<!--") {
                const std::size_t end = m_text.find(u"-->", lt + 4);
                m_pos = end == std::u16string_view::npos ? m_text.size() : end + 3;
                continue;
            }
            Tag tag;
            if (m_pos < m_text.size() && m_text[m_pos] == u'/') {
                tag.name = u"/";
                ++m_pos;
            }
            const std::size_t nameStart = m_pos;
            while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) ++m_pos;
            if (m_pos == nameStart) continue;  // "<" in text, "<!DOCTYPE" keeps its name and is ignored
            for (char16_t c : m_text.substr(nameStart, m_pos - nameStart)) tag.name += lumora::ToLower(c);
            ReadAttributes(tag);
            return tag;
        }
    }

private:
    void SkipSpace() {
        while (m_pos < m_text.size() && (IsSpace(m_text[m_pos]) || m_text[m_pos] == u'/')) ++m_pos;
    }

    void ReadAttributes(Tag& tag) {
        while (true) {
            SkipSpace();
            if (m_pos >= m_text.size()) return;
            if (m_text[m_pos] == u'>') {
                ++m_pos;
                return;
            }
            const std::size_t nameStart = m_pos;
            while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) ++m_pos;
            Param attribute{std::u16string(m_text.substr(nameStart, m_pos - nameStart)), {}};
            if (m_pos == nameStart) ++m_pos;  // a lone '=': skip it
            while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == u'=') {
                ++m_pos;
                while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
                attribute.value = html::DecodeCharacterReferences(ReadValue());
            }
            if (!attribute.name.empty()) tag.attributes.push_back(std::move(attribute));
        }
    }

    std::u16string_view ReadValue() {
        if (m_pos < m_text.size() && (m_text[m_pos] == u'"' || m_text[m_pos] == u'\'')) {
            const char16_t quote = m_text[m_pos++];
            const std::size_t end = std::min(m_text.find(quote, m_pos), m_text.size());
            const std::u16string_view value = m_text.substr(m_pos, end - m_pos);
            m_pos = std::min(end + 1, m_text.size());
            return value;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !IsSpace(m_text[m_pos]) && m_text[m_pos] != u'>') ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    std::u16string_view m_text;
    std::size_t m_pos = 0;
};

bool HasChildren(const std::vector<Entry>& entries, std::size_t i) {
    return i + 1 < entries.size() && entries[i + 1].level > entries[i].level;
}

int ParseImageNumber(const std::u16string& text) {
    const CString trimmed = CString(text).Trim();
    const std::u16string_view digits = trimmed.View();
    if (digits.empty() || digits.size() > 6) return -1;
    int value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

}  // namespace

std::u16string Entry::Value(std::u16string_view name) const {
    for (const Param& p : params)
        if (EqualsNoCase(p.name, name)) return p.value;
    return {};
}

std::vector<std::u16string> Entry::Values(std::u16string_view name) const {
    std::vector<std::u16string> values;
    for (const Param& p : params)
        if (EqualsNoCase(p.name, name)) values.push_back(p.value);
    return values;
}

bool Entry::Has(std::u16string_view name) const {
    return std::any_of(params.begin(), params.end(), [&](const Param& p) { return EqualsNoCase(p.name, name); });
}

bool Entry::IsMergePoint() const { return Has(u"Merge") && !Has(u"Name") && !Has(u"Local") && !Has(u"URL"); }

Sitemap Parse(std::string_view bytes, unsigned fallbackCodePage) {
    Sitemap map;
    html::DecodedPage page = html::DecodePage(bytes, fallbackCodePage);
    map.codePage = page.codePage;

    enum class Target { None, Entry, Properties };
    Target target = Target::None;
    int depth = 0;
    Entry current;
    auto finish = [&] {
        if (target == Target::Entry) map.entries.push_back(std::move(current));
        current = Entry{};
        target = Target::None;
    };

    TagReader reader(page.text);
    while (std::optional<Tag> tag = reader.Next()) {
        if (tag->name == u"ul") {
            ++depth;
        } else if (tag->name == u"/ul") {
            depth = std::max(0, depth - 1);
        } else if (tag->name == u"object") {
            finish();
            const std::u16string type = tag->Attribute(u"type");
            if (EqualsNoCase(type, u"text/sitemap")) {
                target = Target::Entry;
                current.level = std::max(0, depth - 1);
            } else if (EqualsNoCase(type, u"text/site properties")) {
                target = Target::Properties;
            }
        } else if (tag->name == u"/object") {
            finish();
        } else if (tag->name == u"param" && target != Target::None) {
            Param param{tag->Attribute(u"name"), tag->Attribute(u"value")};
            if (target == Target::Entry) current.params.push_back(std::move(param));
            else map.properties.push_back(std::move(param));
        }
    }
    finish();
    return map;
}

std::vector<ContentsItem> ContentsItems(const Sitemap& map) {
    std::vector<ContentsItem> items;
    items.reserve(map.entries.size());
    for (std::size_t i = 0; i < map.entries.size(); ++i) {
        const Entry& entry = map.entries[i];
        if (entry.IsMergePoint()) continue;
        ContentsItem item;
        item.level = entry.level;
        item.name = entry.Value(u"Name");
        item.local = entry.Value(u"Local");
        if (item.local.empty()) item.local = entry.Value(u"URL");
        const int image = ParseImageNumber(entry.Value(u"ImageNumber"));
        if (image > 0) item.imageNumber = image - 1;
        else item.imageNumber = HasChildren(map.entries, i) ? 0 : -1;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<IndexItem> IndexItems(const Sitemap& map) {
    std::vector<IndexItem> items;
    items.reserve(map.entries.size());
    for (const Entry& entry : map.entries) {
        if (entry.IsMergePoint()) continue;
        // Sphinx's index names its keywords "Keyword" rather than "Name".
        std::u16string keyword = entry.Value(u"Name");
        if (keyword.empty()) keyword = entry.Value(u"Keyword");
        std::vector<std::u16string> locals = entry.Values(u"Local");
        if (locals.empty()) locals = entry.Values(u"URL");
        if (locals.empty()) locals.emplace_back();
        for (std::u16string& local : locals) items.push_back(IndexItem{entry.level, keyword, std::move(local)});
    }
    return items;
}

std::vector<std::u16string> MergedFiles(const Sitemap& map) {
    std::vector<std::u16string> files;
    std::unordered_set<std::u16string> seen;  // in lower case: each file once, as first written
    for (const Entry& entry : map.entries) {
        for (const std::u16string& merge : entry.Values(u"Merge")) {
            const std::optional<CompiledHelpReference> reference = ParseCompiledHelpReference(merge);
            if (reference && seen.insert(CString(reference->file).MakeLower().Str()).second) files.push_back(reference->file);
        }
    }
    return files;
}

std::u16string_view WithoutCompiledHelpProtocol(std::u16string_view reference) {
    for (std::u16string_view prefix : {std::u16string_view(u"ms-its:"), std::u16string_view(u"mk:@MSITStore:"),
                                       std::u16string_view(u"its:")})
        if (reference.size() >= prefix.size() && EqualsNoCase(reference.substr(0, prefix.size()), prefix))
            return reference.substr(prefix.size());
    return reference;
}

std::optional<CompiledHelpReference> ParseCompiledHelpReference(std::u16string_view reference) {
    reference = WithoutCompiledHelpProtocol(reference);
    const std::size_t separator = reference.find(u"::");
    if (separator == std::u16string_view::npos) return std::nullopt;
    const CString file = CString(std::u16string(reference.substr(0, separator))).Trim();
    if (file.IsEmpty()) return std::nullopt;
    std::u16string_view path = reference.substr(separator + 2);
    while (!path.empty() && (path.front() == u'/' || path.front() == u'\\')) path.remove_prefix(1);
    return CompiledHelpReference{file.Str(), std::u16string(path)};
}

}  // namespace lumora::sitemap
