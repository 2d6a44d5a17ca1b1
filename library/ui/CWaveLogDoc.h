#pragma once

#include "shell/frame/CDocument.h"

#include <QFont>

// The media log's document: it stores nothing but the list's font, which the Fonts command
// changes and the view applies.
class CWaveLogDoc : public CDocument
{
public:
    static constexpr int ID_FONTS = 2951;

    CWaveLogDoc() = default;

    // The font dialog on the window font; OK replaces it and tells the views.
    void OnFonts();
    // Replaces the font and tells the views, as the font dialog's OK does.
    void SetWindowFont(const QFont& font);

    QFont m_windowFont;
    bool m_bFontChanged = true;
};
