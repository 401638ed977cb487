#pragma once
// A pane of the workbench that lists topics (the contents, the index or the
// project's files) and lets the user drag them onto a view. Each row keeps
// the full path of its topic file; a drag carries it with the pane's kind.

#include "host/CAppHelper.h"

#include <QTreeWidget>

namespace lumora::workbench {

class TopicSourceTree : public QTreeWidget {
public:
    TopicSourceTree(enumDragDropObjectType kind, const QString& heading, QWidget* parent = nullptr);

    // A row below `parent` (null: at the top) showing `name`; `topicFile` is the full path, or empty.
    QTreeWidgetItem* AddTopic(QTreeWidgetItem* parent, const QString& name, const QString& topicFile);
    static QString TopicFileOf(const QTreeWidgetItem* item);
    enumDragDropObjectType Kind() const { return m_kind; }

protected:
    // Drags the current row; the pane keeps its rows whatever the target does with the drop.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    enumDragDropObjectType m_kind;
};

}  // namespace lumora::workbench
