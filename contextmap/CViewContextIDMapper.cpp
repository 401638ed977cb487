/*
 * Shows a help project's context ID map as a two-level tree, with header files as top rows and
 * their IDs beneath, and lets the user import, reload and remove entries or drop a topic onto an
 * ID. The XML map nodes are the data; each row keeps a raw pointer to its node as item data, so
 * rows have to go before the nodes they point at. A project is attached through SetProjectSubject,
 * and from then on hints from its HHP file arrive in Update and refill or clear the tree. Buttons
 * and drops act on the selected row, and edits go to the node as well as to the row's text. Tree
 * work needs the window, so the filling and clearing code returns early without one.
 */
#include "contextmap/CViewContextIDMapper.h"

#include "host/CAppHelper.h"
#include "host/CHHPFile.h"
#include "host/CProject.h"
#include "host/CTOC.h"
#include "host/CVelHelper.h"
#include "host/CXML.h"
#include "host/OFNHookProc.h"
#include "platform/core/CFile.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "text/CPath.h"
#include "text/CStringHelper.h"

#include <QCursor>
#include <QWidget>

#include <array>
#include <utility>

namespace {

using lumora::ui::ControlKind;

// The captions here are fallbacks that OnInitialUpdate replaces with multilingual text. Rows are
// laid out by hand: the tree frame ends at 17 + 97 = 114 and the hint starts at 116, just below
// it.
const lumora::ui::DialogTemplateRegistrar g_form{{
    IDD_VIEW_CONTEXTID_MAPPER, u"", 0, 0, u"Verdana", 10, true, false,
    {
        {IDC_BTN_IMPORT_H_FILE, ControlKind::PushButton, u"Import .h File", 2, 3, 50, 11},
        {IDC_BTN_RELOAD, ControlKind::PushButton, u"Reload .h File", 54, 3, 50, 11},
        {IDC_BTN_REMOVE, ControlKind::PushButton, u"Remove", 106, 3, 50, 11},
        {IDC_TREE_FRAME, ControlKind::Static, u"", 2, 17, 154, 97},
        {IDC_LBL_HINT, ControlKind::Static, u"", 2, 116, 154, 29},
    },
}};

// Control -> multilingual entry of its caption.
constexpr std::array<std::pair<UINT, unsigned>, 3> m_nMLTableEx = {{
    {IDC_BTN_IMPORT_H_FILE, 647},
    {IDC_BTN_RELOAD, 648},
    {IDC_BTN_REMOVE, 649},
}};

struct ColumnSpec {
    unsigned nEntry;
    int nWidth;
};
// The position in this array is the column number used with SetItemText: 0 holds the file or ID
// name, 1 the ID value, 2 the topic as stored and 3 its project-relative form. Reordering entries
// means changing those calls too.
constexpr std::array<ColumnSpec, 4> kColumns = {{{650, 210}, {651, 124}, {652, 220}, {653, 185}}};

// A COLORREF holds blue in its high byte, so 0xe7ffff is red 255, green 255, blue 231: a pale
// yellow.
constexpr COLORREF kHintBackground = 0xe7ffff;
constexpr int kImageMapFile = 0;
constexpr int kImageID = 1;

CString Text(unsigned entry) { return CStringHelper::ML_GetStringEx(entry); }

// The format must contain exactly two %s, filled in the order of the arguments.
CString Joined(const WCHAR* format, const CString& first, const CString& second) {
    CString text;
    text.Format(format, first, second);
    return text;
}

// Only the success of the status lookup counts; the status itself is dropped.
bool FileStatusReadable(const CString& path) {
    CFileStatus status;
    return CFile::GetStatus(path.GetString(), status);
}

}  // namespace

// The handlers capture this, so they must not be run once the view is gone. The two drag messages
// pass their pointers through wParam and lParam, which OnDragOver and OnDropAction cast back.
CViewContextIDMapper::CViewContextIDMapper() : CNSFlexFormView(IDD_VIEW_CONTEXTID_MAPPER) {
    AddConstraint(IDC_TREE_FRAME, CNSFlexHorizontalConstraint(0, 1), CNSFlexVerticalConstraint(0, 1));
    AddConstraint(IDC_LBL_HINT, CNSFlexHorizontalConstraint(0, 1), CNSFlexVerticalConstraint(1, 1));
    MapCommand(IDC_BTN_IMPORT_H_FILE, [this] { OnBtnImport_H_File(); });
    MapCommand(IDC_BTN_REMOVE, [this] { OnBtnRemove(); });
    MapCommand(IDC_BTN_RELOAD, [this] { OnBtnReload(); });
    MapMessage(WM_DRAGDROP_OVER, [this](WPARAM wParam, LPARAM lParam) { return OnDragOver(wParam, lParam); });
    MapMessage(WM_DRAGDROP_DROP, [this](WPARAM wParam, LPARAM lParam) { return OnDropAction(wParam, lParam); });
}

// Detaching comes first so that no subject keeps a pointer to a dying observer. The window is
// destroyed here, while this class's members still exist.
CViewContextIDMapper::~CViewContextIDMapper() {
    DetachSubjects();
    DestroyWindow();
}

// The pointers are nulled after detaching, so a second call does nothing.
void CViewContextIDMapper::DetachSubjects() {
    if (m_pProject) m_pProject->Detach(this);
    if (m_pHHPFile) m_pHHPFile->Detach(this);
    if (m_pTOC) m_pTOC->Detach(this);
    m_pProject = nullptr;
    m_pHHPFile = nullptr;
    m_pTOC = nullptr;
}

// The old subjects and rows go before the new project is taken, because the rows point into the
// old project's nodes. Null is allowed and leaves an empty view. Map data that is already loaded
// is read at once, since its hint may have been sent before this view attached.
void CViewContextIDMapper::SetProjectSubject(CProject* pProject) {
    DetachSubjects();
    ClearIDTree();
    m_pProject = pProject;
    if (!m_pProject) {
        ShowNoSelection();
        return;
    }
    m_pHHPFile = m_pProject->GetHHPFile();
    m_pTOC = m_pProject->GetTocObject();
    m_pProject->Attach(this);
    if (m_pHHPFile) m_pHHPFile->Attach(this);
    if (m_pTOC) m_pTOC->Attach(this);
    if (m_pHHPFile && m_pHHPFile->GetMapData()) ReadMapDataToIDTree(m_pHHPFile->GetMapData());
    ShowNoSelection();
}

// Returns 0 for a call without a hint and 1 for a subject other than the HHP file, so hints from
// the project and the TOC change nothing here. For a read hint, pData must be the map's root node.
int CViewContextIDMapper::Update(CSubject* pSubject, void* pHint) {
    if (!pHint) return 0;
    if (!m_pHHPFile || pSubject != m_pHHPFile) return 1;
    const auto* hint = static_cast<const tagSubjectHint*>(pHint);
    if (hint->dwCode == HINT_MAPDATA_READ) {
        ReadMapDataToIDTree(static_cast<CXML*>(hint->pData));
    } else if (hint->dwCode == HINT_MAPDATA_CLEARED) {
        ClearIDTree();
    }
    return 0;
}

void CViewContextIDMapper::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_BTN_IMPORT_H_FILE, m_btnImport);
    DDX_Control(pDX, IDC_BTN_REMOVE, m_btnRemove);
    DDX_Control(pDX, IDC_BTN_RELOAD, m_btnReload);
    DDX_Control(pDX, IDC_LBL_HINT, m_lblHint);
}

void CViewContextIDMapper::OnInitialUpdate() {
    CNSFlexFormView::OnInitialUpdate();
    // The base class runs on every call, but the controls may be subclassed, the columns inserted
    // and the drop sensor registered only once.
    if (m_bInitialized) return;
    m_bInitialized = 1;
    CDataExchange exchange(this, FALSE);
    DoDataExchange(&exchange);

    m_treeFrame.SubclassDlgItem(IDC_TREE_FRAME, this);
    CNewTreeListCtrl& tree = GetTree();
    m_imageList.Create(u"VelContextMap", IDB_CONTEXTID_IMAGES, 16, 10, RGB(255, 255, 255));
    tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        tree.InsertColumn(static_cast<int>(i), Text(kColumns[i].nEntry), LVCFMT_LEFT, kColumns[i].nWidth);

    m_btnRemove.EnableWindow(FALSE);
    m_btnReload.EnableWindow(FALSE);
    m_dropSensor.Register(this);

    // Kept in a member because ShowNoSelection and ID rows put this general hint back after a file
    // path was shown.
    m_strHint = Text(646);
    ShowHint(m_strHint);
    for (const auto& [id, entry] : m_nMLTableEx) {
        const CString caption = Text(entry);
        // An empty translation leaves the template's English caption in place.
        if (!caption.IsEmpty()) SetDlgItemText(static_cast<int>(id), caption);
    }
}

void CViewContextIDMapper::ShowHint(const CString& text) {
    m_lblHint.SetTextColor(RGB(0, 0, 0)).SetBkColor(kHintBackground).SetText(text);
}

void CViewContextIDMapper::ShowNoSelection() {
    // SetProjectSubject may run before the window exists, when there are no controls to change.
    if (!GetSafeHwnd()) return;
    ShowHint(m_strHint);
    m_btnRemove.EnableWindow(FALSE);
    m_btnReload.EnableWindow(FALSE);
}

// The pointer is borrowed from the map and valid only as long as the node is. A null item gives
// null, so callers can pass a selection unchecked.
CXML* CViewContextIDMapper::NodeOf(const CNewTreeListCtrl& tree, HTREEITEM hItem) {
    return hItem ? reinterpret_cast<CXML*>(tree.GetItemData(hItem)) : nullptr;
}

CString CViewContextIDMapper::RelativeTopicPath(const CString& strTopic) {
    CString copy = strTopic;
    if (m_pProject && m_pProject->AbsolutePathToRelativePath(copy)) return CString(u"\\") + copy;
    return copy;
}

// ---- The tree ----

void CViewContextIDMapper::ReadMapDataToIDTree(CXML* pMapData) {
    ClearIDTree();
    if (!pMapData) return;
    for (long i = 0; i < pMapData->GetChildCount(); ++i) AddHFileToIDTree(pMapData->GetChildAt(static_cast<int>(i)));
}

// Adds one file row with its ID rows and ties both sides together: the row holds the node pointer,
// and the node holds the row handle in HTreeItem. The node must outlive the row. A null node is
// skipped, so the caller's loop needs no check.
void CViewContextIDMapper::AddHFileToIDTree(CXML* pMapFile) {
    if (!pMapFile || !GetSafeHwnd()) return;
    CNewTreeListCtrl& tree = GetTree();
    const CPath path(pMapFile->GetValueString());
    const HTREEITEM hFile = tree.InsertItem(path.GetRealFileName(), kImageMapFile, kImageMapFile, TVI_ROOT, TVI_LAST);
    for (int column = 1; column <= 3; ++column) tree.SetItemText(hFile, column, CString());
    tree.SetItemBold(hFile, TRUE);
    tree.SetItemData(hFile, reinterpret_cast<DWORD_PTR>(pMapFile));
    pMapFile->SetAttr(u"MapFileID", u"");
    pMapFile->SetAttr(u"HTreeItem", static_cast<long>(reinterpret_cast<intptr_t>(hFile)));

    for (long i = 0; i < pMapFile->GetChildCount(); ++i) {
        CXML* pID = pMapFile->GetChildAt(static_cast<int>(i));
        // The child's tag name is the ID's symbolic name; its ID and FILE attributes fill the next
        // two columns.
        const HTREEITEM hID = tree.InsertItem(pID->GetTagName(), kImageID, kImageID, hFile, TVI_LAST);
        const CString topic = pID->GetAttr(u"FILE");
        tree.SetItemText(hID, 1, pID->GetAttr(u"ID"));
        tree.SetItemText(hID, 2, topic);
        tree.SetItemText(hID, 3, RelativeTopicPath(topic));
        tree.SetItemData(hID, reinterpret_cast<DWORD_PTR>(pID));
        pID->SetAttr(u"HTreeItem", static_cast<long>(reinterpret_cast<intptr_t>(hID)));
    }
    // Expanded last, once the child rows exist.
    tree.Expand(hFile, TVE_EXPAND);
}

void CViewContextIDMapper::ClearIDTree() {
    if (!GetSafeHwnd()) return;
    // The remembered drop row would otherwise be a handle to a deleted item.
    m_hDropItem = nullptr;
    GetTree().DeleteAllItems();
}

// ---- Selection and buttons ----

BOOL CViewContextIDMapper::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Selection changes are only observed here; the notification still goes on to the base class.
    if (header && wParam == kTreeListControlId && header->code == TVN_SELCHANGED) OnIDTreeSelChanged();
    return CNSFlexFormView::OnNotify(wParam, lParam, pResult);
}

// A row with a parent is an ID, one without is a header file, and this test decides what the
// buttons mean throughout the view.
void CViewContextIDMapper::OnIDTreeSelChanged() {
    CNewTreeListCtrl& tree = GetTree();
    const HTREEITEM hItem = tree.GetSelectedItem();
    if (!hItem) {
        m_btnRemove.EnableWindow(FALSE);
        m_btnReload.EnableWindow(FALSE);
        return;
    }
    CXML* pNode = NodeOf(tree, hItem);
    if (tree.GetParentItem(hItem)) {
        ShowHint(m_strHint);
        // Removing an ID row only clears its topic, so the button is enabled only if there is one.
        m_btnRemove.EnableWindow(pNode && !pNode->GetAttr(u"FILE").IsEmpty());
        m_btnReload.EnableWindow(TRUE);
    } else {
        ShowHint(pNode ? CString(pNode->GetValueString()) : CString());
        m_btnRemove.EnableWindow(TRUE);
        m_btnReload.EnableWindow(TRUE);
    }
}

void CViewContextIDMapper::OnBtnImport_H_File() {
    if (!m_pProject || !m_pHHPFile) return;
    WCHAR fileName[260] = {};
    // Pairs of label and pattern, each ended by a null, with an extra null closing the list.
    static constexpr WCHAR kFilter[] = u".h Files(*.h)\0*.h\0\0";
    OPENFILENAMEW ofn;
    ofn.lStructSize = CVelHelper::OSIsWin2000() ? OPENFILENAME_SIZE_VERSION_500 : OPENFILENAME_SIZE_VERSION_400;
    ofn.hwndOwner = GetSafeHwnd();
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = fileName;
    ofn.nMaxFile = 260;
    // The dialog opens in the project's folder, where its headers usually are.
    const CString projectFolder = m_pProject->GetProjectFolder();
    // The dialog structure holds a bare pointer, so projectFolder has to stay alive until the
    // dialog returns.
    ofn.lpstrInitialDir = projectFolder.IsEmpty() ? nullptr : projectFolder.GetString();
    ofn.Flags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP;
    ofn.lpfnHook = OFNHookProc;
    if (!GetOpenFileNameW(&ofn)) return;
    const CString path(fileName);

    // For a file already in the project, Yes updates its existing data, No goes on to add another
    // node for the same path, and Cancel changes nothing.
    if (m_pHHPFile->MapFileExistInProject(path)) {
        const int answer = MessageBox(Joined(u"%s%s", path, Text(656)), CString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            m_pHHPFile->UpdateMapFileData(path);
            return;
        }
        if (answer != IDNO) return;
    }
    auto pMapFile = std::make_unique<CXML>();
    pMapFile->SetTagName(u"MAP_FILE");
    pMapFile->SetValue(path.GetString());
    m_pHHPFile->ReadMapFileToXML(path, pMapFile.get());
    AddHFileToIDTree(pMapFile.get());
    // The row made just above already points at this node, so release() keeps it from being
    // destroyed when the function ends.
    m_pProject->HHP_AddIDMap(pMapFile.release());
}

// The node is read from the row first, then the row is deleted, and only then is the node removed
// from the project, so no row is left pointing at a removed node.
void CViewContextIDMapper::DeleteMapFileRow(HTREEITEM hItem) {
    CNewTreeListCtrl& tree = GetTree();
    CXML* pMapFile = NodeOf(tree, hItem);
    // Deleting a file row takes its ID rows along, so the drop row is also forgotten when it is a
    // child of this one.
    if (m_hDropItem && (m_hDropItem == hItem || tree.GetParentItem(m_hDropItem) == hItem)) m_hDropItem = nullptr;
    tree.DeleteItem(hItem);
    if (pMapFile && m_pProject) m_pProject->HHP_DelAMapFileNode(pMapFile);
}

void CViewContextIDMapper::OnBtnReload() {
    CNewTreeListCtrl& tree = GetTree();
    HTREEITEM hItem = tree.GetSelectedItem();
    if (!hItem) return;
    // Reloading works on whole files, so a selected ID stands for its parent file.
    if (const HTREEITEM hParent = tree.GetParentItem(hItem)) hItem = hParent;
    CXML* pMapFile = NodeOf(tree, hItem);
    if (!pMapFile) return;
    const CString path(pMapFile->GetValueString());
    // If the file can't be found, the user is offered its removal from the map instead.
    if (FileStatusReadable(path)) {
        if (m_pHHPFile) m_pHHPFile->UpdateMapFileData(path);
    } else if (MessageBox(Joined(u"%s%s", path, Text(657)), CString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        DeleteMapFileRow(hItem);
    }
    // Updating or deleting may have changed the rows, so the selection is asked for again rather
    // than relying on hItem.
    if (!tree.GetSelectedItem()) ShowNoSelection();
}

void CViewContextIDMapper::OnBtnRemove() {
    CNewTreeListCtrl& tree = GetTree();
    const HTREEITEM hItem = tree.GetSelectedItem();
    if (!hItem) return;
    CXML* pNode = NodeOf(tree, hItem);
    // For an ID, the row and its node stay and only the topic is cleared, in the node and in
    // columns 2 and 3.
    if (tree.GetParentItem(hItem)) {
        if (MessageBox(Text(655), CString(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        if (pNode) pNode->SetAttr(u"FILE", u"");
        tree.SetItemText(hItem, 2, CString());
        tree.SetItemText(hItem, 3, CString());
        if (m_pProject) m_pProject->SetModified(1);
        m_btnRemove.EnableWindow(FALSE);
        return;
    }
    // Copied before DeleteMapFileRow removes the node it comes from.
    const CString path = pNode ? CString(pNode->GetValueString()) : CString();
    if (MessageBox(Joined(u"%s\r\n\r\n%s?", Text(654), path), CString(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    DeleteMapFileRow(hItem);
    if (!tree.GetSelectedItem()) ShowNoSelection();
}

// ---- Drag and drop ----

// The window under a point of the view's client area: the deepest of the
// view's own windows there (a drag's image, which may float above the cursor
// in another top-level window, is never taken for it).
QWidget* CViewContextIDMapper::WindowAt(CPoint point) const {
    QWidget* view = GetSafeHwnd();
    if (!view) return nullptr;
    const QPoint position(point.x, point.y);
    if (!view->rect().contains(position)) return nullptr;
    // childAt gives null where no child lies under the point, and then the view itself is the
    // answer.
    QWidget* child = view->childAt(position);
    return child ? child : view;
}

// Runs for each move of a drag: it tracks the window and row under the cursor and writes the
// allowed effect through lParam. Only ID rows accept a drop; file rows and empty space get
// DROPEFFECT_NONE.
LRESULT CViewContextIDMapper::OnDragOver(WPARAM wParam, LPARAM lParam) {
    const auto* info = reinterpret_cast<const tagDragDropInfo*>(wParam);
    auto* effect = reinterpret_cast<DWORD*>(lParam);
    if (!info || !effect) return 0;
    CNewTreeListCtrl& tree = GetTree();
    CPoint point{info->x, info->y};
    // WindowAt needs client coordinates, so it is called before the point is turned into screen
    // coordinates for the tree's own conversion below.
    QWidget* under = WindowAt(point);
    ClientToScreen(&point);

    // On leaving a window, the highlight is removed if it was the tree, and the window is
    // repainted to clear what the drag left on it.
    if (m_pDragOverWnd && m_pDragOverWnd != under) {
        if (m_hDropItem && CNewTreeListCtrl::IsTreeListWindow(m_pDragOverWnd)) {
            tree.SelectDropTarget(nullptr);
            m_hDropItem = nullptr;
        }
        m_pDragOverWnd->repaint();
    }
    m_pDragOverWnd = under;
    if (!under || !CNewTreeListCtrl::IsTreeListWindow(under)) {
        m_hDropItem = nullptr;
        *effect = DROPEFFECT_NONE;
        return 0;
    }

    if (QWidget* viewport = tree.GetSafeHwnd()) viewport->setCursor(Qt::ArrowCursor);
    CPoint inTree = point;
    tree.ScreenToClient(&inTree);
    const HTREEITEM hItem = tree.HitTest(inTree);
    if (hItem != m_hDropItem) {
        // The old highlight is dropped before the row changes; a new one is set below only for an
        // ID row.
        if (m_hDropItem) tree.SelectDropTarget(nullptr);
        m_hDropItem = hItem;
    }
    if (hItem && tree.GetParentItem(hItem)) {
        tree.SelectDropTarget(hItem);
        *effect = DROPEFFECT_MOVE;
    } else {
        *effect = DROPEFFECT_NONE;
    }
    return 0;
}

LRESULT CViewContextIDMapper::OnDropAction(WPARAM wParam, LPARAM lParam) {
    const auto* info = reinterpret_cast<const tagDragDropInfo*>(wParam);
    if (!info) return 0;
    CNewTreeListCtrl& tree = GetTree();
    // A mouse grab still held from the drag is released before anything else is handled.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QWidget* under = WindowAt({info->x, info->y});
    if (under && CNewTreeListCtrl::IsTreeListWindow(under) && m_hDropItem) {
        tree.SelectDropTarget(nullptr);
        // The drop handlers write to the selected row, so the row under the cursor has to be
        // selected before they run.
        tree.SelectItem(m_hDropItem);
    }
    // DropHelper reports what kind of item was dropped; any other kind changes nothing.
    switch (CAppHelper::Instance()->DropHelper(wParam, lParam, 0)) {
    case DDOT_TOC_NODE: DropTOCNodeOnIDTree(); break;
    case DDOT_INDEX_NODE: DropIndexNodeOnIDTree(); break;
    case DDOT_FILELIST_ITEM: DropFileListItemOnIDTree(); break;
    default: break;
    }
    // The drag state is reset whatever was dropped, so the next drag starts without a highlighted
    // or remembered row.
    tree.SelectDropTarget(nullptr);
    m_hDropItem = nullptr;
    return 0;
}

void CViewContextIDMapper::DropTOCNodeOnIDTree() { DropTopicOnSelectedRow(); }
void CViewContextIDMapper::DropIndexNodeOnIDTree() { DropTopicOnSelectedRow(); }
void CViewContextIDMapper::DropFileListItemOnIDTree() { DropTopicOnSelectedRow(); }

// Shared by all three drop kinds. Without a topic name or a selected row, nothing changes. The
// row's text and the node's FILE attribute are set together, and the project is marked modified
// only if there is a node to hold the topic.
void CViewContextIDMapper::DropTopicOnSelectedRow() {
    const CString topic = CAppHelper::Instance()->GetDroppedTopicFileName();
    CNewTreeListCtrl& tree = GetTree();
    const HTREEITEM hItem = tree.GetSelectedItem();
    if (topic.IsEmpty() || !hItem) return;
    tree.SetItemText(hItem, 2, topic);
    tree.SetItemText(hItem, 3, RelativeTopicPath(topic));
    if (CXML* pNode = NodeOf(tree, hItem)) {
        pNode->SetAttr(u"FILE", topic.GetString());
        if (m_pProject) m_pProject->SetModified(1);
    }
    // The selection itself didn't change, so no notification comes; this call enables Remove now
    // that the ID has a topic.
    OnIDTreeSelChanged();
}

// ---- Window ----

void CViewContextIDMapper::OnSize(UINT nType, int cx, int cy) { CNSFlexFormView::OnSize(nType, cx, cy); }

// The tree is emptied and the drop sensor revoked before the base class handles the destruction,
// while the window can still be used.
void CViewContextIDMapper::OnDestroy() {
    ClearIDTree();
    m_dropSensor.Revoke();
    CNSFlexFormView::OnDestroy();
}
