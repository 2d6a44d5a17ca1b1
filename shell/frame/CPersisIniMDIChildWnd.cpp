/*
 * Stores a document frame's placement, font and margins as settings text, restores them, and keeps
 * the links and lists that tie frames together. Settings pass through ReadValue, GetIniInt and
 * WriteValue, which use the store GetIniCache picks; without a file name, reads give the default
 * and writes are dropped. OnCreate restores the saved rectangle before setting m_bCreated; from
 * then on a move or resize runs through PlacementChanged, which saves it, informs the owner frame
 * and posts the notification. On closing, the document may still refuse; the destructor's
 * OnDestroy then deals with the last placement and unhooks the frame from the shared list and its
 * links.
 */
#include "shell/frame/CPersisIniMDIChildWnd.h"

#include "shell/frame/CDocument.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "core/settings/CIniCache.h"
#include "core/settings/IniValueText.h"
#include "core/PointFont.h"
#include "ui/AppMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>
#include <cstring>

// Plain pointers that own nothing: a frame takes itself out in OnDestroy, so no entry outlives its
// window.
std::list<CPersisIniMDIChildWnd*> CPersisIniMDIChildWnd::s_frameList;
int32_t CPersisIniMDIChildWnd::s_nActivationCounter = 0;
int32_t CPersisIniMDIChildWnd::s_nDefaultScreen = 0;
QPointer<QObject> CPersisIniMDIChildWnd::s_pNotifyWindow;
uint32_t CPersisIniMDIChildWnd::s_nNotifyMessage = 0;
int32_t CPersisIniMDIChildWnd::s_bNoMinMaxBoxes = 0;
CIniCache* CPersisIniMDIChildWnd::s_pIniCache = nullptr;

namespace
{
constexpr size_t kWindowPosBuffer = 70;
constexpr size_t kFontDataBuffer = 80;
constexpr size_t kFaceNameBuffer = LF_FACESIZE;
constexpr size_t kMarginsBuffer = 80;
constexpr int kDefaultMargin = 1440; // an inch in twips
// Passed as the default of a read, so that a missing key comes back as text for IsAbsentValue to
// test.
const char* const kNone = "None";

// The right and bottom edges are exclusive, unlike QRect::right(), which is one less. A frame at x
// 10 and 200 wide gives left 10 and right 210, and OnCreate gets the width back as 210 - 10 = 200.
RECT RectOf(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

LOGFONT DefaultFont()
{
    return CreatePointLogFont("Times New Roman", 120);
}
} // namespace

CPersisIniMDIChildWnd::CPersisIniMDIChildWnd(QWidget* pParent) : QMdiSubWindow(pParent), m_nScreen(s_nDefaultScreen)
{
    // A closed frame is gone, with its view and document, not merely hidden.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                // Only the step from inactive to active counts; maximizing a frame that is already
                // active must not give it a new activation stamp.
                if ((newState & Qt::WindowActive) && !(oldState & Qt::WindowActive))
                {
                    KeepCloseKeysInside();
                    OnMDIActivate(true);
                }
            });
    // The window's commands may come after its activation: settled again before a key reaches it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* pNow) {
        // The signal is application-wide, so it is narrowed to focus landing in this frame. pNow
        // is null when the application loses the focus.
        if (pNow && (pNow == this || isAncestorOf(pNow)))
            KeepCloseKeysInside();
    });
}

CPersisIniMDIChildWnd::~CPersisIniMDIChildWnd()
{
    OnDestroy();
}

// The store is borrowed, not owned. It must outlive the frames, because their destructors still
// write to it; null goes back to the application's store.
void CPersisIniMDIChildWnd::SetIniCache(CIniCache* pIniCache)
{
    s_pIniCache = pIniCache;
}

CIniCache& CPersisIniMDIChildWnd::GetIniCache()
{
    return s_pIniCache ? *s_pIniCache : theApp.m_iniCache;
}

void CPersisIniMDIChildWnd::SetMoveNotify(QObject* pWindow, uint32_t message)
{
    // Held by QPointer, so the notifications simply stop when the window is destroyed.
    s_pNotifyWindow = pWindow;
    s_nNotifyMessage = message;
}

// Settings access.

std::string CPersisIniMDIChildWnd::ReadValue(const std::string& section, const std::string& key,
                                             const std::string& defaultText, size_t nBufferSize) const
{
    std::string value = defaultText;
    if (!m_strIniFileName.empty())
    {
        CIniCache& store = GetIniCache();
        value = store.GetStringByFileIndex(store.GetFileIndex(m_strIniFileName), section, key, defaultText, false);
    }
    // The size counts a terminating zero, as a C buffer would: 70 keeps at most 69 characters.
    // Zero means no limit, and testing for it first keeps the subtraction from wrapping round. A
    // default text is cut the same way.
    if (nBufferSize > 0 && value.size() > nBufferSize - 1)
        value.resize(nBufferSize - 1);
    return value;
}

void CPersisIniMDIChildWnd::WriteValue(const std::string& section, const std::string& key, const std::string& value)
{
    if (m_strIniFileName.empty())
        return;
    CIniCache& store = GetIniCache();
    store.PutStringByFileIndex(store.GetFileIndex(m_strIniFileName), section, key, value);
}

std::string CPersisIniMDIChildWnd::GetIniString(const std::string& key, const std::string& defaultText,
                                                size_t nBufferSize) const
{
    return ReadValue(m_strIniSection, key, defaultText, nBufferSize);
}

int CPersisIniMDIChildWnd::GetIniInt(const std::string& key, int nDefault) const
{
    if (m_strIniFileName.empty())
        return nDefault;
    CIniCache& store = GetIniCache();
    return store.GetIntByFileIndex(store.GetFileIndex(m_strIniFileName), m_strIniSection, key, nDefault, false);
}

void CPersisIniMDIChildWnd::WriteIniString(const std::string& key, const std::string& value)
{
    WriteValue(m_strIniSection, key, value);
}

void CPersisIniMDIChildWnd::ClearIniNames()
{
    m_strIniFileName.clear();
    m_strIniSection.clear();
}

// The choice is made key by key: a value of the frame's own wins, even one that its parser will
// later reject.
std::string CPersisIniMDIChildWnd::ReadWithFallback(const std::string& key, const std::string& defaultSection,
                                                    size_t nBufferSize) const
{
    const std::string own = ReadValue(m_strIniSection, key, kNone, nBufferSize);
    if (!IsAbsentValue(own))
        return own;
    return ReadValue(defaultSection, key, kNone, nBufferSize);
}

// Placement, font and margins.

bool CPersisIniMDIChildWnd::LoadWindowPlacement(WINDOWPLACEMENT& placement) const
{
    std::string text = ReadValue(m_strIniSection, "WindowPos", kNone, kWindowPosBuffer);
    if (IsAbsentValue(text))
        text = ReadValue(CommonSectionFor(m_strIniSection), "WindowPos", kNone, kWindowPosBuffer);
    if (IsAbsentValue(text))
        return false;
    // Text that is present but does not parse is not replaced by the common section's value. On
    // each failure the caller's placement stays untouched.
    const std::optional<WINDOWPLACEMENT> parsed = ParseWindowPos(text);
    if (!parsed)
        return false;
    placement = *parsed;
    placement.length = sizeof(WINDOWPLACEMENT);
    return true;
}

void CPersisIniMDIChildWnd::SaveWindowPlacement(const WINDOWPLACEMENT& placement)
{
    if (m_strIniFileName.empty() || m_strIniSection.empty())
        return;
    WriteValue(m_strIniSection, "WindowPos", FormatWindowPos(placement));
}

bool CPersisIniMDIChildWnd::LoadFont(LOGFONT& font, const std::string& defaultSection) const
{
    // Data and face name must come from the same section, so the presence of the frame's own
    // FontData decides for both. Otherwise a frame could pair its own size with the shared
    // section's face.
    const std::string own = ReadValue(m_strIniSection, "FontData", kNone, kFontDataBuffer);
    const std::string& section = IsAbsentValue(own) ? defaultSection : m_strIniSection;
    const std::string data = IsAbsentValue(own) ? ReadValue(section, "FontData", kNone, kFontDataBuffer) : own;
    // Parsed into a copy, so a failed parse cannot leave the caller's font half filled; the caller
    // then gets the default font and false.
    LOGFONT loaded = font;
    if (IsAbsentValue(data) || !ParseFontData(data, loaded))
    {
        font = DefaultFont();
        return false;
    }
    SetLogFontFaceName(loaded, ReadValue(section, "FontName", "Times New Roman", kFaceNameBuffer));
    font = loaded;
    return true;
}

void CPersisIniMDIChildWnd::SaveFont(const LOGFONT& font, const std::string& defaultSection)
{
    const std::string data = FormatFontData(font);
    // A face name that fills the whole array has no terminating zero, so the length is bounded by
    // the array size.
    const std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    for (const std::string& section : {m_strIniSection, defaultSection})
    {
        WriteValue(section, "FontData", data);
        WriteValue(section, "FontName", face);
    }
}

bool CPersisIniMDIChildWnd::LoadMargins(RECT& margins, const std::string& defaultSection) const
{
    const std::optional<RECT> parsed = ParseMargins(ReadWithFallback("Margins", defaultSection, kMarginsBuffer));
    if (!parsed)
    {
        margins = {kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
        return false;
    }
    margins = *parsed;
    return true;
}

// Writing the default section too makes these margins the starting value for frames that have none
// of their own.
void CPersisIniMDIChildWnd::SaveMargins(const RECT& margins, const std::string& defaultSection)
{
    const std::string text = FormatMargins(margins);
    WriteValue(m_strIniSection, "Margins", text);
    WriteValue(defaultSection, "Margins", text);
}

// Frame relations.

void CPersisIniMDIChildWnd::SetOwnerFrame(CPersisIniMDIChildWnd* pOwner)
{
    // The link has two sides, this pointer and the owner's list. OnDestroy clears whichever side
    // the dying frame leaves behind.
    m_pOwnerFrame = pOwner;
    if (pOwner)
        pOwner->m_linkedFrames.push_front(this);
}

// The window's life.

bool CPersisIniMDIChildWnd::OnCreate()
{
    if (s_bNoMinMaxBoxes)
        setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
    WINDOWPLACEMENT placement;
    if (LoadWindowPlacement(placement))
    {
        // A frame saved maximized comes back in its normal rectangle.
        placement.showCmd = SW_SHOWNORMAL;
        const RECT& r = placement.rcNormalPosition;
        // The move and resize events this causes find m_bCreated still false, so restoring a
        // placement neither saves it again nor notifies anyone.
        setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        m_currentPlacement.ptMinPosition = placement.ptMinPosition;
        m_currentPlacement.ptMaxPosition = placement.ptMaxPosition;
    }
    m_rcNormal = RectOf(geometry());
    // Runs after the saved minimum and maximum points are stored, because TakeWindowPlacement
    // starts from m_currentPlacement and would otherwise lose them.
    m_currentPlacement = TakeWindowPlacement();
    m_bCreated = true;
    return true;
}

WINDOWPLACEMENT CPersisIniMDIChildWnd::TakeWindowPlacement() const
{
    // Starting from the last placement carries over the points that the present state says nothing
    // about: a normal frame keeps both its icon position and its maximized position.
    WINDOWPLACEMENT placement = m_currentPlacement;
    placement.flags = 0;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = RectOf(geometry());
    if (isMinimized())
    {
        placement.flags |= WPF_SETMINPOSITION;
        placement.showCmd = SW_SHOWMINIMIZED;
        placement.ptMinPosition = {geometry().left(), geometry().top()};
        // The geometry is now that of the minimized window, so the rectangle to return to comes
        // from m_rcNormal, which PlacementChanged last set in the normal state.
        placement.rcNormalPosition = m_rcNormal;
    }
    else if (isMaximized())
    {
        placement.flags |= WPF_RESTORETOMAXIMIZED;
        placement.showCmd = SW_SHOWMAXIMIZED;
        placement.ptMaxPosition = {geometry().left(), geometry().top()};
        placement.rcNormalPosition = m_rcNormal;
    }
    return placement;
}

void CPersisIniMDIChildWnd::moveEvent(QMoveEvent* pEvent)
{
    QMdiSubWindow::moveEvent(pEvent);
    OnMove();
}

void CPersisIniMDIChildWnd::resizeEvent(QResizeEvent* pEvent)
{
    QMdiSubWindow::resizeEvent(pEvent);
    OnSize();
}

void CPersisIniMDIChildWnd::OnMove()
{
    PlacementChanged();
}

void CPersisIniMDIChildWnd::OnSize()
{
    PlacementChanged();
}

void CPersisIniMDIChildWnd::PlacementChanged()
{
    if (!m_bCreated)
        return;
    // Must come before TakeWindowPlacement and skip the other two states, or the minimized or
    // maximized size would replace the rectangle to restore.
    if (!isMinimized() && !isMaximized())
        m_rcNormal = RectOf(geometry());
    const WINDOWPLACEMENT placement = TakeWindowPlacement();
    // Qt delivers the moves of a hidden window when it is shown; one that changed nothing is
    // no move at all.
    if (placement == m_currentPlacement)
        return;
    if (m_strPlacementSection.empty())
    {
        SaveWindowPlacement(placement);
    }
    else
    {
        // SaveWindowPlacement writes to m_strIniSection, so the section is swapped for that one
        // call and put back; fonts and margins stay in the frame's own section.
        const std::string own = m_strIniSection;
        m_strIniSection = m_strPlacementSection;
        SaveWindowPlacement(placement);
        m_strIniSection = own;
    }
    m_currentPlacement = placement;
    // The owner remembers where its linked frame stood, even after that frame is gone.
    if (m_pOwnerFrame)
        m_pOwnerFrame->m_linkedPlacement = placement;
    if (s_pNotifyWindow)
        PostAppMessage(s_pNotifyWindow, s_nNotifyMessage, 0, 0);
}

void CPersisIniMDIChildWnd::closeEvent(QCloseEvent* pEvent)
{
    // Runs before the base class accepts the close, so that the destructor already knows whether
    // the placement is to be kept.
    OnClose();
    CView* pView = ViewOfFrame(this);
    CDocument* pDocument = pView ? pView->GetDocument() : nullptr;
    if (pDocument && !pDocument->CanCloseFrame(this))
    {
        pEvent->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(pEvent);
}

bool CPersisIniMDIChildWnd::IsArrangedLayout()
{
    return theApp.m_bSplitScreenMode || theApp.m_bDualScreenMode;
}

bool CPersisIniMDIChildWnd::LayoutKeepsWindowsOpen()
{
    return theApp.m_bDualScreenMode;
}

void CPersisIniMDIChildWnd::RefuseClose(QCloseEvent* pEvent, const std::string& why)
{
    pEvent->ignore();
    // The sub-window lies inside the main window, so window() gives the top-level one. If that is
    // no QMainWindow, the close is still refused, but without a message.
    if (auto* pMain = qobject_cast<QMainWindow*>(window()))
        pMain->statusBar()->showMessage(QString::fromStdString(why));
}

bool CPersisIniMDIChildWnd::RefusedByLayout(QCloseEvent* pEvent)
{
    if (!LayoutKeepsWindowsOpen())
        return false;
    RefuseClose(pEvent, kLayoutKeepsOpen);
    return true;
}

void CPersisIniMDIChildWnd::KeepCloseKeysInside()
{
    QMenu* pMenu = systemMenu();
    if (!pMenu)
        return;
    QList<QAction*> commands;
    // Takes in the actions of all child widgets at any depth. The system menu is left out, since
    // its Close action would otherwise count as holding its own keys; the frame itself is not
    // among its children.
    for (QWidget* pWidget : findChildren<QWidget*>())
        if (pWidget != pMenu)
            commands += pWidget->actions();
    const auto held = [&commands](const QKeySequence& key) {
        return std::any_of(commands.begin(), commands.end(),
                           [&key](const QAction* pCommand) { return pCommand->shortcuts().contains(key); });
    };
    // The Close action is recognised by Qt's own label, translated in Qt's context so that it
    // matches in other languages too.
    for (QAction* pAction : pMenu->actions())
        if (pAction->text() == QMdiSubWindow::tr("&Close"))
        {
            // Rebuilt from the platform's close keys on each run, so a key comes back once no
            // command holds it. With Ctrl+F4 and Ctrl+W as close keys and a child command on
            // Ctrl+W, Close keeps only Ctrl+F4.
            QList<QKeySequence> keys;
            for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
                if (!held(key))
                    keys << key;
            pAction->setShortcuts(keys);
            pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // The shortcut context is measured from the widgets an action belongs to, so the frame
            // needs the action as well as the menu. Adding it again does not duplicate it.
            addAction(pAction);
        }
}

void CPersisIniMDIChildWnd::OnClose()
{
    m_bForgetPlacement = m_bForgetOnClose;
}

void CPersisIniMDIChildWnd::OnFileClose()
{
    close();
}

void CPersisIniMDIChildWnd::OnDestroy()
{
    if (!m_bForgetPlacement)
    {
        // A frame that was never created has no placement worth keeping. This last save goes to
        // the frame's own section, also when its moves went to m_strPlacementSection.
        if (m_bCreated)
            SaveWindowPlacement(TakeWindowPlacement());
    }
    else
    {
        // With the names empty, later writes from this frame go nowhere.
        ClearIniNames();
    }
    s_frameList.remove(this);
    // Both directions are cut, so neither the linked frames nor the owner keep a pointer to a
    // destroyed window.
    for (CPersisIniMDIChildWnd* pLinked : m_linkedFrames)
        pLinked->m_pOwnerFrame = nullptr;
    if (m_pOwnerFrame)
        m_pOwnerFrame->m_linkedFrames.remove(this);
}

void CPersisIniMDIChildWnd::OnMDIActivate(bool bActivate)
{
    if (!bActivate)
        return;
    // The stamp changes at each activation, the list place only at the first. Activating A, B and
    // A again from a fresh start gives A stamp 2 and B stamp 1, while the list stays B, A.
    m_nActivationStamp = s_nActivationCounter++;
    if (!m_bInFrameList)
    {
        m_bInFrameList = 1;
        s_frameList.push_front(this);
    }
}
