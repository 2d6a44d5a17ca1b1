/*
 * Runs the list font dialog and, once it is accepted, stores the font and its flags and calls
 * OnUpdate on the document's file-log views.
 */
#include "news/filelog/ui/CFileLogDoc.h"

#include "news/filelog/ui/CFileLogView.h"
#include "news/filelog/ui/FileLogHooks.h"

#include <QFontDialog>

void CFileLogDoc::OnFonts()
{
    QFontDialog dialog(m_font);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (FILELOG_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    m_font = dialog.currentFont();
    // Cleared before the views update, so neither effect reaches them.
    m_font.setUnderline(false);
    m_font.setStrikeOut(false);
    m_bHasFont = true;
    m_bFontChanged = true;
    UpdateAllViews();
}

void CFileLogDoc::UpdateAllViews()
{
    for (CView* pView : GetViews())
        if (auto* pList = dynamic_cast<CFileLogView*>(pView))
            pList->OnUpdate();
}
