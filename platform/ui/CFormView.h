#pragma once
// A view whose controls come from a dialog template, living as a child of a
// frame or pane. OnInitialUpdate runs once the view is created; resizing the
// view sends WM_SIZE.

#include "platform/ui/CWnd.h"

#include <QFont>

class CFormView : public CWnd {
public:
    explicit CFormView(UINT nIDTemplate);
    ~CFormView() override;

    // Creates the view inside `parent` (a plain widget, e.g. a pane); FALSE when
    // the template is missing. The view fills the pane when the pane's layout allows.
    virtual BOOL Create(QWidget* parent);
    virtual void OnInitialUpdate() {}
    UINT GetTemplateID() const { return m_nIDTemplate; }
    const QFont& GetDialogFont() const { return m_font; }
    CRect MapDialogRect(int x, int y, int cx, int cy) const;

protected:
    UINT m_nIDTemplate;
    QFont m_font;
};
