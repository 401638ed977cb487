#pragma once
// The text of a .hhp project file, kept line by line as written.
//
// Every line keeps its bytes and its own line end, so Bytes() of a parsed
// document is the input byte for byte. A section runs from its "[NAME]"
// header to the next header; lines before the first header form a section
// without a name. Sections can be rewritten one at a time; the others stay
// untouched.

#include <string>
#include <string_view>
#include <vector>

namespace lumora::project {

class HhpDocument {
public:
    HhpDocument() = default;
    explicit HhpDocument(std::string_view bytes);
    // A new project file: an empty [OPTIONS] section, written in UTF-8 with CR LF.
    static HhpDocument NewProject();

    std::string Bytes() const;
    // The code page the lines are read and written in: UTF-8 after a UTF-8
    // byte-order mark or for text that is well-formed UTF-8 beyond ASCII, else
    // that of the "Language" option (ANSI when none).
    unsigned CodePage() const { return m_codePage; }

    bool HasSection(std::u16string_view name) const;
    // True when some "[NAME]" header is present.
    bool HasNamedSection() const;
    // The lines of a section (without its header) that are neither blank nor
    // comments (';'), decoded and trimmed. Sections of the same name are joined.
    std::vector<std::u16string> Entries(std::u16string_view section) const;
    // "key=value" of [OPTIONS], key ignoring case, value trimmed; empty when absent.
    std::u16string Option(std::u16string_view key) const;

    // Replaces the entries of a section with `entries`, keeping its header,
    // its comment lines and the blank lines at its end; appends the section
    // at the end of the file when there is none.
    void ReplaceEntries(std::u16string_view section, const std::vector<std::u16string>& entries);
    // Sets "key=value" in [OPTIONS]: the line of that key (ignoring case) is replaced, else one is added.
    void SetOption(std::u16string_view key, std::u16string_view value);

private:
    struct Line {
        std::string bytes;  // without the line end
        std::string end;    // "\r\n", "\n", "\r" or "" for a last line without one
    };
    struct Section {
        std::u16string name;  // upper case, empty before the first header
        std::vector<Line> lines;  // the header line first when there is one
    };

    std::u16string Decode(const std::string& bytes) const;
    std::string Encode(std::u16string_view text) const;
    static bool IsBlank(std::u16string_view text);
    static bool IsComment(std::u16string_view text);

    std::string m_bom;
    std::string m_lineEnd = "\r\n";
    unsigned m_codePage = 0;
    std::vector<Section> m_sections;
};

// The ANSI code page of a Windows language identifier ("0x409 English" gives
// 1252, "0x411" 932); 0 for an unknown or missing one.
unsigned CodePageOfLanguage(std::u16string_view language);

}  // namespace lumora::project
