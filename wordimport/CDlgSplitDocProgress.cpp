/*
 * Shows the texts of the splitting worker and closes on its finish message. ShowPromptText carries
 * a text to the dialog's thread by a private message, whose handler calls SetPromptText, so the
 * label is changed on that thread. OnInitDialog sets the flag that the worker polls before it
 * splits.
 */
#include "wordimport/CDlgSplitDocProgress.h"

#include "platform/ui/QtText.h"
#include "wordimport/CVelWordHelper.h"
#include "wordimport/WordImportDialogResources.h"

#include <QFontMetrics>
#include <QLabel>

using namespace lumora::wordimport;

namespace {

// Carries a text from the worker: lParam points to it while the send lasts.
constexpr UINT WM_SET_PROMPT_TEXT = WM_APP + 0x41;

bool IsPath(const QString& line) {
    return line.contains(QLatin1Char('/')) || line.contains(QLatin1Char('\\'));
}

}  // namespace

CDlgSplitDocProgress::CDlgSplitDocProgress(CVelWordHelper* pWordHelper, CWnd* pParentWnd)
    : CDialog(IDD_SPLIT_DOC_PROGRESS, pParentWnd), m_pWordHelper(pWordHelper) {
    MapMessage(WM_SPLIT_DOC_FINISHED, [this](WPARAM, LPARAM) {
        EndDialog(IDOK);
        return LRESULT{0};
    });
    MapMessage(WM_SET_PROMPT_TEXT, [this](WPARAM, LPARAM lParam) {
        if (lParam) SetPromptText(*reinterpret_cast<const CString*>(lParam));
        return LRESULT{0};
    });
}

BOOL CDlgSplitDocProgress::OnInitDialog() {
    CDialog::OnInitDialog();
    SetPromptText(u"Splitting the word document, please wait...");
    // The window for the progress texts exists now: the split may begin.
    if (m_pWordHelper) m_pWordHelper->m_bWizardClosed = 1;
    return TRUE;
}

void CDlgSplitDocProgress::ShowPromptText(const CString& text) {
    // A send returns after the handler has run, so the pointer to the caller's text stays valid; a
    // posted message could arrive after the text is gone. The worker waits here until the dialog's
    // thread handles it.
    SendMessage(WM_SET_PROMPT_TEXT, 0, reinterpret_cast<LPARAM>(&text));
}

void CDlgSplitDocProgress::SetPromptText(const CString& text) {
    CWnd* control = GetDlgItem(IDC_PROMPT_TEXT);
    auto* label = control ? qobject_cast<QLabel*>(control->GetSafeHwnd()) : nullptr;
    if (!label) return;
    // Without this, the split at line feeds would leave a carriage return at the end of each line.
    const QString full = lumora::ui::ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QFontMetrics metrics(label->font());
    QStringList lines = full.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Each line is measured alone, so a long path is shortened while the sentence above it
        // stays whole.
        if (IsPath(line) && metrics.horizontalAdvance(line) > label->width())
            line = metrics.elidedText(line, Qt::ElideMiddle, label->width());
    }
    label->setText(lines.join(QLatin1Char('\n')));
    label->setToolTip(full);
}
