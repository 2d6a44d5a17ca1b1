#pragma once

#include "shell/frame/CDocument.h"

#include <QFont>

// The document of a file-log window: only the list font. Nothing is read from or written to a
// document file.
class CFileLogDoc : public CDocument
{
public:
    static constexpr int ID_FONTS = 2945;

    // The font dialog; after OK the view applies the font to its list and saves it.
    void OnFonts();
    void UpdateAllViews();

    QFont m_font;
    bool m_bHasFont = false;
    bool m_bFontChanged = true;
};
