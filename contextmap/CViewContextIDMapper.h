#pragma once
// The context ID mapper: a form view that shows the project's header map
// files as a tree list (one row per map file, one row per identifier below
// it) and lets the user import, reload and remove map files and assign topics
// to identifiers by dropping contents nodes, index nodes or file-list items
// onto their rows.
//
// The view mirrors the project's map data: the project reads and keeps the
// maps (CHHPFile, CProject), and notifies the view (37: read, 38: cleared).

#include "controls/CLabel.h"
#include "controls/CNSFlexFormView.h"
#include "controls/CTLFrame.h"
#include "controls/CXPButton.h"
#include "host/CDragDropSensor.h"
#include "host/CSubject.h"
#include "platform/ui/CImageList.h"

#include <QPointer>

class CDataExchange;
class CHHPFile;
class CProject;
class CTOC;
class CXML;

// The view's form and its controls.
inline constexpr UINT IDD_VIEW_CONTEXTID_MAPPER = 22000;
inline constexpr UINT IDC_LBL_HINT = 22000;
inline constexpr UINT IDC_BTN_IMPORT_H_FILE = 22001;
inline constexpr UINT IDC_BTN_REMOVE = 22002;
inline constexpr UINT IDC_BTN_RELOAD = 22003;
inline constexpr UINT IDC_TREE_FRAME = 22004;
// The bitmap of the two row images.
inline constexpr UINT IDB_CONTEXTID_IMAGES = 22001;

class CViewContextIDMapper : public CNSFlexFormView, public CObserver {
public:
    CViewContextIDMapper();
    ~CViewContextIDMapper() override;

    // Attaches the view to the open project (null: none) and observes it,
    // its project file and its contents; the tree shows the project's maps.
    void SetProjectSubject(CProject* pProject);
    int Update(CSubject* pSubject, void* pHint) override;

    void OnInitialUpdate() override;
    void OnBtnImport_H_File();
    void OnBtnReload();
    void OnBtnRemove();

    void ReadMapDataToIDTree(CXML* pMapData);
    void AddHFileToIDTree(CXML* pMapFile);
    void ClearIDTree();

    void DropTOCNodeOnIDTree();
    void DropIndexNodeOnIDTree();
    void DropFileListItemOnIDTree();
    LRESULT OnDragOver(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropAction(WPARAM wParam, LPARAM lParam);

    void OnIDTreeSelChanged();

    // The tree list (for the application's panes and tests).
    CNewTreeListCtrl& GetTree() { return m_treeFrame.m_tree; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX);

private:
    // The project's text of a topic path: relative to the project, behind a backslash, when it can be.
    CString RelativeTopicPath(const CString& strTopic);
    void DropTopicOnSelectedRow();
    QWidget* WindowAt(CPoint point) const;
    void ShowHint(const CString& text);
    void ShowNoSelection();
    void DeleteMapFileRow(HTREEITEM hItem);
    static CXML* NodeOf(const CNewTreeListCtrl& tree, HTREEITEM hItem);
    void DetachSubjects();

    CXPButton m_btnImport;
    CXPButton m_btnRemove;
    CXPButton m_btnReload;
    CLabel m_lblHint;
    CTLFrame m_treeFrame;
    CImageList m_imageList;
    CDragDropSensor m_dropSensor;
    CString m_strHint;
    CTOC* m_pTOC = nullptr;
    CHHPFile* m_pHHPFile = nullptr;
    CProject* m_pProject = nullptr;
    int m_bInitialized = 0;
    QPointer<QWidget> m_pDragOverWnd;
    HTREEITEM m_hDropItem = nullptr;
};
