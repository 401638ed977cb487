// Help projects that Debian ships, fetched by scripts/fetch-samples.sh.

#include "app/project/tests/LinkChecker.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CProjectManager.h"
#include "host/CXML.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace lumora::project;

// Opens help projects with the project manager and holds the result against a plain text scan of
// the same files. The contents and index files are counted by regular expression, apart from the
// parser, and both ways must give the same items and targets. The topics of both files are then
// joined in one tree and handed to the manager, which lists the used and the missing files. Last,
// the help elements are copied to a temporary folder, where links that worked in the project must
// still work.
struct Sample {
    // Becomes part of the gtest test name, so it must be unique and made of letters, digits and
    // underscores. The package would not do: eviacam is listed twice, and wx3.2-examples has a dot
    // and a dash.
    const char* name;
    const char* package;
    const char* project;  // below the package's folder
};

const Sample kSamples[] = {
    {"FourPane", "4pane", "usr/share/doc/4pane/html/Chapt.hhp"},
    {"Hugin", "hugin-data", "usr/share/hugin/xrc/data/help_en_EN/hugin_help_en_EN.hhp"},
    {"AssimpDoxygen", "assimp-utils", "usr/share/doc/assimp-utils/assimp/index.hhp"},
    {"EviacamEnglish", "eviacam", "usr/share/eviacam/help/en/help.hhp"},
    {"EviacamRussian", "eviacam", "usr/share/eviacam/help/ru/help.hhp"},
    {"WxTesting", "wx3.2-examples", "usr/share/doc/wx3.2-examples/examples/samples/html/help/helpfiles/testing.hhp"},
    {"WxAnother", "wx3.2-examples", "usr/share/doc/wx3.2-examples/examples/samples/html/help/helpfiles/another.hhp"},
    {"XmlCopyEditor", "xmlcopyeditor", "usr/share/xmlcopyeditor/help/xmlcopyeditor.hhp"},
};

// gtest finds this through the namespace of Sample, so it has to stay beside the type. Without it
// a failing parameter is printed as raw bytes.
void PrintTo(const Sample& sample, std::ostream* os) { *os << sample.package << ": " << sample.project; }

using lumora::test::ReadFileBytes;

// Counted from the sitemap's text alone: the items of each <OBJECT type="text/sitemap">.
struct SitemapCounts {
    std::size_t contentsItems = 0;
    std::size_t indexItems = 0;
    std::set<std::string> locals;
};

SitemapCounts CountSitemap(const fs::path& path) {
    SitemapCounts counts;
    const std::string text = ReadFileBytes(path);
    // The body is matched lazily, so an object ends at its first closing tag, and [\s\S] is used
    // because a dot does not match line breaks.
    const std::regex object(R"re(<object[^>]*text/sitemap[^>]*>([\s\S]*?)</object>)re", std::regex::icase);
    const std::regex local(R"re(<param\s+name\s*=\s*"Local"\s+value\s*=\s*"([^"]*)")re", std::regex::icase);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), object); it != std::sregex_iterator(); ++it) {
        // A named copy, because the inner iterator keeps pointers into the string it searches.
        const std::string body = (*it)[1];
        std::size_t topics = 0;
        for (auto l = std::sregex_iterator(body.begin(), body.end(), local); l != std::sregex_iterator(); ++l, ++topics)
            counts.locals.insert((*l)[1]);
        ++counts.contentsItems;
        // An object with three Local parameters counts as three index items but one contents item;
        // one without a Local still counts as one of each.
        counts.indexItems += std::max<std::size_t>(1, topics);
    }
    return counts;
}

// The count takes in topics with an empty Local and repeated ones, while the returned set drops
// both, so the two numbers may differ.
std::set<std::string> LocalsOf(const CXML& data, std::size_t& count) {
    std::set<std::string> locals;
    const CXML* topics = data.GetChildByTagName(u"Topics");
    count = topics ? static_cast<std::size_t>(topics->GetChildCount()) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string local = lumora::ToUtf8(topics->GetChildAt(static_cast<int>(i))->GetAttr(u"Local").View());
        if (!local.empty()) locals.insert(local);
    }
    return locals;
}

class RealProject : public ::testing::TestWithParam<Sample> {};

TEST_P(RealProject, EveryItemAndTopicIsAccountedForAndTheCopyHasNoBrokenLinks) {
    const std::optional<fs::path> package = lumora::test::SamplePackage(GetParam().package);
    if (!package) GTEST_SKIP() << lumora::test::MissingSample(GetParam().package);
    const fs::path hhp = *package / GetParam().project;
    ASSERT_TRUE(fs::exists(hhp)) << hhp << " is not in the package";
    CProjectManager manager;
    CString error;
    ASSERT_EQ(manager.OpenProject(CString(lumora::FromStdPath(hhp).Str()), &error), 0) << lumora::ToUtf8(error.View());
    CProject* project = manager.GetActiveProject();
    const fs::path folder = hhp.parent_path();

    CXML toc, index, topics;
    project->GetTocData(&toc);
    project->GetIndexData(&index);
    // The option names the sitemap file relative to the project's folder. A project that leaves it
    // empty has nothing to compare for that half.
    for (const auto& [data, option] : {std::pair{&toc, u"Contents file"}, std::pair{&index, u"Index file"}}) {
        const CString file = project->GetHHPFile()->GetOption(option);
        if (file.IsEmpty()) continue;
        const SitemapCounts expected = CountSitemap(folder / lumora::ToStdPath(file.View()));
        std::size_t count = 0;
        const std::set<std::string> locals = LocalsOf(*data, count);
        EXPECT_EQ(count, data == &toc ? expected.contentsItems : expected.indexItems) << lumora::ToUtf8(file.View());
        EXPECT_EQ(locals, expected.locals) << lumora::ToUtf8(file.View());
        const CXML* list = data->GetChildByTagName(u"Topics");
        // Copies go into the joined tree, so the toc and index trees keep their own nodes.
        for (int i = 0; list && i < list->GetChildCount(); ++i) topics.AddChild(list->GetChildAt(i)->Copy());
    }
    // The project pointer taken above is used again below, so the reset must leave the active
    // project alive.
    manager.ResetManager();
    manager.ParseTopicsList(&topics);

    CStringArray used, missing;
    manager.GetAllUsedHTMLTopicsFileName(used);
    manager.GetMissingTopics(missing);
    for (const CString& file : used) EXPECT_TRUE(fs::is_regular_file(lumora::ToStdPath(file.View()))) << lumora::ToUtf8(file.View());
    // What is missing is missing under every spelling.
    for (const CString& local : missing)
        EXPECT_FALSE(FindIgnoringCase(folder, ReferencePath(local.View()))) << lumora::ToUtf8(local.View());

    // The process id keeps parallel runs apart, and the sample's name keeps the samples of one run
    // apart.
    const fs::path target = fs::temp_directory_path() / ("real_project_" + std::to_string(::getpid())) / GetParam().name;
    fs::remove_all(target);
    const int copied = manager.CopyHelpElementsTo(CString(lumora::FromStdPath(target).Str()));
    EXPECT_GE(copied, used.GetSize());
    for (const CString& file : used) {
        // The conversion changes its argument in place, hence the copy.
        CString relative = file;
        ASSERT_TRUE(project->AbsolutePathToRelativePath(relative));
        EXPECT_TRUE(fs::exists(target / lumora::ToStdPath(relative.View()))) << lumora::ToUtf8(relative.View());
    }
    // Links that worked in the project work in the copy.
    const auto broken = lumora::project::testing::BrokenLocalLinks(target, [&](const std::u16string& relative, const std::u16string&) {
        return FindIgnoringCase(folder, relative).has_value();
    });
    for (const auto& link : broken) ADD_FAILURE() << link.page << " -> " << link.reference;
    fs::remove_all(target.parent_path());
}

INSTANTIATE_TEST_SUITE_P(Debian, RealProject, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
