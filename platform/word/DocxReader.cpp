/*
 * Translates the XML parts of a .docx package into a DocContent. Styles are loaded first, then
 * numbering, then footnotes and endnotes, and the body last, because each later step looks things
 * up in the earlier ones. Blocks, tables, paragraphs and runs are read by mutually recursive
 * methods that pass a depth along, so nesting is bounded. Which relationships apply, whether the
 * main story is being read and which fields are open is reader state, switched when a note part or
 * a text box is entered. Section breaks are settled in a final pass, once the types of all
 * sections are known.
 */
#include "platform/word/DocxReader.h"

#include "platform/core/CString.h"
#include "platform/word/Numbering.h"
#include "platform/word/SymbolFonts.h"
#include "platform/word/XmlUtil.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace lumora::word {
namespace {

// The default options drop text that is nothing but white space. Without parse_ws_pcdata a w:t
// holding a single space would come out empty and the words around it would run together.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

// Compares the qualified name as written, prefix included; namespaces are not resolved.
bool Is(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// Run properties as stated in one place. An empty optional means "not mentioned" and leaves the
// format alone, while false or Baseline is a statement that switches an inherited property off.
struct RunOverrides {
    std::optional<bool> bold, italic, underline, strike, highlight;
    std::optional<RunFormat::VerticalAlign> verticalAlign;
    std::optional<std::string> color;

    void Read(const pugi::xml_node& rPr) {
        if (!rPr) return;
        if (auto v = xml::OnOff(rPr, "w:b")) bold = v;
        if (auto v = xml::OnOff(rPr, "w:i")) italic = v;
        if (pugi::xml_node u = rPr.child("w:u")) underline = xml::Value(u) != "none" && xml::Value(u) != "0";
        if (auto v = xml::OnOff(rPr, "w:strike")) strike = v;
        // Double strike shares the one `strike` flag and can only turn it on, so an explicit
        // w:dstrike of false does not cancel a w:strike beside it.
        if (auto v = xml::OnOff(rPr, "w:dstrike"); v && *v) strike = v;
        if (pugi::xml_node h = rPr.child("w:highlight")) highlight = xml::Value(h) != "none";
        if (pugi::xml_node va = rPr.child("w:vertAlign")) {
            const std::string_view v = xml::Value(va);
            verticalAlign = v == "subscript"     ? RunFormat::VerticalAlign::Subscript
                            : v == "superscript" ? RunFormat::VerticalAlign::Superscript
                                                 : RunFormat::VerticalAlign::Baseline;
        }
        if (pugi::xml_node c = rPr.child("w:color")) {
            std::string v(xml::Value(c));
            const bool hex = v.size() == 6 && std::all_of(v.begin(), v.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
            // Anything but six hex digits, such as "auto", and black itself become the empty
            // string for automatic. It is still a set value: over a style's "FF0000", a direct
            // "auto" leaves the color empty.
            color = hex && v != "000000" ? v : std::string();
        }
    }
    void ApplyTo(RunFormat& format) const {
        if (bold) format.bold = *bold;
        if (italic) format.italic = *italic;
        if (underline) format.underline = *underline;
        if (strike) format.strike = *strike;
        if (highlight) format.highlight = *highlight;
        if (verticalAlign) format.verticalAlign = *verticalAlign;
        if (color) format.color = *color;
    }
};

// A style with just what it states itself. Empty optionals make Styles::Find go on to the style
// named by `basedOn`.
struct Style {
    std::string name;
    std::string basedOn;
    std::optional<int> outlineLevel;  // 0-based as stored
    std::optional<int> numId;
    std::optional<int> ilvl;
    std::optional<Alignment> alignment;
    std::optional<bool> pageBreakBefore;
    RunOverrides run;
};

// An absent or unknown value gives nullopt, not Start, so the caller can go on to ask the styles.
std::optional<Alignment> AlignmentOf(std::string_view jc) {
    if (jc == "center") return Alignment::Center;
    if (jc == "right" || jc == "end") return Alignment::End;
    if (jc == "both" || jc == "distribute" || jc == "justify") return Alignment::Justify;
    if (jc == "left" || jc == "start") return Alignment::Start;
    return std::nullopt;
}

// Styles of all types by id, with lookups that follow inheritance on request; nothing is flattened
// while loading.
class Styles {
public:
    void Load(const pugi::xml_node& root) {
        for (pugi::xml_node node : root.children("w:style")) {
            Style style;
            style.name = node.child("w:name").attribute("w:val").value();
            style.basedOn = node.child("w:basedOn").attribute("w:val").value();
            const pugi::xml_node pPr = node.child("w:pPr");
            style.outlineLevel = xml::IntValue(pPr.child("w:outlineLvl"));
            style.numId = xml::IntValue(pPr.child("w:numPr").child("w:numId"));
            style.ilvl = xml::IntValue(pPr.child("w:numPr").child("w:ilvl"));
            style.alignment = AlignmentOf(xml::Value(pPr.child("w:jc")));
            style.pageBreakBefore = xml::OnOff(pPr, "w:pageBreakBefore");
            style.run.Read(node.child("w:rPr"));
            const std::string id = node.attribute("w:styleId").value();
            const std::string_view isDefault = node.attribute("w:default").value();
            // If several paragraph styles claim to be the default, the last one is kept.
            if (std::string_view(node.attribute("w:type").value()) == "paragraph" &&
                (isDefault == "1" || isDefault == "true" || isDefault == "on"))
                m_defaultParagraph = id;
            // The first definition of an id stays; a duplicate is dropped.
            m_styles.emplace(id, std::move(style));
        }
        // pugixml gives null nodes for missing steps, so a gap anywhere in this path just yields
        // an empty string.
        m_language = root.child("w:docDefaults").child("w:rPrDefault").child("w:rPr").child("w:lang").attribute("w:val").value();
    }

    const std::string& DefaultParagraph() const { return m_defaultParagraph; }
    const std::string& Language() const { return m_language; }

    // The first value that `get` finds along the basedOn chain of `id`.
    template <typename Get>
    auto Find(const std::string& id, Get&& get) const -> decltype(get(std::declval<const Style&>())) {
        decltype(get(std::declval<const Style&>())) found{};
        // The test is whether the optional holds a value, not what the value is. A pageBreakBefore
        // of false in a derived style therefore ends the walk and hides a true in its base. If no
        // style answers, `found` is empty.
        WalkChain(id, [&](const Style& style) { return static_cast<bool>(found = get(style)); });
        return found;
    }

    // Run formatting of a character style and the styles it is based on.
    void ApplyCharacterStyle(const std::string& id, RunFormat& format) const {
        std::vector<const Style*> chain;
        WalkChain(id, [&](const Style& style) {
            chain.push_back(&style);
            return false;
        });
        // The chain was collected nearest first, so it is applied backwards: the base comes first
        // and the style itself has the last word.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->run.ApplyTo(format);
    }

    // Word treats its built-in heading styles as outline levels even without outlineLvl.
    std::optional<int> HeadingLevelByName(const std::string& id) const {
        // Gives a 0-based level like the stored outlineLvl: "Heading 3" has nine characters, and
        // '3' - '1' is 2. Just the style itself is examined, not what it is based on.
        auto it = m_styles.find(id);
        if (it == m_styles.end()) return std::nullopt;
        std::string name = it->second.name;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name.size() == 9 && name.compare(0, 8, "heading ") == 0 && name[8] >= '1' && name[8] <= '9') return name[8] - '1';
        return std::nullopt;
    }

private:
    // Visits `id` and the styles it is based on, nearest first, until `visit` returns
    // true; 32 steps at the most, so that a loop of basedOn ends.
    template <typename Visit>
    void WalkChain(const std::string& id, Visit&& visit) const {
        // Points at strings inside m_styles, so no id is copied. An unknown or empty id ends the
        // walk without an error.
        const std::string* current = &id;
        for (int depth = 0; depth < 32 && !current->empty(); ++depth) {
            const auto it = m_styles.find(*current);
            if (it == m_styles.end() || visit(it->second)) return;
            current = &it->second.basedOn;
        }
    }

    std::unordered_map<std::string, Style> m_styles;
    std::string m_defaultParagraph;
    std::string m_language;
};

Inline TextInline(InlineKind kind, std::u16string text) {
    Inline item;
    item.kind = kind;
    item.text = std::move(text);
    return item;
}

// The complex fields (w:fldChar begin, separate, end) open at a point of a
// story, innermost last, with what a run needs of them kept at hand, so that
// asking costs the same however many are open.
class OpenFields {
public:
    void Begin() {
        // The new field starts with the link of the field around it. That is why the innermost
        // entry alone can answer for all open ones.
        m_fields.push_back({false, {}, InnermostHyperlink()});
        ++m_inCode;
    }
    // The innermost field's code ends and its result begins; `hyperlinkFor`
    // turns its instruction into a hyperlink index, -1 for none.
    template <typename HyperlinkFor>
    void Separate(HyperlinkFor&& hyperlinkFor) {
        // A stray or second "separate" is ignored; counting it would lower m_inCode twice for one
        // field.
        if (m_fields.empty() || m_fields.back().inResult) return;
        Field& field = m_fields.back();
        field.inResult = true;
        --m_inCode;
        // A field that is no hyperlink keeps the inherited index.
        if (const int link = hyperlinkFor(field.instruction); link >= 0) field.hyperlink = link;
    }
    void End() {
        if (m_fields.empty()) return;
        // A field may end without a result part; its code then closes here and has to leave the
        // count.
        if (!m_fields.back().inResult) --m_inCode;
        m_fields.pop_back();
    }
    void AddInstruction(std::string_view text) {
        // Word may split one instruction over several runs, so the pieces are joined. Text after
        // "separate" is no longer part of it.
        if (!m_fields.empty() && !m_fields.back().inResult) m_fields.back().instruction += text;
    }
    // True inside the code of any open field: what it holds is no content.
    bool InCode() const { return m_inCode > 0; }
    // The hyperlink of the innermost open field that is one, else `fallback`.
    int Hyperlink(int fallback) const { return InnermostHyperlink() >= 0 ? InnermostHyperlink() : fallback; }

private:
    struct Field {
        bool inResult;
        std::string instruction;
        int hyperlink;  // its own, else that of the field around it, else -1
    };
    int InnermostHyperlink() const { return m_fields.empty() ? -1 : m_fields.back().hyperlink; }

    std::vector<Field> m_fields;
    // Counts all levels, since a result inside another field's code is still no content. Outer
    // begin gives 1, inner begin 2, inner separate 1: the inner result stays hidden until the
    // outer field separates too.
    std::size_t m_inCode = 0;  // fields whose result has not begun
};

// The target of a HYPERLINK field: HYPERLINK "url" \l "anchor".
std::string HyperlinkFieldTarget(const std::string& instruction) {
    // Splits the instruction at white space, with a quoted stretch as one token without its
    // quotes. HYPERLINK "page.htm" \l "top" gives the four tokens HYPERLINK, page.htm, \l and top,
    // and the result is "page.htm#top".
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < instruction.size()) {
        while (i < instruction.size() && std::isspace(static_cast<unsigned char>(instruction[i]))) ++i;
        if (i >= instruction.size()) break;
        std::string token;
        if (instruction[i] == '"') {
            const std::size_t close = instruction.find('"', i + 1);
            // With no closing quote the token runs to the end of the instruction.
            token = instruction.substr(i + 1, (close == std::string::npos ? instruction.size() : close) - i - 1);
            i = close == std::string::npos ? instruction.size() : close + 1;
        } else {
            while (i < instruction.size() && !std::isspace(static_cast<unsigned char>(instruction[i]))) token += instruction[i++];
        }
        tokens.push_back(token);
    }
    // Other fields, such as PAGE, give an empty target, which AddHyperlink turns into -1.
    if (tokens.empty() || CompareNoCase(FromUtf8(tokens[0]), u"HYPERLINK") != 0) return {};
    std::string url, anchor;
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        // The anchor token is consumed together with its switch; otherwise "top" could be taken
        // for the URL when none precedes it.
        if (tokens[t] == "\\l" && t + 1 < tokens.size()) anchor = tokens[++t];
        else if (tokens[t].size() == 2 && tokens[t][0] == '\\') ++t;  // \o "tip", \t "frame"
        else if (url.empty()) url = tokens[t];
    }
    // With no URL this leaves "#anchor", the form DocContent uses for a link inside the document.
    if (!anchor.empty()) return url + "#" + anchor;
    return url;
}

// "word/media/image1.PNG" gives "png". A dot that belongs to a folder does not count, and a
// missing extension or one longer than five characters becomes "bin".
std::string ExtensionOf(const std::string& partName) {
    const std::size_t dot = partName.rfind('.');
    const std::size_t slash = partName.rfind('/');
    std::string extension;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        for (char c : partName.substr(dot + 1))
            if (std::isalnum(static_cast<unsigned char>(c))) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension.empty() || extension.size() > 5) extension = "bin";
    return extension;
}

// Reads one package once: Read moves the finished content out, and the lookup tables are left as
// that run filled them.
class Reader {
public:
    explicit Reader(DocxPackage& package) : m_package(package) {}

    DocContent Read() {
        const Relationships packageRels = m_package.RelationshipsOf("");
        const std::string mainPart = MainPart(packageRels);
        pugi::xml_document document;
        Load(mainPart, document, true);
        const pugi::xml_node body = document.child("w:document").child("w:body");
        if (!body) throw DocxError(m_package.Label() + ": " + mainPart + " has no document body");
        // A local that m_rels points to during the body, so it has to outlive the ReadBlocks call
        // below.
        const Relationships mainRels = m_package.RelationshipsOf(mainPart);

        pugi::xml_document styles, numbering;
        if (Load(PartFor(mainRels, "styles", "word/styles.xml"), styles, false)) {
            m_styles.Load(styles.child("w:styles"));
            m_content.language = m_styles.Language();
        }
        if (Load(PartFor(mainRels, "numbering", "word/numbering.xml"), numbering, false)) {
            // A list definition can name a style instead of giving its levels; the callback finds
            // the list of that style. This needs m_styles to be loaded already.
            m_numbering.Load(numbering.child("w:numbering"), [this](const std::string& styleId) {
                return m_styles.Find(styleId, [](const Style& s) { return s.numId; });
            });
        }
        // Notes come before the body because a reference in a run is resolved through the id maps
        // filled here.
        ReadNotes(PartFor(mainRels, "footnotes", "word/footnotes.xml"), "w:footnotes", "w:footnote", m_content.footnotes, m_footnoteIds);
        ReadNotes(PartFor(mainRels, "endnotes", "word/endnotes.xml"), "w:endnotes", "w:endnote", m_content.endnotes, m_endnoteIds);

        m_rels = &mainRels;
        m_inMainStory = true;
        ReadBlocks(body, m_content.body, 0);
        // The last section's properties sit directly in the body, while those of earlier sections
        // sit in their last paragraph. Appending this one at the end keeps m_sectionTypes in
        // document order.
        m_sectionTypes.emplace_back(xml::Value(body.child("w:sectPr").child("w:type")));
        MarkSectionBreaks();
        m_content.savedPageCount = SavedPageCount(packageRels);
        // A member is not moved implicitly on return; without std::move the whole content would be
        // copied.
        return std::move(m_content);
    }

private:
    std::string MainPart(const Relationships& packageRels) {
        if (auto part = MainDocumentPart(m_package, packageRels)) return *part;
        throw DocxError(m_package.Label() + " is not a Word document: it has no main document part (word/document.xml)");
    }

    // The page count Word wrote into the extended properties, 0 when there is none.
    int SavedPageCount(const Relationships& packageRels) {
        // The usual name serves unless a relationship names another part.
        std::string partName = "docProps/app.xml";
        for (const auto& [id, rel] : packageRels)
            if (rel.type == "extended-properties" && !rel.external) partName = rel.target;
        pugi::xml_document properties;
        try {
            if (!Load(partName, properties, false)) return 0;
        } catch (const DocxError&) {
            return 0;  // only a hint; a damaged one is ignored
        }
        // Missing or non-numeric text reads as 0, and a negative or absurd count is held within 0
        // to 100000.
        return std::clamp(properties.child("Properties").child("Pages").text().as_int(), 0, 100000);
    }

    static const Relationship* Find(const Relationships& rels, std::string_view type) {
        // External relationships are passed over, since their target is a URL and not a part. Of
        // several matches the one with the lowest Id in string order is taken.
        for (const auto& [id, rel] : rels)
            if (rel.type == type && !rel.external) return &rel;
        return nullptr;
    }

    // The part a relationship of `type` names, else the part's usual name.
    static std::string PartFor(const Relationships& rels, std::string_view type, const char* usualName) {
        const Relationship* r = Find(rels, type);
        return r ? r->target : usualName;
    }

    // Parses a part; a missing optional part gives false, a malformed one an error.
    bool Load(const std::string& partName, pugi::xml_document& doc, bool required) {
        std::optional<std::string> bytes = m_package.Read(partName);
        if (!bytes) {
            if (required) throw DocxError(m_package.Label() + ": the part " + partName + " is missing");
            return false;
        }
        // load_buffer parses a copy of its own, so `doc` stays usable after `bytes` is gone.
        const pugi::xml_parse_result result = doc.load_buffer(bytes->data(), bytes->size(), kParseOptions);
        if (!result)
            throw DocxError(m_package.Label() + ": " + partName + " is not well-formed XML (" + result.description() +
                            " at byte " + std::to_string(result.offset) + ")");
        return true;
    }

    // Fills `notes`, and `ids` from w:id to the index in `notes`. The two can differ because
    // skipped entries take no index.
    void ReadNotes(const std::string& partName, const char* rootName, const char* noteName, std::vector<Note>& notes,
                   std::unordered_map<std::string, int>& ids) {
        pugi::xml_document doc;
        if (!Load(partName, doc, false)) return;
        const Relationships rels = m_package.RelationshipsOf(partName);
        // Relationship ids are local to a part: "rId1" here and in the main document may name
        // different things.
        m_rels = &rels;
        m_inMainStory = false;
        for (pugi::xml_node node : doc.child(rootName).children(noteName)) {
            const std::string_view noteType = node.attribute("w:type").value();
            // Leaves out the separator lines, which Word stores as notes with a type of their own.
            if (!noteType.empty() && noteType != "normal") continue;
            Note note;
            ReadBlocks(node, note.blocks, 0);
            ids[node.attribute("w:id").value()] = static_cast<int>(notes.size());
            notes.push_back(std::move(note));
        }
        // `rels` is about to go out of scope, so the pointer must not outlive it. Dropping open
        // fields keeps an unclosed one from hiding the start of the next story.
        m_rels = nullptr;
        m_fields = {};
    }

    void CheckNesting(int depth) const {
        // The depth counts blocks, tables, inlines and wrappers together, so it bounds the
        // recursion as a whole. With the default limit 64 passes and 65 throws.
        if (depth > m_package.Limits().maxNesting)
            throw DocxError(m_package.Label() + ": the document nests tables, text boxes or content controls too deeply");
    }

    // Appends to `out`, so the contents of a wrapper land in the same list as their neighbours.
    // Elements without a branch are skipped, which is how deleted (w:del) and moved-away
    // (w:moveFrom) blocks stay out while inserted ones are kept.
    void ReadBlocks(const pugi::xml_node& container, std::vector<Block>& out, int depth) {
        CheckNesting(depth);
        for (pugi::xml_node node : container.children()) {
            if (node.type() != pugi::node_element) continue;
            if (Is(node, "w:p")) {
                out.emplace_back(ReadParagraph(node, depth));
            } else if (Is(node, "w:tbl")) {
                Table table = ReadTable(node, depth + 1);
                // A table that yielded no rows is dropped, so a Table in the model has at least
                // one.
                if (!table.rows.empty()) out.emplace_back(std::move(table));
            } else if (Is(node, "w:sdt")) {
                ReadBlocks(node.child("w:sdtContent"), out, depth + 1);
            } else if (Is(node, "w:customXml") || Is(node, "w:ins") || Is(node, "w:moveTo") || Is(node, "w:smartTag")) {
                ReadBlocks(node, out, depth + 1);
            } else if (Is(node, "mc:AlternateContent")) {
                // Choice and Fallback describe the same content in two ways; reading both would
                // double it.
                pugi::xml_node choice = node.child("mc:Choice");
                ReadBlocks(choice ? choice : node.child("mc:Fallback"), out, depth + 1);
            }
        }
    }

    // Builds rows and cells through two nested callbacks, because both can be wrapped in content
    // controls that ForEachChild looks through.
    Table ReadTable(const pugi::xml_node& tbl, int depth) {
        CheckNesting(depth);
        Table table;
        auto readRow = [&](const pugi::xml_node& tr) {
            TableRow row;
            row.endMark.mark = ParagraphMark::RowEnd;
            row.gridBefore = std::clamp(xml::IntValue(tr.child("w:trPr").child("w:gridBefore")).value_or(0), 0, 1000);
            row.header = xml::OnOff(tr.child("w:trPr"), "w:tblHeader").value_or(false);
            auto readCell = [&](const pugi::xml_node& tc) {
                TableCell cell;
                const pugi::xml_node tcPr = tc.child("w:tcPr");
                // The bounds keep a broken span from being zero, negative or huge in later grid
                // arithmetic.
                cell.gridSpan = std::clamp(xml::IntValue(tcPr.child("w:gridSpan")).value_or(1), 1, 1000);
                if (pugi::xml_node vMerge = tcPr.child("w:vMerge")) {
                    // A w:vMerge without a value continues the merge from above; just "restart"
                    // begins one.
                    cell.verticalMerge = xml::Value(vMerge) == "restart" ? TableCell::VerticalMerge::Restart
                                                                       : TableCell::VerticalMerge::Continue;
                }
                ReadBlocks(tc, cell.blocks, depth + 1);
                // Every cell ends with a paragraph whose mark is the end-of-cell mark.
                if (cell.blocks.empty() || !std::holds_alternative<Paragraph>(cell.blocks.back().content))
                    cell.blocks.emplace_back(Paragraph{});
                // The code above guarantees that the last block is a paragraph, so std::get cannot
                // throw here.
                std::get<Paragraph>(cell.blocks.back().content).mark = ParagraphMark::CellEnd;
                row.cells.push_back(std::move(cell));
            };
            ForEachChild(tr, "w:tc", readCell, depth);
            // A row without cells is left out together with its end mark.
            if (!row.cells.empty()) table.rows.push_back(std::move(row));
        };
        ForEachChild(tbl, "w:tr", readRow, depth);
        return table;
    }

    // Children named `name`, looking through content controls and custom XML around them.
    template <typename Visit>
    void ForEachChild(const pugi::xml_node& parent, const char* name, Visit&& visit, int depth) {
        CheckNesting(depth);
        for (pugi::xml_node node : parent.children()) {
            if (node.type() != pugi::node_element) continue;
            if (Is(node, name)) visit(node);
            else if (Is(node, "w:sdt")) ForEachChild(node.child("w:sdtContent"), name, visit, depth + 1);
            else if (Is(node, "w:customXml") || Is(node, "w:ins")) ForEachChild(node, name, visit, depth + 1);
        }
    }

    // Properties are looked for in the paragraph first, then along its style chain, and last in a
    // default. Page breaks, section breaks and list labels are taken in the main story alone.
    Paragraph ReadParagraph(const pugi::xml_node& p, int depth) {
        Paragraph paragraph;
        const pugi::xml_node pPr = p.child("w:pPr");
        paragraph.styleId = pPr.child("w:pStyle").attribute("w:val").value();
        if (paragraph.styleId.empty()) paragraph.styleId = m_styles.DefaultParagraph();
        const std::string& style = paragraph.styleId;

        std::optional<int> outline = xml::IntValue(pPr.child("w:outlineLvl"));
        // The chain is asked before the heading name, so a level stated in a style beats the one
        // its name implies.
        if (!outline) outline = m_styles.Find(style, [](const Style& s) { return s.outlineLevel; });
        if (!outline) outline = m_styles.HeadingLevelByName(style);
        // Stored levels are 0-based and the model's are 1-based: 0 becomes 1 and 8 becomes 9. A
        // stored 9 means body text; it becomes 10, and since it is a value, it also stops the
        // style from making the paragraph a heading.
        paragraph.outlineLevel = outline && *outline >= 0 && *outline < 9 ? *outline + 1 : 10;

        auto alignment = AlignmentOf(xml::Value(pPr.child("w:jc")));
        if (!alignment) alignment = m_styles.Find(style, [](const Style& s) { return s.alignment; });
        paragraph.alignment = alignment.value_or(Alignment::Start);
        const pugi::xml_node ind = pPr.child("w:ind");
        paragraph.indentLeft = xml::IntValue(ind, "w:left").value_or(xml::IntValue(ind, "w:start").value_or(0));
        // A hanging indent wins over a first-line one and is kept as a negative number: 360
        // becomes -360.
        if (auto hanging = xml::IntValue(ind, "w:hanging")) paragraph.indentFirstLine = -*hanging;
        else paragraph.indentFirstLine = xml::IntValue(ind, "w:firstLine").value_or(0);
        auto pageBreak = xml::OnOff(pPr, "w:pageBreakBefore");
        if (!pageBreak) pageBreak = m_styles.Find(style, [](const Style& s) { return s.pageBreakBefore; });
        paragraph.pageBreakBefore = pageBreak.value_or(false) && m_inMainStory;

        if (m_inMainStory) paragraph.list = ListLabelOf(pPr, style);
        if (pugi::xml_node sectPr = pPr.child("w:sectPr"); sectPr && m_inMainStory) {
            paragraph.sectionBreakAfter = true;  // settled by MarkSectionBreaks
            // Records the type of the section that ends here. Text inside a text box cannot add an
            // entry, as m_inMainStory is false there, so the list matches the flagged paragraphs
            // in order.
            m_sectionTypes.emplace_back(xml::Value(sectPr.child("w:type")));
        }

        ReadInlines(p, paragraph, -1, depth + 1);
        return paragraph;
    }

    // Calls Numbering::Next for a paragraph that is in a list. Paragraphs have to come in document
    // order, and once each, for the labels to count correctly.
    ListLabel ListLabelOf(const pugi::xml_node& pPr, const std::string& style) {
        const pugi::xml_node numPr = pPr.child("w:numPr");
        std::optional<int> numId = xml::IntValue(numPr.child("w:numId"));
        std::optional<int> ilvl = xml::IntValue(numPr.child("w:ilvl"));
        if (!numId) {
            numId = m_styles.Find(style, [](const Style& s) { return s.numId; });
            // A level given in the paragraph itself is kept even when the list comes from the
            // style.
            if (!ilvl) ilvl = m_styles.Find(style, [](const Style& s) { return s.ilvl; });
        }
        // A numId of 0 is a paragraph's way of leaving the list its style belongs to, so it must
        // not fall through to the style.
        if (!numId || *numId == 0 || !m_numbering.Has(*numId)) return {};
        if (!ilvl) ilvl = m_numbering.LevelForStyle(*numId, style);
        return m_numbering.Next(*numId, ilvl.value_or(0));
    }

    bool InFieldCode() const { return m_fields.InCode(); }

    int FieldHyperlink(int fallback) const { return m_fields.Hyperlink(fallback); }

    // Gives the index of a new entry, without merging equal targets. -1 for an empty target means
    // no link throughout the model.
    int AddHyperlink(std::string target) {
        if (target.empty()) return -1;
        m_content.hyperlinks.push_back(std::move(target));
        return static_cast<int>(m_content.hyperlinks.size()) - 1;
    }

    // Appends the runs below `container` to the paragraph. `hyperlink` is the link around them, or
    // -1, and wrappers hand it on unchanged unless they are links themselves.
    void ReadInlines(const pugi::xml_node& container, Paragraph& paragraph, int hyperlink, int depth) {
        CheckNesting(depth);
        for (pugi::xml_node node : container.children()) {
            if (node.type() != pugi::node_element) continue;
            if (Is(node, "w:r")) {
                ReadRun(node, paragraph, hyperlink, depth);
            } else if (Is(node, "w:hyperlink")) {
                std::string target;
                const std::string rid = node.attribute("r:id").value();
                // The relationship gives the document and w:anchor the place in it: "page.htm" and
                // "top" make "page.htm#top", while an anchor alone makes "#top". An unknown r:id
                // leaves just the anchor.
                if (auto it = m_rels->find(rid); !rid.empty() && it != m_rels->end()) target = it->second.target;
                if (const char* anchor = node.attribute("w:anchor").value(); *anchor) target += std::string("#") + anchor;
                ReadInlines(node, paragraph, AddHyperlink(std::move(target)), depth + 1);
            } else if (Is(node, "w:fldSimple")) {
                const int link = AddHyperlink(HyperlinkFieldTarget(node.attribute("w:instr").value()));
                // A simple field that is no hyperlink must not cut off a link around it.
                ReadInlines(node, paragraph, link >= 0 ? link : hyperlink, depth + 1);
            } else if (Is(node, "w:sdt")) {
                ReadInlines(node.child("w:sdtContent"), paragraph, hyperlink, depth + 1);
            } else if (Is(node, "w:smartTag") || Is(node, "w:customXml") || Is(node, "w:ins") || Is(node, "w:moveTo") ||
                       Is(node, "w:dir") || Is(node, "w:bdo")) {
                ReadInlines(node, paragraph, hyperlink, depth + 1);
            } else if (Is(node, "w:bookmarkStart")) {
                const std::string_view name = node.attribute("w:name").value();
                // Word keeps _GoBack for the place of the last edit, so it is no anchor of the
                // document's own.
                if (!name.empty() && name != "_GoBack" && !InFieldCode())
                    paragraph.inlines.push_back(TextInline(InlineKind::Bookmark, FromUtf8(name)));
            } else if (Is(node, "m:oMath") || Is(node, "m:oMathPara")) {
                AppendMath(node, paragraph);
            } else if (Is(node, "mc:AlternateContent")) {
                pugi::xml_node choice = node.child("mc:Choice");
                ReadInlines(choice ? choice : node.child("mc:Fallback"), paragraph, hyperlink, depth + 1);
            }
        }
    }

    // Office Math as its text, in the order Word stores it; superscripts, subscripts and
    // root degrees are raised or lowered.
    void AppendMath(const pugi::xml_node& math, Paragraph& paragraph) {
        // The equation may stand in the code part of a complex field, which is not content.
        if (InFieldCode()) return;
        for (const pugi::xpath_node& found : math.select_nodes(".//m:t")) {
            Inline item = TextInline(InlineKind::Text, FromUtf8(found.node().text().get()));
            if (item.text.empty()) continue;
            item.format.verticalAlign = MathPosition(found.node(), math);
            Append(paragraph, std::move(item));
        }
    }

    static RunFormat::VerticalAlign MathPosition(pugi::xml_node node, const pugi::xml_node& math) {
        // Climbs from the text towards the equation, and the nearest raised or lowered ancestor
        // decides. For x squared the 2 sits in m:sup and is raised, while x sits in m:e and
        // reaches the equation as Baseline.
        for (int steps = 0; steps < 64 && node && node != math; ++steps, node = node.parent()) {
            if (Is(node, "m:sup") || Is(node, "m:deg")) return RunFormat::VerticalAlign::Superscript;
            if (Is(node, "m:sub")) return RunFormat::VerticalAlign::Subscript;
        }
        return RunFormat::VerticalAlign::Baseline;
    }

    void Append(Paragraph& paragraph, Inline item) {
        // Neighbouring text of the same look becomes one piece.
        if (item.kind == InlineKind::Text && !paragraph.inlines.empty()) {
            Inline& last = paragraph.inlines.back();
            // Word splits even single words over runs: "Hel" and "lo" of the same look become
            // "Hello". The format includes symbolFont, so a character that needs its font is not
            // merged into ordinary text.
            if (last.kind == InlineKind::Text && last.format == item.format && last.hyperlink == item.hyperlink) {
                last.text += item.text;
                return;
            }
        }
        paragraph.inlines.push_back(std::move(item));
    }

    // One run can hold text, tabs, breaks, notes and pictures; each of these becomes an inline
    // carrying the run's format.
    void ReadRun(const pugi::xml_node& r, Paragraph& paragraph, int hyperlink, int depth) {
        RunFormat format;
        const pugi::xml_node rPr = r.child("w:rPr");
        if (const char* charStyle = rPr.child("w:rStyle").attribute("w:val").value(); *charStyle)
            m_styles.ApplyCharacterStyle(charStyle, format);
        RunOverrides direct;
        // Applied after the character style, so direct formatting wins over it.
        direct.Read(rPr);
        direct.ApplyTo(format);

        for (pugi::xml_node node : r.children()) {
            if (node.type() != pugi::node_element) continue;
            // Field marks and instructions are handled before the InFieldCode test. Behind it, the
            // "separate" or "end" that closes the code would be skipped and the rest of the story
            // would vanish.
            if (Is(node, "w:fldChar")) {
                const std::string_view type = node.attribute("w:fldCharType").value();
                if (type == "begin") {
                    m_fields.Begin();
                } else if (type == "separate") {
                    m_fields.Separate([this](const std::string& instruction) { return AddHyperlink(HyperlinkFieldTarget(instruction)); });
                } else if (type == "end") {
                    m_fields.End();
                }
                continue;
            }
            if (Is(node, "w:instrText")) {
                m_fields.AddInstruction(node.text().get());
                continue;
            }
            if (InFieldCode()) continue;
            Inline item;
            item.format = format;
            // The link of an open field takes precedence over the w:hyperlink around the run.
            item.hyperlink = FieldHyperlink(hyperlink);
            if (Is(node, "w:t")) {
                item.text = FromUtf8(node.text().get());
                if (item.text.empty()) continue;
            } else if (Is(node, "w:tab") || Is(node, "w:ptab")) {
                item.kind = InlineKind::Tab;
            } else if (Is(node, "w:br")) {
                const std::string_view type = node.attribute("w:type").value();
                // Notes and text boxes have no pages of their own, so a page break there is kept
                // as a line break.
                item.kind = type == "page"     ? (m_inMainStory ? InlineKind::PageBreak : InlineKind::LineBreak)
                            : type == "column" ? InlineKind::ColumnBreak
                                               : InlineKind::LineBreak;
            } else if (Is(node, "w:cr")) {
                item.kind = InlineKind::LineBreak;
            } else if (Is(node, "w:noBreakHyphen")) {
                // The non-breaking hyphen is an element in the file but an ordinary character in
                // the model.
                item.text.assign(1, u'\u2011');
            } else if (Is(node, "w:sym")) {
                if (!SymbolInline(node, item)) continue;
            } else if (Is(node, "w:lastRenderedPageBreak")) {
                if (!m_inMainStory) continue;
                item.kind = InlineKind::RenderedPageBreak;
            } else if (Is(node, "w:footnoteReference") || Is(node, "w:endnoteReference")) {
                const bool foot = Is(node, "w:footnoteReference");
                const auto& ids = foot ? m_footnoteIds : m_endnoteIds;
                auto it = ids.find(node.attribute("w:id").value());
                // A reference to a note that was skipped or does not exist is dropped, so
                // item.note is always a valid index.
                if (it == ids.end()) continue;
                item.kind = foot ? InlineKind::FootnoteRef : InlineKind::EndnoteRef;
                item.note = it->second;
            } else if (Is(node, "w:drawing") || Is(node, "w:pict") || Is(node, "w:object")) {
                // Adds its inlines itself, using `item` as the pattern for format and link, so the
                // Append below must be bypassed.
                AppendPictures(node, paragraph, item, depth);
                continue;
            } else if (Is(node, "mc:AlternateContent")) {
                pugi::xml_node choice = node.child("mc:Choice");
                pugi::xml_node alternative = choice ? choice : node.child("mc:Fallback");
                for (pugi::xml_node inner : alternative.children())
                    if (Is(inner, "w:drawing") || Is(inner, "w:pict")) AppendPictures(inner, paragraph, item, depth);
                continue;
            } else if (Is(node, "w:ruby")) {
                // Keeps the base text and leaves out the ruby annotation above it.
                ReadRunsOf(node.child("w:rubyBase"), paragraph, hyperlink, depth + 1);
                continue;
            } else {
                continue;
            }
            Append(paragraph, std::move(item));
        }
    }

    void ReadRunsOf(const pugi::xml_node& container, Paragraph& paragraph, int hyperlink, int depth) {
        CheckNesting(depth);
        for (pugi::xml_node r : container.children("w:r")) ReadRun(r, paragraph, hyperlink, depth + 1);
    }

    static bool SymbolInline(const pugi::xml_node& sym, Inline& item) {
        const std::string_view hex = sym.attribute("w:char").value();
        unsigned code = 0;
        for (char c : hex) {
            // Checked before the next digit is added, so `code` cannot overflow. "F0B7" runs
            // through 15, 240 and 3851 to 61623; a character that is no hex digit rejects the
            // symbol.
            if (!std::isxdigit(static_cast<unsigned char>(c)) || code > 0xFFFF) return false;
            code = code * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
        }
        const std::string_view font = sym.attribute("w:font").value();
        const SymbolCharacter symbol = SymbolFontCharacter(font, code);
        // A zero character means there is nothing to show, and the caller skips the element.
        if (!symbol.character) return false;
        item.text.assign(1, symbol.character);
        // Records the font just where the character means nothing without it.
        if (symbol.needsFont) item.format.symbolFont = font;
        return true;
    }

    // Pictures of a w:drawing (DrawingML) or w:pict / w:object (VML).
    void AppendPictures(const pugi::xml_node& node, Paragraph& paragraph, const Inline& run, int depth) {
        // Shared by both picture formats. It quietly skips a picture whose relationship is missing
        // or external, or whose part is not in the package.
        auto add = [&](const std::string& rid, std::u16string alt, int width, int height, bool floating) {
            auto rel = m_rels->find(rid);
            if (rid.empty() || rel == m_rels->end() || rel->second.external) return;
            const int index = ImageFor(rel->second.target, std::move(alt), width, height);
            if (index < 0) return;
            // Copies the run's inline, so a picture inside a link stays clickable.
            Inline item = run;
            item.kind = InlineKind::Image;
            item.image = index;
            item.floating = floating;
            paragraph.inlines.push_back(std::move(item));
        };
        if (Is(node, "w:drawing")) {
            for (pugi::xml_node frame : node.children()) {
                const bool floating = Is(frame, "wp:anchor");
                if (!floating && !Is(frame, "wp:inline")) continue;
                const pugi::xml_node docPr = frame.child("wp:docPr");
                std::string alt = docPr.attribute("descr").value();
                if (alt.empty()) alt = docPr.attribute("title").value();
                const pugi::xml_node extent = frame.child("wp:extent");
                // A cx of 1905000 gives 1905000 / 9525 = 200 pixels. A missing extent reads as 0,
                // and the clamp comes before the cast, so a huge value cannot overflow int.
                const int width = static_cast<int>(std::clamp<long long>(extent.attribute("cx").as_llong() / 9525, 0, 100000));
                const int height = static_cast<int>(std::clamp<long long>(extent.attribute("cy").as_llong() / 9525, 0, 100000));
                // A group shape holds several pictures; each gets the frame's text.
                ForEachOutsideTextBoxes(frame, "a:blip", [&](const pugi::xml_node& blip) {
                    add(blip.attribute("r:embed").value(), FromUtf8(alt), width, height, floating);
                });
                AppendTextBoxes(frame, paragraph, depth);
            }
            return;
        }
        AppendTextBoxes(node, paragraph, depth);
        ForEachOutsideTextBoxes(node, "v:imagedata", [&](const pugi::xml_node& data) {
            // In VML the alternative text belongs to the shape around the image data. Width and
            // height are passed as 0 because no size is read here.
            std::string alt = data.parent().attribute("alt").value();
            if (alt.empty()) alt = data.attribute("o:title").value();
            add(data.attribute("r:id").value(), FromUtf8(alt), 0, 0, false);
        });
    }

    // Calls `visit` for the elements named `name` below `shape`, in document
    // order, without looking into text boxes: what a text box holds belongs to
    // it and is read with its paragraphs, once.
    template <typename Visit>
    static void ForEachOutsideTextBoxes(const pugi::xml_node& shape, const char* name, Visit&& visit) {
        // Walks the tree with a loop instead of recursion, so deeply nested shapes cost no stack.
        pugi::xml_node node = shape.first_child();
        while (node) {
            // Tested before the descent is decided, so a search for w:txbxContent reports the box
            // itself without entering it.
            if (Is(node, name)) visit(node);
            if (node.first_child() && !Is(node, "w:txbxContent")) {
                node = node.first_child();
                continue;
            }
            while (node != shape && !node.next_sibling()) node = node.parent();
            // Back at the top means the subtree is finished. Going on to next_sibling would leave
            // the shape and walk through its neighbours.
            if (node == shape) break;
            node = node.next_sibling();
        }
    }

    // Text boxes are stories of their own: no characters in the main story, their
    // paragraphs written after the paragraph that anchors them. A box inside a
    // box is read with the outer box's paragraphs.
    void AppendTextBoxes(const pugi::xml_node& shape, Paragraph& paragraph, int depth) {
        ForEachOutsideTextBoxes(shape, "w:txbxContent", [&](const pugi::xml_node& content) {
            Note box;
            const bool mainStory = m_inMainStory;
            m_inMainStory = false;
            OpenFields fields;
            // The box starts with no open fields and the outer ones return afterwards. A field
            // around the anchor thus gives the box no link, and a field left open inside the box
            // cannot hide the text that follows.
            std::swap(fields, m_fields);
            ReadBlocks(content, box.blocks, depth + 1);
            std::swap(fields, m_fields);
            m_inMainStory = mainStory;
            Inline item;
            item.kind = InlineKind::TextBox;
            // Taken after ReadBlocks, which may have added boxes nested in this one. With one box
            // inside another, the inner gets index 0 and the outer 1; taken earlier, both would
            // claim 0.
            item.note = static_cast<int>(m_content.textBoxes.size());
            m_content.textBoxes.push_back(std::move(box));
            paragraph.inlines.push_back(std::move(item));
        });
    }

    // Makes a new Image for each use, since alternative text and size differ, but uses of one part
    // share its bytes. The part is read once and charged once to the package's limits.
    int ImageFor(const std::string& partName, std::u16string alt, int width, int height) {
        auto known = m_imagesByPart.find(partName);
        std::shared_ptr<const std::string> bytes;
        if (known != m_imagesByPart.end()) {
            bytes = m_content.images[static_cast<std::size_t>(known->second)].bytes;
        } else {
            std::optional<std::string> data = m_package.Read(partName);
            if (!data) return -1;
            bytes = std::make_shared<const std::string>(std::move(*data));
        }
        Image image{bytes, ExtensionOf(partName), std::move(alt), width, height};
        m_content.images.push_back(std::move(image));
        const int index = static_cast<int>(m_content.images.size()) - 1;
        // Keeps the first index for a part already known; any of them leads to the same bytes.
        m_imagesByPart.emplace(partName, index);
        return index;
    }

    // A section break starts a new page unless the section after it is continuous.
    void MarkSectionBreaks() {
        std::size_t section = 0;
        ForEachParagraph(m_content.body, [&](Paragraph& paragraph) {
            if (!paragraph.sectionBreakAfter) return;
            // A section's type says how that section itself starts, so the break after section i
            // is decided by entry i + 1. With the types "", "continuous", "nextPage", the first
            // break is cleared and the second stays. An empty type counts as a new page.
            const std::string next = section + 1 < m_sectionTypes.size() ? m_sectionTypes[section + 1] : std::string();
            paragraph.sectionBreakAfter = next != "continuous" && next != "nextColumn";
            ++section;
        });
    }

    DocxPackage& m_package;
    DocContent m_content;
    Styles m_styles;
    Numbering m_numbering;
    // The relationships of the part being read; they belong to Read or ReadNotes, not to the
    // class.
    const Relationships* m_rels = nullptr;
    bool m_inMainStory = false;
    OpenFields m_fields;
    // One entry per section in document order, the final section last.
    std::vector<std::string> m_sectionTypes;
    std::unordered_map<std::string, int> m_footnoteIds, m_endnoteIds;
    // Part name to the index of the first image made from it.
    std::unordered_map<std::string, int> m_imagesByPart;
};

}  // namespace

// A relationship counts just when its part exists; otherwise the usual name is tried.
// OpenDocumentFile uses the same test to choose its route, so a file it sends to ReadDocx also
// passes the check there.
std::optional<std::string> MainDocumentPart(const DocxPackage& package, const Relationships& packageRels) {
    for (const auto& [id, rel] : packageRels)
        if (rel.type == "officeDocument" && !rel.external && package.Has(rel.target)) return rel.target;
    if (package.Has("word/document.xml")) return "word/document.xml";
    return std::nullopt;
}

DocContent ReadDocx(DocxPackage& package) { return Reader(package).Read(); }

DocContent ReadDocxFile(const std::string& path, const ReadLimits& limits) {
    auto package = DocxPackage::OpenFile(path, limits);
    // The package closes on return; the content holds its own copies of the image bytes and does
    // not depend on it.
    return ReadDocx(*package);
}

DocContent ReadDocxMemory(std::string bytes, const ReadLimits& limits) {
    auto package = DocxPackage::OpenMemory(std::move(bytes), "the document", limits);
    return ReadDocx(*package);
}

}  // namespace lumora::word
