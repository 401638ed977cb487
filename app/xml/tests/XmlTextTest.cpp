#include "app/xml/XmlText.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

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
    odd->SetAttr(u"1st", u"line one\nline two\ttab\r");
    odd->SetAttr(u"a:b", u"colon");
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
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "tree.xml"));
    std::unique_ptr<CXML> back = lumora::xml::LoadXmlFile(path, &error);
    ASSERT_TRUE(back) << lumora::ToUtf8(error.View());
    ExpectSameTree(*root, *back);

    EXPECT_EQ(lumora::xml::LoadXmlFile(path + u".missing", &error), nullptr);
    EXPECT_NE(lumora::ToUtf8(error.View()).find("cannot read"), std::string::npos);
    EXPECT_FALSE(lumora::xml::SaveXmlFile(*root, CString(u"/nonexistent-dir/x.xml"), &error));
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
    for (int i = 1; i < kDepth; ++i) expected += "<n>";
    expected += "<n/>";
    for (int i = 1; i < kDepth; ++i) expected += "</n>";
    EXPECT_TRUE(ToXmlText(*root, {.indent = false, .declaration = false}) == expected);
}

}  // namespace
