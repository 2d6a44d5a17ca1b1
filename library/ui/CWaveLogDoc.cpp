/*
 * Keeps the media log list's font: OnFonts asks for one, and SetWindowFont stores it and refreshes
 * the document's media log views.
 */
#include "library/ui/CWaveLogDoc.h"

#include "library/ui/CWaveLogView.h"

#include <QFontDialog>

void CWaveLogDoc::OnFonts()
{
    bool bOk = false;
    const QFont font = QFontDialog::getFont(&bOk, m_windowFont, nullptr, QString(), QFontDialog::DontUseNativeDialog);
    if (bOk)
        SetWindowFont(font);
}

void CWaveLogDoc::SetWindowFont(const QFont& font)
{
    // The list has no colour, underline or strike-out.
    QFont plain = font;
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    m_windowFont = plain;
    // Set before the views are told, so OnUpdate already finds the new font and this flag.
    m_bFontChanged = true;
    for (CView* pView : GetViews())
        if (auto* pWaveLog = qobject_cast<CWaveLogView*>(pView))
            pWaveLog->OnUpdate();
}
