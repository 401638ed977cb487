/*
 * Checks the XML writer and reader against fixed strings, against pugixml's own output for the
 * same tree, and by a round trip through ParseXmlText. SampleTree and RandomTree supply trees, and
 * ExpectSameTree compares two of them. PugixmlText builds a pugi document from a tree and
 * serialises it, passing values through Allowed first so that both sides hold the same
 * replacements. The random generators are seeded with constants, so a failing tree comes up again
 * on the next run.
 */
#include "app/xml/XmlText.h"
#include "testsupport/StrictXml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using lumora::xml::DecodeXmlName;
using lumora::xml::EncodeXmlName;
using lumora::xml::ParseXmlText;
using lumora::xml::ToXmlText;

std::unique_ptr<CXML> SampleTree() {
    auto root = std::make_unique<CXML>();
    root->SetTagName(u"TOC");
    CXML* topics = root->AddChild(u"Topics", u"");
    CXML* item = topics->AddChild(u"Item", u"");
    item->SetAttr(u"Name", u"Caf\u00e9 & \"Bar\" <1>");
    item->SetAttr(u"XPosition", 0);
    item->SetAttr(u"Local", u"topics/caf\u00e9.htm");
    topics->AddChild(u"Note", u"text with <markup> & \U0001F600");
    root->AddChild(u"MergedFiles", u"");
    return root;
}

// The counts are asserted before the indexed loops, so no index runs past either tree. A fatal
// mismatch leaves only the current call; the callers above go on with the next sibling. It
// recurses once per level, so the very deep test compares text instead.
void ExpectSameTree(const CXML& a, const CXML& b) {
    EXPECT_EQ(CString(a.GetTagName()), CString(b.GetTagName()));
    EXPECT_EQ(CString(a.GetValueString()), CString(b.GetValueString())) << lumora::ToUtf8(a.GetTagName());
    ASSERT_EQ(a.GetAttrCount(), b.GetAttrCount());
    for (int i = 0; i < a.GetAttrCount(); ++i) {
        EXPECT_EQ(a.GetAttrNameAt(i), b.GetAttrNameAt(i));
        EXPECT_EQ(a.GetAttrValueAt(i), b.GetAttrValueAt(i));
    }
    ASSERT_EQ(a.GetChildCount(), b.GetChildCount());
    for (int i = 0; i < a.GetChildCount(); ++i) ExpectSameTree(*a.GetChildAt(i), *b.GetChildAt(i));
}

TEST(XmlText, WritesReadableIndentedXml) {
    const std::string text = ToXmlText(*SampleTree());
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<TOC>\n"
              "  <Topics>\n"
              "    <Item Name=\"Caf\xC3\xA9 &amp; &quot;Bar&quot; &lt;1>\" XPosition=\"0\" "
              "Local=\"topics/caf\xC3\xA9.htm\" />\n"
              "    <Note>text with &lt;markup&gt; &amp; \xF0\x9F\x98\x80</Note>\n"
              "  </Topics>\n"
              "  <MergedFiles />\n"
              "</TOC>\n");
}

TEST(XmlText, RoundTripsTreesIncludingAwkwardValuesAndNames) {
    auto root = SampleTree();
    CXML* odd = root->AddChild(u"has space", u"  padded  ");
    odd->SetAttr(u"", u"empty name");
    // An XML parser turns raw line breaks and tabs in an attribute into blanks, so this value
    // comes back only because they are written as character references.
    odd->SetAttr(u"1st", u"line one\nline two\ttab\r");
    odd->SetAttr(u"a:b", u"colon");
    // A lone underscore is the written form of the empty name, and _x0041_ would decode to A; both
    // come back intact only because the underscore itself is escaped.
    odd->AddChild(u"_", u"underscore alone");
    odd->AddChild(u"_x0041_", u"looks like an escape");
    CXML* mixed = root->AddChild(u"Mixed", u"value before children");
    mixed->AddChild(u"Child", u"");

    for (const bool indent : {true, false}) {
        CString error;
        const std::string text = ToXmlText(*root, {.indent = indent});
        std::unique_ptr<CXML> back = ParseXmlText(text, &error);
        ASSERT_TRUE(back) << lumora::ToUtf8(error.View()) << "\n" << text;
        ExpectSameTree(*root, *back);
    }
}

// The text with what XML 1.0 forbids (C0 controls but tab, CR and LF;
// U+FFFE, U+FFFF; lone surrogates) as U+FFFD, one per unit.
std::u16string Allowed(std::u16string_view text) {
    std::u16string out(text.substr(0, text.find(u'\0')));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t c = out[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // A high surrogate with its low partner is one valid character: both units are kept and i
        // steps over the second. A surrogate that gets past this test is unpaired and falls to the
        // range check below.
        if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if ((c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
            out[i] = 0xFFFD;
    }
    return out;
}

// The tree as pugixml writes it, built node by node, with the characters XML
// forbids replaced first: what the writer must match byte for byte.
std::string PugixmlText(const CXML& root, bool indent, bool declaration) {
    pugi::xml_document document;
    if (declaration) {
        pugi::xml_node decl = document.append_child(pugi::node_declaration);
        decl.append_attribute("version").set_value("1.0");
        decl.append_attribute("encoding").set_value("UTF-8");
    }
    std::vector<std::pair<const CXML*, pugi::xml_node>> pending{{&root, document.append_child(pugi::node_element)}};
    while (!pending.empty()) {
        auto [node, element] = pending.back();
        pending.pop_back();
        element.set_name(lumora::ToUtf8(EncodeXmlName(CString(node->GetTagName()).View())).c_str());
        for (int i = 0; i < node->GetAttrCount(); ++i) {
            element.append_attribute(lumora::ToUtf8(EncodeXmlName(node->GetAttrNameAt(i).View())).c_str())
                .set_value(lumora::ToUtf8(Allowed(node->GetAttrValueAt(i).View())).c_str());
        }
        // An empty value adds no text node, so a node without children stays a self-closing leaf.
        if (*node->GetValueString())
            element.append_child(pugi::node_pcdata).set_value(lumora::ToUtf8(Allowed(node->GetValueString())).c_str());
        std::vector<std::pair<const CXML*, pugi::xml_node>> children;
        for (long i = 0; i < node->GetChildCount(); ++i)
            children.emplace_back(node->GetChildAt(static_cast<int>(i)), element.append_child(pugi::node_element));
        // The child elements already stand in the document in order; pushing them reversed only
        // makes the stack visit them in that order too.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    std::ostringstream out;
    // format_no_declaration keeps pugixml from adding a declaration of its own; the declaration
    // node appended above is still written.
    document.save(out, "  ", (indent ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration,
                  pugi::encoding_utf8);
    return out.str();
}

// Random trees from a small alphabet that holds every character the escapes
// and name rules treat apart: markup, controls, NUL, surrogates, non-ASCII.
std::unique_ptr<CXML> RandomTree(std::mt19937& random, int mostNodes = 40) {
    static const std::u16string alphabet = u"aZ_x0-.: &<>\"'\t\r\n\x01\x1f\x7f\u00e9\u4e2d\xd83d\xde00\xdc00";
    const auto text = [&](int longest) {
        std::u16string s(random() % (longest + 1), u'a');
        for (char16_t& c : s)
            c = random() % 4 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char16_t>(u'a' + random() % 26);
        // The alphabet cannot hold a NUL, because building a string from the literal would stop
        // there, so it is appended separately.
        if (random() % 8 == 0) s += u'\0';
        return s;
    };
    auto root = std::make_unique<CXML>();
    std::vector<CXML*> nodes{root.get()};
    for (int n = random() % mostNodes; n > 0; --n) {
        CXML* node = nodes[random() % nodes.size()];
        // Picking the root adds a child half of the time and otherwise changes the root itself.
        // The root then joins the list once more and becomes likelier to be drawn.
        if (node != root.get() || random() % 2) node = node->AddChild(std::make_unique<CXML>());
        // At most six units, one short of a seven-unit _xHHHH_ escape; names that look like one
        // are covered by NameEscapes.
        node->SetTagName(text(6).c_str());
        if (random() % 3 == 0) node->SetValue(text(8).c_str());
        for (int a = random() % 4; a > 0; --a) node->SetAttr(CString(text(5)), CString(text(8)));
        nodes.push_back(node);
    }
    return root;
}

TEST(XmlText, WritesWhatPugixmlWritesForTheSameTree) {
    std::mt19937 random(13);
    std::vector<std::unique_ptr<CXML>> trees;
    trees.push_back(SampleTree());
    for (int i = 0; i < 400; ++i) trees.push_back(RandomTree(random));
    for (const auto& tree : trees) {
        for (const bool indent : {true, false}) {
            for (const bool declaration : {true, false}) {
                const std::string expected = PugixmlText(*tree, indent, declaration);
                const std::string text = ToXmlText(*tree, {.indent = indent, .declaration = declaration});
                ASSERT_EQ(text, expected);
                // Equality with pugixml does not prove the text well-formed, since pugixml does
                // not check the names and characters it is given; hence a second, strict check.
                ASSERT_EQ(lumora::test::StrictXmlError(text), "") << text;
            }
        }
    }
}

// Large trees are written on several threads, piece by piece: the text must
// be the one pass's to the byte, values and all.
TEST(XmlText, LargeTreesWrittenSideBySideMatchPugixml) {
    std::mt19937 random(29);
    for (int i = 0; i < 12; ++i) {
        // Up to 5999 rounds of growth. The writer splits a tree only when that yields at least 64
        // elements within six rounds of splitting and there are two or more worker threads;
        // otherwise the text comes from one pass.
        const std::unique_ptr<CXML> tree = RandomTree(random, 6000);
        for (const bool indent : {true, false}) {
            const std::string expected = PugixmlText(*tree, indent, i % 2 == 0);
            ASSERT_EQ(ToXmlText(*tree, {.indent = indent, .declaration = i % 2 == 0}), expected) << "tree " << i;
        }
    }
    // A wide, flat tree and one whose root has a value (it is not split).
    CXML flat;
    flat.SetTagName(u"Flat");
    // One split of the root already gives 5000 elements to share out; 715 of them (i = 0, 7, ...
    // 4998) hold a value.
    for (int i = 0; i < 5000; ++i) flat.AddChild(u"Item", i % 7 ? u"" : u"v")->SetAttr(u"n", i);
    EXPECT_EQ(ToXmlText(flat), PugixmlText(flat, true, true));
    // The first Item now follows the text on the same line and only later ones start a new line. A
    // piece written apart starts as if after a sibling, so it could not give that layout.
    flat.SetValue(u"root text");
    EXPECT_EQ(ToXmlText(flat), PugixmlText(flat, true, true));
}

// Word's manual line break in a heading, controls in a type library's
// names: a strict parser takes the text, which holds U+FFFD in their place.
TEST(XmlText, CharactersXmlForbidsBecomeReplacementCharacters) {
    CXML root;
    root.SetTagName(u"FileList");
    CXML* item = root.AddChild(u"FileItem", u"");
    item->SetAttr(u"Name", u"\"Location\" tab\x0B");
    // The blank after \x1F matters: without it the b would be read as another hex digit. The lone
    // \xD800 and the lone \xDC00 become one U+FFFD each, while \xD83D\xDE00 right after them is a
    // valid pair and stays.
    item->SetAttr(u"Other", CString(u"a\x01\x07\x1F b\xFFFE\xFFFF c\xD800 d\xDC00\xD83D\xDE00 \t\r\n"));
    root.AddChild(u"Value", u"x\x02y\x0Cz\t\r\n");
    const std::string text = ToXmlText(root, {.indent = false, .declaration = false});
    EXPECT_EQ(text,
              "<FileList><FileItem Name=\"&quot;Location&quot; tab\xEF\xBF\xBD\" "
              "Other=\"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD b\xEF\xBF\xBD\xEF\xBF\xBD c\xEF\xBF\xBD "
              "d\xEF\xBF\xBD\xF0\x9F\x98\x80 &#09;&#13;&#10;\"/>"
              "<Value>x\xEF\xBF\xBDy\xEF\xBF\xBDz\t\r\n</Value></FileList>");
    EXPECT_EQ(lumora::test::StrictXmlError(text), "");
    const std::unique_ptr<CXML> back = ParseXmlText(text);
    ASSERT_TRUE(back);
    // The replacement is one-way: the vertical tab does not come back.
    EXPECT_EQ(CString(back->GetChildAt(0)->GetAttr(u"Name")), CString(u"\"Location\" tab\xFFFD"));
}

TEST(XmlText, NameEscapes) {
    struct Case {
        std::u16string_view name, encoded;
    } cases[] = {
        {u"Topics", u"Topics"},
        {u"has space", u"has_x0020_space"},
        {u"1st", u"_x0031_st"},
        {u"x1", u"x1"},
        {u"", u"_"},
        {u"_", u"_x005F_"},
        {u"_x0041_", u"_x005F_x0041_"},
        {u"a:b", u"a_x003A_b"},
        {u"caf\u00e9", u"caf\u00e9"},
    };
    // Decoding must undo each escape exactly. In _x005F_x0041_ the first seven units give the
    // underscore and the decoder goes on at the x, so the remaining x0041_ is copied as it stands.
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeXmlName(c.name), c.encoded) << lumora::ToUtf8(c.name);
        EXPECT_EQ(DecodeXmlName(c.encoded), c.name) << lumora::ToUtf8(c.name);
    }
}

TEST(XmlText, ReadsHandWrittenFixtures) {
    std::unique_ptr<CXML> root = ParseXmlText(
        "<?xml version=\"1.0\"?>\n<!-- a fixture -->\n<MAP_FILE>\n"
        "  <IDH_START ID=\"1001\" FILE=\"start.htm\"/>\n"
        "  <IDH_CDATA><![CDATA[<raw> & text]]></IDH_CDATA>\n"
        "</MAP_FILE>\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(CString(root->GetTagName()), u"MAP_FILE");
    // The reader keeps blank text only when it is an element's sole child, so the line breaks
    // around these two children vanish.
    EXPECT_EQ(CString(root->GetValueString()), u"") << "indentation is not a value";
    ASSERT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChildAt(0)->GetAttrInt(u"ID"), 1001);
    EXPECT_EQ(CString(root->GetChildAt(1)->GetValueString()), u"<raw> & text");
}

TEST(XmlText, MalformedInputGivesAPositionedError) {
    struct Case {
        std::string_view text;
        const char* expected;
    } cases[] = {
        {"<a>\n  <b>\n</a>", "line 3"},
        {"", "No document element"},
        {"<!-- only a comment -->", "No document element"},
        {"<a>\n<b x=1/></a>", "line 2, column 6"},
    };
    for (const Case& c : cases) {
        CString error;
        EXPECT_EQ(ParseXmlText(c.text, &error), nullptr) << c.text;
        EXPECT_NE(lumora::ToUtf8(error.View()).find(c.expected), std::string::npos) << lumora::ToUtf8(error.View());
    }
}

TEST(XmlText, SavesAndLoadsFiles) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumora-xmltext-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A Windows-form separator separates here too.
    const CString path(lumora::FromUtf8(dir.string() + "\\tree.xml"));
    auto root = SampleTree();
    CString error;
    ASSERT_TRUE(lumora::xml::SaveXmlFile(*root, path, &error)) << lumora::ToUtf8(error.View());
    // This fails if the backslash became part of a file name instead of separating the directory
    // from tree.xml.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "tree.xml"));
    std::unique_ptr<CXML> back = lumora::xml::LoadXmlFile(path, &error);
    ASSERT_TRUE(back) << lumora::ToUtf8(error.View());
    ExpectSameTree(*root, *back);

    EXPECT_EQ(lumora::xml::LoadXmlFile(path + u".missing", &error), nullptr);
    EXPECT_NE(lumora::ToUtf8(error.View()).find("cannot read"), std::string::npos);
    EXPECT_FALSE(lumora::xml::SaveXmlFile(*root, CString(u"/nonexistent-dir/x.xml"), &error));

    // A tree large enough to be written in pieces gives the same file as its text.
    std::mt19937 random(5);
    const std::unique_ptr<CXML> large = RandomTree(random, 20000);
    const CString largePath(lumora::FromUtf8((dir / "large.xml").string()));
    ASSERT_TRUE(lumora::xml::SaveXmlFile(*large, largePath, &error, {.sync = false}));
    std::ifstream file(dir / "large.xml", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The options used for saving differ from the defaults only in sync, which does not affect the
    // text, so plain ToXmlText is the right match.
    EXPECT_EQ(saved, ToXmlText(*large));
    // Guards the test itself: the text has to exceed the writer's 64 KiB piece size, or the file
    // would not exercise writing in pieces.
    EXPECT_GT(saved.size(), 100000u);
    std::filesystem::remove_all(dir);
}

TEST(XmlText, DeepDocumentsParseWithoutRecursion) {
    std::string text;
    constexpr int kDepth = 50000;
    for (int i = 0; i < kDepth; ++i) text += "<n>";
    for (int i = 0; i < kDepth; ++i) text += "</n>";
    std::unique_ptr<CXML> root = ParseXmlText(text);
    ASSERT_TRUE(root);
    std::string expected;
    // 49999 elements wrap a single leaf, which the writer closes itself, so the expected text is
    // 349997 bytes long.
    for (int i = 1; i < kDepth; ++i) expected += "<n>";
    expected += "<n/>";
    for (int i = 1; i < kDepth; ++i) expected += "</n>";
    // Indentation is off because two blanks a level would add about five billion bytes at this
    // depth. Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
    EXPECT_TRUE(ToXmlText(*root, {.indent = false, .declaration = false}) == expected);
}

}  // namespace
