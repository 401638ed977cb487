#include "app/project/Sitemap.h"

#include "app/html/CharacterReferences.h"
#include "app/html/PageEncoding.h"
#include "platform/core/CString.h"
#include "platform/core/FileIO.h"
#include "platform/core/Thread.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>
#include <unordered_set>

namespace lumora::sitemap {
namespace {

// Below this many units a piece costs more to start than it saves.
constexpr std::size_t kMinimumPieceLength = 1 << 16;

// The text is read as UTF-16, or as its UTF-8 bytes where those give the same
// text: the delimiters are ASCII either way, and no other character of either
// matches an ASCII name ignoring case (only the Kelvin sign and the dotted
// capital I fold to ASCII letters, 'k' and 'i', which the names read here lack).
template <typename Char>
using Text = std::basic_string_view<Char>;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

bool IsNameChar(char16_t c) { return !IsSpace(c) && c != u'>' && c != u'/' && c != u'='; }

template <typename Char>
bool IsNameChar(Char c) { return IsNameChar(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c))); }
template <typename Char>
bool IsSpace(Char c) { return IsSpace(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c))); }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return lumora::CompareNoCase(a, b) == 0; }

// `lowerName` is ASCII in lower case.
bool EqualsNoCase(std::string_view a, std::u16string_view lowerName) {
    return a.size() == lowerName.size() && std::equal(a.begin(), a.end(), lowerName.begin(), [](char c, char16_t n) {
               return static_cast<unsigned char>(c) < 0x80 && lumora::ToLower(static_cast<char16_t>(c)) == n;
           });
}

std::u16string Utf16(std::u16string_view text) { return std::u16string(text); }
std::u16string Utf16(std::string_view utf8) { return lumora::FromUtf8(utf8); }

// A tag as written: views into the text, valid until the next tag is read.
template <typename Char>
struct Tag {
    bool end = false;  // "</name>"
    Text<Char> name;   // as written
    struct Written {
        Text<Char> name, value;  // the value with its character references still in it
    };
    std::vector<Written> attributes;

    bool Is(bool endTag, std::u16string_view lowerName) const { return end == endTag && EqualsNoCase(name, lowerName); }

    // The value of the first attribute of that name, references decoded; empty when there is none.
    std::u16string Attribute(std::u16string_view key) const {
        for (const Written& a : attributes)
            if (EqualsNoCase(a.name, key)) return Decoded(a.value);
        return {};
    }

    static std::u16string Decoded(Text<Char> value) {
        std::u16string text = Utf16(value);
        return text.find(u'&') == std::u16string::npos ? text : html::DecodeCharacterReferences(text);
    }
};

// Reads the tags of an HTML text one after another; text between them and
// comments are skipped. The reader's state is its position alone: two readers
// that reach the same '<' read the same tags from there on.
template <typename Char>
class TagReader {
public:
    TagReader(Text<Char> text, std::size_t from) : m_text(text), m_pos(from) {}

    // The next tag whose '<' lies before `end`; false, at the first '<' at or
    // after it (or at the end of the text), when there is none.
    bool Next(std::size_t end, Tag<Char>& tag) {
        while (true) {
            const std::size_t lt = m_text.find(Char('<'), m_pos);
            if (lt == Text<Char>::npos || lt >= end) {
                m_pos = std::min(lt, m_text.size());
                return false;
            }
            m_pos = lt + 1;
            if (m_text.substr(lt, 4) == kCommentStart) {
                const std::size_t close = m_text.find(kCommentEnd, lt + 4);
                m_pos = close == Text<Char>::npos ? m_text.size() : close + 3;
                continue;
            }
            tag.end = m_pos < m_text.size() && m_text[m_pos] == Char('/');
            if (tag.end) ++m_pos;
            const std::size_t nameStart = m_pos;
            while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) ++m_pos;
            if (m_pos == nameStart) continue;  // "<" in text, "<!DOCTYPE" keeps its name and is ignored
            tag.name = m_text.substr(nameStart, m_pos - nameStart);
            tag.attributes.clear();
            ReadAttributes(tag);
            return true;
        }
    }

    std::size_t Position() const { return m_pos; }

private:
    static constexpr Char kCommentStart[] = {'<', '!', '-', '-', 0};
    static constexpr Char kCommentEnd[] = {'-', '-', '>', 0};

    void SkipSpace() {
        while (m_pos < m_text.size() && (IsSpace(m_text[m_pos]) || m_text[m_pos] == Char('/'))) ++m_pos;
    }

    void ReadAttributes(Tag<Char>& tag) {
        while (true) {
            SkipSpace();
            if (m_pos >= m_text.size()) return;
            if (m_text[m_pos] == Char('>')) {
                ++m_pos;
                return;
            }
            const std::size_t nameStart = m_pos;
            while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) ++m_pos;
            typename Tag<Char>::Written attribute{m_text.substr(nameStart, m_pos - nameStart), {}};
            if (m_pos == nameStart) ++m_pos;  // a lone '=': skip it
            while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
            if (m_pos < m_text.size() && m_text[m_pos] == Char('=')) {
                ++m_pos;
                while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
                attribute.value = ReadValue();
            }
            if (!attribute.name.empty()) tag.attributes.push_back(attribute);
        }
    }

    Text<Char> ReadValue() {
        if (m_pos < m_text.size() && (m_text[m_pos] == Char('"') || m_text[m_pos] == Char('\''))) {
            const Char quote = m_text[m_pos++];
            const std::size_t end = std::min(m_text.find(quote, m_pos), m_text.size());
            const Text<Char> value = m_text.substr(m_pos, end - m_pos);
            m_pos = std::min(end + 1, m_text.size());
            return value;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !IsSpace(m_text[m_pos]) && m_text[m_pos] != Char('>')) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    Text<Char> m_text;
    std::size_t m_pos = 0;
};

// What the <UL> and </UL> tags of a stretch of text do to the depth d it
// starts at: they leave max(floor, d + shift), so stretches compose.
struct DepthStep {
    int floor = 0;
    int shift = 0;

    int After(int depth) const { return std::max(floor, depth + shift); }
    void Open() {
        ++floor;
        ++shift;
    }
    void Close() {  // never below 0
        floor = std::max(0, floor - 1);
        --shift;
    }
};

// Reads the entries of a stretch of a sitemap that starts at a tag (or at
// the start of the text) without knowing the depth there: each entry keeps
// the depth step up to its <OBJECT>, and the levels follow once the depth at
// the start is known.
template <typename Char>
class PieceParser {
public:
    PieceParser(Text<Char> text, std::size_t from) : m_reader(text, from) {}

    // Reads the tags before `end`; Position() then tells where the reader stopped.
    void ReadUntil(std::size_t end) {
        while (m_reader.Next(end, m_tag)) Take(m_tag);
    }
    std::size_t Position() const { return m_reader.Position(); }

    // Ends the stretch: the entry being read is complete.
    void Finish() { FinishObject(); }

    const DepthStep& Step() const { return m_step; }

    // Moves the entries, with their levels for a start at `depth`, and the properties into the map.
    void MoveInto(Sitemap& map, int depth) {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            m_entries[i].level = std::max(0, m_entrySteps[i].After(depth) - 1);
            map.entries.push_back(std::move(m_entries[i]));
        }
        std::move(m_properties.begin(), m_properties.end(), std::back_inserter(map.properties));
        m_entries.clear();
        m_entrySteps.clear();
        m_properties.clear();
    }
    std::size_t EntryCount() const { return m_entries.size(); }

private:
    enum class Target { None, Entry, Properties };

    void Take(const Tag<Char>& tag) {
        if (tag.Is(false, u"ul")) {
            m_step.Open();
        } else if (tag.Is(true, u"ul")) {
            m_step.Close();
        } else if (tag.Is(false, u"object")) {
            FinishObject();
            m_objectStep = m_step;
            const std::u16string type = tag.Attribute(u"type");
            if (EqualsNoCase(type, u"text/sitemap")) m_target = Target::Entry;
            else if (EqualsNoCase(type, u"text/site properties")) m_target = Target::Properties;
        } else if (tag.Is(true, u"object")) {
            FinishObject();
        } else if (tag.Is(false, u"param") && m_target != Target::None) {
            Param param{tag.Attribute(u"name"), tag.Attribute(u"value")};
            if (m_target == Target::Entry) m_params.push_back(std::move(param));
            else m_properties.push_back(std::move(param));
        }
    }

    void FinishObject() {
        if (m_target == Target::Entry) {
            // One allocation per entry: the parameters gather in a reused vector first.
            Entry& entry = m_entries.emplace_back();
            entry.params.reserve(m_params.size());
            std::move(m_params.begin(), m_params.end(), std::back_inserter(entry.params));
            m_entrySteps.push_back(m_objectStep);
        }
        m_params.clear();
        m_target = Target::None;
    }

    TagReader<Char> m_reader;
    Tag<Char> m_tag;
    Target m_target = Target::None;
    DepthStep m_step;
    DepthStep m_objectStep;  // at the <OBJECT> being read
    std::vector<Param> m_params;
    std::vector<Entry> m_entries;
    std::vector<DepthStep> m_entrySteps;
    std::vector<Param> m_properties;
};

// Whether an <OBJECT> start tag begins at `at`.
template <typename Char>
bool IsObjectTagAt(Text<Char> text, std::size_t at) {
    constexpr std::u16string_view kName = u"object";
    if (text.size() - at < kName.size() + 1 || text[at] != Char('<')) return false;
    const Text<Char> name = text.substr(at + 1, kName.size());
    return EqualsNoCase(name, kName) && (at + 1 + kName.size() == text.size() || !IsNameChar(text[at + 1 + kName.size()]));
}

// Where pieces of about `pieceLength` units begin: at 0, then each at the
// first "<object" after the one before plus pieceLength. One that lies in a
// comment or a tag is found out when the pieces join; then the end of the
// text, so that piece i runs from starts[i] to starts[i + 1].
template <typename Char>
std::vector<std::size_t> PieceStarts(Text<Char> text, std::size_t pieceLength) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = pieceLength; at < text.size();) {
        at = text.find(Char('<'), at);
        if (at == Text<Char>::npos) break;
        if (!IsObjectTagAt(text, at)) {
            ++at;
            continue;
        }
        starts.push_back(at);
        at += pieceLength;
    }
    starts.push_back(text.size());
    return starts;
}

template <typename Char>
Sitemap ParseText(Text<Char> text, std::size_t pieceLength) {
    const std::vector<std::size_t> starts = PieceStarts(text, std::max<std::size_t>(pieceLength, 1));
    const std::size_t count = starts.size() - 1;
    std::vector<PieceParser<Char>> pieces;
    pieces.reserve(count);
    for (std::size_t i = 0; i < count; ++i) pieces.emplace_back(text, starts[i]);
    ForEachIndexOnThreads(count, count > 1 ? WorkerThreadCount() : 1, [&](std::size_t i) { pieces[i].ReadUntil(starts[i + 1]); });

    Sitemap map;
    std::size_t entries = 0;
    for (const PieceParser<Char>& piece : pieces) entries += piece.EntryCount();
    map.entries.reserve(entries);
    int depth = 0;
    for (std::size_t i = 0; i < count;) {
        PieceParser<Char>& piece = pieces[i];
        std::size_t next = i + 1;
        // A piece that began inside a comment or a tag is no piece: the one before reads on over it.
        for (; next < count && piece.Position() != starts[next]; ++next) piece.ReadUntil(starts[next + 1]);
        piece.Finish();
        piece.MoveInto(map, depth);
        depth = piece.Step().After(depth);
        i = next;
    }
    return map;
}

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
    return Parse(bytes, fallbackCodePage, 0);
}

namespace {

template <typename Char>
Sitemap ParseInPieces(Text<Char> text, std::size_t pieceLength, unsigned codePage) {
    if (pieceLength == 0) {
        const unsigned threads = WorkerThreadCount();
        pieceLength = threads > 1 ? std::max(kMinimumPieceLength, text.size() / (threads * 4)) : text.size();
    }
    Sitemap map = ParseText(text, pieceLength);
    map.codePage = codePage;
    return map;
}

}  // namespace

std::optional<Sitemap> ParseFile(const std::filesystem::path& path, unsigned fallbackCodePage) {
    const Expected<FileBytes> bytes = ReadWholeLargeFile(path);
    if (!bytes) return std::nullopt;
    return Parse(bytes->View(), fallbackCodePage);
}

Sitemap Parse(std::string_view bytes, unsigned fallbackCodePage, std::size_t pieceLength) {
    // UTF-8 and ASCII are read as they stand; other bytes are decoded first.
    unsigned codePage = 0;
    if (const std::optional<std::string_view> utf8 = html::PageBytesAsUtf8(bytes, fallbackCodePage, codePage))
        return ParseInPieces(*utf8, pieceLength, codePage);
    const html::DecodedPage page = html::DecodePage(bytes, fallbackCodePage);
    return ParseInPieces(std::u16string_view(page.text), pieceLength, page.codePage);
}

namespace {

// Entries a thread takes at a time.
constexpr std::size_t kEntriesPerTask = 4096;

// The value of the first parameter of that name: moved out of an entry that
// is taken apart, copied from one that is kept; empty when there is none.
template <typename E>
std::u16string ValueOf(E& entry, std::u16string_view name) {
    for (auto& p : entry.params)
        if (EqualsNoCase(p.name, name)) {
            if constexpr (std::is_const_v<E>) return p.value;
            else return std::move(p.value);
        }
    return {};
}

template <typename E>
std::vector<std::u16string> ValuesOf(E& entry, std::u16string_view name) {
    std::vector<std::u16string> values;
    for (auto& p : entry.params)
        if (EqualsNoCase(p.name, name)) {
            if constexpr (std::is_const_v<E>) values.push_back(p.value);
            else values.push_back(std::move(p.value));
        }
    return values;
}

// add(i, items) for every entry, on the worker threads; the items in entry order.
template <typename Item, typename Add>
std::vector<Item> ItemsOfEntries(std::size_t count, const Add& add) {
    const std::size_t tasks = (count + kEntriesPerTask - 1) / kEntriesPerTask;
    std::vector<std::vector<Item>> parts(tasks);
    ForEachIndexOnThreads(tasks, tasks > 1 ? WorkerThreadCount() : 1, [&](std::size_t task) {
        const std::size_t end = std::min(count, (task + 1) * kEntriesPerTask);
        parts[task].reserve(end - task * kEntriesPerTask);
        for (std::size_t i = task * kEntriesPerTask; i < end; ++i) add(i, parts[task]);
    });
    std::vector<std::size_t> starts(tasks + 1, 0);
    for (std::size_t task = 0; task < tasks; ++task) starts[task + 1] = starts[task] + parts[task].size();
    // The parts are moved into place, and freed, side by side.
    std::vector<Item> items(starts[tasks]);
    ForEachIndexOnThreads(tasks, tasks > 1 ? WorkerThreadCount() : 1, [&](std::size_t task) {
        std::move(parts[task].begin(), parts[task].end(), items.begin() + static_cast<std::ptrdiff_t>(starts[task]));
        std::vector<Item>().swap(parts[task]);
    });
    return items;
}

// An entry taken apart is freed as soon as its items are made.
template <typename E>
void Release(E& entry) {
    if constexpr (!std::is_const_v<E>) std::vector<Param>().swap(entry.params);
}

template <typename Map>
std::vector<ContentsItem> ContentsItemsOf(Map& map) {
    return ItemsOfEntries<ContentsItem>(map.entries.size(), [&](std::size_t i, std::vector<ContentsItem>& items) {
        auto& entry = map.entries[i];
        if (entry.IsMergePoint()) return;
        ContentsItem item;
        item.level = entry.level;
        item.name = ValueOf(entry, u"Name");
        item.local = ValueOf(entry, u"Local");
        if (item.local.empty()) item.local = ValueOf(entry, u"URL");
        const int image = ParseImageNumber(ValueOf(entry, u"ImageNumber"));
        if (image > 0) item.imageNumber = image - 1;
        else item.imageNumber = HasChildren(map.entries, i) ? 0 : -1;
        items.push_back(std::move(item));
        Release(entry);
    });
}

template <typename Map>
std::vector<IndexItem> IndexItemsOf(Map& map) {
    return ItemsOfEntries<IndexItem>(map.entries.size(), [&](std::size_t i, std::vector<IndexItem>& items) {
        auto& entry = map.entries[i];
        if (entry.IsMergePoint()) return;
        // Sphinx's index names its keywords "Keyword" rather than "Name".
        std::u16string keyword = ValueOf(entry, u"Name");
        if (keyword.empty()) keyword = ValueOf(entry, u"Keyword");
        std::vector<std::u16string> locals = ValuesOf(entry, u"Local");
        if (locals.empty()) locals = ValuesOf(entry, u"URL");
        if (locals.empty()) locals.emplace_back();
        for (std::size_t k = 0; k + 1 < locals.size(); ++k) items.push_back(IndexItem{entry.level, keyword, std::move(locals[k])});
        items.push_back(IndexItem{entry.level, std::move(keyword), std::move(locals.back())});
        Release(entry);
    });
}

}  // namespace

std::vector<ContentsItem> ContentsItems(const Sitemap& map) { return ContentsItemsOf(map); }
std::vector<ContentsItem> ContentsItems(Sitemap&& map) { return ContentsItemsOf(map); }
std::vector<IndexItem> IndexItems(const Sitemap& map) { return IndexItemsOf(map); }
std::vector<IndexItem> IndexItems(Sitemap&& map) { return IndexItemsOf(map); }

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
