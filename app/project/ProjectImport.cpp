/*
 * Adds the topics of an XML tree, either a file list or a type library, to a project's contents
 * and [FILES], and for a type library to its index as well. Both entry points flatten their tree
 * into a list of topics, parents before children, with paths made relative to the project.
 * TopicsNode turns that list into the XML the contents and the index take in, and AddFiles passes
 * on the files. Each returns the path of a topic for the caller, or an empty string when it has
 * none.
 */
#include "app/project/ProjectImport.h"

#include "host/CHHPFile.h"
#include "host/CIndex.h"
#include "host/CProject.h"
#include "host/CTOC.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"

#include <filesystem>

#include <algorithm>
#include <vector>

namespace lumora::project {
namespace {

// File-list kind of the item that stands for the document.
constexpr int kFileListDocument = 1;

// One entry of the flattened tree: `level` is its depth, 0 at the top, and an empty `local` marks
// a heading without a page.
struct Topic {
    int level = 0;
    CString name;
    CString local;
};

// A full path as the project writes it: relative to its folder, the fragment kept.
CString ProjectPath(CProject& project, const CString& full) {
    CString path = full;
    CString fragment;
    // The fragment is set aside so that only the file part goes through the path conversion, and
    // is put back at the end.
    const int hash = path.Find(u'#');
    if (hash >= 0) {
        fragment = path.Mid(hash);
        path.Truncate(hash);
    }
    // A tree written for a relative output folder holds paths relative to the working folder.
    std::error_code error;
    const std::filesystem::path onDisk = ToStdPath(path.View());
    // An empty path is left alone; made absolute, it would turn into the working folder.
    if (!path.IsEmpty() && onDisk.is_relative()) path = FromStdPath(std::filesystem::absolute(onDisk, error).lexically_normal());
    project.AbsolutePathToRelativePath(path);
    return path + fragment;
}

CString FileOf(const CString& local) {
    const int hash = local.Find(u'#');
    return hash >= 0 ? local.Left(hash) : local;
}

// The items are written side by side, and nesting shows in XPosition alone. The order of `topics`
// therefore matters: children must directly follow their parent.
std::unique_ptr<CXML> TopicsNode(const std::vector<Topic>& topics, bool contents) {
    auto node = std::make_unique<CXML>();
    node->SetTagName(u"Topics");
    for (std::size_t i = 0; i < topics.size(); ++i) {
        CXML* item = node->AddChild(u"Item", u"");
        item->SetAttr(u"XPosition", topics[i].level);
        // An entry is a book when the next one lies deeper. Levels 0, 1, 2, 2, 1 make the first
        // two books (image 0) and the rest pages (-1); the last entry can never be a book.
        const bool book = i + 1 < topics.size() && topics[i + 1].level > topics[i].level;
        if (contents) item->SetAttr(u"ImageNumber", book ? 0 : -1);
        item->SetAttr(u"Name", CString(ItemName(topics[i].name.View())));  // a type library's names may hold controls
        item->SetAttr(u"Local", topics[i].local);
    }
    return node;
}

// The topics' files, each once, into [FILES].
void AddFiles(CProject& project, const std::vector<Topic>& topics) {
    CStringArray files;
    for (const Topic& topic : topics)
        if (!topic.local.IsEmpty()) files.Add(FileOf(topic.local));
    project.GetHHPFile()->AddFiles(files);
}

// Adds each item before its children, the order TopicsNode needs to tell books from pages.
void CollectFileItems(CProject& project, const CXML& node, int level, std::vector<Topic>& topics) {
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const CXML& item = *node.GetChildAt(i);
        const CString local = item.GetAttr(u"Local");
        topics.push_back({level, item.GetAttr(u"Name"), local.IsEmpty() ? CString() : ProjectPath(project, local)});
        CollectFileItems(project, item, level + 1, topics);
    }
}

bool IsMemberTag(const CXML& node) {
    for (const WCHAR* tag : {u"EnumItem", u"RecordItem", u"Method", u"Property"})
        if (CString(node.GetTagName()) == tag) return true;
    return false;
}

// The members of one type: its own, and those of its Methods and Properties
// groups; not the bases' (InheritedInterfaces) nor a coclass's interfaces.
void CollectMembers(CProject& project, const CXML& type, std::vector<Topic>& index) {
    for (int i = 0; i < type.GetChildCount(); ++i) {
        const CXML& child = *type.GetChildAt(i);
        const CString tag = child.GetTagName();
        // Index entries are all at level 0, whatever the depth of the member in the tree.
        if (IsMemberTag(child)) index.push_back({0, child.GetAttr(u"name"), ProjectPath(project, child.GetAttr(u"link"))});
        else if (tag == u"Methods" || tag == u"Properties") CollectMembers(project, child, index);
    }
}

}  // namespace

CString AddFileListToProject(CProject& project, const CXML& fileList, int nParent) {
    std::vector<Topic> topics;
    CollectFileItems(project, fileList, 0, topics);
    // The XML is a temporary that is destroyed at the end of this statement.
    project.GetTocObject()->InsertTopics(*TopicsNode(topics, true), nParent);
    AddFiles(project, topics);
    project.SetModified(1);
    for (const Topic& topic : topics)
        if (!topic.local.IsEmpty()) return topic.local;
    return CString();
}

CString AddTypeTreeToProject(CProject& project, const CXML& typeTree, int nParent) {
    const CXML* library = typeTree.GetChildByTagName(u"TypeLibInfo");
    // Without a library node the project stays unchanged and is not marked as modified.
    if (!library) return CString();
    std::vector<Topic> contents{{0, library->GetAttr(u"name"), ProjectPath(project, library->GetAttr(u"link"))}};
    std::vector<Topic> index;
    for (int g = 0; g < library->GetChildCount(); ++g) {
        const CXML& group = *library->GetChildAt(g);
        // A group is a heading only: it has no page, and is left out of the index.
        contents.push_back({1, group.GetAttr(u"name"), CString()});
        for (int t = 0; t < group.GetChildCount(); ++t) {
            const CXML& type = *group.GetChildAt(t);
            // Types go into both the contents and the index, their members into the index alone.
            const Topic page{2, type.GetAttr(u"name"), ProjectPath(project, type.GetAttr(u"link"))};
            contents.push_back(page);
            index.push_back({0, page.name, page.local});
            CollectMembers(project, type, index);
        }
    }
    // In the order the index view looks keywords up in: by their upper case.
    std::stable_sort(index.begin(), index.end(), [](const Topic& a, const Topic& b) {
        // Upper case decides where '_' falls: it sorts after 'B' but before 'b', so "FooBar" comes
        // before "Foo_Bar" here and would come after it in lower case. The stable sort keeps equal
        // names, such as a method shared by two types, in tree order.
        return std::lexicographical_compare(a.name.View().begin(), a.name.View().end(), b.name.View().begin(),
                                            b.name.View().end(), [](WCHAR x, WCHAR y) { return ToUpper(x) < ToUpper(y); });
    });
    project.GetTocObject()->InsertTopics(*TopicsNode(contents, true), nParent);
    project.GetIndexObject()->InsertTopics(*TopicsNode(index, false));
    // Files are taken from the contents entries; links that occur in the index alone add none.
    AddFiles(project, contents);
    project.SetModified(1);
    // The library was put in first, so front() exists even when it has no groups.
    return contents.front().local;
}

}  // namespace lumora::project
