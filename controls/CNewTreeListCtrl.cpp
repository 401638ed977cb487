/*
 * Puts a tree-control interface with item handles on top of a QTreeWidget. A handle is the row's
 * QTreeWidgetItem pointer in another type, so it dies with the row and must not be used after a
 * deletion. CTLFrame::SubclassDlgItem swaps a dialog's static for a frame and then has CreateIn
 * build the tree inside it. From there a change of the current row, by mouse or by code, runs
 * through Qt's currentItemChanged signal and Notify to the frame's parent. Until the tree exists,
 * methods that need the widget return a failure or empty value.
 */
#include "controls/CNewTreeListCtrl.h"
#include "controls/CTLFrame.h"

#include "platform/ui/CImageList.h"
#include "platform/ui/QtText.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data and image index are kept in column 0 of each row, under roles of their own beside Qt's
// text, font and colour roles.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr const char* kTreeListProperty = "lumoraTreeList";

QTreeWidgetItem* ItemOf(HTREEITEM item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
HTREEITEM HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }

// These three values are markers, not pointers, so they have to be sorted out before ItemOf's
// result is dereferenced. Null is not among them and needs its own test.
bool IsSpecial(HTREEITEM item) { return item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST; }

}  // namespace

QTreeWidget* CNewTreeListCtrl::GetTreeWidget() const { return qobject_cast<QTreeWidget*>(GetSafeHwnd()); }

// The frame must already have a layout, because the tree is added to it here.
void CNewTreeListCtrl::CreateIn(QWidget* frame, CWnd* notifyTarget) {
    auto* tree = new QTreeWidget(frame);
    tree->setObjectName(QString::number(kTreeListControlId));
    tree->setProperty(kTreeListProperty, true);
    // A new QTreeWidget starts with one column; without this reset the first InsertColumn would
    // make a second one.
    tree->setColumnCount(0);
    tree->setHeaderLabels({});
    tree->setRootIsDecorated(true);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionsMovable(false);
    tree->setFont(frame->font());
    frame->layout()->addWidget(tree);
    AdoptWidget(tree);
    m_pNotifyTarget = notifyTarget;
    // The connection ends with the tree widget, but the lambda holds this object's address, so the
    // object must stay in place while the tree lives.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        m_hSelected = HandleOf(current);
        Notify(TVN_SELCHANGED, HandleOf(previous), HandleOf(current));
    });
}

// The record is a local variable, so a receiver has to copy the handles it wants to keep.
void CNewTreeListCtrl::Notify(UINT code, HTREEITEM oldItem, HTREEITEM newItem) {
    if (!m_pNotifyTarget) return;
    NMTREEVIEW record;
    record.hdr.hwndFrom = GetSafeHwnd();
    record.hdr.idFrom = kTreeListControlId;
    record.hdr.code = code;
    record.itemOld = oldItem;
    record.itemNew = newItem;
    m_pNotifyTarget->SendMessage(WM_NOTIFY, kTreeListControlId, reinterpret_cast<LPARAM>(&record));
}

// A column number past the end appends: asking for 7 when there are 2 columns inserts at 2 and
// returns 2. A negative number or a missing tree gives -1.
int CNewTreeListCtrl::InsertColumn(int column, const CString& heading, int format, int width) {
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || column < 0) return -1;
    const int count = tree->columnCount();
    const int at = std::min(column, count);
    QStringList headings;
    for (int i = 0; i < count; ++i) headings << tree->headerItem()->text(i);
    // The labels are set again from index 0, so the old ones are collected first and the new one
    // put among them: A, B with X at 1 becomes A, X, B.
    headings.insert(at, lumora::ui::ToQString(heading));
    tree->setColumnCount(count + 1);
    tree->setHeaderLabels(headings);
    const Qt::Alignment alignment = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    tree->headerItem()->setTextAlignment(at, alignment | Qt::AlignVCenter);
    // The default width of -1 leaves the width to the header.
    if (width >= 0) tree->setColumnWidth(at, width);
    return at;
}

int CNewTreeListCtrl::GetColumnCount() const {
    const QTreeWidget* tree = GetTreeWidget();
    return tree ? tree->columnCount() : 0;
}

CString CNewTreeListCtrl::GetColumnHeading(int column) const {
    const QTreeWidget* tree = GetTreeWidget();
    return tree && column >= 0 && column < tree->columnCount() ? lumora::ui::FromQString(tree->headerItem()->text(column)) : CString();
}

int CNewTreeListCtrl::GetColumnWidth(int column) const {
    const QTreeWidget* tree = GetTreeWidget();
    return tree && column >= 0 && column < tree->columnCount() ? tree->columnWidth(column) : 0;
}

// The selected-image argument is ignored; a row has one image.
HTREEITEM CNewTreeListCtrl::InsertItem(const CString& text, int image, int, HTREEITEM parent, HTREEITEM after) {
    QTreeWidget* tree = GetTreeWidget();
    if (!tree) return nullptr;
    auto* item = new QTreeWidgetItem();
    item->setText(0, lumora::ui::ToQString(text));
    item->setData(0, kImageRole, image);
    // Without an image list the row gets no icon yet, but its stored index lets SetImageList
    // supply one later.
    if (m_pImages) item->setIcon(0, QIcon(m_pImages->GetImage(image)));
    QTreeWidgetItem* parentItem = IsSpecial(parent) || !parent ? tree->invisibleRootItem() : ItemOf(parent);
    // The end is the default place. It also serves when the given predecessor is null or not a
    // child of this parent. With children a, b, c, inserting after a gives index 1.
    int index = parentItem->childCount();
    if (after == TVI_FIRST) {
        index = 0;
    } else if (!IsSpecial(after) && after) {
        const int position = parentItem->indexOfChild(ItemOf(after));
        if (position >= 0) index = position + 1;
    }
    // From here on the parent item owns the new row.
    parentItem->insertChild(index, item);
    return HandleOf(item);
}

BOOL CNewTreeListCtrl::DeleteItem(HTREEITEM item) {
    if (!item || IsSpecial(item) || !GetTreeWidget()) return FALSE;
    QTreeWidgetItem* doomed = ItemOf(item);
    // Deleting a row deletes its descendants too, so the search climbs from the marked row to see
    // whether the doomed one is it or an ancestor. This has to precede the delete, or
    // SelectDropTarget would later reset colours on a freed row.
    for (QTreeWidgetItem* mark = ItemOf(m_hDropItem); mark; mark = mark->parent()) {
        if (mark == doomed) m_hDropItem = nullptr;
    }
    delete doomed;
    return TRUE;
}

BOOL CNewTreeListCtrl::DeleteAllItems() {
    QTreeWidget* tree = GetTreeWidget();
    if (!tree) return FALSE;
    // The marked row is about to be freed, so its handle is dropped first.
    m_hDropItem = nullptr;
    tree->clear();
    return TRUE;
}

BOOL CNewTreeListCtrl::SetItemText(HTREEITEM item, int column, const CString& text) {
    if (!item || IsSpecial(item) || column < 0) return FALSE;
    ItemOf(item)->setText(column, lumora::ui::ToQString(text));
    return TRUE;
}

CString CNewTreeListCtrl::GetItemText(HTREEITEM item, int column) const {
    if (!item || IsSpecial(item) || column < 0) return CString();
    return lumora::ui::FromQString(ItemOf(item)->text(column));
}

// The value is stored as a plain number: whatever it may point to still belongs to the caller and
// is not freed with the row. A row without data reads back as 0.
BOOL CNewTreeListCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    if (!item || IsSpecial(item)) return FALSE;
    ItemOf(item)->setData(0, kDataRole, QVariant::fromValue(static_cast<quintptr>(data)));
    return TRUE;
}

DWORD_PTR CNewTreeListCtrl::GetItemData(HTREEITEM item) const {
    if (!item || IsSpecial(item)) return 0;
    return static_cast<DWORD_PTR>(ItemOf(item)->data(0, kDataRole).value<quintptr>());
}

// Bits outside the mask are left alone: state 0 with mask TVIS_BOLD removes bold and keeps the
// drop mark.
BOOL CNewTreeListCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    if (!item || IsSpecial(item)) return FALSE;
    QTreeWidgetItem* row = ItemOf(item);
    if (mask & TVIS_BOLD) {
        // At least the first column is covered, since GetItemState reads bold from there.
        for (int column = 0; column < std::max(1, row->columnCount()); ++column) {
            QFont font = row->font(column);
            font.setBold((state & TVIS_BOLD) != 0);
            row->setFont(column, font);
        }
    }
    // The control has a single drop mark, so setting it here also takes it off the row that had
    // it.
    if (mask & TVIS_DROPHILITED) SelectDropTarget((state & TVIS_DROPHILITED) ? item : nullptr);
    return TRUE;
}

UINT CNewTreeListCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    if (!item || IsSpecial(item)) return 0;
    UINT state = 0;
    if (ItemOf(item)->font(0).bold()) state |= TVIS_BOLD;
    if (item == m_hDropItem) state |= TVIS_DROPHILITED;
    return state & mask;
}

int CNewTreeListCtrl::GetItemImage(HTREEITEM item) const {
    return item && !IsSpecial(item) ? ItemOf(item)->data(0, kImageRole).toInt() : -1;
}

// A code other than TVE_EXPAND collapses the row.
BOOL CNewTreeListCtrl::Expand(HTREEITEM item, UINT code) {
    if (!item || IsSpecial(item)) return FALSE;
    ItemOf(item)->setExpanded(code == TVE_EXPAND);
    return TRUE;
}

BOOL CNewTreeListCtrl::IsExpanded(HTREEITEM item) const {
    return item && !IsSpecial(item) && ItemOf(item)->isExpanded();
}

HTREEITEM CNewTreeListCtrl::GetRootItem() const {
    const QTreeWidget* tree = GetTreeWidget();
    return tree && tree->topLevelItemCount() > 0 ? HandleOf(tree->topLevelItem(0)) : nullptr;
}

// Qt reports no parent for a top-level row, so the result is null there, not TVI_ROOT.
HTREEITEM CNewTreeListCtrl::GetParentItem(HTREEITEM item) const {
    return item && !IsSpecial(item) ? HandleOf(ItemOf(item)->parent()) : nullptr;
}

HTREEITEM CNewTreeListCtrl::GetChildItem(HTREEITEM item) const {
    const QTreeWidget* tree = GetTreeWidget();
    if (!tree) return nullptr;
    // Null and TVI_ROOT both ask for the first top-level row.
    QTreeWidgetItem* parent = !item || item == TVI_ROOT ? tree->invisibleRootItem() : ItemOf(item);
    return parent->childCount() > 0 ? HandleOf(parent->child(0)) : nullptr;
}

HTREEITEM CNewTreeListCtrl::GetNextSiblingItem(HTREEITEM item) const {
    const QTreeWidget* tree = GetTreeWidget();
    if (!tree || !item || IsSpecial(item)) return nullptr;
    QTreeWidgetItem* row = ItemOf(item);
    // Top-level rows have a null parent but are children of the invisible root, where their
    // siblings are found.
    QTreeWidgetItem* parent = row->parent() ? row->parent() : tree->invisibleRootItem();
    const int index = parent->indexOfChild(row);
    return index >= 0 && index + 1 < parent->childCount() ? HandleOf(parent->child(index + 1)) : nullptr;
}

BOOL CNewTreeListCtrl::ItemHasChildren(HTREEITEM item) const {
    return item && !IsSpecial(item) && ItemOf(item)->childCount() > 0;
}

UINT CNewTreeListCtrl::GetCount() const {
    const QTreeWidget* tree = GetTreeWidget();
    if (!tree) return 0;
    UINT count = 0;
    // Walks the whole tree, rows under collapsed parents included, so the cost grows with the
    // number of rows. The iterator takes a non-const tree, hence the cast.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) ++count;
    return count;
}

HTREEITEM CNewTreeListCtrl::GetSelectedItem() const {
    const QTreeWidget* tree = GetTreeWidget();
    return tree ? HandleOf(tree->currentItem()) : nullptr;
}

BOOL CNewTreeListCtrl::SelectItem(HTREEITEM item) {
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || IsSpecial(item)) return FALSE;
    // The notification comes from the signal this raises, so selecting the row that is already
    // current sends none.
    tree->setCurrentItem(ItemOf(item));
    // Having no current row does not by itself remove the highlight.
    if (!item) tree->clearSelection();
    return TRUE;
}

BOOL CNewTreeListCtrl::SelectDropTarget(HTREEITEM item) {
    QTreeWidget* tree = GetTreeWidget();
    if (!tree || IsSpecial(item)) return FALSE;
    const QPalette palette = tree->palette();
    if (QTreeWidgetItem* old = ItemOf(m_hDropItem)) {
        for (int column = 0; column < tree->columnCount(); ++column) {
            // An empty variant removes the colour, so the row falls back to the tree's normal
            // look. The old mark goes first, which lets the same row be marked again.
            old->setData(column, Qt::BackgroundRole, QVariant());
            old->setData(column, Qt::ForegroundRole, QVariant());
        }
    }
    m_hDropItem = item;
    if (QTreeWidgetItem* mark = ItemOf(item)) {
        for (int column = 0; column < tree->columnCount(); ++column) {
            mark->setBackground(column, palette.highlight());
            mark->setForeground(column, palette.highlightedText());
        }
    }
    return TRUE;
}

HTREEITEM CNewTreeListCtrl::HitTest(CPoint point, UINT* flags) const {
    const QTreeWidget* tree = GetTreeWidget();
    if (flags) *flags = TVHT_NOWHERE;
    if (!tree) return nullptr;
    // Callers count from the control's corner, Qt's itemAt from the viewport below the header.
    // With a header 24 high, y 30 becomes 6, while y 10 becomes -14 and falls outside the
    // viewport, so the header yields no row.
    const QPoint local = tree->viewport()->mapFrom(tree, QPoint(point.x, point.y));
    QTreeWidgetItem* item = tree->viewport()->rect().contains(local) ? tree->itemAt(local) : nullptr;
    if (item && flags) *flags = TVHT_ONITEM;
    return HandleOf(item);
}

BOOL CNewTreeListCtrl::GetItemRect(HTREEITEM item, CRect* rect) const {
    const QTreeWidget* tree = GetTreeWidget();
    if (!tree || !rect || !item || IsSpecial(item)) return FALSE;
    const QRect visual = tree->visualItemRect(ItemOf(item));
    // A row under a collapsed parent has no visible rectangle.
    if (!visual.isValid()) return FALSE;
    // The reverse of HitTest's mapping, so a point taken from the result can be passed to HitTest.
    const QPoint topLeft = tree->viewport()->mapTo(tree, visual.topLeft());
    *rect = CRect(topLeft.x(), topLeft.y(), topLeft.x() + visual.width(), topLeft.y() + visual.height());
    return TRUE;
}

// Keeps the pointer without taking ownership, so the list must outlive its use here. Passing null
// leaves existing icons in place, and the kind is ignored.
CImageList* CNewTreeListCtrl::SetImageList(CImageList* images, int) {
    CImageList* previous = m_pImages;
    m_pImages = images;
    if (QTreeWidget* tree = GetTreeWidget(); tree && images) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            (*it)->setIcon(0, QIcon(images->GetImage((*it)->data(0, kImageRole).toInt())));
        }
    }
    return previous;
}

// Climbing the parents makes the viewport and the header count as well as the tree itself.
BOOL CNewTreeListCtrl::IsTreeListWindow(HWND widget) {
    for (QWidget* part = widget; part; part = part->parentWidget()) {
        if (part->property(kTreeListProperty).toBool()) return TRUE;
    }
    return FALSE;
}

BOOL CTLFrame::SubclassDlgItem(UINT id, CWnd* parent) {
    QWidget* host = parent ? parent->GetSafeHwnd() : nullptr;
    // Controls are found by object name, which is the identifier in decimal. Just the direct
    // children are searched.
    QWidget* placeholder = host ? host->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly) : nullptr;
    if (!placeholder || GetSafeHwnd()) return FALSE;
    auto* frame = new QWidget(host);
    frame->setGeometry(placeholder->geometry());
    frame->setFont(host->font());
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // Geometry has been copied by now, and the name is free for the frame, so two children do not
    // share one identifier.
    delete placeholder;
    frame->setObjectName(QString::number(id));
    // A child added to a parent that is already visible stays hidden until shown.
    frame->show();
    AdoptWidget(frame);
    m_pParentWnd = parent;
    m_tree.CreateIn(frame, parent);
    return TRUE;
}
