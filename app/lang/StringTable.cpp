/*
 * Turns numbered lines of text into a table in memory and publishes it in a named shared block,
 * from which CStringHelper fills its own table. ParseTexts builds a vector indexed by entry
 * number, EnglishTexts keeps the parsed built-in resource, and BlockEntries converts a vector into
 * the form that CStringTablePublisher writes to its CSMemory. LoadApplicationTexts runs this path
 * once per process, and its publisher must stay alive until the block has been read.
 */
#include "app/lang/StringTable.h"

#include "platform/core/Resources.h"
#include "text/CStringHelper.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <mutex>

namespace lumora::lang {
namespace {

// Undoes the escapes \r \n \t \\; false for any other escape.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Moves on to the character after the backslash; a backslash that ends the text has none
        // and is refused. After a refusal out holds only the part converted so far.
        if (++i == text.size()) return false;
        switch (text[i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default: return false;
        }
    }
    return true;
}

bool LineError(CString* error, int line, const char16_t* what) {
    if (error) error->Format(u"line %d: %s", line, what);
    return false;
}

// Tests UTF-16 units: é (0xE9) fits, the euro sign (0x20AC) does not, and an empty text does.
bool FitsInBytes(const CString& text) {
    return std::all_of(text.View().begin(), text.View().end(), [](WCHAR unit) { return unit <= 0xFF; });
}

}  // namespace

bool ParseTexts(std::string_view utf8, std::vector<CString>& texts, CString* error) {
    texts.clear();
    // Kept apart from texts because an entry may be given with an empty text, which must still
    // count when its number comes again.
    std::vector<bool> given;
    int lineNumber = 0;
    while (!utf8.empty()) {
        const std::size_t end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        unsigned entry = 0;
        const auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), entry);
        const std::size_t digits = static_cast<std::size_t>(rest - line.data());
        // The length is tested before line[digits] is read, so a line of digits alone, such as
        // "12", never reads past its end. A number too big for unsigned sets ec and gets this
        // message, not the one below.
        if (ec != std::errc() || digits == line.size() || (line[digits] != '\t' && line[digits] != ' ')) {
            return LineError(error, lineNumber, u"expected an entry number, white space and a text");
        }
        // Has to come before the resize, which it holds to 10,000 entries.
        if (entry > kMaxEntry) return LineError(error, lineNumber, u"entry number too large");
        // One separator character: a text may begin with a space.
        std::string text;
        if (!Unescape(line.substr(digits + 1), text)) return LineError(error, lineNumber, u"unknown escape");
        CString value(FromUtf8(text));
        if (value.GetLength() > CSMemory::kMaxTextUnits) return LineError(error, lineNumber, u"text too long");
        // Grows only, and both vectors together: entry 5 followed by entry 3 leaves the size at 6,
        // with the gaps empty.
        if (entry >= texts.size()) {
            texts.resize(entry + 1);
            given.resize(entry + 1);
        }
        if (given[entry]) return LineError(error, lineNumber, u"entry given twice");
        given[entry] = true;
        texts[entry] = std::move(value);
    }
    return true;
}

const std::vector<CString>& EnglishTexts() {
    static const std::vector<CString> texts = [] {
        const std::span<const BYTE> bytes = ResourceBytes(u"VelLang", u"TEXT", u"EN");
        std::vector<CString> parsed;
        CString error;
        // en.txt is checked by the tests; a broken build gives no texts rather than some.
        if (!ParseTexts({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, parsed, &error)) parsed.clear();
        return parsed;
    }();
    return texts;
}

std::vector<tagSMEntry> BlockEntries(const std::vector<CString>& texts) {
    std::vector<tagSMEntry> entries;
    entries.reserve(texts.size());
    for (std::size_t n = 0; n < texts.size(); ++n) {
        tagSMEntry entry;
        entry.strName.Format(u"%u", static_cast<unsigned>(n));
        // A single unit above 0xFF makes the whole text encoded.
        entry.bEncoded = FitsInBytes(texts[n]) ? FALSE : TRUE;
        entry.strData = entry.bEncoded ? CSMemory::EncodeText(texts[n].View()) : texts[n].Str();
        entries.push_back(std::move(entry));
    }
    return entries;
}

CStringTablePublisher::CStringTablePublisher(const CString& name, const std::vector<CString>& texts) {
    m_pMemory = std::make_unique<CSMemory>(name, CStringHelper::kBlockSize);
    if (!m_pMemory->IsOpen() && m_pMemory->GetLastError() == CSMemory::kErrorTimeout) {
        // The lock of an earlier process of this id was never given back: the name is ours, start afresh.
        m_pMemory.reset();
        // The old object is gone before its name is removed, and only then is the block made anew.
        // There is no second retry.
        CSMemory::Remove(name);
        m_pMemory = std::make_unique<CSMemory>(name, CStringHelper::kBlockSize);
    }
    m_bPublished = m_pMemory->IsOpen() && m_pMemory->SetEntries(BlockEntries(texts));
    m_dwLastError = m_pMemory->GetLastError();
}

bool LoadApplicationTexts(const CString& appFolder, const CString& mainLine) {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [&] {
        // A copy, since two entries are overwritten below and the shared English table must stay
        // as parsed.
        std::vector<CString> texts = EnglishTexts();
        if (texts.empty()) return;
        // Makes room for both entries without ever cutting texts off.
        texts.resize(std::max<std::size_t>(texts.size(), CStringHelper::kMainLineEntry + 1));
        texts[CStringHelper::kAppRunPathEntry] = appFolder;
        texts[CStringHelper::kMainLineEntry] = mainLine;
        CString name;
        name.Format(u"LumoraStrings.%d", static_cast<int>(getpid()));
        const CStringTablePublisher publisher(name, texts);
        loaded = publisher.IsPublished() && CStringHelper::GetStringFromSM(name) == 1;
    });
    return loaded;
}

}  // namespace lumora::lang
