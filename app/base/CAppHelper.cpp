/*
 * Packs a dragged help object into Qt mime data and unpacks it again on a drop. MakeDragData
 * stores the kind and the topic file under the application's own format. DropHelper reads that
 * format back, returns the kind and keeps the topic in m_strDroppedTopic.
 */
#include "host/CAppHelper.h"

#include "host/CDragDropSensor.h"
#include "platform/ui/QtText.h"

#include <QByteArray>
#include <QMimeData>

namespace {

// The payload: the kind as decimal digits, a line feed, the topic file in UTF-8.
QByteArray EncodeDragData(int kind, const CString& topicFile) {
    QByteArray bytes = QByteArray::number(kind);
    bytes.append('\n');
    bytes.append(lumora::ui::ToQString(topicFile).toUtf8());
    return bytes;
}

bool DecodeDragData(const QByteArray& bytes, int& kind, CString& topicFile) {
    // Splits at the first line feed only: "3\na.htm" gives 3 and "a.htm". Position 0 means there
    // are no digits, -1 that there is no separator; both are refused.
    const qsizetype newline = bytes.indexOf('\n');
    if (newline <= 0) return false;
    bool ok = false;
    kind = bytes.left(newline).toInt(&ok);
    if (!ok) return false;
    topicFile = lumora::ui::FromQString(QString::fromUtf8(bytes.mid(newline + 1)));
    return true;
}

}  // namespace

CAppHelper* CAppHelper::Instance() {
    static CAppHelper helper;
    return &helper;
}

const char* CAppHelper::DragDataFormat() { return "application/x-lumora-help-object"; }

std::unique_ptr<QMimeData> CAppHelper::MakeDragData(enumDragDropObjectType kind, const CString& topicFile) {
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(DragDataFormat()), EncodeDragData(kind, topicFile));
    data->setText(lumora::ui::ToQString(topicFile));
    return data;
}

int CAppHelper::DropHelper(WPARAM wParam, LPARAM /*lParam*/, int /*reserved*/) {
    // Cleared before the checks, so a refused drop leaves no topic of an earlier one behind.
    m_strDroppedTopic.Empty();
    const auto* info = reinterpret_cast<const tagDragDropInfo*>(wParam);
    if (!info || info->cbSize < sizeof(tagDragDropInfo) || !info->pData) return DDOT_UNKNOWN;
    int kind = DDOT_UNKNOWN;
    CString topic;
    if (!DecodeDragData(info->pData->data(QString::fromLatin1(DragDataFormat())), kind, topic)) return DDOT_UNKNOWN;
    m_strDroppedTopic = topic;
    return kind;
}
