/*
 * Frames one media log window: it builds the status panes, shows values owned elsewhere in them,
 * and loads and saves the folder and column widths. PreCreateWindow names the settings file and
 * section before it builds the bars. The panes follow pointers given to SetPaneReferences, so
 * UpdatePanes must be called after the values behind them change. Reads try the frame's own
 * section and then the common one, while writes go to the store's default file.
 */
#include "library/ui/CWaveLogFrame.h"

#include "shell/app/CQVApp.h"
#include "shell/frame/DocumentTemplates.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "library/WaveLogFields.h"
#include "core/PathText.h"
#include "library/ui/CWaveLogView.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

namespace
{
// Serves both as the default for a missing setting and as a stored word for no value, so the
// readers treat the two alike, whatever the case of the letters.
constexpr const char* kNone = "None";
constexpr size_t kValueBuffer = 1024;
// One zoom/split state for every media log frame, for the program's run.
int s_nZoomMode = 1;
} // namespace

CWaveLogFrame::CWaveLogFrame() = default;

CWaveLogFrame::~CWaveLogFrame()
{
    // Done in the destructor body because this class's members and settings calls are still usable
    // here, before the base class destructor runs.
    if (auto* pView = qobject_cast<CWaveLogView*>(widget()))
        pView->OnFrameDestroy();
}

void CWaveLogFrame::PreCreateWindow()
{
    const CMultiDocTemplate* pTemplate = theApp.m_pMediaLogTemplate;
    const int nOpen = pTemplate ? pTemplate->GetDocumentCount() : 0;
    SetIniFileName(theApp.m_strSecondIni);
    // With a document count of 2 the section is "Medialog2"; without a template the count is 0 and
    // the section is "Medialog0".
    SetIniSection("Medialog" + std::to_string(nOpen));
    SetKind(false);
    OnCreateClient();
}

bool CWaveLogFrame::OnCreateClient()
{
    setWindowTitle("MediaLog");
    auto* pView = qobject_cast<CWaveLogView*>(widget());
    if (!pView)
        return false;
    m_pStatusBar = new QStatusBar(pView);
    m_pStatusBar->setSizeGripEnabled(false);
    auto* pMessage = new QLabel(m_pStatusBar);
    // The stretch of 1 gives the message label the spare width; the permanent panes line up to its
    // right in the order they are added.
    m_pStatusBar->addWidget(pMessage, 1);
    AddPane(ID_INDICATOR_PREVIEW, " ", 120);
    AddPane(ID_INDICATOR_FOLDER, "None Selected", 250);
    AddPane(ID_INDICATOR_SORT, "Sort: Filename <Ascending>", 200);
    AddPane(ID_INDICATOR_TOTAL, "00:00:00", 0);
    AddPane(ID_INDICATOR_FREE, "0000000mb Free", 0);
    pView->CreateFrameBars(this, theApp.m_bTVMode ? IDR_MEDIALOG_TV : IDR_MEDIALOG, m_pMenuBar, m_pToolBar,
                           m_pStatusBar);
    return true;
}

void CWaveLogFrame::AddPane(int nPane, const char* initialText, int nWidth)
{
    auto* pLabel = new QLabel(QString::fromUtf8(initialText), m_pStatusBar);
    pLabel->setObjectName(QString("pane%1").arg(nPane));
    if (nWidth > 0)
        pLabel->setMinimumWidth(nWidth);
    m_pStatusBar->addPermanentWidget(pLabel);
    m_panes[nPane] = pLabel;
}

int CWaveLogFrame::GetZoomMode()
{
    return s_nZoomMode;
}

void CWaveLogFrame::SetZoomMode(int nZoomMode)
{
    // Any value but 0 is stored as 1, so GetZoomMode returns 0 or 1.
    s_nZoomMode = nZoomMode == 0 ? 0 : 1;
}

void CWaveLogFrame::SetPaneReferences(const std::string* pFolder, const std::string* pTotal,
                                      const std::string* pFree, const int* pSortColumn, const bool* pAscending)
{
    // Only the addresses are kept, so the values must stay alive as long as the panes are updated
    // from them. A null leaves its pane's text as it is.
    m_pFolder = pFolder;
    m_pTotal = pTotal;
    m_pFree = pFree;
    m_pSortColumn = pSortColumn;
    m_pAscending = pAscending;
    UpdatePanes();
}

void CWaveLogFrame::SetPreviewText(const std::string& text)
{
    // Looked up first, since operator[] would add a null label for a pane that has not been made
    // yet.
    if (m_panes.count(ID_INDICATOR_PREVIEW))
        m_panes[ID_INDICATOR_PREVIEW]->setText(QString::fromStdString(text));
}

void CWaveLogFrame::UpdatePanes()
{
    // Without this check, a call before OnCreateClient has made the panes would reach a null label
    // in the lambda below.
    if (m_panes.empty())
        return;
    auto show = [this](int nPane, const std::string& text) {
        const QString shown = QString::fromStdString(text);
        if (m_panes[nPane]->text() != shown)
            m_panes[nPane]->setText(shown);
    };
    if (m_pFolder)
        show(ID_INDICATOR_FOLDER, *m_pFolder);
    if (m_pTotal)
        show(ID_INDICATOR_TOTAL, *m_pTotal);
    if (m_pFree)
        show(ID_INDICATOR_FREE, *m_pFree);
    // The sort pane needs both references, as its text joins the column name and the direction.
    if (m_pSortColumn && m_pAscending)
        show(ID_INDICATOR_SORT, "Current Sort: " + WaveLogFields::SortColumnName(*m_pSortColumn) +
                                    (*m_pAscending ? "<Ascending>" : "<Descending>"));
}

std::string CWaveLogFrame::GetPaneText(int nPane) const
{
    const auto found = m_panes.find(nPane);
    return found == m_panes.end() ? std::string() : found->second->text().toStdString();
}

void CWaveLogFrame::closeEvent(QCloseEvent* pEvent)
{
    // The Dual Screen layout keeps its media log; only the close command takes it away.
    if (!m_bClosing && RefusedByLayout(pEvent))
        return;
    CPersisIniMDIChildWnd::closeEvent(pEvent);
}

void CWaveLogFrame::CloseFrame()
{
    // close() delivers the close event before it returns, so the flag skips the layout's check for
    // this one call and is then cleared.
    m_bClosing = true;
    close();
    m_bClosing = false;
}

std::string CWaveLogFrame::GetCurrentDir() const
{
    std::string folder = GetIniString("CurrentDir", kNone, kValueBuffer);
    if (CompareNoCase(folder, kNone) == 0 || folder.empty())
    {
        CIniCache& store = GetIniCache();
        folder = store.GetStringByFileIndex(store.GetFileIndex(GetIniFileName()), kCommonSection, "CurrentDir",
                                            kNone, false);
    }
    return CompareNoCase(folder, kNone) == 0 ? std::string() : folder;
}

bool CWaveLogFrame::LoadColumnWidths(std::array<int, kColumnCount>& widths) const
{
    // Filled first, so a caller that gets false still has a usable width for every column.
    widths.fill(WaveLogFields::kDefaultWidth);
    std::string text = GetIniString("Columns", kNone, kValueBuffer);
    if (CompareNoCase(text, kNone) == 0 || text.empty())
    {
        CIniCache& store = GetIniCache();
        text = store.GetStringByFileIndex(store.GetFileIndex(GetIniFileName()), kCommonSection, "Columns", kNone,
                                          false);
    }
    if (CompareNoCase(text, kNone) == 0 || text.empty())
        return false;
    widths = WaveLogFields::ParseColumnWidths(text);
    return true;
}

void CWaveLogFrame::WriteUserValue(const std::string& section, const std::string& key, const std::string& value)
{
    // The user settings file is the store's default file; the frame reads the login settings
    // file, which is another one in the secure start-up.
    CIniCache& store = GetIniCache();
    store.PutStringByFileIndex(store.GetFileIndex(store.m_strDefaultFile), section, key, value);
}

void CWaveLogFrame::SaveColumnWidths(const std::array<int, kColumnCount>& widths)
{
    const std::string text = WaveLogFields::FormatColumnWidths(widths);
    // Written twice: the frame's section keeps this window's widths, and the common one supplies
    // them to a window whose own section has no Columns value.
    WriteUserValue(GetIniSection(), "Columns", text);
    WriteUserValue(kCommonSection, "Columns", text);
}

void CWaveLogFrame::SaveCurrentDir(const std::string& folder)
{
    WriteUserValue(kCommonSection, "CurrentDir", folder);
}
