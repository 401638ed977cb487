// The base files of a WebHelp folder: the runtime scripts and style sheets,
// the tree images, the template's images and the contents icons. Each file is
// written on its own; a template image that the template lacks is left out
// (they are optional), a missing resource or a file that cannot be written is
// noted and the build goes on.

#include "webhelp/CWebHelpHelper.h"

#include "host/CXResource.h"
#include "text/CFileHelper.h"
#include "text/CPath.h"

namespace {

struct ScriptFile {
    const WCHAR* resource;
    const WCHAR* file;
};

// In the order they are written.
constexpr ScriptFile kScriptFiles[] = {
    {u"WHCONTENTS_JS", u"whcontents.js"}, {u"WHINDEX_JS", u"whindex.js"},     {u"WHSEARCH_JS", u"whsearch.js"},
    {u"WHTREE_JS", u"whtree.js"},         {u"WHHELPER_JS", u"whhelper.js"},   {u"INDEX_JS", u"index.js"},
    {u"WHDEFAULT_CSS", u"whdefault.css"}, {u"WHHEADER_CSS", u"whheader.css"},
};
constexpr int kTreeImageCount = 11;

CString InFolder(const CString& folder, const CString& name) { return CPath::AddBackSlash(folder, 1) + name; }

}  // namespace

void CWebHelpHelper::WebHelp_WriteResourceFile(HINSTANCE hModule, const WCHAR* pszType, const CString& strName,
                                               const CString& strPath) {
    const HMODULE module = hModule ? hModule : GetModuleHandleW(CXResource::kApplicationModule);
    if (!FindResourceW(module, strName, pszType)) {
        NoteMissingFile(CString(hModule ? u"the WebHelp library's resource " : u"the application's resource ") + pszType +
                        u"/" + strName);
        return;
    }
    CXResource resource;
    resource.SetResParam(pszType, strName, module);
    if (!resource.ExtractTo(strPath)) NoteUnwrittenFile(strPath);
}

void CWebHelpHelper::WebHelp_OutputWebHelpBaseFiles(CString strWHFilesFolder) {
    const HINSTANCE module = GetDLLModuleHandle();
    for (const ScriptFile& script : kScriptFiles) {
        WebHelp_WriteResourceFile(module, u"WHFILES", script.resource, InFolder(strWHFilesFolder, script.file));
    }
    for (int n = 0; n < kTreeImageCount; ++n) {
        CString name;
        CString file;
        name.Format(u"WH_GIF_%d", n);
        file.Format(u"wh_%d.gif", n);
        WebHelp_WriteResourceFile(module, u"GIF", name, InFolder(strWHFilesFolder, file));
    }
    CString headerScript;
    if (!ReadTemplateText(u"whheader_js.tmpl", headerScript)) return;
    WriteWebHelpTextFile(InFolder(strWHFilesFolder, u"whheader.js"), headerScript);
}

void CWebHelpHelper::WebHelp_Output_Template_Images(CString strWHFilesFolder) {
    for (const WCHAR* image : m_strCopyTemplatesImages) {
        const CString source = GetTemplateFilePath(image);
        if (CFileHelper::Existence(source) != 2) continue;
        const CString target = InFolder(strWHFilesFolder, image);
        if (!CFileHelper::Copy(source, target, FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR)) NoteUnwrittenFile(target);
    }
}

void CWebHelpHelper::WebHelp_Output_TopicNode_Images(CString strWHFilesFolder) {
    auto writeIcon = [&](int number) {
        CString name;
        CString file;
        name.Format(u"CHM_ICON%d", number);
        file.Format(u"%d.gif", number);
        WebHelp_WriteResourceFile(nullptr, u"GIF", name, InFolder(strWHFilesFolder, file));
    };
    POSITION pos = m_mapTocImages.GetStartPosition();
    while (pos) {
        WORD image = 0;
        void* unused = nullptr;
        m_mapTocImages.GetNextAssoc(pos, image, unused);
        writeIcon(image + 1);
        // A book's closed and open icons go together: the tree switches between them.
        if (image <= 7) writeIcon(image % 2 == 0 ? image + 2 : image);
    }
}
