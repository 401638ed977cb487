// Reading the chosen template's files and writing the text files of a build,
// with the records of every file that could not be written and every
// template file or resource that could not be read.

#include "webhelp/CWebHelpHelper.h"

#include "text/CPath.h"
#include "text/CTextFileReader.h"
#include "text/CTextFileWriter.h"

CString CWebHelpHelper::GetTemplateFilePath(const CString& strFileName) const {
    int nTemplate = m_WebHelpSettings.nTemplate;
    if (nTemplate < 0 || nTemplate >= kTemplateCount) nTemplate = 1;  // the wizard stores 0 to 4 only
    return CPath::AddBackSlash(m_strAppRunPath, 1) + u"whtemplates/" + m_strWHTemplateDir[nTemplate] + u"/" + strFileName;
}

BOOL CWebHelpHelper::ReadTemplateText(const CString& strFileName, CString& strText) {
    CTextFileReader reader;
    const CString path = GetTemplateFilePath(strFileName);
    if (reader.OpenTextFile(path) != 0) {
        NoteMissingFile(u"the template file " + path);
        return FALSE;
    }
    strText.Empty();
    reader.ReadAllToUTF16String(strText);
    reader.CloseTextFile();
    return TRUE;
}

BOOL CWebHelpHelper::WriteWebHelpTextFile(const CString& strPath, const CString& strText) {
    CTextFileWriter writer;
    if (writer.OpenTextFile(strPath, ENC_UTF8, 0, 1) != 0) {
        NoteUnwrittenFile(strPath);
        return FALSE;
    }
    writer.WriteUTF16LETextToFile(strText);
    return CloseDataFile(writer, strPath);
}

BOOL CWebHelpHelper::CloseDataFile(CTextFileWriter& writer, const CString& strPath) {
    if (writer.CloseTextFile() == 0) return TRUE;
    NoteUnwrittenFile(strPath);
    return FALSE;
}

void CWebHelpHelper::NoteUnwrittenFile(const CString& strPath) {
    std::lock_guard lock(m_unwrittenMutex);
    m_arrUnwrittenFiles.Add(strPath);
}

void CWebHelpHelper::NoteMissingFile(const CString& strWhat) {
    std::lock_guard lock(m_unwrittenMutex);
    m_arrMissingFiles.Add(strWhat);
}
