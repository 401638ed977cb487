/*
 * Runs the main window: it shows the active project as three trees of draggable rows and turns
 * menu commands into library jobs. OpenProject settles unsaved changes, detaches the mapper view,
 * loads, refills the panes and, on success, attaches the view to the new project. The import
 * commands collect their result in a CXML tree; with a project open it is merged there and the
 * panes are rebuilt from the project. Job messages reach the log through MainFrameWnd, and a timer
 * keeps the title and actions in step with the project.
 */
#include "app/workbench/WorkbenchWindow.h"

#include "app/project/ProjectImport.h"
#include "app/workbench/CDlgImportMode.h"
#include "app/workbench/TopicSourceTree.h"
#include "contextmap/CViewContextIDMapper.h"
#include "host/CDataBackboard.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CTOC.h"
#include "host/CXML.h"
#include "platform/core/FileIO.h"
#include "platform/core/FileSystemPath.h"
#include "platform/core/Hooks.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/GuiHooks.h"
#include "platform/ui/ImageResources.h"
#include "platform/ui/QtText.h"
#include "text/CPath.h"
#include "typelibdoc/CVelCOMTlibToolbox.h"
#include "webhelp/CWebHelpHelper.h"
#include "wordimport/CVelWordHelper.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace lumora::workbench {

using ui::FromQString;
using ui::ToQString;

// The main window as the libraries see it: it takes the lines of their jobs for the output log.
class MainFrameWnd : public CWnd {
public:
    // Binds this wrapper to the Qt window and handles the log message. wParam is read as a pointer
    // to zero-terminated text, so a sender must keep the text alive until the handler has run; a
    // null pointer is skipped.
    explicit MainFrameWnd(WorkbenchWindow* window) : m_pWindow(window) {
        Attach(window);
        MapMessage(WM_OUTPUT_LOG_TEXT, [this](WPARAM wParam, LPARAM) {
            if (const auto* text = reinterpret_cast<const WCHAR*>(wParam)) m_pWindow->AppendLog(CString(text));
            return LRESULT(0);
        });
    }
    // The global main window is cleared only if it is still this one, so a frame that has since
    // taken its place stays registered. Detach lets go of the window, which owns this object and
    // not the other way round.
    ~MainFrameWnd() override {
        if (AfxGetMainWnd() == this) AfxSetMainWnd(nullptr);
        Detach();
    }

private:
    WorkbenchWindow* m_pWindow;
};

namespace {

// The contents rows in tree order, each its depth and text.
QStringList ContentsOutline(QTreeWidget* tree) {
    // The depth is part of the text, so equal names on different levels still differ: a top row
    // "Intro" gives "0 Intro", and a child "Setup" gives "1 Setup". ShowAddedToProject compares
    // two such lists to find what an import added.
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
        rows << QString::number(depth) + QLatin1Char(' ') + (*it)->text(0);
    }
    return rows;
}


// The icon the desktop entry names, for the window when the desktop's theme has none.
constexpr UINT kIconBitmap = 1;
// Each filter is a label and its patterns, both ended by a zero, with one more zero closing the
// list. Pass these on as raw pointers: a string object built from one would stop at the first
// zero, after the label.
constexpr WCHAR kProjectFilter[] = u"Help projects (*.hhp)\0*.hhp\0\0";
constexpr WCHAR kWordFilter[] = u"Word documents (*.docx;*.doc;*.rtf;*.odt)\0*.docx;*.doc;*.rtf;*.odt\0\0";
constexpr WCHAR kTypeLibFilter[] = u"Type libraries (*.tlb;*.olb;*.dll;*.ocx;*.exe)\0*.tlb;*.olb;*.dll;*.ocx;*.exe\0\0";

// The menu owns the new action, so a pointer kept by the caller is valid only as long as the menu.
QAction* AddAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys = {}) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    if (!keys.isEmpty()) action->setShortcut(keys);
    return action;
}

// The items of a "Topics" node, each with the rows of the levels above it.
struct SitemapRow {
    // Zero-based depth, never negative; FillSitemapPane caps it further when a level is skipped.
    int nLevel;
    QString name;
    QString local;
};

// The items are direct children of the "Topics" node, so the hierarchy comes from each item's
// XPosition and not from nesting. Rows keep the document order, which FillSitemapPane needs to
// find their parents. A missing node gives an empty list.
std::vector<SitemapRow> SitemapRows(const CXML& data) {
    std::vector<SitemapRow> rows;
    const CXML* topics = data.GetChildByTagName(u"Topics");
    if (!topics) return rows;
    for (long i = 0; i < topics->GetChildCount(); ++i) {
        const CXML* item = topics->GetChildAt(static_cast<int>(i));
        rows.push_back({std::max(0, item->GetAttrInt(u"XPosition")), ToQString(item->GetAttr(u"Name")),
                        ToQString(item->GetAttr(u"Local"))});
    }
    return rows;
}

}  // namespace

// The splitters, the tabs and the log belong to Qt through their parents, while the frame and the
// mapper wrapper belong to this object through unique_ptr.
WorkbenchWindow::WorkbenchWindow() {
    setObjectName(QStringLiteral("workbench"));
    // As large as the desktop allows, up to the size at which every column of the mapper shows.
    QSize size(1180, 720);
    // The smaller value wins for each side: a desktop with 1000 by 700 available gives a window of
    // 950 by 665. Without a screen the full size stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
    m_pFrame = std::make_unique<MainFrameWnd>(this);
    AfxSetMainWnd(m_pFrame.get());
    // The backboard gets a plain pointer to a member, which is why the destructor has to take it
    // back.
    CDataBackboard::Instance()->SetProjectManagerObject(&m_projectManager);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_pPanes = new QTabWidget(splitter);
    // The panes start without a parent; addTab below hands them to the tab widget, which then
    // deletes them. The kind given here goes into each drag, so a drop target can tell the panes
    // apart.
    m_pContents = new TopicSourceTree(DDOT_TOC_NODE, QStringLiteral("Contents"));
    m_pIndex = new TopicSourceTree(DDOT_INDEX_NODE, QStringLiteral("Index"));
    m_pFiles = new TopicSourceTree(DDOT_FILELIST_ITEM, QStringLiteral("Files"));
    m_pContents->setObjectName(QStringLiteral("contentsPane"));
    m_pIndex->setObjectName(QStringLiteral("indexPane"));
    m_pFiles->setObjectName(QStringLiteral("filesPane"));
    m_pPanes->addTab(m_pContents, QStringLiteral("Contents"));
    m_pPanes->addTab(m_pIndex, QStringLiteral("Index"));
    m_pPanes->addTab(m_pFiles, QStringLiteral("Files"));

    auto* right = new QSplitter(Qt::Vertical, splitter);
    auto* mapperPane = new QWidget(right);
    mapperPane->setObjectName(QStringLiteral("mapperPane"));
    auto* mapperLayout = new QVBoxLayout(mapperPane);
    mapperLayout->setContentsMargins(0, 0, 0, 0);
    m_pMapper = std::make_unique<CViewContextIDMapper>();
    m_pMapper->Create(mapperPane);
    if (QWidget* view = m_pMapper->GetSafeHwnd()) mapperLayout->addWidget(view);
    m_pLog = new QPlainTextEdit(right);
    m_pLog->setObjectName(QStringLiteral("outputLog"));
    m_pLog->setReadOnly(true);
    m_pLog->setPlaceholderText(QStringLiteral("Output"));
    const CSize design = m_pMapper->GetDesignSize();
    mapperPane->setMinimumSize(design.cx, design.cy);
    // The stretch factors decide how later resizing is shared out, while setSizes gives the
    // starting proportions.
    right->setStretchFactor(0, 4);
    right->setStretchFactor(1, 1);
    right->setSizes({540, 140});
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({300, 880});
    setCentralWidget(splitter);

    BuildMenus();
    statusBar()->showMessage(QStringLiteral("Open a help project (.hhp) to map its context IDs."));
    // The view marks the project as changed by itself; the title follows.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] { UpdateTitleAndActions(); });
    // A change made inside the view can take up to about 300 ms to show. Opening, saving and
    // importing into a project call UpdateTitleAndActions themselves, so their result shows at
    // once.
    poll->start(300);
    UpdateTitleAndActions();
}

WorkbenchWindow::~WorkbenchWindow() {
    // The view lets go of the project while the project manager still exists. Members are
    // destroyed in reverse order of declaration, so the mapper and the frame go before the
    // manager, which is declared ahead of them.
    m_pMapper->SetProjectSubject(nullptr);
    if (CDataBackboard::Instance()->GetProjectManagerObject() == &m_projectManager)
        CDataBackboard::Instance()->SetProjectManagerObject(nullptr);
}

void WorkbenchWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(AddAction(file, "actionOpenProject", "&Open Project...", QKeySequence::Open), &QAction::triggered, this,
            [this] { CommandOpenProject(); });
    // This action and the WebHelp one for projects are kept as members because
    // UpdateTitleAndActions enables them only while a project is open. The other commands work
    // without one.
    m_pSave = AddAction(file, "actionSaveProject", "&Save Project", QKeySequence::Save);
    connect(m_pSave, &QAction::triggered, this, [this] { SaveProject(); });
    file->addSeparator();
    // Exit goes through close(), so closeEvent asks about unsaved changes here too.
    connect(AddAction(file, "actionExit", "E&xit", QKeySequence::Quit), &QAction::triggered, this, [this] { close(); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    m_pWebHelpFromProject = AddAction(tools, "actionWebHelpFromProject", "Build &WebHelp from Project...");
    connect(m_pWebHelpFromProject, &QAction::triggered, this, [this] { CommandWebHelpFromProject(); });
    connect(AddAction(tools, "actionWebHelpFromChm", "Build WebHelp from &Compiled Help File..."), &QAction::triggered,
            this, [this] { CommandWebHelpFromCompiledHelp(); });
    tools->addSeparator();
    connect(AddAction(tools, "actionImportWord", "&Import Word Document..."), &QAction::triggered, this,
            [this] { CommandImportWordDocument(); });
    connect(AddAction(tools, "actionTypeLib", "Document &Type Library..."), &QAction::triggered, this,
            [this] { CommandDocumentTypeLibrary(); });
}

void WorkbenchWindow::AppendLog(const CString& line) {
    m_pLog->appendPlainText(ToQString(line));
}

void WorkbenchWindow::UpdateTitleAndActions() {
    CProject* project = GetProject();
    QString title = QStringLiteral("Lumora Workbench");
    if (project) {
        const CString hhp = project->GetProjectFile();
        // A changed project demo.hhp gives "demo.hhp* - Lumora Workbench"; without a project the
        // application's name stands alone.
        title = ToQString(CPath(hhp.GetString()).GetRealFileName()) + (project->IsModified() ? QStringLiteral("*") : QString()) +
                QStringLiteral(" - ") + title;
    }
    // The timer comes through here about three times a second, so an unchanged title is not set
    // again.
    if (windowTitle() != title) setWindowTitle(title);
    m_pSave->setEnabled(project != nullptr);
    m_pWebHelpFromProject->setEnabled(project != nullptr);
}

// ---- The project ----

BOOL WorkbenchWindow::ConfirmDiscardOrSave() {
    CProject* project = GetProject();
    if (!project || !project->IsModified()) return TRUE;
    CString question;
    question.Format(u"The project %s has changes that are not saved.\r\n\r\nSave them now?", project->GetProjectFile());
    // A failed save returns FALSE like Cancel, so the caller stops and the changes stay in memory.
    // "No" discards nothing by itself: the project remains marked as changed, and the caller goes
    // on to replace it or close the window.
    switch (m_pFrame->MessageBox(question, u"Lumora Workbench", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return SaveProject();
    case IDNO: return TRUE;
    default: return FALSE;
    }
}

BOOL WorkbenchWindow::OpenProject(const CString& hhpPath) {
    if (!ConfirmDiscardOrSave()) return FALSE;
    // The view must not hold the old project while the manager loads another one.
    m_pMapper->SetProjectSubject(nullptr);
    CString error;
    std::error_code status;
    // A pipe or a device would block the reader (and the window) until someone writes to it.
    const bool regular = std::filesystem::is_regular_file(ToStdPath(hhpPath.View()), status);
    // These overloads report trouble through the error code instead of throwing. A folder gives
    // "it is not a regular file"; a path whose state cannot be read ends up as "it does not
    // exist". Links are followed, so a link to a regular file passes.
    if (!regular) error = std::filesystem::exists(ToStdPath(hhpPath.View()), status) ? u"it is not a regular file" : u"it does not exist";
    // The short circuit keeps the manager away from anything but a regular file and preserves the
    // reason set above. The manager signals success with 0.
    const bool opened = regular && m_projectManager.OpenProject(hhpPath, &error) == 0;
    // This runs after a failure too, so the panes match whatever project the manager holds as
    // active.
    FillPanes();
    if (!opened) {
        CString text;
        text.Format(u"The help project %s cannot be opened: %s", hhpPath, error);
        AppendLog(text);
        m_pFrame->MessageBox(text, u"Lumora Workbench", MB_OK | MB_ICONERROR);
        UpdateTitleAndActions();
        return FALSE;
    }
    CProject* project = GetProject();
    m_pMapper->SetProjectSubject(project);
    CString line;
    line.Format(u"Opened %s", project->GetProjectFile());
    AppendLog(line);
    statusBar()->showMessage(QStringLiteral("Drag a topic from the contents, the index or the files onto a context ID."));
    UpdateTitleAndActions();
    return TRUE;
}

BOOL WorkbenchWindow::SaveProject() {
    CProject* project = GetProject();
    if (!project) return FALSE;
    CString error;
    CString line;
    // Save returns 0 on success and otherwise explains itself in `error`. The FALSE below travels
    // through ConfirmDiscardOrSave to closeEvent or OpenProject, which then leave the project
    // open.
    if (project->Save(&error) != 0) {
        line.Format(u"The project %s was not saved: %s", project->GetProjectFile(), error);
        AppendLog(line);
        m_pFrame->MessageBox(line, u"Lumora Workbench", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    line.Format(u"Saved %s", project->GetProjectFile());
    AppendLog(line);
    UpdateTitleAndActions();
    return TRUE;
}

// Turns a topic reference of the project into the full path a row carries. An empty result makes
// AddTopic build a row that cannot be dragged; that happens without a project, for an empty
// reference, and for a topic not found on disk that is merged or contains "://" or "::".
QString WorkbenchWindow::TopicFileOf(const CString& local) {
    CProject* project = GetProject();
    if (!project || local.IsEmpty()) return QString();
    const CString onDisk = project->ResolveTopicPath(local);
    if (!onDisk.IsEmpty()) return ToQString(onDisk);
    // A topic that is not on disk (yet) keeps the path the project names.
    if (project->IsMergedTopic(local) || local.Find(u"://") >= 0 || local.Find(u"::") >= 0) return QString();
    // With the project folder "/work/", the reference "html\intro.htm#top" first becomes
    // "html/intro.htm#top", is cut at index 14 and ends as "/work/html/intro.htm". The folder is
    // joined without a separator, so it has to end in a slash.
    QString path = ToQString(local);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int cut = static_cast<int>(path.indexOf(QRegularExpression(QStringLiteral("[#?]"))));
    if (cut >= 0) path.truncate(cut);
    return QDir::isAbsolutePath(path) ? path : ToQString(project->GetProjectFolder()) + path;
}

void WorkbenchWindow::FillSitemapPane(TopicSourceTree& pane, CXML& data) {
    std::vector<QTreeWidgetItem*> parents;  // the last row of each level
    for (const SitemapRow& row : SitemapRows(data)) {
        // After each row, `parents` holds the path from the top down to that row, so a row may go
        // at most one level deeper than the one before it. For the depths 0, 1, 1, 3 the last row
        // finds two entries, is capped to level 2 and becomes a child of the third row.
        const int level = std::min<int>(row.nLevel, static_cast<int>(parents.size()));
        parents.resize(level);
        QTreeWidgetItem* item = pane.AddTopic(parents.empty() ? nullptr : parents.back(), row.name,
                                              TopicFileOf(FromQString(row.local)));
        parents.push_back(item);
    }
    // Opens the top rows only, so two levels show at first.
    pane.expandToDepth(0);
}

void WorkbenchWindow::FillPanes() {
    // clear() deletes the rows, so no item pointer from before this call may be used after it.
    // ShowAddedToProject therefore works with the rows' texts. Without a project the panes stay
    // empty.
    m_pContents->clear();
    m_pIndex->clear();
    m_pFiles->clear();
    CProject* project = GetProject();
    if (!project) return;
    CXML toc;
    toc.SetTagName(u"TOC");
    project->GetTocData(&toc);
    FillSitemapPane(*m_pContents, toc);
    CXML index;
    index.SetTagName(u"Index");
    project->GetIndexData(&index);
    FillSitemapPane(*m_pIndex, index);
    // These rows form a flat list: each shows the file as the project names it and carries the
    // path that TopicFileOf works out.
    if (CHHPFile* hhp = project->GetHHPFile()) {
        const CStringArray& files = hhp->GetFiles();
        for (INT_PTR i = 0; i < files.GetSize(); ++i)
            m_pFiles->AddTopic(nullptr, ToQString(files[i]), TopicFileOf(files[i]));
    }
}

void WorkbenchWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open after Cancel or a failed save.
    if (ConfirmDiscardOrSave()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Commands ----

CString WorkbenchWindow::AskForFile(const WCHAR* filter, const CString& initialFolder) {
    // The zeroed buffer means the dialog starts without a proposed name. Its size is passed in
    // characters, not bytes.
    std::vector<WCHAR> buffer(4096, 0);
    OPENFILENAMEW ofn;
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_500;
    ofn.hwndOwner = this;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = initialFolder.IsEmpty() ? nullptr : initialFolder.GetString();
    ofn.Flags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // Cancelling and a failing dialog both give an empty string, which the callers take as "do
    // nothing".
    if (!GetOpenFileNameW(&ofn)) return CString();
    return CString(buffer.data());
}

void WorkbenchWindow::CommandOpenProject() {
    const CString path = AskForFile(kProjectFilter, CString());
    if (!path.IsEmpty()) OpenProject(path);
}

void WorkbenchWindow::CommandWebHelpFromProject() {
    // The menu action is disabled without a project, but this method is public and can be called
    // directly.
    if (!GetProject()) return;
    CWebHelpHelper helper;
    helper.CreateWebHelpWizard(1);
}

void WorkbenchWindow::CommandWebHelpFromCompiledHelp() {
    CWebHelpHelper helper;
    helper.CreateWebHelpWizard(0);
}

void WorkbenchWindow::CommandImportWordDocument() {
    const CString document = AskForFile(kWordFilter, CString());
    if (document.IsEmpty()) return;
    CDlgImportMode mode(m_pFrame.get());
    if (mode.DoModal() != IDOK) return;
    // Into the open project's folder, else beside the document.
    const CString folder = GetProject() ? GetProject()->GetProjectFolder() : CString();
    CXML fileList;
    fileList.SetTagName(u"FileList");
    CVelWordHelper helper;
    CString line;
    const lumora::JobReport report = helper.ImportDocument(&fileList, document, mode.m_nSplitMode, mode.m_nOutlineLevel, folder);
    // Warnings are logged before the error is looked at, so a failed import shows them as well.
    for (const CString& warning : report.warnings) AppendLog(warning);
    if (report.error) {
        line.Format(u"Word import of %s failed: %s", document, *report.error);
        AppendLog(line);
        AfxMessageBox(*report.error, MB_OK | MB_ICONERROR);
        return;
    }
    if (CProject* project = GetProject()) {
        // Both the outline and the selected index must be taken while the tree still shows the
        // contents as they were before the import. ShowAddedToProject rebuilds the tree, and the
        // old selection is lost with its rows.
        const QStringList before = ContentsOutline(m_pContents);
        project::AddFileListToProject(*project, fileList, SelectedContentsItem());
        ShowAddedToProject(u"Word import of", document, before);
        return;
    }
    AddImportedFiles(fileList, document);
}

int WorkbenchWindow::SelectedContentsItem() const {
    const QTreeWidgetItem* selected = m_pContents->currentItem();
    // Qt can keep a current row that is not selected; such a row does not count.
    if (!selected || !selected->isSelected()) return -1;
    // Counts rows from top to bottom, children after their parent and collapsed ones included.
    // With A, its child B, and then C, a selected C gives 2, the same position the item had in the
    // list that filled the tree.
    int index = 0;
    for (QTreeWidgetItemIterator it(m_pContents); *it; ++it, ++index)
        if (*it == selected) return index;
    return -1;
}

void WorkbenchWindow::ShowAddedToProject(const WCHAR* what, const CString& source, const QStringList& before) {
    // Needs an open project, because the log line at the end reads its contents object.
    FillPanes();
    m_pPanes->setCurrentWidget(m_pContents);
    // The first new row is shown and selected.
    const QStringList after = ContentsOutline(m_pContents);
    int row = 0;
    for (QTreeWidgetItemIterator it(m_pContents); *it; ++it, ++row) {
        // The iterator and ContentsOutline visit the rows in the same order, so `row` fits both
        // lists. With "0 A", "0 B" before and "0 A", "1 N", "0 B" after, row 1 differs and N is
        // selected. Rows added at the end are found because `row` runs past the old list.
        if (row < before.size() && before[row] == after[row]) continue;
        m_pContents->setCurrentItem(*it);
        (*it)->setExpanded(true);
        m_pContents->scrollToItem(*it);
        break;
    }
    UpdateTitleAndActions();
    CString line;
    line.Format(u"%s %s: added to the project's contents and files (%d contents items); File > Save writes them",
                what, source, GetProject()->GetTocObject()->GetItemCount());
    AppendLog(line);
}

void WorkbenchWindow::AddImportedFiles(const CXML& fileList, const CString& document) {
    // The folder is put straight in front of relative paths below, so it has to end in a slash.
    const CString folder = fileList.GetAttr(u"PublicPath");
    QTreeWidgetItem* group = m_pFiles->AddTopic(nullptr, QStringLiteral("Imported from ") +
                                                           ToQString(CPath(document.GetString()).GetRealFileName()), QString());
    int count = 0;
    // An explicit stack takes the place of recursion, so deep nesting costs no call stack. Each
    // entry pairs a node with the row its children go under.
    std::vector<std::pair<const CXML*, QTreeWidgetItem*>> pending{{&fileList, group}};
    while (!pending.empty()) {
        // The pair is copied out, since a reference would dangle after pop_back.
        auto [node, parent] = pending.back();
        pending.pop_back();
        // The children are visited from last to first and each is moved to the front, so 3, 2, 1
        // ends up as 1, 2, 3 in the pane.
        for (long i = node->GetChildCount() - 1; i >= 0; --i) {
            const CXML* item = node->GetChildAt(static_cast<int>(i));
            QString local = ToQString(item->GetAttr(u"Local"));
            if (!local.isEmpty() && !QDir::isAbsolutePath(local)) local = ToQString(folder) + local;
            QTreeWidgetItem* row = m_pFiles->AddTopic(parent, ToQString(item->GetAttr(u"Name")), local);
            // AddTopic appends the row; removeChild only takes it out without deleting it, so the
            // same row can go in again at the front.
            parent->removeChild(row);
            parent->insertChild(0, row);
            // Only rows with a file count; a heading without one gets a row but does not raise the
            // number in the log.
            if (!local.isEmpty()) ++count;
            pending.push_back({item, row});
        }
    }
    group->setExpanded(true);
    m_pPanes->setCurrentWidget(m_pFiles);
    CString line;
    line.Format(u"Word import of %s: %d topic files in %s", document, count, folder);
    AppendLog(line);
}

void WorkbenchWindow::CommandDocumentTypeLibrary() {
    const CString library = AskForFile(kTypeLibFilter, CString());
    if (library.IsEmpty()) return;
    CString folder;
    const CString proposed = GetProject() ? GetProject()->GetProjectFolder() : CString();
    if (!ui::BrowseForFolder(this, u"Folder for the type library's pages", proposed, folder)) return;
    // "/work/api" becomes "/work/api/", the form needed for the comparison with the project's
    // folder further down.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u"/";
    CVelCOMTlibToolbox toolbox;
    CString line;
    // The library is checked before the output is opened, so a wrong file ends the command before
    // any page is written.
    if (!toolbox.IsContainTypeLib(library)) {
        line.Format(u"%s holds no type library that can be read.", library);
        AppendLog(line);
        m_pFrame->MessageBox(line, u"Lumora Workbench", MB_OK | MB_ICONERROR);
        return;
    }
    // The pages go through the folder's sink: a link in the folder is refused, never followed.
    const lumora::Expected<std::unique_ptr<lumora::JobOutput>> output = lumora::JobOutput::Open(ToStdPath(folder.View()));
    // The output object has to stay in scope for the whole job, because its sink is asked
    // afterwards which files failed.
    if (!output) {
        line = u"Nothing was written: " + FromFileSystemPath(output.GetError().message);
        AppendLog(line);
        m_pFrame->MessageBox(line, u"Lumora Workbench", MB_OK | MB_ICONERROR);
        return;
    }
    CXML tree;
    tree.SetTagName(u"TypeLibraries");
    const lumora::JobReport pages = toolbox.DocumentTypeLib(library, folder, &tree);
    for (const CString& warning : pages.warnings) AppendLog(u"Type library: " + warning);
    line.Format(u"Type library %s documented in %s (%d pages could not be written)", library, folder,
                static_cast<int>(pages.output.notWritten.size()));
    AppendLog(line);
    // Failed files do not end the command: each is logged, one box names the first, and the tree
    // can still go into the project.
    const lumora::OutputReport report = (*output)->Sink().Report();
    for (const lumora::OutputReport::Failure& failure : report.notWritten) AppendLog(FromFileSystemPath(failure.error.message));
    if (!report.Complete()) {
        line.Format(u"%d files could not be written; the first: %s", static_cast<int>(report.notWritten.size()),
                    FromFileSystemPath(report.notWritten.front().error.message));
        m_pFrame->MessageBox(line, u"Lumora Workbench", MB_OK | MB_ICONERROR);
    }
    CProject* project = GetProject();
    // Without a project the written pages are the whole result; without a "TypeLibInfo" node there
    // is nothing to add.
    if (!project || !tree.GetChildByTagName(u"TypeLibInfo")) return;
    CString inside = folder;
    // The second test keeps the project's folder itself from causing the warning. Pages outside
    // are only warned about, and their tree is added all the same.
    if (!project->AbsolutePathToRelativePath(inside) && inside != project->GetProjectFolder())
        AppendLog(u"Warning: the pages lie outside the project's folder; WebHelp of the project may leave them out.");
    const QStringList before = ContentsOutline(m_pContents);
    project::AddTypeTreeToProject(*project, tree, SelectedContentsItem());
    ShowAddedToProject(u"Type library", library, before);
}

int RunWorkbench(const CString& hhpPath) {
    if (!ui::EnsureApplication()) return -1;
    // The message boxes are set up before the window exists, so that an error from OpenProject
    // below can be shown.
    ui::InstallGuiMessageBoxes();
    QApplication::setApplicationName(QStringLiteral("Lumora Workbench"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("lumora"), QIcon(ui::LoadBitmapResource(u"VelWorkbench", kIconBitmap))));
    // The window lives on the stack until exec returns; by Qt's default, closing the last window
    // ends that loop.
    WorkbenchWindow window;
    window.show();
    // A project that cannot be read has been reported; the window stays for another one.
    if (!hhpPath.IsEmpty()) window.OpenProject(hhpPath);
    return QApplication::exec();
}

}  // namespace lumora::workbench
