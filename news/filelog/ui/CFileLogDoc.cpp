#include "news/filelog/ui/CFileLogDoc.h"

#include "news/filelog/ui/CFileLogView.h"

#include <QFontDialog>

void CFileLogDoc::OnFonts()
{
    bool bOk = false;
    const QFont chosen = QFontDialog::getFont(&bOk, m_font, nullptr, QString(), QFontDialog::DontUseNativeDialog);
    if (!bOk)
        return;
    m_font = chosen;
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
