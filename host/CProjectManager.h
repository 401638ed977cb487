#pragma once
// Holds the open help project and the topics a help build uses.

#include "platform/core/Collections.h"
#include "platform/core/CString.h"
#include "host/HelpElementsReport.h"

#include <memory>

class CXML;
class CProject;
class TopicTextSink;

class CProjectManager {
public:
    CProjectManager();
    ~CProjectManager();

    // Opens a project from its .hhp file, closing the one that was open. 0 on
    // success, 259 when it cannot be read (`error` says why).
    int OpenProject(const CString& hhpPath, CString* error = nullptr);
    void CloseProject();

    // Null when no project is open.
    CProject* GetActiveProject();
    // The open project's folder, ending with '/'; empty when none is open.
    CString GetActiveProjectPath();

    // Forgets the topics list.
    void ResetManager();
    // Takes the topics in use from a "Topics" node whose children are
    // contents and index items (their "Local" attributes).
    void ParseTopicsList(CXML* topics);
    // The full paths of the HTML topic files in use, each once, in order: the
    // topics of the list, then the HTML files of the project's [FILES] (with
    // '*' and '?' wildcards expanded); only files found on disk (ignoring case
    // when needed) that are the project's, decided as the copy decides: in the
    // project's folder, links resolved, or spelt at most two levels above it.
    void GetAllUsedHTMLTopicsFileName(CStringArray& files);
    // The topic paths of the list that name no file on disk.
    void GetMissingTopics(CStringArray& locals);
    // Copies the topics in use and every local file their pages refer to
    // (images, style sheets, scripts, frames, linked pages: src, href,
    // background and url()), at their paths relative to the project, into
    // `folder`; nothing is written outside it. Raises the long-file-name flag
    // of CDataBackboard for a name the file system cannot hold. The number of files copied, or
    // -1 when the folder cannot be created. The files left out go to the debug output.
    // The files are read on `threads` threads (0: as many as WorkerThreadCount
    // says); `texts`, when given, takes the text of the pages it wants as they are read.
    int CopyHelpElementsTo(CString folder, unsigned threads = 0, TopicTextSink* texts = nullptr);
    // The same copy, telling the caller what was copied and every file left out and why.
    HelpElementsReport CopyHelpElements(const CString& folder, unsigned threads = 0, TopicTextSink* texts = nullptr);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};
