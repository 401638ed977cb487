// contentsdata.js (ContentItems, gInitURL) and indexdata.js (IndexItems):
// the contents tree and the index list that the browser scripts draw.

#include "webhelp/CWebHelpHelper.h"

#include "host/CIndex.h"
#include "host/CProject.h"
#include "host/CTOC.h"
#include "host/CXML.h"
#include "platform/core/OrderedIndexMap.h"
#include "platform/core/Thread.h"
#include "platform/core/UrlScheme.h"
#include "text/CPath.h"
#include "text/CStringHelper.h"
#include "text/CTextFileWriter.h"
#include "webhelp/DataFileText.h"
#include "webhelp/JavaScriptString.h"
#include "webhelp/WebHelpTexts.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// An icon number of -1 means none, written as icon 10.
constexpr int kNoImage = -1;
constexpr int kNoImageIcon = 10;

// Items deeper than this are indented as deep as this: one more tab or space
// per level would make the files grow with the square of the depth.
constexpr int kMaxIndent = 64;

int BoundedIndent(int indent) { return std::clamp(indent, 0, kMaxIndent); }

// Index items formatted together on one worker.
constexpr std::size_t kIndexItemsPerPiece = 4096;

// A topic that does not lie in the topic folder: a local or network path, or a web address.
bool IsOutsideTopicFolder(const CString& path) {
    // Most items name a page as "name.htm" or "sub/name.htm#x": no drive, root, scheme or "www." to look for.
    const std::u16string_view text = path.View();
    const bool plainStart = !text.empty() && text[0] < 0x80 && (std::isalnum(static_cast<unsigned char>(text[0])) || text[0] == u'_');
    if (plainStart && text.find(u':') == std::u16string_view::npos && lumora::CompareNoCase(text.substr(0, 4), u"www.") != 0) return false;
    if (lumora::HasUrlScheme(path.View())) return true;
    const CPath parsed(path);
    return parsed.IsLocalPath() || parsed.IsNetworkPath();
}

// A "Local" that names a page; a bare #fragment or ?query names none.
bool NamesPage(const CString& local) {
    const int end = local.FindOneOf(u"#?");
    return end != 0 && !local.IsEmpty();
}

CString NameOf(const CXML& item) {
    CString name = item.GetAttr(u"Name");
    name.Replace(u'"', u'\'');
    return name;
}

CString LocalOf(const CXML& item) {
    CString local = item.GetAttr(u"Local");
    local.Replace(u'\\', u'/');
    return local;
}

void AppendQuoted(std::u16string& out, std::u16string_view text) {
    out += u'"';
    lumora::webhelp::AppendJavaScriptStringText(out, text);
    out += u'"';
}

}  // namespace

void CWebHelpHelper::AddSpace_Tab(int nCount, CString& str) {
    if (nCount > 0) str.Insert(0, CString(u'\t', nCount));
}

void CWebHelpHelper::AddSpace_Space(int nCount, CString& str) {
    if (nCount > 0) str.Insert(0, CString(u' ', nCount));
}

void CWebHelpHelper::WebHelp_GetTocFromProject(CProject* pProject, CXML* pToc) {
    if (pProject && pToc) pProject->GetTocData(pToc);
}

void CWebHelpHelper::WebHelp_GetIndexFromProject(CProject* pProject, CXML* pIndex) {
    if (pProject && pIndex) pProject->GetIndexData(pIndex);
}

void CWebHelpHelper::WebHelp_Create_Toc_DataFile(CXML* pToc) {
    WebHelp_Output_Toc_DataFile(pToc, m_strWHFilesFolder + u"/contentsdata.js");
}

void CWebHelpHelper::WebHelp_Create_Index_DataFile(CXML* pIndex) {
    WebHelp_Output_Index_DataFile(pIndex, m_strWHFilesFolder + u"/indexdata.js");
}

void CWebHelpHelper::CreateTocDataFileFromCHMFile(CString strCHMFile) {
    LogStageLine(lumora::webhelp::kReadTocEntry);
    CXML toc;
    toc.SetTagName(u"TOC");
    CTOC reader;
    reader.GetTocDataFromCHMFile(strCHMFile, &toc, 1);
    FeatchMergedFilesFromTocIndexData(&toc);
    LogStageLine(lumora::webhelp::kWriteTocEntry);
    WebHelp_Output_Toc_DataFile(&toc, m_strWHFilesFolder + u"/contentsdata.js");
}

void CWebHelpHelper::CreateIndexDataFileFromCHMFile(CString strCHMFile) {
    LogStageLine(lumora::webhelp::kReadIndexEntry);
    CXML index;
    index.SetTagName(u"Index");
    CIndex reader;
    reader.GetIndexDataFromCHMFile(strCHMFile, &index, 1);
    FeatchMergedFilesFromTocIndexData(&index);
    // Without the index view the index is read only for the files it merges.
    if (!m_WebHelpSettings.bIndex) return;
    LogStageLine(lumora::webhelp::kWriteIndexEntry);
    WebHelp_Output_Index_DataFile(&index, m_strWHFilesFolder + u"/indexdata.js");
}

// Items nest by their "XPosition": an item is a child of the nearest item
// before it with a smaller level. An item is written as its opening bracket
// and three fields; its closing bracket comes when the next item that is not
// its descendant does (a comma behind it when that is a sibling), or at the end.
void CWebHelpHelper::WebHelp_Output_Toc_DataFile(CXML* pToc, CString strFile) {
    CTextFileWriter writer;
    if (writer.OpenTextFile(strFile, ENC_UTF8, 0, 1) != 0) {
        NoteUnwrittenFile(strFile);
        return;
    }
    std::u16string text = u"var ContentItems = [\r\n";
    const CString folderPrefix = m_strSourceFolderName + u"/";
    const auto startPageOf = [&folderPrefix](const CString& local) {
        return IsOutsideTopicFolder(local) ? local : folderPrefix + local;
    };
    // The help's own default topic, else the first contents item that names a page.
    CString startPage = pToc ? pToc->GetAttr(u"DefaultTopic") : CString();
    startPage.Replace(u'\\', u'/');
    bool startFound = NamesPage(startPage);
    if (startFound) startPage = startPageOf(startPage);
    const auto closeLine = [&text](int indent, bool sibling, bool ownLine) {
        if (ownLine) text.append(static_cast<std::size_t>(BoundedIndent(indent)), u'\t');
        text += sibling ? u"],\r\n" : u"]\r\n";
    };

    if (const CXML* topics = pToc ? pToc->GetChildByTagName(u"Topics") : nullptr) {
        m_mapTocImages.RemoveAll();
        std::vector<int> openLevels;  // the levels of the items not yet closed, outermost first
        int indent = 1;
        const int count = topics->GetChildCount();
        for (int k = 0; k < count; ++k) {
            const CXML* item = topics->GetChildAt(k);
            if (!item) continue;
            const int level = item->GetAttrInt(u"XPosition");
            int image = item->GetAttrInt(u"ImageNumber");
            if (image == kNoImage) image = kNoImageIcon;
            m_mapTocImages.SetAt(static_cast<WORD>(image), nullptr);
            const CString name = NameOf(*item);
            CString local = LocalOf(*item);
            if (!startFound && NamesPage(local)) {
                startPage = startPageOf(local);
                startFound = true;
            }
            if (!local.IsEmpty() && !IsOutsideTopicFolder(local)) local = folderPrefix + local;

            // Close the previous item and those of its ancestors that the new item is not inside.
            int closing = 0;
            while (!openLevels.empty() && openLevels.back() >= level) {
                openLevels.pop_back();
                ++closing;
            }
            for (int j = 0; j < closing; ++j) {
                if (j > 0) --indent;
                closeLine(indent, j == closing - 1, j > 0);
            }
            if (closing == 0 && !openLevels.empty()) {  // the first child of the previous item
                text += u",\r\n";
                ++indent;
            }
            openLevels.push_back(level);

            text.append(static_cast<std::size_t>(BoundedIndent(indent)), u'\t');
            text += u'[';
            AppendQuoted(text, name.View());
            text += u", ";
            if (local.IsEmpty()) text += u"null";
            else AppendQuoted(text, local.View());
            CString icon;
            icon.Format(u", \"%d\"", image + 1);
            text += icon.View();
            lumora::webhelp::WriteWhenFull(text, writer);
        }
        for (std::size_t j = 0; j < openLevels.size(); ++j) {
            if (j > 0) --indent;
            closeLine(indent, false, j > 0);
        }
    }
    text += u"];\r\n\r\nvar gInitURL = ";
    AppendQuoted(text, startPage.View());
    lumora::webhelp::WriteWhenFull(text, writer, true);
    CloseDataFile(writer, strFile);
}

void CWebHelpHelper::WebHelp_Output_Index_DataFile(CXML* pIndex, CString strFile) {
    CTextFileWriter writer;
    if (writer.OpenTextFile(strFile, ENC_UTF8, 0, 1) != 0) {
        NoteUnwrittenFile(strFile);
        return;
    }
    std::u16string text = u"var IndexItems = [\r\n";
    const CString folderPrefix = m_strSourceFolderName + u"/";
    if (const CXML* topics = pIndex ? pIndex->GetChildByTagName(u"Topics") : nullptr) {
        // Each item's entry stands on its own: pieces of them are made on the
        // worker threads and written in order as they come.
        const auto count = static_cast<std::size_t>(topics->GetChildCount());
        const std::size_t pieces = (count + kIndexItemsPerPiece - 1) / kIndexItemsPerPiece;
        lumora::OrderedIndexMap<std::u16string> entries(pieces, 0, 2 * lumora::WorkerThreadCount(), [&](std::size_t piece) {
            std::u16string entry;
            for (std::size_t k = piece * kIndexItemsPerPiece; k < std::min(count, (piece + 1) * kIndexItemsPerPiece); ++k) {
                const CXML* item = topics->GetChildAt(static_cast<int>(k));
                if (!item) continue;
                CString name = NameOf(*item);
                AddSpace_Space(BoundedIndent(item->GetAttrInt(u"XPosition")), name);
                CString local = LocalOf(*item);
                if (!local.IsEmpty() && !IsOutsideTopicFolder(local)) local = folderPrefix + local;
                if (k > 0) entry += u",\r\n";
                entry += u'[';
                AppendQuoted(entry, name.View());
                entry += u", ";
                AppendQuoted(entry, local.View());
                entry += u']';
            }
            return entry;
        });
        while (entries.HasNext()) {
            text += entries.TakeNext();
            lumora::webhelp::WriteWhenFull(text, writer);
        }
    }
    text += u"];\r\n\r\n";
    lumora::webhelp::WriteWhenFull(text, writer, true);
    CloseDataFile(writer, strFile);
}
