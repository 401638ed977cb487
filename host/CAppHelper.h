#pragma once
// What the application's panes drag and what a drop target learns about it:
// the kind of the dragged object and the topic file it stands for.

#include "platform/core/CString.h"
#include "platform/ui/UiTypes.h"

#include <memory>

class QMimeData;

enum enumDragDropObjectType {
    DDOT_UNKNOWN = 0,       // nothing of ours
    DDOT_PROJECT_FILE = 1,  // a file of the project's tree that is not a topic
    DDOT_TOC_NODE = 4,      // a node of the contents
    DDOT_INDEX_NODE = 5,    // a node of the index
    DDOT_FILELIST_ITEM = 6, // an item of the project's file list
};

class CAppHelper {
public:
    static CAppHelper* Instance();

    // The data a pane's drag carries: the kind and the topic file (a full path, may be empty).
    static std::unique_ptr<QMimeData> MakeDragData(enumDragDropObjectType kind, const CString& topicFile);
    // The MIME type of that data.
    static const char* DragDataFormat();

    // With the two parameters of WM_DRAGDROP_DROP (or WM_DRAGDROP_OVER): the
    // kind of the dragged object (DDOT_UNKNOWN when it is none of ours), and
    // from now on GetDroppedTopicFileName gives its topic file. `reserved` is 0.
    int DropHelper(WPARAM wParam, LPARAM lParam, int reserved);
    // The topic file of the object of the last DropHelper call; empty when none.
    CString GetDroppedTopicFileName() const { return m_strDroppedTopic; }

private:
    CString m_strDroppedTopic;
};
