// The page, base-file and image stages: what they write from the shipped
// templates and from broken ones, the switches, and the settings' texts
// escaped for where they stand.

#include "WebHelpTestSupport.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"

#include "platform/core/Resources.h"
#include "webhelp/TemplateText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

using namespace lumora::webhelp::testing;
using ::testing::HasSubstr;
using ::testing::Not;
using Access = CWebHelpHelperTestAccess;

namespace {

// Each view has four pages, and the tests walk these three lists with a fixed length of four, so a
// page added to one list needs that length changed too.
const char* const kContentsPages[] = {"whheaderc.html", "whnavc.html", "whnavcbars.html", "whcontents.html"};
const char* const kIndexPages[] = {"whheaderi.html", "whnavi.html", "whnavibars.html", "whindex.html"};
const char* const kSearchPages[] = {"whheaders.html", "whnavs.html", "whnavsbars.html", "whsearch.html"};
const char* const kHeaderPages[] = {"whheaderc.html", "whheaderi.html", "whheaders.html"};
const char* const kRuntime[] = {"whcontents.js", "whindex.js",  "whsearch.js",   "whtree.js",
                                "whhelper.js",   "index.js",    "whdefault.css", "whheader.css"};

// The settings are static and outlive the helper, so each test starts by choosing its template and
// ends by initialising them again. Build writes into out; templates is used only by tests that
// change a template.
struct PagesTest : ::testing::Test {
    TempFolder folder;
    CWebHelpHelper helper;
    // Members are initialised in the order they are declared, so folder must stay above the two
    // paths built from it.
    fs::path out = folder.Root() / "out";
    fs::path templates = folder.Root() / "app";

    void SetUp() override {
        helper.SetAppRunPath(Text(SourceDir() / "app"));
        // Template 1 is the one read from whtemplates/default, the folder that OwnTemplate fills.
        CWebHelpHelper::m_WebHelpSettings.nTemplate = 1;
    }
    void TearDown() override { helper.InitWebHelpSettings(); }

    // A copy of the shipped template that a test may break.
    fs::path OwnTemplate(const std::string& name = "default") {
        // Whichever template is copied, it lands in the folder named default, because that is
        // where the chosen template is looked for.
        const fs::path target = templates / "whtemplates" / "default";
        // A recursive copy creates the target folder but not its parents.
        fs::create_directories(target.parent_path());
        fs::copy(SourceDir() / "app" / "whtemplates" / name, target, fs::copy_options::recursive);
        // From here on the helper reads the copy, so this call has to come before the build.
        helper.SetAppRunPath(Text(templates));
        return target;
    }

    // Runs the stages in the order they depend on: the folder, the icon numbers that the contents
    // stage would have collected, then pages and images. Icon numbers are added to those already
    // in the map, so a test that builds twice with different icons must clear it in between.
    void Build(std::initializer_list<WORD> images = {10}) {
        Access::CreateOutputFolder(helper, Text(out));
        for (const WORD image : images) Access::TocImages(helper).SetAt(image, nullptr);
        Access::PagesAndImages(helper);
    }

    std::string Page(const std::string& name) const { return ReadUtf8Text(out / name); }
    bool Has(const std::string& name) const { return fs::exists(out / name); }
};

std::string ResourceText(const WCHAR* module, const WCHAR* type, const WCHAR* name) {
    // The length is passed along because image data may hold zero bytes, at which a plain C string
    // would stop.
    const auto bytes = lumora::ResourceBytes(module, type, name);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST_F(PagesTest, ShippedTemplatesGiveEveryPageWithEveryPlaceholderFilled) {
    for (int nTemplate = 0; nTemplate < CWebHelpHelper::kTemplateCount; ++nTemplate) {
        SCOPED_TRACE(nTemplate);
        CWebHelpHelper::m_WebHelpSettings.nTemplate = nTemplate;
        // Without this, a page left by the previous template could hide one that the current
        // template fails to give.
        fs::remove_all(out);
        Build();
        std::vector<std::string> pages = {"index.html"};
        for (const auto* list : {kContentsPages, kIndexPages, kSearchPages}) pages.insert(pages.end(), list, list + 4);
        for (const std::string& name : pages) {
            SCOPED_TRACE(name);
            const std::string page = Page(name);
            ASSERT_THAT(page, Not(HasSubstr("<no byte-order mark>")));
            // Matches placeholders such as #titlereplace# and section markers such as
            // #btnsearchstart#. Neither kind may reach a finished page.
            EXPECT_FALSE(std::regex_search(page, std::regex("#[a-z]+(replace|start|end)#"))) << page;
            // whnavc.html, whnavi.html and whnavs.html are exempt from the charset check; their
            // "bars" pages and all the rest are not.
            if (name.find("whnav") == std::string::npos || name.find("bars") != std::string::npos) {
                EXPECT_THAT(page, HasSubstr("charset=utf-8"));
            }
        }
        for (const char* header : kHeaderPages) {
            const std::string page = Page(header);
            for (const char* id : {"btnhome", "btncontents", "btnindex", "btnsearch", "btnprint", "btnprev", "btnnext"})
                EXPECT_THAT(page, HasSubstr(std::string("id=\"") + id + "\"")) << header;
        }
        // This script is filled from a template, unlike the runtime files that are copied
        // unchanged.
        const std::string headerScript = Page("whfiles/whheader.js");
        EXPECT_THAT(headerScript, HasSubstr("var selbtnbgcolor"));
        EXPECT_THAT(headerScript, HasSubstr("\r\n"));
    }
}

// What a browser's HTML parser makes of a page: the elements of a tag, each
// with its attributes.
std::vector<std::map<std::string, std::string>> ElementsOf(const std::string& html, const char* tag) {
    // The elements come in document order, a parent before its children. The text of an element is
    // stored under the key "#text" beside its attributes. Input that gives no document yields an
    // empty list, which the callers' size checks then report.
    std::vector<std::map<std::string, std::string>> found;
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) return found;
    // A std::function lets the lambda call itself. Siblings are handled by the loop, so the
    // recursion is only as deep as the page is nested.
    const std::function<void(xmlNode*)> visit = [&](xmlNode* node) {
        for (; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST tag) == 0) {
                std::map<std::string, std::string> attributes;
                for (xmlAttr* a = node->properties; a; a = a->next) {
                    // libxml2 accepts an attribute as a node here. The returned string is a copy
                    // that the caller must free, and it can be null.
                    xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
                    attributes[reinterpret_cast<const char*>(a->name)] = value ? reinterpret_cast<const char*>(value) : "";
                    xmlFree(value);
                }
                // This joins the text of all descendants, not just the element's own.
                xmlChar* text = xmlNodeGetContent(node);
                attributes["#text"] = text ? reinterpret_cast<const char*>(text) : "";
                xmlFree(text);
                found.push_back(std::move(attributes));
            }
            visit(node->children);
        }
    };
    visit(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return found;
}

// The markup the page's script writes, with the topic the script picks.
std::string WrittenMarkup(const std::string& page, const std::string& topic) {
    std::string markup;
    // The first group is the quoted text, where a backslash may protect a quote. The second is
    // there only if the call has the form '...' + F + '...'.
    const std::regex write(R"(document\.write\('((?:[^'\\]|\\.)*)'(?: \+ F \+ '((?:[^'\\]|\\.)*)')?\);)");
    // With topic.htm as the topic, document.write('<frame src="' + F + '">'); gives <frame
    // src="topic.htm">. Calls of another form are skipped, and escapes inside the quotes stay as
    // written.
    for (auto it = std::sregex_iterator(page.begin(), page.end(), write); it != std::sregex_iterator(); ++it)
        markup += (*it)[1].str() + ((*it)[2].matched ? topic + (*it)[2].str() : "");
    return markup;
}

TEST_F(PagesTest, IndexPageIsAFramesetOfTheBuildsOwnPages) {
    // The angle brackets must be escaped in the page, or the parser would not give the title back
    // as plain text.
    CWebHelpHelper::m_WebHelpSettings.strTitle = u"Guide <1>";
    Build();
    const std::string page = Page("index.html");
    const auto titles = ElementsOf(page, "title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].at("#text"), "Guide <1>");
    EXPECT_THAT(page, HasSubstr("charset=utf-8"));
    // It loads the contents data (written by the data stage) first, then
    // scripts that these stages wrote.
    const auto scripts = ElementsOf(page, "script");
    std::vector<std::string> sources;
    for (const auto& script : scripts)
        if (script.contains("src")) sources.push_back(script.at("src"));
    // More than one script is required, or the loop below would check nothing.
    ASSERT_GT(sources.size(), 1u);
    EXPECT_EQ(sources.front(), "whfiles/contentsdata.js");
    for (std::size_t i = 1; i < sources.size(); ++i) EXPECT_TRUE(Has(sources[i])) << sources[i];

    // What the script writes is a frameset: the header row above the contents and the topic side by side.
    const std::string frames = WrittenMarkup(page, "topic.htm");
    // The frames exist only as strings inside the script, so parsing the page itself would not
    // find them. They are joined first and parsed as a page of their own.
    const auto framesets = ElementsOf("<html>" + frames + "</html>", "frameset");
    ASSERT_EQ(framesets.size(), 2u);
    // The outer frameset is found first, because a parent is recorded before its children.
    EXPECT_EQ(framesets[0].at("rows"), "32,*");
    EXPECT_EQ(framesets[1].at("cols"), "250,*");
    std::map<std::string, std::string> byName;
    for (const auto& frame : ElementsOf("<html>" + frames + "</html>", "frame")) byName[frame.at("name")] = frame.at("src");
    // The content frame must receive the topic picked by the script, while the other two must
    // point to files that this build wrote.
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName.at("content"), "topic.htm");
    EXPECT_TRUE(Has(byName.at("header"))) << byName.at("header");
    EXPECT_TRUE(Has(byName.at("toc"))) << byName.at("toc");
    // Without scripts, a link to the contents page.
    const auto links = ElementsOf(page, "a");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(Has(links[0].at("href")));
}

TEST_F(PagesTest, BaseFilesAreTheRuntimeByteForByte) {
    Build();
    const fs::path resources = SourceDir() / "webhelp" / "resources";
    // Comparing bytes catches a changed line end or encoding that a comparison of decoded text
    // could miss.
    for (const char* file : kRuntime) EXPECT_EQ(ReadFileBytes(out / "whfiles" / file), ReadFileBytes(resources / file)) << file;
    for (int n = 0; n <= 10; ++n) {
        const std::string name = "wh_" + std::to_string(n) + ".gif";
        EXPECT_EQ(ReadFileBytes(out / "whfiles" / name), ReadFileBytes(resources / name)) << name;
    }
    for (const WCHAR* image : CWebHelpHelper::m_strCopyTemplatesImages) {
        const std::string name = ToUtf8(std::u16string_view(image));
        const fs::path source = SourceDir() / "app" / "whtemplates" / "default" / name;
        // An image is expected exactly when the template has it, so one that the template lacks is
        // not an error.
        EXPECT_EQ(fs::exists(out / "whfiles" / name), fs::exists(source)) << name;
    }
}

TEST_F(PagesTest, ContentsIconsComeInClosedAndOpenPairs) {
    const struct {
        // In these cases the file number is the key plus one: 10 gives 11.gif and 41 gives 42.gif.
        // Keys 1, 2 and 7 also bring the other half of their pair, so 2 gives 3 and 4, and 7 gives
        // 7 and 8. Key 8 gives 9 alone.
        std::initializer_list<WORD> images;
        std::vector<int> files;
    } cases[] = {
        {{10}, {11}},
        {{2}, {3, 4}},
        {{1}, {1, 2}},
        {{7, 8, 41}, {7, 8, 9, 42}},
        {{42, 500}, {}},  // no such icons: left out
    };
    for (const auto& c : cases) {
        fs::remove_all(out);
        // Build only adds keys, so both the old files and the old keys must go before the next
        // case.
        Access::TocImages(helper).RemoveAll();
        Build(c.images);
        std::vector<int> written;
        // The scan runs past 501, the file that key 500 would give, so a wrongly written icon is
        // found too.
        for (int n = 1; n <= 600; ++n)
            if (fs::exists(out / "whfiles" / (std::to_string(n) + ".gif"))) written.push_back(n);
        EXPECT_EQ(written, c.files);
        for (const int n : written) {
            const CString name = CString(u"CHM_ICON") + CString(lumora::FromUtf8(std::to_string(n)));
            EXPECT_EQ(ReadFileBytes(out / "whfiles" / (std::to_string(n) + ".gif")), ResourceText(u"lumora", u"GIF", name));
        }
    }
}

TEST_F(PagesTest, SwitchesLeaveOutButtonsAndViews) {
    tagWebHelpSettings& s = CWebHelpHelper::m_WebHelpSettings;
    // Switching a view off must remove its four pages as well as its button on the pages that
    // remain.
    s.bIndex = 0;
    s.bPrint = 0;
    s.bHome = 1;
    // An empty address does not hide the home button; it stays with an empty href.
    s.strHomeURL = u"";
    Build();
    for (const char* page : kIndexPages) EXPECT_FALSE(Has(page)) << page;
    for (const char* page : kContentsPages) EXPECT_TRUE(Has(page)) << page;
    for (const char* page : kSearchPages) EXPECT_TRUE(Has(page)) << page;
    // The index header is not in this list because it isn't written when the index is off.
    for (const char* header : {"whheaderc.html", "whheaders.html"}) {
        const std::string page = Page(header);
        EXPECT_THAT(page, Not(HasSubstr("btnindex")));
        EXPECT_THAT(page, Not(HasSubstr("btnprint")));
        EXPECT_THAT(page, HasSubstr("id=\"btnhome\" href=\"\""));
        EXPECT_THAT(page, HasSubstr(">Contents</button>"));
    }
}

TEST_F(PagesTest, SettingsTextsAreEscapedForWhereTheyStand) {
    tagWebHelpSettings& s = CWebHelpHelper::m_WebHelpSettings;
    // The title holds markup, both kinds of quotes, a line separator and a placeholder of its own.
    // The # signs must be escaped too, or the inserted text could itself be taken for a
    // placeholder and filled again.
    const std::u16string title = u"A </title><script>alert(1)</script> & \"q\" 'x' #titlereplace# \u2028 \u00e9";
    s.strTitle = CString(title);
    s.strContentsCaption = u"<b>Topics</b>";
    // This tip would close the title attribute and add another one if its quotes were not escaped.
    s.strHomeTip = u"\" onmouseover=\"alert(1)";
    // A javascript: address is not used as a link, so the href comes out empty.
    s.strHomeURL = u"javascript:alert(1)";
    Build();
    const std::string html = "A &lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot; &#39;x&#39; "
                             "&#35;titlereplace&#35; \xE2\x80\xA8 \xC3\xA9";
    EXPECT_THAT(Page("index.html"), HasSubstr("<title>" + html + "</title>"));
    const std::string header = Page("whheaderc.html");
    EXPECT_THAT(header, HasSubstr("<title>" + html + "</title>"));
    EXPECT_THAT(header, HasSubstr("&lt;b&gt;Topics&lt;/b&gt;</button>"));
    EXPECT_THAT(header, HasSubstr("title=\"&quot; onmouseover=&quot;alert(1)\""));
    EXPECT_THAT(header, HasSubstr("id=\"btnhome\" href=\"\""));
    EXPECT_THAT(header, Not(HasSubstr("<script>alert")));

    // In script the title is a JavaScript string that reads back unchanged.
    const std::string contents = Page("whcontents.html");
    std::smatch line;
    // The same title appears on this page both in HTML and in script, and each place needs its own
    // escaping. The pattern takes the script line alone, so node can run it without the rest of
    // the page.
    ASSERT_TRUE(std::regex_search(contents, line, std::regex("var gHelpTitle = [^\r\n]*")));
    EXPECT_THAT(line.str(), Not(HasSubstr("</")));
    // process.stdout.write adds no line end, so the output can be compared with the title exactly.
    EXPECT_EQ(RunNode(line.str() + "\nprocess.stdout.write(gHelpTitle);"), ToUtf8(title));
    EXPECT_THAT(contents, HasSubstr("<title>" + html + "</title>"));
}

TEST_F(PagesTest, BrokenTemplatesLeaveOutOnlyWhatTheyBreak) {
    const fs::path own = OwnTemplate();
    // The Search section's markers in the wrong order, the Print section without its end.
    std::string buttons = ReadFileBytes(own / "whheaderbtn.tmpl");
    // Both positions are looked up before anything changes, and the later marker is replaced first
    // so that the earlier position still holds. This needs both markers present, with a before b.
    const auto swap = [&](const std::string& a, const std::string& b) {
        const auto i = buttons.find(a), j = buttons.find(b);
        buttons.replace(j, b.size(), a);
        buttons.replace(i, a.size(), b);
    };
    swap("#btnsearchstart#", "#btnsearchend#");
    // 13 is the length of "#btnprintend#".
    buttons.erase(buttons.find("#btnprintend#"), 13);
    std::ofstream(own / "whheaderbtn.tmpl", std::ios::binary) << buttons;
    fs::remove(own / "whheader_js.tmpl");
    fs::remove(own / "whindex.tmpl");
    fs::remove(own / "wh_home.gif");
    Build();
    const std::string header = Page("whheaderi.html");
    // The intact Index section survives. The two damaged ones disappear with their buttons, and
    // the page itself is still written.
    EXPECT_THAT(header, HasSubstr("id=\"btnindex\""));
    EXPECT_THAT(header, Not(HasSubstr("btnsearch")));
    EXPECT_THAT(header, Not(HasSubstr("btnprint")));
    EXPECT_FALSE(Has("whindex.html"));
    // Losing the template of one index page takes only that page away; the navigation page of the
    // same view is still there.
    EXPECT_TRUE(Has("whnavi.html"));
    EXPECT_FALSE(Has("whfiles/whheader.js"));
    EXPECT_FALSE(Has("whfiles/wh_home.gif"));
    EXPECT_TRUE(Has("whfiles/wh_prev.gif"));
    for (const char* file : kRuntime) EXPECT_TRUE(Has(std::string("whfiles/") + file)) << file;
    // The page templates are noted as missing, with where they were looked for; an image is optional.
    std::string missing;
    for (const CString& what : helper.GetMissingFiles()) missing += ToUtf8(what.View()) + "\n";
    EXPECT_THAT(missing, HasSubstr((own / "whheader_js.tmpl").string()));
    EXPECT_THAT(missing, HasSubstr((own / "whindex.tmpl").string()));
    EXPECT_THAT(missing, Not(HasSubstr("wh_home.gif")));

    // Without the button template no header page is written; the others still are.
    fs::remove(own / "whheaderbtn.tmpl");
    // The header pages of the first build would otherwise still be there and fail the check.
    fs::remove_all(out);
    Build();
    for (const char* page : kHeaderPages) EXPECT_FALSE(Has(page)) << page;
    EXPECT_TRUE(Has("whcontents.html"));
    EXPECT_TRUE(Has("index.html"));
}

TEST_F(PagesTest, OddTemplateFilesAreReadInTheirEncodingOrLeftOut) {
    const fs::path own = OwnTemplate();
    fs::remove(own / "whnavc.tmpl");
    // A folder in the template's place exists but can't be read as a file, so it must count as
    // missing.
    fs::create_directory(own / "whnavc.tmpl");
    {
        // The block closes the stream, so the whole template is on disk before the pages are made.
        std::ofstream utf16(own / "whcontents.tmpl", std::ios::binary);
        const std::u16string text = u"\uFEFF<title>#titlereplace#</title>\r\n<p>\u00e9t\u00e9</p>";
        // Each char16_t is two bytes, written in the machine's own byte order. The leading U+FEFF
        // tells the reader which order that is.
        utf16.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    }
    std::ofstream(own / "whsearch.tmpl", std::ios::binary) << std::string("<p>\xFF\xFE\x00\xC3</p>#titlereplace#", 21);
    Access::CreateOutputFolder(helper, Text(out));
    // The folder is put where a base file belongs. That has to happen after the output folder is
    // created and before the pages are written, which is why this test does not use Build.
    fs::create_directory(out / "whfiles" / "whtree.js");
    CWebHelpHelper::m_WebHelpSettings.strTitle = u"T";
    Access::PagesAndImages(helper);
    EXPECT_FALSE(Has("whnavc.html"));
    ASSERT_EQ(helper.GetMissingFiles().GetSize(), 1);
    EXPECT_THAT(ToUtf8(helper.GetMissingFiles()[0].View()), HasSubstr("whnavc.tmpl"));
    EXPECT_EQ(Page("whcontents.html"), "<title>T</title>\r\n<p>\xC3\xA9t\xC3\xA9</p>");
    EXPECT_TRUE(Has("whsearch.html"));
    // The folder is left as it was and the failure is noted under its name, while the files beside
    // it are still written.
    EXPECT_TRUE(fs::is_directory(out / "whfiles" / "whtree.js"));
    EXPECT_TRUE(Has("whfiles/whhelper.js"));
    std::string unwritten;
    for (int i = 0; i < helper.GetUnwrittenFiles().GetSize(); ++i) unwritten += ToUtf8(helper.GetUnwrittenFiles()[i].View());
    EXPECT_THAT(unwritten, HasSubstr("whtree.js"));
}

TEST_F(PagesTest, PagesOverwriteAnEarlierBuildAndLeaveOtherFiles) {
    Build();
    std::ofstream(out / "whcontents.html") << "old";
    std::ofstream(out / "mine.txt") << "kept";
    Build();
    // The text of the template is back in place of "old", so a page that exists already is
    // replaced and not skipped.
    EXPECT_THAT(Page("whcontents.html"), HasSubstr("MakeTree("));
    EXPECT_EQ(ReadFileBytes(out / "mine.txt"), "kept");
}

// Write failures come from an in-memory output: each file that fails is noted, the others are all there.
TEST_F(PagesTest, FilesThatCannotBeWrittenAreNotedAndTheRestIsWritten) {
    lumora::MemoryOutputSink sink(out);
    // The condition sees paths relative to the output folder, one for a base file and one for an
    // icon, so two separate stages each meet a failure.
    sink.FailWhen([](const fs::path& file) { return file == "whfiles/whtree.js" || file == "whfiles/11.gif"; });
    // The route is declared after the sink, so it ends first and never refers to a sink that is
    // gone.
    const lumora::ScopedOutputRoute route(sink);
    Build();
    const CStringArray unwritten = helper.GetUnwrittenFiles();
    std::vector<std::string> all;
    for (const CString& file : unwritten) all.push_back(ToUtf8(file.View()));
    // The failures are listed with full paths in the order they happened, the base file before the
    // icon.
    EXPECT_EQ(all, (std::vector<std::string>{(out / "whfiles/whtree.js").string(), (out / "whfiles/11.gif").string()}));
    const std::map<std::string, std::string> files = sink.Files();
    // A file that failed must not appear among the results, not even empty or in part.
    EXPECT_EQ(files.count("whfiles/whtree.js") + files.count("whfiles/11.gif"), 0u);
    for (const char* page : kContentsPages) EXPECT_EQ(files.count(page), 1u) << page;
    for (const char* file : kRuntime)
        EXPECT_EQ(files.count(std::string("whfiles/") + file), std::string(file) == "whtree.js" ? 0u : 1u) << file;
    EXPECT_FALSE(fs::exists(out));  // nothing reached the disk
}

// What has no place in HTML is U+FFFD there; in script, what a JavaScript string
// escapes stays, the rest is U+FFFD, and the string reads back.
TEST(TemplateText, CharactersWithoutAPlaceBecomeTheReplacementCharacter) {
    // Holds control characters, a noncharacter, a high and a low surrogate each without a partner,
    // and at the end a proper pair, D83D DE00, which is U+1F600.
    const std::u16string value{u'a', 0x01, u'\t', 0x7F, 0x85, 0xFFFE, 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00};
    CString page(u"<p>#v#</p><script>var v = \"#v#\";</script>");
    lumora::webhelp::ReplaceEscaped(page, u"#v#", value);
    EXPECT_EQ(page.Str(), u"<p>a\uFFFD\t\uFFFD\uFFFD\uFFFD\uFFFDb\uFFFD\U0001F600</p>"
                          u"<script>var v = \"a\\u0001\\t\\u007F\u0085\uFFFD\uFFFDb\uFFFD\U0001F600\";</script>");
    const std::u16string_view text = page.View();
    const std::size_t start = text.find(u"var");
    // Cuts out the statement between the script tags, so that node gets plain JavaScript.
    const std::string script = ToUtf8(text.substr(start, text.find(u"</script>") - start));
    // The literal is split before b because b is a hex digit and would be read as part of the \xBD
    // escape.
    EXPECT_EQ(RunNode(script + "\nprocess.stdout.write(v);"), "a\x01\t\x7F\xC2\x85\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

}  // namespace
