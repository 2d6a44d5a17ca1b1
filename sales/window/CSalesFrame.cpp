/*
 * Builds the bars around the sales view, opens the window and drives the smart dialer's clock.
 * PreCreateWindow finds the view; OnCreate then builds the bars, lets the view open its file and
 * ask for a caller, and after that counts the window and starts the clock. Menu items, buttons and
 * keys send their id to the view's OnCommand, which hands breaks and lunches back to the frame.
 * The view in turn sends its stats line and pane texts here. The dialer's state belongs to the
 * view's utility; the frame holds just a pointer to it.
 */
#include "sales/window/CSalesFrame.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/SalesShotClock.h"
#include "sales/window/CSalesSDTimerDlg.h"
#include "sales/window/CSalesView.h"
#include "sales/window/SalesWindowServices.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace
{

using V = CSalesView;

// One command as a menu item, a button or a bare key. The id becomes the action's data, by which
// the view finds the action again. A null key means no shortcut, and several keys are parted by ";
// ".
struct MENU_ITEM
{
    const char* text;
    int nId;
    const char* key;
};

// Menu 153 by popup; the program's own popups (programs, user, window, about) live in the main
// window's menu.
const std::pair<const char*, std::vector<MENU_ITEM>> kMenus[] = {
    {"&Trovella32",
     {{"F&ax Selected", V::ID_FAX_SELECTED, nullptr},
      {"&Mass Update", V::ID_MASS_UPDATE, nullptr},
      {"&Print event doc for selected records", V::ID_PRINT_EVENT_DOC, nullptr},
      {"&Edit Sales Reps", V::ID_EDIT_SALES_REPS, nullptr},
      {"&Refresh Settings from $sales.cfg", V::ID_RELOAD_CONFIG, nullptr},
      {"&Update Trovella to MDB", V::ID_UPDATE_TO_MDB, nullptr},
      {"&Display Paths", V::ID_DISPLAY_PATHS, nullptr}}},
    {"&File",
     {{"Save &As", V::ID_SAVE_AS, nullptr},
      {"Print &Selected (F5)", V::ID_PRINT_SELECTED, "F5"},
      {"Print &Browser (Shft-F5)", V::ID_PRINT_BROWSER, "Shift+F5"},
      {"&Export To CSV", V::ID_EXPORT_CSV, nullptr},
      {"&Close", CPersisIniMDIChildWnd::ID_FILE_CLOSE, nullptr}}},
    {"SmartDialer",
     {{"Start Break \tCtrl+B", V::ID_START_BREAK, "Ctrl+B"}, {"Start Lunch \tCtrl+L", V::ID_START_LUNCH, "Ctrl+L"}}},
    {"&Help", {{"&Sales Help", V::ID_SALES_HELP, nullptr}}},
};

// Toolbar 153, with the first line of each button's string; the lists button has none.
const MENU_ITEM kToolbar[] = {
    {"F2 Show", V::ID_SHOW_SPEC, "F2"},
    {"F3 Find ID", V::ID_FIND_ID, "F3"},
    {"F4 Add", V::ID_ADD_RECORD, "F4"},
    {"F6 Report", V::ID_REPORT, "F6"},
    {"Control + U Change User", V::ID_CHANGE_CALLER, "Ctrl+U"},
    {"View Record", V::ID_OPEN_RECORD, "Return; Enter"}, // the main and the keypad key
    {"DEL - Delete Record", V::ID_DELETE_RECORD, "Delete"},
    {"Display Detailed list of events", V::ID_EVENT_DETAIL, nullptr},
    {"", V::ID_LISTS, nullptr},
};

// Keys without a menu item or button of their own.
const MENU_ITEM kKeysOnly[] = {
    {"Outlook Export", V::ID_OUTLOOK_EXPORT, "F7"},
    {"Updates existing Trovella contacts only!", V::ID_OUTLOOK_UPDATE, "Shift+F7"},
    {"Import external data", V::ID_IMPORT, "Ctrl+Alt+Z"},
};

} // namespace

CSalesFrame::CSalesFrame() = default;

CSalesFrame::~CSalesFrame()
{
    // OnCreate raises the count and sets the flag together, so a window that failed to open must
    // not lower a count it never raised.
    if (!m_bWindowCreated)
        return;
    SalesWindowServices& services = SalesWindowProgramServices();
    if (services.pOpenSalesWindows)
        --*services.pOpenSalesWindows;
    // A Sales window opened later may have put itself here; its pointer must stay.
    if (services.ppSalesFrame && *services.ppSalesFrame == this)
        *services.ppSalesFrame = nullptr;
}

void CSalesFrame::PreCreateWindow()
{
    // The view must already be the frame's widget. If it is not, the pointer stays null and
    // OnCreateClient later refuses the window.
    m_pView = qobject_cast<CSalesView*>(widget());
    if (m_pView)
        SetIniFileName(m_pView->GetValues().settings.strUserSettingsFile);
    SetIniSection("Sales");
    SetKind(false);
}

bool CSalesFrame::OnCreate()
{
    // The base class goes first, and the client part is not tried when it fails. Nothing has been
    // counted yet at this point, so returning needs no undoing.
    if (!CPersisIniMDIChildWnd::OnCreate() || !OnCreateClient())
        return false;
    setWindowTitle(kTitle);
    SalesWindowServices& services = SalesWindowProgramServices();
    if (services.pOpenSalesWindows)
        ++*services.pOpenSalesWindows;
    if (services.ppSalesFrame)
        *services.ppSalesFrame = this;
    m_bWindowCreated = true;
    // The view loaded its rows once while opening the file, before a caller was chosen. They are
    // loaded again now that the store knows the caller.
    m_pView->RefreshRecords();
    m_pView->RebuildRows();
    FitToContents();
    // StartSmartDial uses this pointer without a test, so it must be set first.
    m_pSmartDial = &m_pView->GetUtility().GetSmartDialState();
    StartSmartDial();
    return true;
}

// The MDI area gave the frame its size before the bars and the browser were in it. It is grown to
// what they ask for, as far as the work area has room, and kept inside the work area; a size kept
// from last time that is larger stays.
void CSalesFrame::FitToContents()
{
    const QMdiArea* pArea = mdiArea();
    if (!pArea)
        return;
    const QRect area = pArea->viewport()->rect();
    // The wanted size is cut to the work area first and then never made smaller than the present
    // size. A frame of 400x300 that asks for 900x500 in an area of 800x600 becomes 800x500.
    const QSize fitted = size().expandedTo(sizeHint().boundedTo(area.size()));
    if (fitted == size())
        return;
    resize(fitted);
    QPoint position = pos();
    // QRect::right() is the last pixel inside, hence the + 1. In an area 800 wide, a frame 600
    // wide at x 300 moves to 799 + 1 - 600 = 200. The outer max keeps the left and top edges in
    // view when the frame is larger than the area.
    position.setX(std::max(0, std::min(position.x(), area.right() + 1 - width())));
    position.setY(std::max(0, std::min(position.y(), area.bottom() + 1 - height())));
    move(position);
}

void CSalesFrame::StartSmartDial()
{
    SalesWindowServices& services = SalesWindowProgramServices();
    if (!m_pView->GetValues().bUseSmartDial || !services.pSalesApp)
        return;
    SalesShotClock::Start(*m_pSmartDial, services.pSalesApp->smartDial);
    // This must run once per frame: a second connection would make each timeout tick the clock
    // twice.
    connect(&m_smartDialTimer, &QTimer::timeout, this, [this] { OnTimer(kSmartDialTimer); });
    m_smartDialTimer.start(kSmartDialTimerMs);
    if (m_smartDialTimer.isActive())
        SalesShotClock::Run(*m_pSmartDial, false);
    else
        ShowSalesMessage(SalesShotClock::kNoTimer);
}

bool CSalesFrame::IsSmartDialOn() const
{
    return m_pSmartDial && m_pSmartDial->nSmartDialOn != 0;
}

void CSalesFrame::OnTimer(int nId)
{
    // The timer goes on firing while the dialer is switched off; those ticks change nothing.
    if (nId != kSmartDialTimer || !IsSmartDialOn())
        return;
    // Tick tells by its result when the caller's stats have to be written. The title is renewed on
    // each tick in either case, because it ends with the clock's text.
    if (SalesShotClock::Tick(*m_pSmartDial))
        m_pView->WriteCallerStats();
    UpdateTitle();
}

void CSalesFrame::OnStartBreak()
{
    if (!IsSmartDialOn())
        return;
    // A used-up allotment is told to the user, while a second Ctrl+B during a break is passed over
    // in silence. Only a break that really started goes on to the countdown.
    switch (SalesShotClock::StartBreak(*m_pSmartDial))
    {
    case SalesShotClock::BreakStart::allotmentUsed: ShowSalesMessage(SalesShotClock::kBreaksUsed); return;
    case SalesShotClock::BreakStart::alreadyOnBreak: return;
    case SalesShotClock::BreakStart::started: break;
    }
    // Written before the countdown box, which holds this method until the user closes it.
    m_pView->WriteCallerStats();
    RunCountdown("Break Active");
}

void CSalesFrame::OnStartLunch()
{
    if (!IsSmartDialOn())
        return;
    // Works as OnStartBreak does, with two refusals that are told: lunch not allowed, and lunch
    // already taken.
    switch (SalesShotClock::StartLunch(*m_pSmartDial))
    {
    case SalesShotClock::LunchStart::notAllowed: ShowSalesMessage(SalesShotClock::kLunchNotAllowed); return;
    case SalesShotClock::LunchStart::alreadyTaken: ShowSalesMessage(SalesShotClock::kLunchTaken); return;
    case SalesShotClock::LunchStart::alreadyAtLunch: return;
    case SalesShotClock::LunchStart::started: break;
    }
    m_pView->WriteCallerStats();
    RunCountdown("Lunch Active");
}

void CSalesFrame::RunCountdown(const char* text)
{
    CSalesSDTimerDlg box(m_pView->GetUtility(), text, this);
    // The elapsed count is kept: a break longer than the shot clock earns a penalty at once.
    if (box.DoModal() == QDialog::Accepted)
        SalesShotClock::Run(*m_pSmartDial, false);
}

bool CSalesFrame::OnCreateClient()
{
    if (!m_pView)
        return false;
    m_pStatusBar = new QStatusBar(m_pView);
    m_pStatusBar->setSizeGripEnabled(false);
    // Widths in pixels. The 0 of pane 0 is not used, since that pane stretches over the room the
    // fixed ones leave.
    const int widths[kPaneCount] = {0, 150, 200, 100, 100};
    for (int n = 0; n < kPaneCount; ++n)
    {
        auto* pLabel = new QLabel(m_pStatusBar);
        pLabel->setObjectName(QString("pane%1").arg(n));
        if (n == 0)
            m_pStatusBar->addWidget(pLabel, 1);
        else
        {
            pLabel->setFixedWidth(widths[n]);
            m_pStatusBar->addPermanentWidget(pLabel);
        }
        m_panes[static_cast<size_t>(n)] = pLabel;
    }
    CreateMenuAndToolBar();
    // The view collects its command actions from the finished bars, so they must be filled before
    // this call. Create comes last, and its result decides whether the window opens.
    m_pView->AttachBars(m_pMenuBar, m_pToolBar, m_pStatusBar);
    return m_pView->Create(this);
}

void CSalesFrame::CreateMenuAndToolBar()
{
    // Makes the action for one table entry and puts it on its menu, bar or the view itself.
    auto add = [this](QWidget* pTarget, const MENU_ITEM& item) {
        auto* pAction = new QAction(QString::fromUtf8(item.text), pTarget);
        pAction->setData(item.nId);
        if (item.key)
        {
            // A text such as "Return; Enter" gives two shortcuts for one action. With this context
            // a key works while the focus is in a widget that holds the action or in one of its
            // children, so the action is added to the view as well; on the menu or toolbar alone
            // it would miss keys pressed in the table.
            pAction->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(item.key)));
            pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_pView->addAction(pAction);
        }
        pAction->setEnabled(m_pView->IsCommandEnabled(item.nId));
        connect(pAction, &QAction::triggered, m_pView, [this, nId = item.nId] { m_pView->OnCommand(nId); });
        pTarget->addAction(pAction);
        return pAction;
    };
    m_pMenuBar = new QMenuBar(m_pView);
    for (const auto& [title, items] : kMenus)
    {
        QMenu* pMenu = m_pMenuBar->addMenu(title);
        for (const MENU_ITEM& item : items)
            add(pMenu, item);
    }
    m_pToolBar = new QToolBar(m_pView);
    m_pToolBar->setObjectName(QString("toolbar%1").arg(CSalesView::kToolbarResource));
    m_pToolBar->setIconSize(QSize(35, 22));
    for (const MENU_ITEM& item : kToolbar)
    {
        QAction* pAction = add(m_pToolBar, item);
        if (item.nId == CSalesView::ID_LISTS)
        {
            // This entry has an empty text, so the icon and the tool tip are what tell the user
            // its purpose.
            pAction->setIcon(m_pView->style()->standardIcon(QStyle::SP_FileDialogListView));
            pAction->setToolTip("Generate List");
        }
    }
    for (const MENU_ITEM& item : kKeysOnly)
        add(m_pView, item);
}

void CSalesFrame::SetStatsLine(const std::string& line)
{
    m_strStatsLine = line;
    UpdateTitle();
}

void CSalesFrame::UpdateTitle()
{
    // With the dialer off, or its state not yet set, the title is the stats line alone.
    const std::string suffix = IsSmartDialOn() ? m_pSmartDial->strText1 : std::string();
    setWindowTitle(QString::fromStdString(m_strStatsLine + suffix));
}

void CSalesFrame::SetPaneText(int nPane, const std::string& text)
{
    // A pane number out of range, or a pane not built yet, is passed over.
    if (nPane >= 0 && nPane < kPaneCount && m_panes[static_cast<size_t>(nPane)])
        m_panes[static_cast<size_t>(nPane)]->setText(QString::fromStdString(text));
}

std::string CSalesFrame::GetPaneText(int nPane) const
{
    if (nPane < 0 || nPane >= kPaneCount || !m_panes[static_cast<size_t>(nPane)])
        return {};
    return m_panes[static_cast<size_t>(nPane)]->text().toStdString();
}

bool CSalesFrame::KeepsOpen() const
{
    // In fixed screen mode the close box does not close the window; the menu's Close goes through
    // CloseAnyway instead.
    return m_pView && m_pView->GetValues().bFixedScreenMode;
}
