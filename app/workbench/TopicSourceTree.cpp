/*
 * Builds a drag-only, single-selection tree whose rows carry a file path in an item role of their
 * own. AddTopic stores the path, TopicFileOf reads it back, and startDrag packs the current row's
 * path and the pane's kind into the drag's data.
 */
#include "app/workbench/TopicSourceTree.h"

#include "platform/ui/QtText.h"

#include <QDrag>
#include <QMimeData>

namespace lumora::workbench {

namespace {
constexpr int kTopicFileRole = Qt::UserRole + 1;
}

TopicSourceTree::TopicSourceTree(enumDragDropObjectType kind, const QString& heading, QWidget* parent)
    : QTreeWidget(parent), m_kind(kind) {
    setHeaderLabel(heading);
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QTreeWidgetItem* TopicSourceTree::AddTopic(QTreeWidgetItem* parent, const QString& name, const QString& topicFile) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, name);
    item->setData(0, kTopicFileRole, topicFile);
    item->setToolTip(0, topicFile.isEmpty() ? name : topicFile);
    // A row without a file, such as a group heading, can still be selected and expanded.
    if (topicFile.isEmpty()) item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    return item;
}

QString TopicSourceTree::TopicFileOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kTopicFileRole).toString() : QString();
}

void TopicSourceTree::startDrag(Qt::DropActions /*supportedActions*/) {
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    auto* drag = new QDrag(this);  // Qt deletes the drag once it ends
    // release() gives up ownership because the drag owns its mime data from setMimeData on.
    drag->setMimeData(CAppHelper::MakeDragData(m_kind, ui::FromQString(TopicFileOf(item))).release());
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

}  // namespace lumora::workbench
