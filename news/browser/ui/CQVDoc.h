#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CView.h"
#include "core/CTextFileHeader.h"

#include <QFont>

#include <string>

class CQVBrowserSearchButtons;
class CQVBrowserView;
class ScriptView;

// A pane of the browser window: refilled whenever the document's views are updated.
class CBrowserPane : public CView
{
    Q_OBJECT
public:
    using CView::CView;
    virtual void OnUpdate() {}
};

// The document of a wire browser window: the story selected in the list, the story font, and
// the file commands (save, archive with a story header, fonts). Its views are the button bar,
// the story list and the script pane.
class CQVDoc : public CDocument
{
public:
    static constexpr int ID_FILE_SAVE = 2804;
    static constexpr int ID_ARCHIVE = 2924;
    static constexpr int ID_FONTS = 2807;

    CQVDoc();
    // The window opens only when its list could open the capture file.
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;

    CQVBrowserSearchButtons* Buttons() const;
    CQVBrowserView* List() const;
    ScriptView* Script() const;
    void UpdateAllViews();

    // What a save writes: in archive mode the header first, then the script pane's text.
    std::string SaveText() const;
    bool SaveToPath(const std::string& path) const;
    void OnFileSave();
    void OnArchive();
    void OnFonts();

    int m_nCurrentStory = -1;
    QFont m_font;
    bool m_bHasFont = false;
    bool m_bFontChanged = true;
    bool m_bArchiveMode = false;
    std::string m_strArchiveFolder;
    CTextFileHeader m_header;
};
