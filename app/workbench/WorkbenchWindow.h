#pragma once
// The workbench: the desktop window in which a help project is edited. The
// project's contents, index and files stand on the left as panes that drag
// topics; the context ID mapper view fills the middle; the output log below
// collects the lines of the application's jobs (window message 3036). Its
// menu opens and saves projects and starts the libraries' jobs.

#include "host/CProjectManager.h"
#include "platform/core/CString.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class CViewContextIDMapper;
class CXML;
class QAction;
class QPlainTextEdit;
class QTabWidget;

namespace lumora::workbench {

class MainFrameWnd;
class TopicSourceTree;

class WorkbenchWindow : public QMainWindow {
public:
    WorkbenchWindow();
    ~WorkbenchWindow() override;

    // Opens a project, asking first about unsaved changes of the open one.
    // FALSE when it stays closed (the error has been shown and logged).
    BOOL OpenProject(const CString& hhpPath);
    // Writes the open project; FALSE on failure (shown and logged).
    BOOL SaveProject();
    // Asks whether to save unsaved changes: TRUE when the caller may go on.
    BOOL ConfirmDiscardOrSave();

    void CommandOpenProject();
    void CommandWebHelpFromProject();
    void CommandWebHelpFromCompiledHelp();
    void CommandImportWordDocument();
    void CommandDocumentTypeLibrary();

    void AppendLog(const CString& line);
    CProject* GetProject() { return m_projectManager.GetActiveProject(); }
    CViewContextIDMapper& GetMapperView() { return *m_pMapper; }
    TopicSourceTree& GetContentsPane() { return *m_pContents; }
    TopicSourceTree& GetIndexPane() { return *m_pIndex; }
    TopicSourceTree& GetFilesPane() { return *m_pFiles; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void FillPanes();
    void FillSitemapPane(TopicSourceTree& pane, CXML& data);
    // Without a project: the imported files in a group of the Files pane.
    void AddImportedFiles(const CXML& fileList, const CString& document);
    // The flat index of the selected contents row, -1 when none is selected.
    int SelectedContentsItem() const;
    // After an import went into the project: the panes again with the first new
    // row selected (`before`: the contents rows as they were), the title's mark, a log line.
    void ShowAddedToProject(const WCHAR* what, const CString& source, const QStringList& before);
    void UpdateTitleAndActions();
    QString TopicFileOf(const CString& local);
    CString AskForFile(const WCHAR* filter, const CString& initialFolder);

    CProjectManager m_projectManager;
    std::unique_ptr<MainFrameWnd> m_pFrame;
    std::unique_ptr<CViewContextIDMapper> m_pMapper;
    TopicSourceTree* m_pContents = nullptr;
    TopicSourceTree* m_pIndex = nullptr;
    TopicSourceTree* m_pFiles = nullptr;
    QTabWidget* m_pPanes = nullptr;
    QPlainTextEdit* m_pLog = nullptr;
    QAction* m_pSave = nullptr;
    QAction* m_pWebHelpFromProject = nullptr;
};

// `lumora gui`: the application object, the texts' hooks, the window with the
// project (when given) and the event loop. The loop's exit code.
int RunWorkbench(const CString& hhpPath);

}  // namespace lumora::workbench
