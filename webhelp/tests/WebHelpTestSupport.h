/*
 * Supplies the helper tests with input, access and output reading. MakeNode builds contents or
 * index trees in memory, CWebHelpHelperTestAccess passes them to single stages of the helper, and
 * ReadUtf8Text or FolderContents turn the files written into strings that can be compared. A test
 * can therefore run one stage without a whole build.
 */
#pragma once
// Shared pieces of the WebHelp tests: a temporary folder, file reading, the
// fixtures, and the way into the helper's private stages.

#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"
#include "webhelp/CWebHelpHelper.h"
#include "webhelp/KeywordNumbers.h"
#include "webhelp/SearchPagePipeline.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using lumora::FromUtf8;
using lumora::ToUtf8;

// Holds no state: its methods forward to the helper passed in. Those returning a non-const
// reference expose the live member, so a test that writes through it changes what later stages
// see.
struct CWebHelpHelperTestAccess {
    static void OutputToc(CWebHelpHelper& h, CXML* toc, const CString& file) { h.WebHelp_Output_Toc_DataFile(toc, file); }
    static void OutputIndex(CWebHelpHelper& h, CXML* index, const CString& file) {
        h.WebHelp_Output_Index_DataFile(index, file);
    }
    static void SetSourceFolderName(CWebHelpHelper& h, const CString& name) { h.m_strSourceFolderName = name; }
    static CMapWordToPtr& TocImages(CWebHelpHelper& h) { return h.m_mapTocImages; }
    static void AddSpaceInText(CWebHelpHelper& h, CString& text) { h.AddSpaceInTextForSearchKeywords(text); }
    static void Split(CWebHelpHelper& h, CString text, UINT file) { h.SplitTextToSearchKeywords(text, file); }
    static void AddKeyword(CWebHelpHelper& h, const CString& word, UINT file) { h.AddSearchKeywordToMap(word, file); }
    static const lumora::webhelp::SearchKeywordFiles& Keywords(CWebHelpHelper& h) { return h.m_searchKeywords; }
    // The page is taken by value and moved on, so a caller that passes a named result keeps its
    // own copy unless it moves it in.
    static void Merge(CWebHelpHelper& h, lumora::webhelp::SearchPageResult page, lumora::webhelp::KeywordNumbers* numbers) {
        h.MergeSearchPage(std::move(page), numbers);
    }
    static void AddNumbered(CWebHelpHelper& h, lumora::webhelp::KeywordNumbers& numbers) {
        h.AddNumberedKeywordsToMap(numbers);
    }
    static CStringArray& SearchFiles(CWebHelpHelper& h) { return h.m_arrSearchFiles; }
    static CStringArray& SearchTitles(CWebHelpHelper& h) { return h.m_arrSearchTitles; }
    static int SearchFileCount(CWebHelpHelper& h) { return h.m_nSearchFileCount; }
    static void Topics(CWebHelpHelper& h, CXML* source, CXML* destination, int remove) {
        h.AddTopicsListToTopicsList(source, destination, remove);
    }
    static void FetchMerged(CWebHelpHelper& h, CXML* node) { h.FeatchMergedFilesFromTocIndexData(node); }
    static void DecompileMerged(CWebHelpHelper& h, const CString& folder) { h.DecompileMergeCHMFiles(folder); }
    static CMapStringToPtr& MergedFiles(CWebHelpHelper& h) { return h.m_mapMergeCHMFiles; }
    static void CreateOutputFolder(CWebHelpHelper& h, const CString& folder) {
        // The source folder name is fixed to "source", so expected output has to use that name.
        h.WebHelp_CreateOutputFolder(folder, u"source");
    }
    static void Log(CWebHelpHelper& h, const CString& text) { h.LogMessageForWebHelp(text); }
    static void PagesAndImages(CWebHelpHelper& h) { h.WebHelp_OutputPagesAndImages(); }
    // Returns the pointer the helper holds at the moment of the call; it hands over no ownership.
    static CWinThread* ProjectThread(CWebHelpHelper& h) { return h.m_pCreateWebHelpThread; }
    static CWinThread* CHMThread(CWebHelpHelper& h) { return h.m_pCHM2WebHelpThread; }
};

namespace lumora::webhelp::testing {

using lumora::test::TempFolder;

using lumora::test::ReadFileBytes;

// The file without its UTF-8 byte-order mark; the test fails when there is none.
inline std::string ReadUtf8Text(const fs::path& file) {
    std::string bytes = ReadFileBytes(file);
    // rfind with position 0 can match only at the very start, so this is a prefix test. A file
    // holding "abc" without the mark comes back as "<no byte-order mark>abc", which fails the
    // comparison and shows the reason in its message.
    if (bytes.rfind("\xEF\xBB\xBF", 0) != 0) return "<no byte-order mark>" + bytes;
    return bytes.substr(3);
}

inline fs::path SourceDir() { return lumora::test::SourceFolder(); }

inline fs::path Fixture(const std::string& relative) { return lumora::test::TestData(relative); }

inline CString Text(const fs::path& path) { return lumora::FromStdPath(path); }

// A "Topics" item of a contents or index node.
struct Item {
    int level;
    std::u16string name;
    std::u16string local;
    // Left out of an initializer, the image is -1: {0, u"A", u"a.htm"} describes an item with no
    // image of its own choosing.
    int image = -1;
};

// Builds tag > Topics > Item, with all items as siblings in the order given. Nesting is expressed
// by the XPosition number alone, so a parent at level 0 and its child at level 1 still sit side by
// side. The caller owns the returned root.
inline std::unique_ptr<CXML> MakeNode(const WCHAR* tag, std::initializer_list<Item> items, bool contents = true) {
    auto node = std::make_unique<CXML>();
    node->SetTagName(tag);
    // Topics is added even for an empty list, so a stage under test finds the element with no
    // items in it.
    CXML* topics = node->AddChild(u"Topics", u"");
    for (const Item& item : items) {
        CXML* child = topics->AddChild(u"Item", u"");
        child->SetAttr(u"XPosition", item.level);
        // With contents false the attribute is absent, which is different from an image of -1.
        if (contents) child->SetAttr(u"ImageNumber", item.image);
        child->SetAttr(u"Name", item.name.c_str());
        child->SetAttr(u"Local", item.local.c_str());
    }
    return node;
}

// Every file below the folder with its bytes, by relative path.
inline std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    // The map sorts by path, so two folders compare with == whatever order the iterator visits
    // them in. A file at sub/a.htm below the folder gets the key "sub/a.htm"; empty directories
    // leave no entry.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path());
    return files;
}

// Runs a script with node and returns what it printed (the test's own JavaScript engine).
std::string RunNode(const std::string& script);

}  // namespace lumora::webhelp::testing
