/*
 * Shows one wire story in an editable text window with its own menus, toolbar, printing and audio
 * player. The owner sends title and text as application messages; the view sends back requests for
 * the previous or next story and a last message when it is destroyed. Menu items, shortcuts,
 * toolbar buttons and popup entries all end in OnCommand, which checks IsCommandEnabled first. A
 * timer that runs as long as the view steps through a delayed print, and the player's messages are
 * queued back to the view. The document never asks to save: edits are lost unless the user saves,
 * prints or passes on the text.
 */
#include "news/browser/ui/CPopViewer.h"

#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CRuntimeClass.h"
#include "audio/CAudioObject.h"
#include "news/notepad/INotepadStation.h"
#include "news/notepad/NotepadScript.h"
#include "news/notepad/NotepadTools.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CuePlayback.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "news/notepad/ui/NotepadPrinting.h"
#include "news/notepad/ui/NotepadServices.h"
#include "platform/PathMap.h"
#include "ui/AppMessage.h"
#include "ui/FaceNameFont.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace
{

// Frame and view share this section for font, margins and the two print switches, so every viewer
// window opens with the same settings.
constexpr const char* kSection = "CommonPopviewer";
// The length of one tick, and with it the pace of the steps in OnTimedPrintStep.
constexpr int kTimerMs = 50;
constexpr int kPlayerId = 1;
int s_nViewerZoomMode = 0;

void Message(const std::string& text, const std::string& caption)
{
    // Without a message box function the text is dropped silently, so no caller may depend on an
    // answer.
    if (NOTEPAD_SERVICES::Get().MessageBox)
        NOTEPAD_SERVICES::Get().MessageBox(text, caption);
}

LOGFONT LogFontOf(const QFont& font)
{
    LOGFONT stored;
    const std::string face = font.family().toStdString();
    // A long face name is cut so that the last byte of the field is never written and remains for
    // the terminating NUL.
    std::memcpy(stored.lfFaceName, face.data(), std::min(face.size(), sizeof stored.lfFaceName - 1));
    // A font set in points has no pixel size, so the points are converted at 96 dots per inch and
    // rounded: 12 points give 16 pixels, 10 points give 13.
    const int nPixels =
        font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96 / 72 + 0.5);
    // In a LOGFONT a negative height means the height of the characters, a positive one that of
    // the whole line cell.
    stored.lfHeight = -nPixels;
    stored.lfWeight = font.weight();
    stored.lfItalic = font.italic() ? 1 : 0;
    return stored;
}

CPopViewerFrame* FrameOf(const QWidget* pView)
{
    // Climbs the parents because the view may sit several widgets below its frame. The result is
    // null while the view is in no viewer frame, so callers test it.
    for (QWidget* pParent = pView->parentWidget(); pParent; pParent = pParent->parentWidget())
        if (auto* pFrame = qobject_cast<CPopViewerFrame*>(pParent))
            return pFrame;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Document

bool CPopViewerDoc::SaveModified()
{
    // Clearing the flag and agreeing means that the viewer closes without a question, even after
    // edits.
    SetModifiedFlag(false);
    return true;
}

bool CPopViewerDoc::CanCloseFrame(CPersisIniMDIChildWnd*)
{
    SetModifiedFlag(false);
    return true;
}

CPopViewerView* CPopViewerDoc::GetView() const
{
    for (CView* pView : GetViews())
        if (auto* pViewer = qobject_cast<CPopViewerView*>(pView))
            return pViewer;
    return nullptr;
}

void CPopViewerDoc::OnSendToKV5()
{
    CPopViewerView* pView = GetView();
    if (!pView)
        return;
    // The flag is kept over the call and put back at the end, so handing the text to the tool does
    // not change whether the document counts as modified.
    const bool bModified = IsModified();
    const STATION_CONFIG& config = theApp.m_stationConfig;
    const std::string home = config.szHomeFolder, user = config.szUserFolder;
    const std::string tool = home + "KV5.EXE";
    const std::string text = user + "zap.txt";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the tool starts. A named stream would still hold unwritten text at that point.
    std::ofstream(ResolvePath(text), std::ios::binary) << pView->GetText();
    // The tool takes these by position: the text file, the home folder, the user folder, then one
    // hexadecimal and two decimal numbers. The paths go over as configured, while the file above
    // was written through ResolvePath.
    const std::vector<std::string> arguments = {text,
                                                home,
                                                user,
                                                fmt::sprintf("%X", config.values.pairm.nHex),
                                                fmt::sprintf("%u", static_cast<unsigned>(config.values.pairm.nNumber)),
                                                fmt::sprintf("%u", static_cast<unsigned>(config.values.nNewsToolNumber))};
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    // A missing service and a failed start are reported alike.
    if (!services.RunAndWait || !services.RunAndWait(tool, arguments))
        Message(fmt::sprintf("Cannot execute %s", tool), "");
    SetModifiedFlag(bModified);
}

// ---------------------------------------------------------------------------------------------
// Frame

void CPopViewerFrame::PreCreateWindow()
{
    SetIniFileName(theApp.m_iniCache.m_strDefaultFile);
    SetIniSection(kSection);
    SetKind(false);
}

bool CPopViewerFrame::OnCreate()
{
    if (!CPersisIniMDIChildWnd::OnCreate())
        return false;
    auto* pView = qobject_cast<CPopViewerView*>(ViewOfFrame(this));
    if (pView)
    {
        m_pToolBar = new QToolBar(pView);
        // The view's layout already holds the menu bar at 0 and the text at 1; inserting at 1 puts
        // the toolbar between them.
        static_cast<QVBoxLayout*>(pView->layout())->insertWidget(1, m_pToolBar);
        struct BUTTON
        {
            int nId;
            const char* text;
        };
        for (const BUTTON& button :
             {BUTTON{CPopViewerView::ID_PLAY, "Play"}, BUTTON{CPopViewerView::ID_SAVE, "F4 Save"},
              BUTTON{CPopViewerView::ID_PRINT, "Print"}, BUTTON{CPopViewerView::ID_RIP_AND_READ, "Rip+Read"},
              BUTTON{CPopViewerView::ID_FIND, "Find"}, BUTTON{CPopViewerView::ID_ARCHIVE, "Archive"},
              BUTTON{CPopViewerView::ID_SWITCH, "Notepad"}, BUTTON{CPopViewerView::ID_SPLIT, "F8 Split"},
              BUTTON{CPopViewerView::ID_PREVIOUS, "Previous"}, BUTTON{CPopViewerView::ID_NEXT, "Next"},
              BUTTON{CPopViewerView::ID_VIEW_HTTP, "View HTTP"}})
        {
            QAction* pAction = m_pToolBar->addAction(button.text);
            pAction->setToolTip(button.text);
            // Copied so that the lambda holds the number itself and not a reference to a loop
            // element that is gone when the button is pressed.
            const int nId = button.nId;
            connect(pAction, &QAction::triggered, pView, [pView, nId] { pView->OnCommand(nId); });
        }
    }
    if (const std::optional<WINDOWPLACEMENT>& placement = RememberedPlacement())
    {
        // The rectangle holds edges, not sizes: left 10 and right 650 make a width of 640. It is
        // applied before the window is maximised.
        const RECT& r = placement->rcNormalPosition;
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (placement->showCmd == SW_SHOWMAXIMIZED)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    SetIniSection(kSection);
    if (IsArrangedLayout() && theApp.m_pMainWnd)
        PostAppMessage(theApp.m_pMainWnd, WM_REARRANGE);
    return true;
}

namespace
{
std::optional<WINDOWPLACEMENT>& StoredPlacement()
{
    // One placement for all viewer windows, kept in memory while the program runs. It is empty
    // until RememberPlacement is first called, and OnCreate then leaves the window where it is.
    static std::optional<WINDOWPLACEMENT> placement;
    return placement;
}
} // namespace

void CPopViewerFrame::RememberPlacement(const WINDOWPLACEMENT& placement)
{
    StoredPlacement() = placement;
}

const std::optional<WINDOWPLACEMENT>& CPopViewerFrame::RememberedPlacement()
{
    return StoredPlacement();
}

int CPopViewerFrame::GetZoomMode()
{
    return s_nViewerZoomMode;
}

void CPopViewerFrame::SetZoomMode(int nZoomMode)
{
    s_nViewerZoomMode = nZoomMode;
}

bool CPopViewerFrame::KeepsOpen() const
{
    // The program's end closes it in every layout.
    return !theApp.m_bDiscardUnsavedNotepads && LayoutKeepsWindowsOpen();
}

// ---------------------------------------------------------------------------------------------
// View

std::function<std::string()>& CPopViewerView::ChooseSavePath()
{
    // Callers receive a reference, so the chooser can be replaced as a whole. An empty string
    // means that no file was chosen.
    static std::function<std::string()> choose = [] {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("txt");
        dialog.setNameFilters({"Text Files (*.txt)", "All Files (*.*)"});
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return dialog.selectedFiles().front().toStdString();
    };
    return choose;
}

CPopViewerView::CPopViewerView()
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pEdit = new QTextEdit(this);
    m_pEdit->setAcceptRichText(false);
    // The text's own popup makes way for the shared one, from the keyboard and the mouse.
    m_pEdit->installEventFilter(this);
    m_pEdit->viewport()->installEventFilter(this);
    // Adds the menu bar to the layout, so it must come after the layout is made and before the
    // text is added, or the menu would end up below the text.
    BuildCommands();
    pLayout->addWidget(m_pEdit, 1);
    m_bDoubleSpace = theApp.m_iniCache.GetBool(kSection, "Double Space", false, true);
    m_bPrintWithHeader = theApp.m_iniCache.GetBool(kSection, "Print With Header", false, true);
    // The timer starts after the player is set up; it ticks for the whole life of the view, but
    // does nothing until StartTimedPrint is called.
    SetUpPlayer();
    m_nTimer = startTimer(kTimerMs);
}

CPopViewerView::~CPopViewerView()
{
    if (m_pPlayer)
    {
        m_pPlayer->Stop();
        m_pPlayer->Eject();
    }
    // Sent last, when the audio has already stopped, so that the owner can drop its reference to
    // this viewer.
    SendToOwner(WM_VIEWER_CLOSED);
}

void CPopViewerView::BuildCommands()
{
    auto* pMenuBar = new QMenuBar(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(pMenuBar);
    QMenu* pFile = pMenuBar->addMenu("&File");
    QMenu* pEdit = pMenuBar->addMenu("&Edit");
    QMenu* pSetup = pMenuBar->addMenu("&Setup");
    QMenu* pHelp = pMenuBar->addMenu("&Help");
    struct ITEM
    {
        int nId;
        const char* text;
        const char* keys;
        QMenu* pMenu;
    };
    // The part of a text after the tab is only displayed; the third entry sets the working
    // shortcuts, and an empty one sets none. One string may hold several keys: "F11; Ctrl+P" gives
    // Previous two.
    for (const ITEM& item : {ITEM{ID_UNDO, "&Undo\tCtrl+Z", "", pEdit},
                             ITEM{ID_CUT, "Cu&t\tCtrl+X", "", pEdit},
                             ITEM{ID_COPY, "&Copy\tCtrl+C", "", pEdit},
                             ITEM{ID_PASTE, "&Paste\tCtrl+V", "", pEdit},
                             ITEM{ID_FIND, "&Find...", "", pEdit},
                             ITEM{ID_FIND_NEXT, "Find &Next", "", pEdit},
                             ITEM{ID_REPLACE, "&Replace...", "", pEdit},
                             ITEM{ID_PREVIOUS, "&Previous... \tF11", "F11; Ctrl+P", pEdit},
                             ITEM{ID_NEXT, "&Next...\tF12", "F12; Ctrl+N", pEdit},
                             ITEM{ID_RIP_AND_READ, "Rip+Read\tAlt+P", "Alt+P", pEdit},
                             ITEM{ID_PRINT, "Print", "F5", pFile},
                             ITEM{ID_ARCHIVE, "Archive...\tF6", "F6", pFile},
                             ITEM{ID_VIEW_HTTP, "View HTTP\tCtrl-H", "Ctrl+W", pEdit},
                             ITEM{ID_SAVE, "F4 Save", "F4", pFile},
                             ITEM{ID_SEND_TO_KV5, "KV5", "Shift+F5", pFile},
                             ITEM{ID_PLAY, "Play\tF3", "F3", pEdit},
                             ITEM{ID_STOP, "Stop\tShift+F3", "Shift+F3", pEdit},
                             ITEM{ID_PAGE_SETUP, "&Page Setup", "", pFile},
                             ITEM{ID_SELECT_FONT, "Select &Font", "", pSetup},
                             ITEM{ID_DOUBLE_SPACE, "&Double Space", "", pSetup},
                             ITEM{ID_PRINT_WITH_HEADER, "Print With &Header", "", pSetup},
                             ITEM{ID_SWITCH, "&Switch\tF7", "", pEdit},
                             ITEM{ID_JUMP_NEXT_WINDOW, "Jump to Next Open Window...\tCtrl+Tab", "", pEdit},
                             ITEM{ID_HELP, "PopViewer &Help", "", pHelp},
                             ITEM{ID_CLOSE, "&Close", "", pFile}})
    {
        auto* pAction = new QAction(item.text, this);
        if (*item.keys)
        {
            pAction->setShortcuts(QKeySequence::listFromString(item.keys));
            // With this context the keys work while the view or a child such as the text has the
            // focus. It counts from the widget that owns the action, so the action is added to the
            // view as well as to a menu.
            pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(pAction);
        }
        if (item.nId == ID_DOUBLE_SPACE || item.nId == ID_PRINT_WITH_HEADER)
            pAction->setCheckable(true);
        item.pMenu->addAction(pAction);
        const int nId = item.nId;
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        m_actions[nId] = pAction;
    }
    // Opening any of these three menus refreshes all the actions, not just those of that menu,
    // since they share one map.
    for (QMenu* pMenu : {pFile, pEdit, pSetup})
        connect(pMenu, &QMenu::aboutToShow, this, [this] {
            for (const auto& [nId, pAction] : m_actions)
                pAction->setEnabled(IsCommandEnabled(nId));
            m_actions[ID_DOUBLE_SPACE]->setChecked(m_bDoubleSpace);
            m_actions[ID_PRINT_WITH_HEADER]->setChecked(m_bPrintWithHeader);
        });
}

QAction* CPopViewerView::GetAction(int nId) const
{
    const auto found = m_actions.find(nId);
    return found == m_actions.end() ? nullptr : found->second;
}

void CPopViewerView::SetUpPlayer()
{
    const AUDIO_CHANNEL_SERVICES services = theApp.ChannelServices();
    // The two message numbers and the identifier given here are the ones OnAudioMessage tests when
    // the player reports back.
    m_pPlayer = std::make_unique<CAudioObject>(WM_PLAYER_ENDED, WM_PLAYER_BUFFER, kPlayerId, services);
    m_pPlayer->SetOwnerWindow(this);
    m_pPlayer->RefreshOutputDevices(false);
    std::string name = theApp.m_iniCache.GetString("AudioPlayer", "Pop Viewer Audio Device Name 1", "", true);
    // On first use the name comes from the audio board setting and is stored, so later windows
    // find it by name and skip this step.
    if (name.empty())
    {
        name = m_pPlayer->GetOutputDeviceName(CAudioObject::GetAudioBoardsFlag(theApp.m_iniCache, "Audio Boards", 0));
        theApp.m_iniCache.PutString("AudioPlayer", "Pop Viewer Audio Device Name 1", name);
    }
    // A device that is no longer present gives a negative number, which becomes kNoDevice; the
    // viewer still opens.
    const int nDevice = m_pPlayer->FindOutputDevice(name);
    m_pPlayer->SetDevice(nDevice < 0 ? CAudioObject::kNoDevice : nDevice);
    m_pPlayer->SetBufferCount(theApp.m_nAudioBuffers);
    m_pPlayer->SetRequiredSampleRate(theApp.m_bCheckSampleRate, theApp.m_nSampleRateAllowed);
}

void CPopViewerView::OnInitialUpdate()
{
    if (CPopViewerFrame* pFrame = FrameOf(this))
    {
        LOGFONT font;
        // A stored font without a face name is ignored and the text keeps its default font.
        if (pFrame->LoadFont(font, kSection) && font.lfFaceName[0])
            m_pEdit->setFont(FontOfLogFont(font));
        pFrame->LoadMargins(m_printMargins, kSection);
    }
    // Done after the font is set, so that preparing the window does not count as an edit.
    if (GetDocument())
        GetDocument()->SetModifiedFlag(false);
}

std::string CPopViewerView::GetText() const
{
    return m_pEdit->toPlainText().toStdString();
}

void CPopViewerView::SendToOwner(uint32_t nMessage)
{
    if (m_pOwner)
        SendAppMessage(m_pOwner, nMessage);
}

bool CPopViewerView::IsCommandEnabled(int nId) const
{
    if (nId == ID_SAVE)
        return theApp.m_nAllowF4Save != 0;
    if (nId == ID_STOP)
        return m_pPlayer && m_pPlayer->IsPlaying();
    if (nId == ID_UNDO)
        return m_pEdit->document()->isUndoAvailable();
    if (nId == ID_CUT || nId == ID_COPY)
        return m_pEdit->textCursor().hasSelection();
    if (nId == ID_PASTE)
        return m_pEdit->canPaste();
    // Everything else counts as enabled, including numbers that OnCommand does not know; it is
    // OnCommand that turns those down.
    return true;
}

bool CPopViewerView::OnCommand(int nId)
{
    // A disabled command is reported as handled, so false from this method means only that the
    // number is unknown. The test is needed here because toolbar buttons are not greyed out with
    // the menu items.
    if (!IsCommandEnabled(nId))
        return true;
    switch (nId)
    {
    case ID_PREVIOUS: SendToOwner(WM_VIEWER_PREVIOUS); return true;
    case ID_NEXT: SendToOwner(WM_VIEWER_NEXT); return true;
    case ID_ARCHIVE:
        // Archiving is left to the owner, and only when that is a view; otherwise the command does
        // nothing.
        if (auto* pOwner = qobject_cast<CView*>(m_pOwner.data()))
            pOwner->OnCommand(ID_ARCHIVE);
        return true;
    case ID_RIP_AND_READ: OnRipAndRead(); return true;
    case ID_PRINT: OnFilePrint(); return true;
    case ID_VIEW_HTTP: OnViewHttp(); return true;
    case ID_SAVE: OnSaveAsText(); return true;
    case ID_SEND_TO_KV5:
        if (auto* pDocument = dynamic_cast<CPopViewerDoc*>(GetDocument()))
            pDocument->OnSendToKV5();
        return true;
    case ID_PLAY: PlayStoryAudio(); return true;
    case ID_STOP: StopAudio(); return true;
    case ID_PAGE_SETUP: OnPageSetup(); return true;
    case ID_SELECT_FONT: OnSelectFont(); return true;
    case ID_DOUBLE_SPACE:
        m_bDoubleSpace = !m_bDoubleSpace;
        theApp.m_iniCache.PutBool(kSection, "Double Space", m_bDoubleSpace);
        return true;
    case ID_PRINT_WITH_HEADER:
        m_bPrintWithHeader = !m_bPrintWithHeader;
        theApp.m_iniCache.PutBool(kSection, "Print With Header", m_bPrintWithHeader);
        return true;
    case ID_SWITCH:
        if (theApp.m_pMainWnd)
            SendAppMessage(theApp.m_pMainWnd, CMainFrame::WM_SWITCH);
        return true;
    case ID_SPLIT:
        if (auto* pMain = qobject_cast<CMainFrame*>(theApp.m_pMainWnd))
            pMain->OnZoomSplitNotepad();
        return true;
    case ID_JUMP_NEXT_WINDOW: return true;
    case ID_HELP: theApp.ShowHelpTopic("PopViewer"); return true;
    case ID_CLOSE:
        // The flag is cleared first and the frame is then closed by CloseAnyway, the user's
        // explicit way out of the viewer.
        if (GetDocument())
            GetDocument()->SetModifiedFlag(false);
        if (CPopViewerFrame* pFrame = FrameOf(this))
            pFrame->CloseAnyway();
        return true;
    case ID_UNDO: m_pEdit->undo(); return true;
    case ID_CUT: m_pEdit->cut(); return true;
    case ID_COPY: m_pEdit->copy(); return true;
    case ID_PASTE: m_pEdit->paste(); return true;
    case ID_SELECT_ALL: m_pEdit->selectAll(); return true;
    case ID_FIND: ShowFindDialog(false); return true;
    case ID_REPLACE: ShowFindDialog(true); return true;
    case ID_FIND_NEXT:
        // Repeats the search of the open dialog; without one, asks what to find.
        if (m_pFindDialog && !m_pFindDialog->IsReplace() && !m_pFindDialog->m_pFind->text().isEmpty())
            m_pFindDialog->OnFindNext();
        else
            ShowFindDialog(false);
        return true;
    default: return false;
    }
}

bool CPopViewerView::event(QEvent* pEvent)
{
    if (pEvent->type() == CAppMessageEvent::EventType())
    {
        const auto* pMessage = static_cast<CAppMessageEvent*>(pEvent);
        // The message carries a pointer to the sender's string, which has to stay alive until the
        // message is handled. Title and text are copied out of it here, and a null pointer is
        // ignored.
        const auto* pText = reinterpret_cast<const std::string*>(pMessage->m_wParam);
        if (pMessage->m_message == WM_VIEWER_TITLE && pText)
        {
            m_strTitle = *pText;
            if (CPopViewerFrame* pFrame = FrameOf(this))
                pFrame->setWindowTitle(QString::fromStdString(m_strTitle));
        }
        else if (pMessage->m_message == WM_VIEWER_TEXT && pText)
        {
            QString text = QString::fromStdString(*pText);
            // The editor works with bare newlines, so returns are taken out on the way in;
            // OnSaveAsText puts them back on the way out.
            text.replace("\r\n", "\n");
            m_pEdit->setPlainText(text);
            // A newly delivered story starts unmodified, whatever was done to the one before it.
            if (GetDocument())
                GetDocument()->SetModifiedFlag(false);
        }
        return true;
    }
    return CView::event(pEvent);
}

bool CPopViewerView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Both objects are tested because a mouse click reaches the viewport, while the menu key
    // reaches the text widget itself.
    if ((pWatched == m_pEdit || pWatched == m_pEdit->viewport()) && pEvent->type() == QEvent::ContextMenu)
    {
        ShowPopupMenu(*static_cast<QContextMenuEvent*>(pEvent));
        return true;
    }
    return CView::eventFilter(pWatched, pEvent);
}

CNoteFindDlg* CPopViewerView::ShowFindDialog(bool bReplace)
{
    return CNoteFindDlg::Show(m_pFindDialog, *m_pEdit, bReplace,
                              [] { Message("The entire document has been searched.", ""); });
}

void CPopViewerView::ShowPopupMenu(const QContextMenuEvent& event)
{
    // The shared popup: the viewer runs the text's own edit commands and Print; the rest of
    // the notepad's entries stay disabled.
    static const int kHandled[] = {ID_CUT, ID_COPY, ID_PASTE, ID_SELECT_ALL, ID_FIND, ID_REPLACE, ID_UNDO, ID_PRINT};
    const auto handled = [](int nId) { return std::find(std::begin(kHandled), std::end(kHandled), nId) != std::end(kHandled); };
    // The chosen command may arrive after the viewer has been destroyed; the guarded pointer is
    // then null and the command is dropped.
    QPointer<CPopViewerView> pSelf(this);
    QMenu* pMenu = CQVNoteView::CreateSharedPopupMenu(
        window(), [this, handled](int nId) { return handled(nId) && IsCommandEnabled(nId); },
        [pSelf](int nId) {
            if (pSelf)
                pSelf->OnCommand(nId);
        });
    CQVNoteView::PopupRunner()(*pMenu, CQVNoteView::PopupPosition(*m_pEdit, event));
    // A runner may return while the menu is still open, and deleting it then would take it away
    // from the user. deleteLater also lets a command in progress finish with its action.
    if (!pMenu->isVisible())
        pMenu->deleteLater();
}

void CPopViewerView::timerEvent(QTimerEvent* pEvent)
{
    // Printing can run an event loop that delivers further ticks. The step is raised only after
    // OnFilePrint returns, so without this guard a nested tick would find step 6 again and print a
    // second time.
    if (pEvent->timerId() != m_nTimer || m_bInTimer)
        return;
    m_bInTimer = true;
    OnTimedPrintStep();
    m_bInTimer = false;
}

void CPopViewerView::StartTimedPrint(QWidget* pBrowserFrame)
{
    // Both are set from here only; the next tick of the running timer picks them up. A call during
    // a running sequence starts it over.
    m_pBrowserFrame = pBrowserFrame;
    m_nTimedPrintStep = 1;
}

void CPopViewerView::OnTimedPrintStep()
{
    // Counts ticks from 1: five ticks lead to step 6, the sixth prints, the seventh passes and the
    // eighth brings the browser back. At 50 ms a tick, printing starts about 300 ms after
    // StartTimedPrint, and 0 means idle.
    switch (m_nTimedPrintStep)
    {
    case 0: return;
    case 6:
        OnFilePrint();
        ++m_nTimedPrintStep;
        return;
    case 8:
        // Set to idle before the windows are touched, so the sequence is over even when the
        // browser frame no longer exists.
        m_nTimedPrintStep = 0;
        if (m_pBrowserFrame)
        {
            if (m_pBrowserFrame->isMinimized())
                m_pBrowserFrame->showNormal();
            else
                m_pBrowserFrame->raise();
            // Raising alone does not make an MDI child the active one, so its area is told as
            // well.
            if (auto* pSub = qobject_cast<QMdiSubWindow*>(m_pBrowserFrame.data()); pSub && pSub->mdiArea())
                pSub->mdiArea()->setActiveSubWindow(pSub);
            if (theApp.m_pMainWnd)
                PostAppMessage(theApp.m_pMainWnd, WM_REARRANGE);
        }
        return;
    default:
        m_nTimedPrintStep = m_nTimedPrintStep > 8 ? 0 : m_nTimedPrintStep + 1;
        return;
    }
}

std::string CPopViewerView::BuildPrintText(QPrinter& printer)
{
    const QTextCursor cursor = m_pEdit->textCursor();
    QString text = m_pEdit->toPlainText();
    if (cursor.hasSelection())
    {
        text = cursor.selectedText();
        // Qt separates the paragraphs of a selection with U+2029 instead of a newline; unless
        // replaced, the selection would not print with its line breaks.
        text.replace(QChar::ParagraphSeparator, '\n');
    }
    // The header goes in before the double spacing, so it is spaced like the story. It is also
    // added when only a selection is printed.
    if (m_bPrintWithHeader)
        text.prepend(NotepadPrinting::StoryHeader(m_strTitle));
    // Spacing depends on where lines wrap on paper, and that depends on printer and font; this is
    // why the method needs the printer.
    if (m_bDoubleSpace)
        text = NotepadPrinting::DoubleSpaced(text, m_pEdit->font(),
                                             NotepadPrinting::PrintableWidth(printer, m_pEdit->font()));
    return text.toStdString();
}

void CPopViewerView::OnFilePrint()
{
    // Printed from a copy: the view's text, selection and modified flag stay as they are.
    m_nLastPrintedPage = 0;
    // The text is built in a callback because its line breaks can be worked out only when the
    // printer is known.
    NotepadPrinting::RunPrint(
        m_printMargins, [this](QPrinter& printer) { return QString::fromStdString(BuildPrintText(printer)); },
        m_pEdit->font());
}

void CPopViewerView::OnPageSetup()
{
    // When the setup reports false, nothing is written to the ini file.
    if (!NotepadPrinting::RunPageSetup(m_printMargins))
        return;
    if (CPopViewerFrame* pFrame = FrameOf(this))
        pFrame->SaveMargins(m_printMargins, kSection);
}

void CPopViewerView::OnSelectFont()
{
    QFont font = m_pEdit->font();
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    // No font service has the same effect as a cancelled choice: font and settings stay as they
    // were.
    if (!services.ChooseFont || !services.ChooseFont(font))
        return;
    m_pEdit->setFont(font);
    // The document's default font is set too, so that text and layout agree with the widget's
    // font, which BuildPrintText and OnFilePrint read.
    m_pEdit->document()->setDefaultFont(font);
    if (GetDocument())
        GetDocument()->SetModifiedFlag(false);
    if (CPopViewerFrame* pFrame = FrameOf(this))
        pFrame->SaveFont(LogFontOf(font), kSection);
}

void CPopViewerView::OnSaveAsText()
{
    // An unset chooser and an empty path both end the command without a message.
    const std::string path = ChooseSavePath() ? ChooseSavePath()() : std::string();
    if (path.empty())
        return;
    std::ofstream file(ResolvePath(path), std::ios::binary | std::ios::trunc);
    QString text = m_pEdit->toPlainText();
    text.replace('\n', "\r\n");
    // Flushing here brings out errors that appear only when buffered text reaches the disk. If the
    // file could not be opened, the first write already fails, so one message covers all cases.
    if (!(file << text.toStdString()) || !file.flush())
        Message(fmt::sprintf("Unable to write %s", path), "ERROR");
}

void CPopViewerView::OnRipAndRead()
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    // The notepad is chosen before the clipboard is touched, so a cancelled choice leaves the
    // user's clipboard as it was.
    CQVNoteView* pTarget = services.ChooseNotepad ? services.ChooseNotepad() : nullptr;
    if (!pTarget)
        return;
    QClipboard* pClipboard = QApplication::clipboard();
    pClipboard->clear();
    const QTextCursor cursor = m_pEdit->textCursor();
    QString text = cursor.hasSelection() ? cursor.selectedText() : m_pEdit->toPlainText();
    text.replace(QChar::ParagraphSeparator, '\n');
    // The whole text goes over, however long it is.
    pClipboard->setText(text);
    // Sent only once the clipboard holds the text, since the message itself carries none.
    SendAppMessage(pTarget, WM_NOTEPAD_PASTE);
}

void CPopViewerView::OnViewHttp()
{
    const QString text = m_pEdit->toPlainText();
    // Only the first match in the whole text counts, in upper or lower case; the cursor position
    // plays no part.
    const int nStart = text.indexOf("www.", 0, Qt::CaseInsensitive);
    if (nStart < 0)
        return;
    int nEnd = nStart;
    // The address runs up to the next space or line end, or to the end of the text, which the size
    // test guards.
    while (nEnd < text.size() && text[nEnd] != ' ' && text[nEnd] != '\r' && text[nEnd] != '\n')
        ++nEnd;
    CuePlayback::OpenWebAddress(text.mid(nStart, nEnd - nStart).toStdString());
}

void CPopViewerView::PlayStoryAudio()
{
    if (!m_pPlayer || m_pPlayer->IsPlaying())
        return;
    std::vector<std::string> lines;
    const QTextDocument* pDocument = m_pEdit->document();
    // The scanner gets the lines as separate strings, each ending in a return except the last.
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString() + (block.next().isValid() ? "\r" : ""));
    // The search starts at the line of the cursor, or at the first line of a selection; references
    // above it are not considered.
    const int nStartLine = pDocument->findBlock(m_pEdit->textCursor().selectionStart()).blockNumber();
    // Each press plays the next reference that yields a file.
    NotepadScript::CUE_SCAN scan;
    std::string file;
    for (int nLine = nStartLine; nLine < static_cast<int>(lines.size());)
    {
        NotepadScript::CUE_SCAN next = NotepadScript::ScanPlayCue(lines, nLine);
        if (next.nFirstLine < 0)
            break;
        scan = next;
        if (scan.bFound && !(file = CuePlayback::Resolve(scan.path)).empty())
            break;
        nLine = scan.nFirstLine + 1;
    }
    if (file.empty())
    {
        // scan still holds the last reference tried, so its path is the one reported; when there
        // was none at all, it is the path of an untouched scan.
        CuePlayback::ReportNotFound(scan.path);
        return;
    }
    const CuePlayback::Outcome outcome = CuePlayback::Play(*m_pPlayer, file, scan.path);
    QTextCursor cursor = m_pEdit->textCursor();
    const QTextBlock next = pDocument->findBlockByNumber(scan.nFirstLine + 1);
    cursor.setPosition(next.isValid() ? next.position() : cursor.position());
    m_pEdit->setTextCursor(cursor);
    const int nNowPlaying = theApp.m_livePlayConfirmDecks.nNotepad;
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    // The station is told only when a deck number is set, the file really played and a station is
    // available; in all other cases the now-playing entry is left alone.
    if (nNowPlaying != 0 && outcome == CuePlayback::Outcome::Played && services.Station)
        if (INotepadStation* pStation = services.Station())
            pStation->WriteNowPlaying(nNowPlaying, file);
}

void CPopViewerView::StopAudio()
{
    // With nothing playing this does nothing, so it can be called at any time.
    if (m_pPlayer && m_pPlayer->IsPlaying())
    {
        m_pPlayer->Stop();
        m_pPlayer->Eject();
    }
}

void CPopViewerView::PostAudioMessage(unsigned nMessage, int nIdentifier)
{
    // Queued, so the player is not stopped or refilled from inside its own call, and the work runs
    // on the view's thread. Qt drops the call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, nMessage, nIdentifier] { OnAudioMessage(nMessage, nIdentifier); }, Qt::QueuedConnection);
}

void CPopViewerView::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    // Messages with another player's identifier are ignored.
    if (!m_pPlayer || nIdentifier != kPlayerId)
        return;
    if (nMessage == WM_PLAYER_BUFFER)
        m_pPlayer->AudioOutFillBuffers(CAudioObject::kRequestRefill);
    else if (nMessage == WM_PLAYER_ENDED)
    {
        // A file that has played to its end is stopped and ejected just as StopAudio does it,
        // which leaves the player ready for the next press of Play.
        m_pPlayer->Stop();
        m_pPlayer->Eject();
    }
}

void RegisterStoryViewerWindows()
{
    // Each class is registered under the base type by which it is looked up, so the same names
    // must be used wherever the viewer's template is set up.
    CRuntimeClass<CDocument>::Register<CPopViewerDoc>("CPopViewerDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CPopViewerFrame>("CPopViewerFrame");
    CRuntimeClass<CView>::Register<CPopViewerView>("CPopViewerView");
}
