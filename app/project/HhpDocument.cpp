/*
 * Splits the bytes of a project file into sections of lines, answers questions about them and
 * rewrites the entries of one section name at a time. The constructor cuts lines and sections from
 * the raw bytes first and settles the code page last, because that choice may need the "Language"
 * option from those very lines. From then on Decode and Encode use that code page for text read
 * and text added. SetOption reads through Entries and writes through ReplaceEntries; Bytes joins
 * the mark, the lines and their line ends again.
 */
#include "app/project/HhpDocument.h"

#include "app/html/PageEncoding.h"
#include "app/project/TextView.h"
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"

#include <algorithm>

namespace lumora::project {
namespace {

// "[NAME]" (blanks allowed around it) gives NAME in upper case.
bool SectionHeader(std::u16string_view line, std::u16string& name) {
    line = TrimBlanks(line);
    if (line.size() < 2 || line.front() != u'[' || line.back() != u']') return false;
    name = UpperCased(TrimBlanks(line.substr(1, line.size() - 2)));
    return true;
}

}  // namespace

// Reads the number at the start and ignores what follows it: "0x409 English" stops at the blank
// with 4 * 256 + 9 = 1033. Text that does not start with a digit gives 0 without a lookup.
unsigned CodePageOfLanguage(std::u16string_view language) {
    language = TrimBlanks(language);
    unsigned long lcid = 0;
    std::size_t i = 0;
    const bool hex = language.size() > 2 && language[0] == u'0' && (language[1] == u'x' || language[1] == u'X');
    if (hex) i = 2;
    const std::size_t first = i;
    // At most eight digits are taken, so even a hexadecimal value stays within 32 bits; digits
    // after the eighth are ignored.
    for (; i < language.size() && i < first + 8; ++i) {
        const char16_t c = language[i];
        int digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else break;
        lcid = lcid * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    return i == first ? 0 : codepage::AnsiCodePageOfLanguage(lcid);
}

HhpDocument::HhpDocument(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        m_bom = "\xEF\xBB\xBF";
        bytes.remove_prefix(3);
    }
    // The section without a name exists even when it stays empty, so back() below has a place for
    // lines before the first header.
    m_sections.push_back(Section{});
    bool lineEndSeen = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        Line line;
        if (end == std::string_view::npos) {
            line.bytes = bytes.substr(pos);
            pos = bytes.size();
        } else {
            line.bytes = bytes.substr(pos, end - pos);
            // CR LF is one line end, a lone CR or LF is one too. compare() clips its range to the
            // text, so a CR as the very last byte is not read past.
            const std::size_t endLength = bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
            line.end = bytes.substr(end, endLength);
            pos = end + endLength;
            // Lines added later take the first line end of the file: a file that starts with LF
            // gets LF, one without any line break keeps the default CR LF.
            if (!lineEndSeen) m_lineEnd = line.end;
            lineEndSeen = true;
        }
        // Headers and keys are ASCII in every code page a project can have.
        std::u16string name;
        if (SectionHeader(lumora::FromUtf8(line.bytes), name)) m_sections.push_back(Section{name, {}});
        m_sections.back().lines.push_back(std::move(line));
    }
    if (!m_bom.empty() || html::LooksLikeUtf8(bytes)) {
        m_codePage = codepage::kUtf8;
    } else {
        m_codePage = 0;  // until the language is known, Decode reads bytes as UTF-8 or Latin-1
        // Option decodes through m_codePage, which must be 0 here: Decode then widens each byte to
        // one character, enough to find the key and read its number.
        m_codePage = CodePageOfLanguage(Option(u"Language"));
        // A missing, unknown or unsupported language must not leave 0 behind, because Encode
        // passes m_codePage on as it is.
        if (m_codePage == 0 || !codepage::IsSupported(m_codePage)) m_codePage = codepage::AnsiCodePage();
    }
}

HhpDocument HhpDocument::NewProject() {
    HhpDocument document("[OPTIONS]\r\n");
    // The text is plain ASCII, so the constructor has picked a code page by language or ANSI;
    // UTF-8 is set over it before anything is added.
    document.m_codePage = codepage::kUtf8;
    return document;
}

void HhpDocument::SetOption(std::u16string_view key, std::u16string_view value) {
    std::vector<std::u16string> entries = Entries(u"OPTIONS");
    const std::u16string line = std::u16string(key) + u"=" + std::u16string(value);
    // The key is compared up to the first '=' with blanks trimmed, as in Option. Of several lines
    // with the same key the first is replaced, which is also the one Option returns.
    const auto same = std::find_if(entries.begin(), entries.end(), [&](const std::u16string& entry) {
        const std::size_t eq = entry.find(u'=');
        return eq != std::u16string::npos && lumora::CompareNoCase(TrimBlanks(std::u16string_view(entry).substr(0, eq)), key) == 0;
    });
    if (same != entries.end()) *same = line;
    else entries.push_back(line);
    // This rewrites the whole section, so entries spread over several [OPTIONS] sections end up in
    // the first one.
    ReplaceEntries(u"OPTIONS", entries);
}

std::string HhpDocument::Bytes() const {
    std::string bytes = m_bom;
    for (const Section& section : m_sections)
        for (const Line& line : section.lines) bytes += line.bytes + line.end;
    return bytes;
}

std::u16string HhpDocument::Decode(const std::string& bytes) const {
    std::u16string text;
    if (m_codePage == 0) {
        for (unsigned char b : bytes) text += static_cast<char16_t>(b);
        return text;
    }
    codepage::Decode(m_codePage, bytes, text);
    return text;
}

std::string HhpDocument::Encode(std::u16string_view text) const {
    std::string bytes;
    codepage::Encode(m_codePage, text, bytes);
    return bytes;
}

bool HhpDocument::IsBlank(std::u16string_view text) { return TrimBlanks(text).empty(); }

bool HhpDocument::IsComment(std::u16string_view text) {
    text = TrimBlanks(text);
    return !text.empty() && text.front() == u';';
}

bool HhpDocument::HasSection(std::u16string_view name) const {
    const std::u16string wanted = UpperCased(name);
    return std::any_of(m_sections.begin(), m_sections.end(), [&](const Section& s) { return s.name == wanted; });
}

bool HhpDocument::HasNamedSection() const {
    return std::any_of(m_sections.begin(), m_sections.end(), [](const Section& s) { return !s.name.empty(); });
}

std::vector<std::u16string> HhpDocument::Entries(std::u16string_view sectionName) const {
    const std::u16string wanted = UpperCased(sectionName);
    std::vector<std::u16string> entries;
    for (const Section& section : m_sections) {
        if (section.name != wanted) continue;
        for (std::size_t i = section.name.empty() ? 0 : 1; i < section.lines.size(); ++i) {
            const std::u16string text = Decode(section.lines[i].bytes);
            if (!IsBlank(text) && !IsComment(text)) entries.emplace_back(TrimBlanks(text));
        }
    }
    return entries;
}

std::u16string HhpDocument::Option(std::u16string_view key) const {
    for (const std::u16string& entry : Entries(u"OPTIONS")) {
        // The first '=' ends the key, so a value may hold more of them: "Title = A=B" gives "A=B".
        const std::size_t eq = entry.find(u'=');
        if (eq != std::u16string::npos && lumora::CompareNoCase(TrimBlanks(std::u16string_view(entry).substr(0, eq)), key) == 0)
            return std::u16string(TrimBlanks(std::u16string_view(entry).substr(eq + 1)));
    }
    return {};
}

// Comment lines move up to directly below the header, the new entries follow, and blank lines
// between old entries go. Header, ";c", "a=1", blank, "b=2", blank with the one entry "x=1"
// becomes header, ";c", "x=1", blank. An entry must not contain a line break, since it is stored
// as a single line.
void HhpDocument::ReplaceEntries(std::u16string_view sectionName, const std::vector<std::u16string>& entries) {
    const std::u16string wanted = UpperCased(sectionName);
    auto found = std::find_if(m_sections.begin(), m_sections.end(), [&](const Section& s) { return s.name == wanted; });
    if (found == m_sections.end()) {
        // A new section goes at the end, after a blank line.
        Section& last = m_sections.back();
        if (!last.lines.empty() && !IsBlank(Decode(last.lines.back().bytes))) last.lines.push_back(Line{"", m_lineEnd});
        m_sections.push_back(Section{wanted, {Line{Encode(u"[" + std::u16string(sectionName) + u"]"), m_lineEnd}}});
        // push_back may have moved the sections, so the iterator is taken anew.
        found = m_sections.end() - 1;
    }
    const std::vector<Line>& lines = found->lines;
    std::size_t trailing = lines.size();
    while (trailing > 1 && IsBlank(Decode(lines[trailing - 1].bytes))) --trailing;
    std::vector<Line> rewritten{lines.front()};
    for (std::size_t i = 1; i < trailing; ++i)
        if (IsComment(Decode(lines[i].bytes))) rewritten.push_back(lines[i]);
    for (const std::u16string& entry : entries) rewritten.push_back(Line{Encode(entry), m_lineEnd});
    rewritten.insert(rewritten.end(), lines.begin() + static_cast<long>(trailing), lines.end());
    found->lines = std::move(rewritten);
    // Later sections of the same name lose their entries: the first one holds them all now.
    for (auto it = found + 1; it != m_sections.end(); ++it) {
        if (it->name != wanted) continue;
        std::vector<Line> kept{it->lines.front()};
        for (std::size_t i = 1; i < it->lines.size(); ++i) {
            const std::u16string text = Decode(it->lines[i].bytes);
            if (IsBlank(text) || IsComment(text)) kept.push_back(it->lines[i]);
        }
        it->lines = std::move(kept);
    }
    // Only the file's last line may end without a line break.
    Line* previous = nullptr;
    for (Section& section : m_sections) {
        for (Line& line : section.lines) {
            // A last line without a line break may now have lines after it, in its own section or
            // a new one; without this the next line would be glued to it.
            if (previous && previous->end.empty()) previous->end = m_lineEnd;
            previous = &line;
        }
    }
}

}  // namespace lumora::project
