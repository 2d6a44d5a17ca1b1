#include "automation/ui/CMallowbyViewWindow.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/DeckBulkDialogWindows.h"
#include "automation/ui/DeckMenus.h"
#include "automation/ui/DeckRowDelegate.h"
#include "automation/ui/DeckTicker.h"
#include "ui/FaceNameFont.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

// A status pane keeps the width that holds its longest text while the deck window has room for
// it, and gives way rather than leave the bar wider than a deck window on a small screen.
class DeckStatusPane : public QLabel
{
public:
    DeckStatusPane(const QString& widest, int nLeastWidth, QWidget* pParent) : QLabel(widest, pParent)
    {
        m_nWidth = std::max(nLeastWidth, QLabel::sizeHint().width());
        setMaximumWidth(m_nWidth);
    }
    QSize sizeHint() const override { return {m_nWidth, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_nWidth = 0;
};

// The deck's lines as rows and its shown columns, texts asked of each line when painted.
class DeckLinesModel : public QAbstractTableModel
{
public:
    explicit DeckLinesModel(CMallowbyView& deck, QObject* pParent) : QAbstractTableModel(pParent), m_deck(deck) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kPlaylistLines; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_deck.m_nColumnCount; }
    int ColumnId(int nColumn) const { return m_deck.m_nColumnMap[static_cast<size_t>(nColumn)]; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_deck.m_nColumnCount)
            return {};
        return QString::fromUtf8(CMallowbyView::kColumnTable[static_cast<size_t>(ColumnId(section))].pszHeading);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return QString::fromStdString(m_deck.GetCellText(index.row(), index.column()));
    }

    void Changed(int nFirst, int nLast)
    {
        if (m_deck.m_nColumnCount > 0 && nFirst <= nLast)
            emit dataChanged(index(nFirst, 0), index(nLast, m_deck.m_nColumnCount - 1));
    }

private:
    CMallowbyView& m_deck;
};

// One application filter for every deck window. Each event of the application passes every
// application filter, and fifty decks' timer events through fifty filters cost more than the
// idle decks themselves; only the input a window looks at is handed on, newest window first.
class DeckInputFilter : public QObject
{
public:
    static void Add(CMallowbyViewWindow* pWindow)
    {
        DeckInputFilter& filter = Instance();
        filter.m_windows.push_back(pWindow);
        // In front of the filters installed before this window, as the window's own would be.
        qApp->removeEventFilter(&filter);
        qApp->installEventFilter(&filter);
    }
    static void Remove(CMallowbyViewWindow* pWindow) { std::erase(Instance().m_windows, pWindow); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: break;
        default: return false;
        }
        // A window may close from its own key.
        const std::vector<QPointer<CMallowbyViewWindow>> windows(m_windows.rbegin(), m_windows.rend());
        for (const QPointer<CMallowbyViewWindow>& pWindow : windows)
            if (pWindow && pWindow->eventFilter(pWatched, pEvent))
                return true;
        return false;
    }

private:
    explicit DeckInputFilter(QObject* pParent) : QObject(pParent) {}
    static DeckInputFilter& Instance()
    {
        static QPointer<DeckInputFilter> pFilter;
        if (!pFilter)
        {
            pFilter = new DeckInputFilter(qApp);
            // The event loop about to wait has no input left in its queue for any deck window.
            if (auto* pDispatcher = QAbstractEventDispatcher::instance(qApp->thread()))
                connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, pFilter, [pFilter = pFilter.data()] {
                    for (CMallowbyViewWindow* pWindow : pFilter->m_windows)
                        pWindow->m_bInputPending = false;
                });
        }
        return *pFilter;
    }

    std::vector<CMallowbyViewWindow*> m_windows;
};

CMallowbyViewWindow::CMallowbyViewWindow(CMallowbyView& deck, TickSource appTick, QWidget* pParent)
    : QWidget(pParent), m_deck(deck), m_appTick(std::move(appTick)), m_pModel(new DeckLinesModel(deck, this)),
      m_pTable(new QTableView(this)), m_pStatusBar(new QStatusBar(this))
{
    m_pTable->setModel(m_pModel);
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_nFirstSelectedRow.reset(); });
    connect(m_pModel, &QAbstractItemModel::layoutChanged, this, [this] { m_nFirstSelectedRow.reset(); });
    connect(m_pModel, &QAbstractItemModel::modelReset, this, [this] { m_nFirstSelectedRow.reset(); });
    m_pTable->setItemDelegate(new DeckRowDelegate(deck, m_pTable));
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setShowGrid(deck.m_bDisplayGridLines);
    if (deck.m_bUserSelectableFonts)
        m_pTable->setFont(FontOfLogFont(deck.m_listFont));
    m_pTable->verticalHeader()->hide();
    // The start-time column is one pixel wide unless the user widens it.
    m_pTable->horizontalHeader()->setMinimumSectionSize(0);
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->verticalHeader()->setMinimumSectionSize(1);
    MeasureRows();
    m_bSettingWidths = true;
    for (int n = 0; n < deck.m_nColumnCount; ++n)
        m_pTable->setColumnWidth(n, deck.m_nColumnWidths[static_cast<size_t>(m_pModel->ColumnId(n))]);
    m_bSettingWidths = false;
    BuildStatusBar();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTable);
    pLayout->addWidget(m_pStatusBar);

    AddAction(ID_START_KEY, Qt::Key_F3, [this] { m_deck.OnStart(); });
    AddAction(ID_START_BEFORE_END, Qt::SHIFT | Qt::Key_F3, [this] { m_deck.OnStartBeforeEnd(); });
    AddAction(ID_STOP_KEY, Qt::Key_F4, [this] { m_deck.OnStop(); });
    AddAction(ID_FADE_TO_STOP, Qt::SHIFT | Qt::Key_F4, [this] { m_deck.OnFadeToStop(); });
    AddAction(ID_STEP, Qt::CTRL | Qt::Key_P, [this] { m_deck.OnStep(); });
    AddAction(ID_VOICE_TRACK, Qt::CTRL | Qt::Key_T, [this] {
        if (m_host)
            m_host(ID_VOICE_TRACK, true);
    });
    AddAction(ID_HOT_KEY, Qt::ALT | Qt::Key_F3, [this] { m_deck.OnHotKey(); });
    AddAction(CMallowbyView::ID_EDIT_LOCK, Qt::CTRL | Qt::Key_L,
              [this] { m_deck.OnLockdownCommand(CMallowbyView::ID_EDIT_LOCK); });
    // Run shortcuts, notes, printing and the commands the application carries out for the deck.
    const std::pair<int, QList<QKeySequence>> deckKeys[] = {
        {ID_BREAK_AWAY, {Qt::CTRL | Qt::Key_B, Qt::Key_Tab}},
        {ID_NEXT_LINE, {Qt::Key_F7}},
        {ID_JUMP, {Qt::CTRL | Qt::Key_J}},
        {ID_LIVE_ASSIST, {Qt::CTRL | Qt::Key_A}},
        {ID_MACRO, {Qt::CTRL | Qt::Key_M}},
        {ID_NOTES, {Qt::CTRL | Qt::Key_N}},
        {ID_PRINT, {Qt::Key_F5}},
        {ID_SAVE_ROTATION, {Qt::CTRL | Qt::SHIFT | Qt::Key_S}},
        {ID_PAGE_UP, {Qt::Key_PageUp}},
        {ID_AUDIO_INFO, {Qt::CTRL | Qt::Key_I}},
        // Ctrl+L is the edit lock; the import-log information has Ctrl+O.
        {ID_IMPORT_LOG_INFO, {Qt::CTRL | Qt::Key_O}}};
    for (const auto& [nId, keys] : deckKeys)
    {
        AddAction(nId, {}, [this, nId = nId] {
            if (IsCommandEnabled(nId))
                OnCommand(nId);
        });
        Action(nId)->setShortcuts(keys);
    }
    // Ctrl+1 to Ctrl+8 show the decks. They belong to the deck window, so that they win over the
    // main window's own Ctrl+1 while a deck has the focus; the host opens or raises the deck.
    for (size_t n = 0; n < kShowDeckIds.size(); ++n)
    {
        const int nId = kShowDeckIds[n];
        AddAction(nId, QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(n))), [this, nId] {
            if (m_host && m_host(nId, false))
                m_host(nId, true);
        });
    }
    // The editing keys; the menu entries and buttons of the same commands share them.
    const std::pair<int, QKeySequence> editKeys[] = {
        {ID_F1_KEY, Qt::Key_F1},          {ID_NEW_PLAY_LINE, {}},          {ID_CHANGE_LINE, Qt::Key_Return},
        {ID_EDIT_LINE, Qt::Key_F6},       {ID_INSERT_KEY, Qt::Key_Insert}, {ID_DELETE_KEY, Qt::Key_Delete},
        {ID_EDIT_COPY, QKeySequence::Copy}, {ID_EDIT_CUT, QKeySequence::Cut}, {ID_EDIT_PASTE, QKeySequence::Paste},
        {ID_LOAD_KEY, Qt::Key_F8}};
    for (const auto& [nId, key] : editKeys)
        AddAction(nId, key, [this, nId = nId] { RunEditCommand(nId); });
    Action(ID_CHANGE_LINE)->setShortcuts({Qt::Key_Return, Qt::Key_Enter});
    // The file keys: save, clear and load rotation (F8 above loads).
    const std::pair<int, QKeySequence> fileKeys[] = {{ID_SAVE_KEY, Qt::Key_F9},
                                                     {ID_CLEAR_KEY, Qt::CTRL | Qt::Key_E},
                                                     {ID_LOAD_ROTATION, Qt::CTRL | Qt::SHIFT | Qt::Key_L}};
    for (const auto& [nId, key] : fileKeys)
        AddAction(nId, key, [this, nId = nId] { RunEditCommand(nId); });
    AddAction(ID_SCHEDULE_ROTATION, Qt::CTRL | Qt::SHIFT | Qt::Key_R, [this] { RunEditCommand(ID_SCHEDULE_ROTATION); });
    connect(m_pTable, &QAbstractItemView::doubleClicked, this, [this] { RunEditCommand(ID_CHANGE_LINE); });
    // The list has extended the selection by the click (Ctrl or Shift) when this arrives.
    connect(m_pTable, &QAbstractItemView::pressed, this, [this] { m_deck.CheckSelectionContiguous(); });

    // The find and go-to keys, as the deck's accelerator tables have them.
    const std::pair<int, QList<QKeySequence>> findKeys[] = {
        {ID_FIND, {Qt::CTRL | Qt::Key_F, Qt::Key_F2}},      {ID_FIND_NEXT, {Qt::CTRL | Qt::SHIFT | Qt::Key_F}},
        {ID_GO_TO_LINE, {Qt::CTRL | Qt::Key_S}},           {ID_FIRST_COMMAND, {Qt::ALT | Qt::Key_Home}},
        {ID_LAST_COMMAND, {Qt::ALT | Qt::Key_End}},        {ID_REFRESH, {Qt::CTRL | Qt::Key_R}}};
    for (const auto& [nId, keys] : findKeys)
    {
        AddAction(nId, {}, [this, nId = nId] { RunBulkCommand(nId); });
        Action(nId)->setShortcuts(keys);
    }
    if (!deck.BulkDialogs())
    {
        m_pBulkDialogs = std::make_unique<DeckBulkDialogWindows>(this);
        deck.SetBulkDialogs(m_pBulkDialogs.get());
    }

    DeckInputFilter::Add(this);
    m_deck.SetDisplay(this);
}

CMallowbyViewWindow::~CMallowbyViewWindow()
{
    DeckTicker::Remove(this);
    DeckInputFilter::Remove(this);
    m_deck.SetDisplay(nullptr);
    if (m_pBulkDialogs && m_deck.BulkDialogs() == m_pBulkDialogs.get())
        m_deck.SetBulkDialogs(nullptr);
}

void CMallowbyViewWindow::BuildStatusBar()
{
    const char* texts[] = {" ", " ", " ", "Break Away", "Jump", "Logic Locked", "OutroTime", "00:00:00", "00:00:00"};
    const int widths[] = {120, 120, 120, 70, 120, 70, 85, 85, 80};
    // The longest text each pane shows, which its width must hold in the bar's font.
    const char* widest[] = {" ", " ", " ", "BREAK AWAY", "JUMP 2400", "Logic Locked", "Outro: 00:00:00",
                            "Played: 00:00:00", "Left: 00:00:00"};
    for (size_t n = 0; n < kPaneIds.size(); ++n)
    {
        auto* pPane = new DeckStatusPane(widest[n], widths[n], m_pStatusBar);
        pPane->setObjectName(QString::number(kPaneIds[n]));
        pPane->setText(texts[n]);
        // Break Away and Jump blink in red; set once, since a style sheet set again re-lays
        // the whole deck window out.
        if (kPaneIds[n] == 3539 || kPaneIds[n] == 4225)
            pPane->setStyleSheet(QStringLiteral("color: #ff0000"));
        m_pStatusBar->addPermanentWidget(pPane);
        m_panes[n] = pPane;
    }
}

void CMallowbyViewWindow::UpdatePanes(uint64_t n64Tick)
{
    for (size_t n = 0; n < kPaneIds.size(); ++n)
        if (QLabel* pPane = m_panes[n])
        {
            // Only a text that changed is handed to its label, which lays the bar out again.
            std::string text = m_deck.StatusPaneText(kPaneIds[n], n64Tick);
            if (m_paneTexts[n] && *m_paneTexts[n] == text)
                continue;
            pPane->setText(QString::fromStdString(text));
            m_paneTexts[n] = std::move(text);
        }
}

void CMallowbyViewWindow::MeasureRows()
{
    // The text with its leading, the pixel the rows draw it below their top and the grid line the
    // row gives up: less cuts off the underscores of the names.
    const QFontMetrics metrics(m_pTable->font());
    m_pTable->verticalHeader()->setDefaultSectionSize(std::max(1, metrics.height() + metrics.leading() + 2));
}

void CMallowbyViewWindow::ChooseListFont()
{
    QFontDialog dialog(FontOfLogFont(m_deck.m_listFont), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    LOGFONT chosen = m_deck.m_listFont;
    StoreQFont(dialog.selectedFont(), chosen);
    m_deck.SetListFont(chosen);
    m_pTable->setFont(FontOfLogFont(m_deck.m_listFont));
    MeasureRows();
    RedrawAll();
}

void CMallowbyViewWindow::AddAction(int nId, const QKeySequence& key, const std::function<void()>& run)
{
    auto* pAction = new QAction(this);
    pAction->setData(nId);
    pAction->setShortcut(key);
    pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(pAction, &QAction::triggered, this, run);
    addAction(pAction);
    m_actions[nId] = pAction;
}

QLabel* CMallowbyViewWindow::Pane(int nId) const
{
    const auto found = std::find(kPaneIds.begin(), kPaneIds.end(), nId);
    return found == kPaneIds.end() ? nullptr : m_panes[static_cast<size_t>(found - kPaneIds.begin())];
}

QAction* CMallowbyViewWindow::Action(int nId) const
{
    const auto found = m_actions.find(nId);
    return found == m_actions.end() ? nullptr : found->second;
}

QAction* CMallowbyViewWindow::MenuAction(int nId) const
{
    const auto found = m_menuActions.find(nId);
    return found == m_menuActions.end() ? nullptr : found->second;
}

int CMallowbyViewWindow::KeyCommand(int nMenuId)
{
    // The entries whose shown key has a command of its own: the same operation, enabled apart.
    constexpr std::pair<int, int> kKeyCommands[] = {
        {ID_START, ID_START_KEY}, {ID_STOP, ID_STOP_KEY}, {ID_LOAD, ID_LOAD_KEY}, {ID_SAVE, ID_SAVE_KEY}};
    for (const auto& [nMenu, nKey] : kKeyCommands)
        if (nMenu == nMenuId)
            return nKey;
    return nMenuId;
}

void CMallowbyViewWindow::BuildMenus(bool bVideoMode, bool bAutomationOnly, HostCommand host)
{
    m_host = std::move(host);
    m_pMenuBar = new QMenuBar(this);
    std::map<std::string, QMenu*> popups;
    for (const DECK_MENU_ITEM& item : DeckMenuItems())
    {
        if (((item.nFlags & kDeckMenuVideoOnly) && !bVideoMode) || ((item.nFlags & kDeckMenuRadioOnly) && bVideoMode) ||
            IsDeckPopupDeleted(item.pszPopup, bVideoMode) ||
            IsDeckCommandDeleted(item.nId, bVideoMode, bAutomationOnly))
            continue;
        QMenu*& pPopup = popups[item.pszPopup];
        if (!pPopup)
        {
            pPopup = m_pMenuBar->addMenu(QString::fromUtf8(item.pszPopup));
            connect(pPopup, &QMenu::aboutToShow, this, &CMallowbyViewWindow::UpdateMenuStates);
        }
        else if (item.nFlags & kDeckMenuSeparatorBefore)
            pPopup->addSeparator();
        const char* pszCaption = bVideoMode && item.pszVideoCaption ? item.pszVideoCaption : item.pszCaption;
        QAction* pAction = pPopup->addAction(QString::fromUtf8(pszCaption));
        pAction->setCheckable((item.nFlags & kDeckMenuCheckable) != 0);
        const int nId = item.nId;
        pAction->setData(KeyCommand(nId));
        connect(pAction, &QAction::triggered, this, [this, nId] {
            if (!OnCommand(nId) && m_host)
                m_host(nId, true);
        });
        m_menuActions[nId] = pAction;
    }

    m_pToolBar = new QToolBar(this);
    for (const DECK_TOOL_BUTTON& button : DeckToolButtons(bVideoMode))
    {
        // A button whose command has a key shares the key's action.
        QAction* pAction = Action(button.nId);
        if (!pAction)
        {
            pAction = new QAction(this);
            const int nId = button.nId;
            connect(pAction, &QAction::triggered, this, [this, nId] {
                if (!OnCommand(nId) && m_host)
                    m_host(nId, true);
            });
        }
        pAction->setIconText(button.pszKeyText ? QString::fromUtf8(button.pszKeyText)
                                               : QString::fromUtf8(button.pszTip).section(' ', 0, 0));
        pAction->setToolTip(QString::fromUtf8(button.pszTip));
        pAction->setStatusTip(QString::fromUtf8(button.pszPrompt));
        m_pToolBar->addAction(pAction);
        m_toolActions[button.nId] = pAction;
    }
    if (auto* pLayout = qobject_cast<QVBoxLayout*>(layout()))
    {
        pLayout->setMenuBar(m_pMenuBar);
        pLayout->insertWidget(0, m_pToolBar);
    }
    UpdateControls();
}

bool CMallowbyViewWindow::IsCommandEnabled(int nId) const
{
    const bool bRunning = m_deck.IsRunning();
    const bool bStopPending = m_deck.Playlist().m_bStopPending != 0;
    if (const std::optional<bool> bEnabled = m_deck.LockdownEnabled(nId))
        return *bEnabled;
    if (const std::optional<bool> bEnabled = m_deck.FileCommandEnabled(nId))
        return *bEnabled;
    switch (nId)
    {
    case ID_START: return !bRunning;
    case ID_START_KEY: return (!bRunning && !bStopPending) || m_deck.m_bPaused;
    case ID_STOP: return bRunning;
    case ID_STOP_KEY:
    case ID_FADE_TO_STOP: return bRunning && !bStopPending;
    case ID_STEP: return !bRunning;
    case ID_START_BEFORE_END:
    case ID_HOT_KEY: return true;
    case ID_BREAK_AWAY: return bRunning;
    case ID_NEXT_LINE: return m_deck.m_bAllowDumpButton;
    case ID_JUMP: return m_deck.Playlist().m_bLocked == 0;
    case ID_LIVE_ASSIST:
    case ID_MACRO: return m_deck.HasHook(nId);
    case ID_AUDIO_INFO:
    case ID_IMPORT_LOG_INFO: return m_deck.AudioInfoEnabled();
    case ID_FONT: return m_deck.m_bUserSelectableFonts;
    case ID_NOTES:
    case ID_PRINT:
    case ID_SAVE_ROTATION:
    case ID_PAGE_UP:
    case ID_OUTPUT_TO_CSV:
    case ID_CONFIRM_LOG_TODAY:
    case ID_CONFIRM_LOG_YESTERDAY:
    case ID_PAST_CONFIRM_LOG:
    case ID_TECH_LOG_TODAY:
    case ID_TECH_LOG_YESTERDAY:
    case ID_PAST_TECH_LOG:
    case ID_PAST_SYNC_LOG: return true;
    case ID_CHANGE_COMMAND_PATHS: return !bRunning;
    // Go to line is refused while the deck runs under its edit lock.
    case ID_GO_TO_LINE: return !m_deck.IsEditLocked();
    case ID_FIND:
    case ID_FIND_NEXT:
    case ID_FIRST_COMMAND:
    case ID_LAST_COMMAND:
    case ID_REFRESH:
    case ID_REPLACE_TEXT:
    case ID_REPLACE_CHANNEL:
    case ID_REPLACE_CUSTOM:
    case ID_SELECT_COMMANDS_TO_SKIP:
    case ID_CHARACTERS_PER_LINE: return true;
    default:
        if (IsEditCommand(nId))
        {
            const int nType = CMallowbyView::CommandMenuType(nId);
            // A running deck under its edit lock keeps its lines from the editing keys; the Command
            // menu's inserts follow the lockdowns alone.
            if (nType < 0 && m_deck.IsEditLocked())
                return false;
            // File Transfer and Text To Wave lines exist only in the tagged playlist format.
            if ((nId == ID_INSERT_FILE_TRANSFER || nId == ID_INSERT_TEXT_TO_WAVE) && !m_deck.UsesNewPlaylistFormat())
                return false;
            return nType < 0 || !m_deck.IsCommandLocked(nType, LOCK_GROUPING::Insert);
        }
        return m_host && m_host(nId, false);
    }
}

void CMallowbyViewWindow::UpdateMenuStates()
{
    for (auto* pActions : {&m_menuActions, &m_toolActions})
        for (const auto& [nId, pAction] : *pActions)
        {
            pAction->setEnabled(IsCommandEnabled(nId));
            if (!pAction->isCheckable())
                continue;
            if (const std::optional<bool> bChecked = m_deck.LockdownCheck(nId))
                pAction->setChecked(*bChecked);
            else if (m_hostCheck)
                if (const std::optional<bool> bChecked = m_hostCheck(nId))
                    pAction->setChecked(*bChecked);
        }
}

void CMallowbyViewWindow::StartTimer()
{
    if (m_deck.StartTimer())
        DeckTicker::Add(this);
}

void CMallowbyViewWindow::OnTick()
{
    m_deck.OnTimer(CMallowbyView::kTimerId, m_appTick());
    UpdatePanes(m_appTick());
}

QTimer* CMallowbyViewWindow::Timer() const
{
    return DeckTicker::Timer();
}

bool CMallowbyViewWindow::OnCommand(int nId)
{
    if (m_deck.OnLockdownCommand(nId))
    {
        UpdateMenuStates();
        return true;
    }
    switch (nId)
    {
    case ID_START:
    case ID_START_KEY: m_deck.OnStart(); return true;
    case ID_STOP:
    case ID_STOP_KEY: m_deck.OnStop(); return true;
    case ID_START_BEFORE_END: m_deck.OnStartBeforeEnd(); return true;
    case ID_FADE_TO_STOP: m_deck.OnFadeToStop(); return true;
    case ID_STEP: m_deck.OnStep(); return true;
    case ID_HOT_KEY: m_deck.OnHotKey(); return true;
    case ID_BREAK_AWAY: m_deck.OnBreakAway(); return true;
    case ID_NEXT_LINE: m_deck.OnNextLine(); return true;
    case ID_JUMP: m_deck.OnJump(); return true;
    case ID_LIVE_ASSIST: m_deck.OnLiveAssist(); return true;
    case ID_MACRO: m_deck.OnMacroCommand(); return true;
    case ID_NOTES: m_deck.OnDeckNotes(); return true;
    case ID_PRINT: m_deck.OnPrint(); return true;
    case ID_SAVE_ROTATION: m_deck.OnSaveRotation(); return true;
    case ID_PAGE_UP:
    {
        const int nRowHeight = std::max(1, m_pTable->verticalHeader()->defaultSectionSize());
        m_deck.OnPageUp(std::max(1, m_pTable->viewport()->height() / nRowHeight));
        return true;
    }
    case ID_AUDIO_INFO: m_deck.OnAudioInfo(); return true;
    case ID_IMPORT_LOG_INFO: m_deck.OnImportLogInfo(); return true;
    case ID_FONT:
        if (IsCommandEnabled(ID_FONT))
            ChooseListFont();
        return true;
    case ID_OUTPUT_TO_CSV: m_deck.OnOutputToCsv(); return true;
    case ID_CONFIRM_LOG_TODAY: m_deck.OnOpenConfirmationLog(0); return true;
    case ID_CONFIRM_LOG_YESTERDAY: m_deck.OnOpenConfirmationLog(1); return true;
    case ID_TECH_LOG_TODAY: m_deck.OnOpenTechLog(0); return true;
    case ID_TECH_LOG_YESTERDAY: m_deck.OnOpenTechLog(1); return true;
    case ID_PAST_CONFIRM_LOG: m_deck.OnOpenPastLog(0); return true;
    case ID_PAST_TECH_LOG: m_deck.OnOpenPastLog(1); return true;
    case ID_PAST_SYNC_LOG: m_deck.OnOpenPastLog(2); return true;
    default: return RunBulkCommand(nId) || RunEditCommand(nId);
    }
}

bool CMallowbyViewWindow::RunBulkCommand(int nId)
{
    switch (nId)
    {
    case ID_FIND: m_deck.OnFind(); break;
    case ID_FIND_NEXT: m_deck.OnFindNext(); break;
    case ID_GO_TO_LINE: m_deck.OnGoToLine(); break;
    case ID_FIRST_COMMAND: m_deck.OnFirstCommand(); break;
    case ID_LAST_COMMAND: m_deck.OnLastCommand(); break;
    case ID_CHANGE_COMMAND_PATHS:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_deck.OnChangeCommandPaths();
        QApplication::restoreOverrideCursor();
        break;
    case ID_REFRESH: m_deck.OnRefresh(); break;
    case ID_REPLACE_TEXT: m_deck.OnReplaceText(); break;
    case ID_REPLACE_CHANNEL: m_deck.OnReplaceChannel(); break;
    case ID_REPLACE_CUSTOM: m_deck.OnReplaceCustom(); break;
    case ID_SELECT_COMMANDS_TO_SKIP: m_deck.OnSelectCommandsToSkip(); break;
    case ID_CHARACTERS_PER_LINE: m_deck.OnSetCharactersPerLine(); break;
    default: return false;
    }
    UpdateControls();
    return true;
}

bool CMallowbyViewWindow::IsEditCommand(int nId) const
{
    switch (nId)
    {
    case ID_NEW_PLAY_LINE:
    case ID_F1_KEY:
    case ID_CHANGE_LINE:
    case ID_EDIT_LINE:
    case ID_INSERT_KEY:
    case ID_INSERT:
    case ID_DELETE_KEY:
    case ID_DELETE:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE: return true;
    default: return CMallowbyView::CommandMenuType(nId) >= 0;
    }
}

bool CMallowbyViewWindow::RunEditCommand(int nId)
{
    if (m_deck.OnFileCommand(nId))
    {
        UpdateControls();
        return true;
    }
    if (!IsEditCommand(nId))
        return false;
    // A key runs only what its menu entry would offer.
    if (!IsCommandEnabled(nId))
        return true;
    switch (nId)
    {
    case ID_NEW_PLAY_LINE: m_deck.OnNewPlayLine(); break;
    case ID_F1_KEY:
        if (m_deck.IsVideoServerMode())
            m_deck.OnNewPlayLine();
        else
            m_deck.OnF1Key();
        break;
    case ID_CHANGE_LINE: m_deck.OnChangeLine(); break;
    case ID_EDIT_LINE: m_deck.OnEditLine(); break;
    case ID_INSERT_KEY:
    case ID_INSERT: m_deck.OnInsertLine(); break;
    case ID_DELETE_KEY:
    case ID_DELETE: m_deck.OnDeleteLines(); break;
    case ID_EDIT_COPY: m_deck.OnCopyLines(); break;
    case ID_EDIT_CUT: m_deck.OnCutLines(); break;
    case ID_EDIT_PASTE: m_deck.OnPaste(); break;
    default: m_deck.PutCommandOnSelectedLine(CMallowbyView::CommandMenuType(nId)); break;
    }
    UpdateControls();
    return true;
}

bool CMallowbyViewWindow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A drag from the media log ends over this window: the deck pastes on its next tick.
    if (pEvent->type() == QEvent::MouseButtonRelease && m_dropMark)
    {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() == Qt::LeftButton && isVisible() &&
            rect().contains(mapFromGlobal(pMouse->globalPosition().toPoint())) && m_dropMark() &&
            IsCommandEnabled(ID_EDIT_PASTE))
            m_deck.m_nPasteCountdown = 1;
    }
    // Ctrl+1 to Ctrl+8 go to the deck before any shortcut of the main window (its Ctrl+1 sends a
    // message): the override claims the key, the key press then runs the deck's own command.
    if (pEvent->type() == QEvent::ShortcutOverride || pEvent->type() == QEvent::KeyPress)
    {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        auto* pWidget = qobject_cast<QWidget*>(pWatched);
        const int nDeck = pKey->key() - Qt::Key_1;
        if (pWidget && (pWidget == this || isAncestorOf(pWidget)) && nDeck >= 0 && nDeck < 8 &&
            (pKey->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
        {
            pEvent->accept();
            if (pEvent->type() == QEvent::KeyPress)
                {
                // Asked now: the keys' enabling is refreshed only when the deck's state moves.
                const int nId = kShowDeckIds[static_cast<size_t>(nDeck)];
                if (QAction* pAction = Action(nId); pAction && IsCommandEnabled(nId))
                    pAction->trigger();
            }
            return true;
        }
    }
    // Ctrl+A is the live-assist key, never the list's select-all (also while it is disabled): the
    // list would claim it for itself ahead of the deck's key.
    if (pWatched == m_pTable && (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(pEvent)->matches(QKeySequence::SelectAll))
    {
        pEvent->accept();
        if (QAction* pAction = Action(ID_LIVE_ASSIST); pAction && pEvent->type() == QEvent::KeyPress && pAction->isEnabled())
            pAction->trigger();
        return true;
    }
    switch (pEvent->type())
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (auto* pWidget = qobject_cast<QWidget*>(pWatched); pWidget && (pWidget == this || isAncestorOf(pWidget)))
            m_bInputPending = true;
        break;
    default: break;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

bool CMallowbyViewWindow::IsInputPending()
{
    // Input for the window handled since the event loop last ran out of events: more of it is
    // likely still queued. Reported once, so one input event puts off at most one tick.
    const bool bPending = m_bInputPending;
    m_bInputPending = false;
    return bPending;
}

void CMallowbyViewWindow::RedrawRows(int nFirst, int nLast)
{
    m_pModel->Changed(std::max(0, nFirst), std::min(nLast, kPlaylistLines - 1));
}

void CMallowbyViewWindow::RedrawAll()
{
    m_pModel->Changed(0, kPlaylistLines - 1);
}

void CMallowbyViewWindow::SelectLine(int nLine)
{
    if (nLine < 0 || nLine >= kPlaylistLines || nLine == GetFirstSelectedRow())
        return;
    // The one selected row, focused, and the mark a Shift+click extends from.
    const QModelIndex index = m_pModel->index(nLine, 0);
    m_pTable->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CMallowbyViewWindow::DeselectAll()
{
    m_pTable->clearSelection();
}

void CMallowbyViewWindow::ShowLine(int nLine)
{
    if (nLine < 0 || nLine >= kPlaylistLines)
        return;
    // The line with some context: the rows below it first, then nine rows above it, so that it
    // stands about nine rows below the top.
    const int nRowHeight = std::max(1, m_pTable->verticalHeader()->defaultSectionSize());
    const int nRowsPerPage = std::max(1, m_pTable->viewport()->height() / nRowHeight);
    EnsureVisible(std::min(nLine + nRowsPerPage - 11, kPlaylistLines - 1));
    EnsureVisible(std::max(nLine - 9, 0));
}

void CMallowbyViewWindow::EnsureVisible(int nRow)
{
    if (nRow < 0 || nRow >= kPlaylistLines || m_deck.m_nColumnCount <= 0)
        return;
    // A locked deck shows its line on every refresh: a row already in view is left alone, since
    // the list draws the row again on each request.
    const int nTop = m_pTable->rowViewportPosition(nRow);
    if (m_pTable->isVisible() && nTop >= 0 && nTop + m_pTable->rowHeight(nRow) <= m_pTable->viewport()->height())
        return;
    m_pTable->scrollTo(m_pModel->index(nRow, 0), QAbstractItemView::EnsureVisible);
}

int CMallowbyViewWindow::GetFirstSelectedRow() const
{
    // Asked several times a tick; the answer stands until the selection changes.
    if (m_nFirstSelectedRow)
        return *m_nFirstSelectedRow;
    const QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
    int nFirst = -1;
    for (const QModelIndex& index : rows)
        if (nFirst < 0 || index.row() < nFirst)
            nFirst = index.row();
    m_nFirstSelectedRow = nFirst;
    return nFirst;
}

std::vector<int> CMallowbyViewWindow::GetSelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_pTable->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CMallowbyViewWindow::UpdateTitle()
{
    // A start or stop changes which run commands the keys, menus and buttons offer.
    RefreshControls();
}

void CMallowbyViewWindow::SetTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void CMallowbyViewWindow::UpdateControls()
{
    ++m_nControlUpdates;
    m_controlsKey = ControlsKey();
    m_n64NextControlsUpdate = m_appTick() + kControlsRecheckMs;
    for (const auto& [nId, pAction] : m_actions)
        pAction->setEnabled(IsCommandEnabled(nId));
    UpdateMenuStates();
}

void CMallowbyViewWindow::RefreshControls()
{
    // Asking every command of the menus, keys and buttons is most of what an idle deck would
    // cost; it is done when the deck's state moved. The host's commands, whose state the deck
    // does not see change, are asked again now and then on the keys and buttons; a menu asks
    // its entries again as it opens.
    if (ControlsKey() != m_controlsKey)
    {
        UpdateControls();
        return;
    }
    const uint64_t n64Now = m_appTick();
    if (n64Now < m_n64NextControlsUpdate)
        return;
    ++m_nControlUpdates;
    m_n64NextControlsUpdate = n64Now + kControlsRecheckMs;
    for (auto* pActions : {&m_actions, &m_toolActions})
        for (const auto& [nId, pAction] : *pActions)
            pAction->setEnabled(IsCommandEnabled(nId));
}

std::array<int, 7> CMallowbyViewWindow::ControlsKey() const
{
    const CPlaylist& playlist = m_deck.Playlist();
    return {m_deck.IsRunning() ? 1 : 0,       playlist.m_bStopPending,        m_deck.m_bPaused ? 1 : 0,
            playlist.m_bLocked,               m_deck.IsEditLocked() ? 1 : 0,  GetFirstSelectedRow(),
            m_deck.AudioInfoEnabled() ? 1 : 0};
}

void CMallowbyViewWindow::SyncColumnWidths()
{
    if (m_bSettingWidths)
        return;
    std::array<int, CMallowbyView::kColumns> widths{};
    for (int n = 0; n < m_deck.m_nColumnCount && n < CMallowbyView::kColumns; ++n)
        widths[static_cast<size_t>(n)] = m_pTable->columnWidth(n);
    if (m_deck.SyncColumnWidths(widths))
        RedrawAll();
}

void CMallowbyViewWindow::SetColumnWidths(const std::array<int, 16>& widthsByPosition)
{
    m_bSettingWidths = true;
    for (int n = 0; n < m_deck.m_nColumnCount && n < CMallowbyView::kColumns; ++n)
        m_pTable->setColumnWidth(n, widthsByPosition[static_cast<size_t>(n)]);
    m_bSettingWidths = false;
}
