/*
 * Keeps the state the panes of a browser window share and turns the script pane's text into files.
 * Panes are looked up by type among the document's views on each call, so a lookup can give null.
 * Save and archive both end in SaveToPath, which takes its bytes from SaveText; archive first
 * fills m_header and raises m_bArchiveMode around that one call. The dialog commands hold a
 * CDialogPause until they return.
 */
#include "news/browser/ui/CQVDoc.h"

#include "shell/app/CQVApp.h"
#include "core/Windows1252.h"
#include "news/browser/BrowserLayout.h"
#include "news/browser/ui/BrowserHooks.h"
#include "news/browser/ui/CQVBrowserSearchButtons.h"
#include "news/browser/ui/CQVBrowserView.h"
#include "news/browser/ui/ScriptView.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadDialogs.h"

#include <fmt/printf.h>

#include <QFontDialog>

#include <algorithm>
#include <fstream>

namespace
{

template <class T>
T* FindView(const CDocument& doc)
{
    for (CView* pView : doc.GetViews())
        if (auto* pFound = dynamic_cast<T*>(pView))
            return pFound;
    return nullptr;
}

std::string UserName()
{
    return theApp.m_bSecureMode && !theApp.m_strLoggedInPerson.empty() ? theApp.m_strLoggedInPerson
                                                                       : theApp.m_strUserName;
}

} // namespace

CQVDoc::CQVDoc() : m_strArchiveFolder(theApp.m_strDefaultNotepadDirectory)
{
    m_header.Clear();
}

// False also when no list pane is attached yet, so the views must be in place before this runs.
bool CQVDoc::OnNewDocument()
{
    const CQVBrowserView* pList = List();
    return pList && pList->IsOpen();
}

bool CQVDoc::OnOpenDocument(const std::string&)
{
    return OnNewDocument();
}

CQVBrowserSearchButtons* CQVDoc::Buttons() const
{
    return FindView<CQVBrowserSearchButtons>(*this);
}

CQVBrowserView* CQVDoc::List() const
{
    return FindView<CQVBrowserView>(*this);
}

ScriptView* CQVDoc::Script() const
{
    return FindView<ScriptView>(*this);
}

void CQVDoc::UpdateAllViews()
{
    // Iterates over a copy of the list, so a pane that adds or removes views in OnUpdate does not
    // invalidate the loop.
    for (CView* pView : std::vector<CView*>(GetViews()))
        if (auto* pPane = dynamic_cast<CBrowserPane*>(pView))
            pPane->OnUpdate();
}

std::string CQVDoc::SaveText() const
{
    std::string text;
    if (m_bArchiveMode)
    {
        std::string header;
        m_header.GetHeaderText(header, false);
        // Only the header needs its line ends widened; the body already comes with CR LF from
        // GetText1252.
        for (char c : header)
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string body = Script() ? Script()->GetText1252() : std::string();
    // 0xB7 is the middle dot in Windows-1252; one byte replaces one byte, so the length stays the
    // same.
    std::replace(body.begin(), body.end(), static_cast<char>(0xB7), ' ');
    return text + body;
}

bool CQVDoc::SaveToPath(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << SaveText();
    // Closing flushes the buffer, so the test below catches a failed late write as well as a
    // failed open.
    file.close();
    if (!file)
    {
        BROWSER_HOOKS::Get().MessageBox("Cannot write " + path);
        return false;
    }
    return true;
}

void CQVDoc::OnFileSave()
{
    const CQVBrowserView::CDialogPause pause(List());
    const std::string path = CQVNoteDoc::Hooks().ChooseSaveFile(theApp.m_strDefaultNotepadDirectory, std::string());
    if (!path.empty())
        SaveToPath(path);
}

void CQVDoc::OnArchive()
{
    const CQVBrowserView::CDialogPause pause(List());
    // One clock reading serves both the header date and the file name, so they agree even if the
    // dialogs stay open past midnight.
    const CTime now = theApp.m_clock.Now();
    const std::string user = UserName();
    const std::string text = Script() ? Script()->GetText1252() : std::string();
    CNotepadStatsDlg stats(0, 0, BrowserLayout::CountArchiveWords(text), true);
    BROWSER_HOOKS::Get().RunDialog(stats);

    CQVBrowserView* pList = List();
    m_header.Clear();
    m_header.Slug = pList && m_nCurrentStory >= 0 ? pList->Engine().Store().GetSlug(static_cast<uint16_t>(m_nCurrentStory))
                                                  : std::string();
    m_header.Writer = user;
    m_header.Date = fmt::sprintf("%02d/%02d/%d", now.GetMonth(), now.GetDay(), now.GetYear());
    // Time carries the stats dialog's result, not the time of day.
    m_header.Time = stats.m_strResult;

    CTextFileHeaderDlg dialog(false);
    dialog.m_pHeader = &m_header;
    if (!CQVNoteDoc::Hooks().RunHeaderDialog(dialog))
        return;
    // Tested after the dialog, which edits m_header through its pointer and may have emptied the
    // slug.
    if (m_header.Slug.empty())
    {
        BROWSER_HOOKS::Get().MessageBox("You must specify a Slug");
        return;
    }
    // The folder tree with "Advanced Navigation", the custom folder list otherwise.
    const std::string folder = CQVNoteDoc::Hooks().ChooseFolder(m_strArchiveFolder);
    if (folder.empty())
        return;
    m_strArchiveFolder = folder;
    // std::tm counts years from 1900 and months from 0: 14 March 2024 gives tm_year 124 and tm_mon
    // 2.
    std::tm at{};
    at.tm_year = now.GetYear() - 1900;
    at.tm_mon = now.GetMonth() - 1;
    at.tm_mday = now.GetDay();
    at.tm_hour = now.GetHour();
    at.tm_min = now.GetMinute();
    at.tm_sec = now.GetSecond();
    const std::string path = (folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/") +
                             BrowserLayout::ArchiveFileName(m_header.Slug, user, at);
    // Raised only for this write; left on, the next plain save would start with the header too.
    m_bArchiveMode = true;
    SaveToPath(path);
    m_bArchiveMode = false;
}

void CQVDoc::OnFonts()
{
    const CQVBrowserView::CDialogPause pause(List());
    QFontDialog dialog(m_font);
    if (BROWSER_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    // Font and flags are set before the update because the panes read them while refilling.
    m_font = dialog.selectedFont();
    m_bHasFont = true;
    m_bFontChanged = true;
    UpdateAllViews();
}
