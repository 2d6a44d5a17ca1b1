// The media log window: creation, columns, the timer and the refresh hand-over.
#include "library/ui/CWaveLogView.h"

#include "shell/app/CQVApp.h"
#include "shell/frame/DocumentTemplates.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "core/PathText.h"
#include "library/WaveLogFields.h"
#include "library/ui/CWaitDlgLines.h"
#include "library/ui/CWaveLogDoc.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"
#include "platform/PathMap.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "ui/dialogs/CQuickSearchTextDlg.h"
#include "ui/dialogs/CWaitDlg.h"
#include "ui/FaceNameFont.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace
{
// The editor's field (in its own order) whose label heads each column field, by field id - 1;
// -1 where the heading stays.
constexpr int kEditorFieldOfColumn[WaveLogFields::kFieldCount] = {
    0, 3, -1, 9, 10, 1, -1, 4, 12, 13, -1, -1, 14, 2, 5, 16, 15, 18, 17, -1, -1, 6, 7, 8,
};

// The list font as stored and back: the height is the character height (negative), without the
// line spacing, so that what one window stores the next shows at the same size.
LOGFONT StoredFontOf(const QFont& font)
{
    LOGFONT stored;
    const std::string face = font.family().toStdString();
    // snprintf cuts a face name longer than the field and still ends it with a null, so an
    // overlong name is stored shortened.
    std::snprintf(stored.lfFaceName, sizeof(stored.lfFaceName), "%s", face.c_str());
    // pixelSize() is -1 for a font set in points, so the size the system resolved is taken from
    // QFontInfo instead. A 13-pixel font is stored as -13 either way.
    stored.lfHeight = -(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
    stored.lfWeight = font.weight();
    stored.lfItalic = font.italic() ? 1 : 0;
    return stored;
}

} // namespace

// Returns the one shared set by reference. A change made through it reaches only windows
// constructed afterwards, because the constructor copies the set into m_hooks.
WAVE_LOG_VIEW_HOOKS& CWaveLogView::ProgramHooks()
{
    // Built once, on the first call. Hooks not assigned here stay empty, so callers have to test
    // them before calling.
    static WAVE_LOG_VIEW_HOOKS hooks = [] {
        WAVE_LOG_VIEW_HOOKS defaults;
        defaults.ShellOpen = [](const std::string& path, std::function<void()> refused) {
            // The shell hook is looked up at each call, not when the defaults are built, so one
            // installed later is still used. With none installed the answer is false, meaning
            // nothing opened the file.
            return theApp.m_shellHooks.ShellOpen && theApp.m_shellHooks.ShellOpen(path, std::move(refused));
        };
        defaults.ChooseSaveFile = [](const std::string& filter, const std::string& extension,
                                     const std::string& folder, const std::string& fileName) {
            CQVFileDialog dialog(false, extension, fileName, filter);
            dialog.setDirectory(QString::fromStdString(ResolvePath(folder)));
            // An empty string stands for Cancel, so a caller must test for it before writing.
            return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : std::string();
        };
        defaults.TrackPopupMenu = [](QMenu& menu, const QPoint& screenPoint) { menu.exec(screenPoint); };
        defaults.WriteNowPlaying = [](int nDeck, const std::string& path, const CAudioFileHeader* pHeader) {
            theApp.WriteNowPlaying(nDeck, path, pHeader, "", "", "", "");
        };
        return defaults;
    }();
    return hooks;
}

// Gives the window an empty index, the worker's callbacks, the list and the wait dialog. Columns,
// fonts, the preview player and the timer follow in OnInitialUpdate, which needs the frame and the
// document.
CWaveLogView::CWaveLogView() : m_hooks(ProgramHooks())
{
    m_bHundredths = WaveLogFields::ReadDisplayHundredths(theApp.m_iniCache);
    // The audio chooser shows lengths as the media log does.
    theApp.m_bShowHundredths = m_bHundredths;
    // An empty index stands in until the first refresh, so m_pIndex is never null for the model or
    // for UpdateRecordFromFile, which uses it without a test. The refresh object makes it, so it
    // shares that object's metadata cache.
    m_pIndex = m_refresh.MakeIndex(std::string());
    // The text is captured by value and the call is queued to the window's thread, because the
    // worker must not open a message box or touch widgets itself.
    m_refresh.SetMessageHandler([this](const std::string& text) {
        QMetaObject::invokeMethod(this, [this, text] { ShowMessage(text); }, Qt::QueuedConnection);
    });
    // The notice carries no result; OnRefreshDone fetches it with TakeResult. Queuing keeps the
    // swap of the index on the window's thread.
    m_refresh.SetDoneNotice(
        [this] { QMetaObject::invokeMethod(this, [this] { OnRefreshDone(); }, Qt::QueuedConnection); });
    // The default box needs this window as its owner, so it cannot be among the shared defaults. A
    // hook already set in the program's set is kept.
    if (!m_hooks.QuickSearch)
        m_hooks.QuickSearch = [this](const std::string& text) {
            CQuickSearchTextDlg dialog(this, this);
            dialog.m_strSearchText = text;
            dialog.DoModal();
        };
    // Has to follow MakeIndex, because the new model is given m_pIndex straight away.
    CreateList();
    m_pWaitDlg = std::make_unique<CWaitDlg>("Please wait....", "Currently searching", this);
    // The lines object holds a reference to the dialog, so the dialog is made first and, by the
    // order of the members, destroyed last.
    m_pWaitLines = std::make_unique<CWaitDlgLines>(*m_pWaitDlg);
    m_refresh.SetWaitLines(m_pWaitLines.get());
}

// The worker must be joined before any member goes: the wait lines, the index and the wait dialog
// are destroyed before m_refresh, and a running worker could still be using them.
CWaveLogView::~CWaveLogView()
{
    OnFrameDestroy();
    // The model is a Qt child and is deleted only by the base class, after m_pIndex has been
    // destroyed. Clearing its pointer keeps it from referring to a dead index in between.
    m_pModel->SetIndex(nullptr);
}

// Stops the timer first, so that no tick can start a new refresh after the worker has been joined,
// then saves the folder and widths and ends the preview.
void CWaveLogView::OnFrameDestroy()
{
    // The destructor calls this as well, so a second call has to do nothing.
    if (m_bFrameDestroyed)
        return;
    m_bFrameDestroyed = true;
    // The timer exists only once OnInitialUpdate has run; a window closed before that has none.
    if (m_pTimer)
        m_pTimer->stop();
    // The worker is asked to stop and joined; nothing is cut off half way.
    m_refresh.RequestAbort();
    m_refresh.Wait();
    if (CWaveLogFrame* pFrame = GetFrame())
    {
        pFrame->SaveCurrentDir(m_strCurrentFolder);
        // Starting from the last known widths keeps the values of slots beyond the columns now
        // shown, since the loop overwrites only the first columnCount() entries.
        std::array<int, WaveLogFields::kFieldCount> widths = m_lastWidths;
        for (int n = 0; n < m_pModel->columnCount(); ++n)
            widths[n] = m_pList->columnWidth(n);
        pFrame->SaveColumnWidths(widths);
    }
    if (m_pPreview)
    {
        m_pPreview->Stop();
        m_pPreview->Eject();
    }
}

// Climbs the parent chain, since Qt may put other widgets between the view and its frame. The
// result is null while the view is outside a frame, which is why callers test it.
CWaveLogFrame* CWaveLogView::GetFrame() const
{
    for (QWidget* pParent = parentWidget(); pParent; pParent = pParent->parentWidget())
        if (auto* pFrame = qobject_cast<CWaveLogFrame*>(pParent))
            return pFrame;
    return nullptr;
}

CWaveLogDoc* CWaveLogView::GetWaveLogDoc() const
{
    // Gives null both for no document and for a document of another type.
    return dynamic_cast<CWaveLogDoc*>(GetDocument());
}

QWidget* CWaveLogView::GetWindow() const
{
    return m_pList;
}

void CWaveLogView::CreateList()
{
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pList = new CWaveLogList(this);
    m_pModel = new CWaveLogModel(this);
    // setModel() gives the list a new selection model, so it must come before the selectionChanged
    // connection below, which would otherwise be tied to the wrong object.
    m_pList->setModel(m_pModel);
    m_pModel->SetIndex(m_pIndex.get());
    m_pLayout->addWidget(m_pList);
    connect(m_pList->horizontalHeader(), &QHeaderView::sectionClicked, this, &CWaveLogView::OnColumnClick);
    // The answer goes back through the bool reference, so the connection has to stay direct: a
    // queued one would run after the list had already read it.
    connect(m_pList, &CWaveLogList::keyPressed, this,
            [this](QKeyEvent* pEvent, bool& bHandled) { bHandled = OnKeyDown(pEvent); });
    connect(m_pList, &CWaveLogList::leftPressed, this, &CWaveLogView::OnLeftButtonDown);
    connect(m_pList, &CWaveLogList::leftReleased, this, &CWaveLogView::OnLeftButtonUp);
    connect(m_pList, &CWaveLogList::contextMenuAt, this, &CWaveLogView::OnContextMenu);
    connect(m_pList, &CWaveLogList::leftDoubleClicked, this, &CWaveLogView::OnDoubleClick);
    // Keeps the selected path and the enabled commands in step at once, without waiting for the
    // next timer tick.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateSelectedPath();
        UpdateCommands();
    });
}

// Builds the menu bar and toolbar, with a shorter set for the TV resource. The actions made by
// add() carry their command number and end in OnCommand, so a new item needs an entry here, a case
// in a command handler and, if it can be disabled, a case in UpdateCommands.
void CWaveLogView::CreateFrameBars(CWaveLogFrame* pFrame, int nResource, QMenuBar*& pMenuBar, QToolBar*& pToolBar,
                                   QStatusBar* pStatusBar)
{
    const bool bTV = nResource == IDR_MEDIALOG_TV;
    pMenuBar = new QMenuBar(this);
    auto add = [this](QWidget* pTarget, const char* text, int nId, const QKeySequence& key = QKeySequence()) {
        auto* pAction = new QAction(QString::fromUtf8(text), pTarget);
        // UpdateCommands reads this number back to decide the action's state.
        pAction->setData(nId);
        if (!key.isEmpty())
        {
            pAction->setShortcut(key);
            pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // The shortcut's context is the widget the action belongs to and that widget's
            // children. Adding the action to the view as well makes the key work while the list
            // has the focus, not just in the menu.
            addAction(pAction);
        }
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        pTarget->addAction(pAction);
        m_commandActions.push_back(pAction);
        return pAction;
    };
    QMenu* pFile = pMenuBar->addMenu("&File");
    add(pFile, "&Select\tCtrl+L", ID_SELECT_FOLDER, QKeySequence("Ctrl+L"));
    add(pFile, "&Refresh\tCtrl+R", ID_REFRESH, QKeySequence("Ctrl+R"));
    if (!bTV)
        add(pFile, "&New\tCtrl+N", ID_NEW, QKeySequence("Ctrl+N"));
    add(pFile, "&Delete...\tDel", ID_DELETE, QKeySequence(Qt::Key_Delete));
    add(pFile, "Rena&me", ID_RENAME);
    if (!bTV)
    {
        add(pFile, "D&up", ID_DUP, QKeySequence("Ctrl+D"));
        add(pFile, "&Lock", ID_LOCK, QKeySequence("Ctrl+O"));
        add(pFile, "&Import\tAlt+I", ID_IMPORT, QKeySequence("Alt+I"));
        add(pFile, "&Send", ID_SEND, QKeySequence("Ctrl+S"));
    }
    add(pFile, "&Ingest File...", ID_INGEST);
    add(pFile, "Reingest...", ID_REINGEST);
    add(pFile, "I&ndex File...", ID_INDEX_FILE);
    add(pFile, "&Print...\tF5", ID_PRINT, QKeySequence(Qt::Key_F5));
    add(pFile, "Export Audio Info to CSV...", ID_EXPORT_CSV);
    add(pFile, "S&earch And Destroy...", ID_SEARCH_AND_DESTROY);
    if (!bTV)
        add(pFile, "&Find and Purge/Modify Expired Cuts", ID_PURGE_EXPIRED);
    if (!bTV)
    {
        add(pFile, "&Add...\tF11", ID_ADD, QKeySequence(Qt::Key_F11));
        add(pFile, "Repla&ce...\tF12", ID_REPLACE, QKeySequence(Qt::Key_F12));
    }
    add(pFile, "&Close", CWaveLogFrame::ID_CLOSE_FRAME);
    QMenu* pEdit = pMenuBar->addMenu("&Edit");
    add(pEdit, "&Copy\tCtrl+C", ID_EDIT_COPY, QKeySequence("Ctrl+C"));
    add(pEdit, "Pre&view...\tF3", ID_PREVIEW, QKeySequence(Qt::Key_F3));
    // setShortcuts() replaces the F4 given to add(), so F4 is repeated in the list beside Ctrl+I.
    add(pEdit, "Edit &Information...\tF4", ID_EDIT_INFORMATION, QKeySequence(Qt::Key_F4))
        ->setShortcuts({QKeySequence(Qt::Key_F4), QKeySequence("Ctrl+I")});
    if (!bTV)
    {
        add(pEdit, "Edit &Sound...\tF6", ID_EDIT_SOUND, QKeySequence(Qt::Key_F6));
        add(pEdit, "Embed &Wave Alias...\tF9", ID_EMBED_WAVE_ALIAS, QKeySequence(Qt::Key_F9));
        add(pEdit, "&Log It\tAlt+L", ID_LOG_IT, QKeySequence("Alt+L"));
        add(pEdit, "Stretch/Squeeze\tAlt+S", ID_STRETCH_SQUEEZE, QKeySequence("Alt+S"));
        add(pEdit, "Compressed Wave File Warning", ID_COMPRESSED_WARNING);
    }
    add(pEdit, "F2 Search", ID_NAME_FILTER, QKeySequence(Qt::Key_F2));
    add(pEdit, "Sort By &Modify Date Newest First", ID_SORT_BY_MODIFY_DATE);
    QMenu* pSetup = pMenuBar->addMenu("&Setup");
    add(pSetup, "&Setup...", ID_SETUP);
    add(pSetup, "&Fonts...", CWaveLogDoc::ID_FONTS);
    if (!bTV)
        add(pSetup, "Pre&view Device...", ID_PREVIEW_DEVICE);
    add(pSetup, "&Column Order...", ID_COLUMN_ORDER);
    QMenu* pMaintenance = pMenuBar->addMenu("&Maintenance");
    add(pMaintenance, "&Diagnostic Timing", ID_DIAGNOSTIC_TIMING);
    if (!bTV)
    {
        pMaintenance->addSeparator();
        add(pMaintenance, "Add To Rotation...", ID_ADD_TO_ROTATION);
        add(pMaintenance, "Check R&otations...", ID_CHECK_ROTATIONS);
        add(pMaintenance, "Relocate Audio Files Used in Rotations...", ID_RELOCATE_ROTATIONS);
        pMaintenance->addSeparator();
        add(pMaintenance, "&Mass Update Information...", ID_MASS_UPDATE);
        add(pMaintenance, "Import &Path data into Info", ID_IMPORT_PATH_INTO_INFO);
        add(pMaintenance, "&Path Into Info...", ID_PATH_INTO_INFO_SETUP);
        add(pMaintenance, "&Extract Info From Filenames", ID_EXTRACT_INFO);
    }
    QMenu* pHelp = pMenuBar->addMenu("&Help");
    add(pHelp, "AudioLog &Help", ID_HELP);
    if (!bTV)
    {
        add(pHelp, "Restore Snipwell Window Position\tCtrl+Shift+R", ID_RESTORE_SNIPWELL, QKeySequence("Ctrl+Shift+R"));
        add(pHelp, "F8 Split", ID_SPLIT_WITH_NOTEPAD, QKeySequence(Qt::Key_F8));
    }

    pToolBar = new QToolBar(this);
    pToolBar->setObjectName(QString("toolbar%1").arg(nResource));
    for (const auto& [text, nId] : std::initializer_list<std::pair<const char*, int>>{
             {"Select", ID_SELECT_FOLDER}, {"Refresh", ID_REFRESH}, {"Delete", ID_DELETE}, {"F2 Search", ID_NAME_FILTER},
             {"Preview", ID_PREVIEW}, {"Edit Information", ID_EDIT_INFORMATION}, {"Print", ID_PRINT}})
    {
        // Toolbar actions are separate from the menu's and get no key. Giving both the same
        // shortcut would make it ambiguous, and Qt would then trigger neither.
        QAction* pAction = add(pToolBar, text, nId);
        pAction->setToolTip(QString::fromUtf8(text));
    }
    if (!bTV)
        for (const auto& [text, nId] : std::initializer_list<std::pair<const char*, int>>{
                 {"Copy", ID_EDIT_COPY}, {"New", ID_NEW}, {"Edit Sound", ID_EDIT_SOUND}, {"F8 Split", ID_SPLIT_WITH_NOTEPAD},
                 {"F9 Embed", ID_EMBED_WAVE_ALIAS}, {"Dup", ID_DUP}, {"Lock", ID_LOCK}, {"Import", ID_IMPORT},
                 {"Send", ID_SEND}, {"Add", ID_ADD}, {"Replace", ID_REPLACE}})
            add(pToolBar, text, nId)->setToolTip(QString::fromUtf8(text));
    // Brings the states up to date just before a menu opens.
    for (QMenu* pMenu : pMenuBar->findChildren<QMenu*>())
        connect(pMenu, &QMenu::aboutToShow, this, &CWaveLogView::UpdateCommands);
    m_pLayout->setMenuBar(pMenuBar);
    // Position 0 puts the toolbar above the list, which CreateList has already added to the
    // layout.
    m_pLayout->insertWidget(0, pToolBar);
    m_pLayout->addWidget(pStatusBar);
    // The frame gets the addresses of these members, not their values, so later changes need no
    // new call. The pointers are good only while this view lives.
    pFrame->SetPaneReferences(&m_strCurrentFolder, &m_strTotalLength, &m_strFreeSpace, &m_nSortColumn, &m_bAscending);
}

// Columns are positions on screen, while m_columnFields holds the field id shown at each position.
// Headings are looked up by field id, widths by position.
void CWaveLogView::SetUpColumns()
{
    std::array<std::string, WaveLogFields::kFieldCount> editorLabels;
    for (int n = 0; n < WaveLogFields::kFieldCount; ++n)
        if (kEditorFieldOfColumn[n] >= 0)
            editorLabels[n] = theApp.m_waveLogEditorFields[static_cast<size_t>(kEditorFieldOfColumn[n])].strLabel;
    m_columnFields = WaveLogFields::ReadColumnFields(theApp.m_iniCache);
    m_pModel->SetColumns(m_columnFields, WaveLogFields::ReadHeadings(theApp.m_iniCache, editorLabels), m_bHundredths);

    std::array<int, WaveLogFields::kFieldCount> widths;
    // The defaults go in first, so they stand when there is no frame or no stored widths.
    widths.fill(WaveLogFields::kDefaultWidth);
    CWaveLogFrame* pFrame = GetFrame();
    const bool bStored = pFrame && pFrame->LoadColumnWidths(widths);
    // Until the person sizes them, the columns are as wide as their headings in the list's font,
    // which the window takes from the document right after.
    const QHeaderView* pHeader = m_pList->horizontalHeader();
    const CWaveLogDoc* pDocument = GetWaveLogDoc();
    // The list has not been given the document's font yet, so measuring with the list's own font
    // could size the columns wrongly.
    const QFontMetrics listFont(pDocument ? pDocument->m_windowFont : m_pList->font());
    for (size_t n = 0; n < m_columnFields.size(); ++n)
    {
        const int nColumn = static_cast<int>(n);
        if (!bStored)
        {
            const QString heading = m_pModel->headerData(nColumn, Qt::Horizontal, Qt::DisplayRole).toString();
            // What the header adds around its text, such as margins, is the size hint less the
            // text width in the header's font. With a hint of 70 and a text of 50 the room is 20;
            // a heading 60 wide in the list's font then needs 80, unless the default width is
            // larger.
            const int nRoom = pHeader->sectionSizeHint(nColumn) - pHeader->fontMetrics().horizontalAdvance(heading);
            widths[n] = std::max(widths[n], listFont.horizontalAdvance(heading) + nRoom);
        }
        m_pList->setColumnWidth(nColumn, widths[n]);
    }
    // The widths just applied become the baseline, so CheckColumnWidths does not take them for a
    // change made by the person.
    m_lastWidths = widths;
}

void CWaveLogView::SetUpPreviewPlayer()
{
    const AUDIO_CHANNEL_SERVICES services = theApp.ChannelServices();
    m_pPreview = std::make_unique<CAudioObject>(WM_PREVIEW_ENDED, WM_PREVIEW_BUFFER_DONE, kPreviewId, services);
    m_pPreview->SetOwnerWindow(this);
    // A negative device setting falls back to device 0.
    m_pPreview->SetDevice(std::max(0, theApp.m_nPreviewAudioDevice));
    m_pPreview->SetBufferCount(theApp.m_nAudioBuffers);
    m_pPreview->SetRequiredSampleRate(theApp.m_bCheckSampleRate, theApp.m_nSampleRateAllowed);
}

// The order matters: the document's font is settled before SetUpColumns measures with it, and the
// column fields are read before the sort field is looked up among them.
void CWaveLogView::OnInitialUpdate()
{
    CWaveLogDoc* pDocument = GetWaveLogDoc();
    if (pDocument)
    {
        LOGFONT stored;
        CWaveLogFrame* pFrame = GetFrame();
        // The stored font counts only if it loaded and names a face; otherwise the list's current
        // font is used.
        if (pFrame && pFrame->LoadFont(stored, kSortSection) && stored.lfFaceName[0])
            pDocument->m_windowFont = FontOfLogFont(stored);
        else
            pDocument->m_windowFont = m_pList->font();
    }
    SetUpColumns();
    if (CWaveLogFrame* pFrame = GetFrame())
        pFrame->setWindowTitle("MediaLog/AudioLog - Fennimar");
    SetUpPreviewPlayer();

    m_nSortField = theApp.m_iniCache.GetInt(kSortSection, "SortColumn", CWaveLogIdxData::kSortChanged, true);
    m_bAscending = theApp.m_iniCache.GetBool(kSortSection, "SortAscending", false, true);
    // If the sort field is not among the shown columns, position 0 stays, while m_nSortField still
    // decides the real order.
    m_nSortColumn = 0;
    for (size_t n = 0; n < m_columnFields.size(); ++n)
        if (m_columnFields[n] == m_nSortField)
        {
            m_nSortColumn = static_cast<int>(n);
            break;
        }
    if (CWaveLogFrame* pFrame = GetFrame())
        m_strCurrentFolder = pFrame->GetCurrentDir();
    if (!m_strCurrentFolder.empty())
    {
        m_bSkipScanOnce = !theApp.m_bMediaLogRefreshAtInitialDisplay;
        // This only sets flags; the refresh itself starts on a tick of the timer created below.
        OnRefresh();
    }
    OnUpdate();
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CWaveLogView::OnTimer);
    m_pTimer->start(kTimerMs);
}

void CWaveLogView::OnUpdate()
{
    CWaveLogDoc* pDocument = GetWaveLogDoc();
    if (!pDocument || !pDocument->m_bFontChanged)
        return;
    pDocument->m_bFontChanged = false;
    m_pList->setFont(pDocument->m_windowFont);
    if (CWaveLogFrame* pFrame = GetFrame())
        pFrame->SaveFont(StoredFontOf(pDocument->m_windowFont), kSortSection);
}

// Tries the window's own commands, then the maintenance commands, then the file commands. False
// means that none of them knows the number.
bool CWaveLogView::OnCommand(int nId)
{
    switch (nId)
    {
    case ID_REFRESH: OnRefresh(); return true;
    case ID_PREVIEW: OnPreview(); return true;
    case ID_SETUP: OnSetup(); return true;
    case ID_SORT_BY_MODIFY_DATE: OnSortByModifyDate(); return true;
    case ID_EDIT_COPY: CopySelectionToClipboard(); return true;
    case ID_PRINT: OnPrint(); return true;
    case ID_EXPORT_CSV: OnExportCsv(); return true;
    case ID_DIAGNOSTIC_TIMING: OnDiagnosticTiming(); return true;
    case ID_ADD: OnAdd(); return true;
    case ID_REPLACE: OnReplace(); return true;
    case ID_HELP:
        if (m_hooks.ui.ShowHelpTopic)
            m_hooks.ui.ShowHelpTopic("WaveLog");
        // The command counts as handled even without a help hook, so it is not offered to the
        // later handlers.
        return true;
    case CWaveLogDoc::ID_FONTS:
        if (CWaveLogDoc* pDocument = GetWaveLogDoc())
            pDocument->OnFonts();
        return true;
    case CWaveLogFrame::ID_CLOSE_FRAME:
        if (CWaveLogFrame* pFrame = GetFrame())
            pFrame->CloseFrame();
        return true;
    default: return OnMaintenanceCommand(nId) || OnFileCommand(nId);
    }
}

// A full refresh: it drops the name filter, so the whole folder is listed again, and expires
// cached headers, so files are read anew.
void CWaveLogView::OnRefresh()
{
    m_strNameFilter.clear();
    // Every window and command reads a changed file again, not only this window's worker.
    theApp.AudioFileHeaderCache().ExpireOlderThan(0);
    // The worker has a metadata cache of its own, which the call above does not reach; the flag
    // goes to it with the next request.
    m_bExpireCacheOnNextRefresh = true;
    RequestRefresh();
}

// The name filter is left alone, so it also applies to the new folder; only OnRefresh clears it
// here.
void CWaveLogView::SelectFolder(const std::string& folder)
{
    m_strCurrentFolder = AppendBackslash(folder);
    if (CWaveLogFrame* pFrame = GetFrame())
        pFrame->SaveCurrentDir(m_strCurrentFolder);
    // With the setting off, the next refresh is told to skip the scan. The flag serves one run, so
    // a later refresh scans again.
    m_bSkipScanOnce = !theApp.m_bMediaLogRefreshAtSelectFolder;
    RequestRefresh();
}

void CWaveLogView::SetNameFilter(const std::string& filter)
{
    m_strNameFilter = filter;
    RequestRefresh();
}

void CWaveLogView::CheckColumnWidths()
{
    // Only the first kComparedWidths columns are watched for a change, but once one differs the
    // widths of all the shown columns are taken and saved.
    const int nColumns = std::min<int>(m_pModel->columnCount(), WaveLogFields::kComparedWidths);
    bool bChanged = false;
    for (int n = 0; n < nColumns; ++n)
        bChanged = bChanged || m_pList->columnWidth(n) != m_lastWidths[n];
    if (!bChanged)
        return;
    for (int n = 0; n < m_pModel->columnCount(); ++n)
        m_lastWidths[n] = m_pList->columnWidth(n);
    if (CWaveLogFrame* pFrame = GetFrame())
        pFrame->SaveColumnWidths(m_lastWidths);
}

// Does the light upkeep on each tick, then takes at most one pending request. Requests are plain
// flags, so several made between two ticks end in a single refresh.
void CWaveLogView::OnTimer()
{
    CheckColumnWidths();
    // The flag is cleared before the row is selected, so a request is carried out once and one
    // raised by the selection itself is not lost.
    if (m_bPendingSelection)
    {
        m_bPendingSelection = false;
        m_pList->SelectRow(m_nPendingRow, true);
    }
    if (m_bRepaintRequest)
    {
        m_bRepaintRequest = false;
        m_pList->viewport()->update();
    }
    UpdateCommands();
    if (CWaveLogFrame* pFrame = GetFrame())
    {
        pFrame->UpdatePanes();
        if (m_pPreview && m_pPreview->IsWaveLoaded())
            pFrame->SetPreviewText(m_pPreview->GetStatusText(true, false));
    }
    if (!m_bRefreshRequest && !m_bRedrawRequest)
        return;
    // The request flags stay set here, so each tick asks again until the worker has stopped and
    // its result has been dealt with; the new refresh then starts with the current folder, filter
    // and sort.
    if (IsBusy())
    {
        m_refresh.RequestAbort();
        return;
    }
    if (m_bRefreshRequest)
    {
        m_bRefreshRequest = false;
        // A refresh replaces the rows anyway, so a redraw waiting beside it is dropped.
        m_bRedrawRequest = false;
        StartRefresh();
        return;
    }
    m_bRedrawRequest = false;
    m_pModel->RedrawCells();
    if (m_pList->FirstSelectedRow() < 0)
        m_pList->SelectRow(0, true);
}

// Runs on each tick, on a selection change and before a menu opens, so it should stay cheap.
// Commands without a case keep the state they have.
void CWaveLogView::UpdateCommands()
{
    const bool bOutputDevice = m_pPreview && !m_pPreview->GetOutputDevices().empty();
    // A new listing replaces the rows without a selection change.
    UpdateSelectedPath();
    const bool bSelected = !m_strSelectedPath.empty();
    const bool bListed = IsListed();
    for (QAction* pAction : m_commandActions)
        switch (pAction->data().toInt())
        {
        case ID_REFRESH: pAction->setEnabled(!m_strCurrentFolder.empty()); break;
        case ID_DELETE: pAction->setEnabled(theApp.m_nAllowAudiologDelete != 0 && bSelected); break;
        case ID_EDIT_INFORMATION:
        case ID_EMBED_WAVE_ALIAS:
        case ID_LOG_IT:
        case ID_DUP:
        case ID_LOCK:
        case ID_INDEX_FILE: pAction->setEnabled(bSelected); break;
        case ID_EDIT_SOUND: pAction->setEnabled(bOutputDevice && bSelected); break;
        case ID_RENAME:
        case ID_SEND:
        // These need a finished listing but no selection, unlike the commands above that act on
        // the selected path.
        case ID_MASS_UPDATE: pAction->setEnabled(bListed); break;
        case ID_NEW: pAction->setEnabled(theApp.m_bAllowMedialogNewButton); break;
        case ID_STRETCH_SQUEEZE: pAction->setEnabled(theApp.m_bAllowStretchShrink && bSelected); break;
        case ID_EXTRACT_INFO: pAction->setEnabled(theApp.m_bEnableExtractInfoFromFilename); break;
        case ID_COMPRESSED_WARNING:
            // An action has to be checkable before it can show a check mark.
            pAction->setCheckable(true);
            pAction->setChecked(theApp.m_bWarnIfAcmWaveFile);
            break;
        case ID_PREVIEW:
            pAction->setEnabled(bOutputDevice && bSelected);
            pAction->setText("Preview");
            break;
        default: break;
        }
}

void CWaveLogView::SaveSortSettings()
{
    // The field id is stored rather than the column position, so the sort survives a change of
    // column order. OnInitialUpdate turns it back into a position.
    theApp.m_iniCache.PutInt(kSortSection, "SortColumn", m_nSortField);
    theApp.m_iniCache.PutBool(kSortSection, "SortAscending", m_bAscending);
}

void CWaveLogView::StartRefresh()
{
    // With no folder chosen the request is simply dropped, as OnTimer has already cleared its
    // flag.
    if (m_strCurrentFolder.empty())
        return;
    // The request is a snapshot of the window's settings, so later changes to the folder, filter
    // or sort wait for the next run.
    WAVE_LOG_REFRESH_REQUEST request;
    request.strFolder = m_strCurrentFolder;
    request.nSortField = m_nSortField;
    request.bAscending = m_bAscending;
    request.strFilter = m_strNameFilter;
    request.bSkipScan = m_bSkipScanOnce;
    request.bExpireCache = m_bExpireCacheOnNextRefresh;
    // Both flags have been copied into the request and count for this run only.
    m_bSkipScanOnce = false;
    m_bExpireCacheOnNextRefresh = false;
    SaveSortSettings();
    m_pWaitDlg->SetFirstLine("Please wait....");
    m_pWaitDlg->SetSecondLine("Currently searching");
    m_pWaitDlg->show();
    AwaitResult(m_refresh.Start(request));
}

void CWaveLogView::AwaitResult(bool bStarted)
{
    if (!bStarted)
        return;
    m_bAwaitingResult = true;
    // The run number is read right after the start. The done notice is queued to this same thread,
    // so OnRefreshDone cannot run before the number is set.
    m_nAwaitedRun = m_refresh.GetLastRun();
}

void CWaveLogView::OnRefreshDone()
{
    // The result is taken even if it proves stale; it is then freed on return and the window keeps
    // its index.
    std::unique_ptr<WAVE_LOG_REFRESH_RESULT> pResult = m_refresh.TakeResult();
    // A notice of a run the window no longer waits for.
    if (!pResult || !m_bAwaitingResult || pResult->nRun != m_nAwaitedRun)
        return;
    // Cleared before the waiting file updates are applied below; while it is set, IsBusy() is true
    // and UpdateRecordFromFile would only queue them again.
    m_bAwaitingResult = false;
    m_pWaitDlg->hide();
    // The list lets go of the old index before it goes.
    m_pModel->SetIndex(pResult->pIndex.get());
    m_pIndex = std::move(pResult->pIndex);
    m_strTotalLength = pResult->strTotalLength;
    // An empty value means the run has no figure for the free space, so the one shown before
    // stays.
    if (!pResult->strFreeSpace.empty())
        m_strFreeSpace = pResult->strFreeSpace;
    // A sort moves the cuts to other rows, so the old selection would point at different ones; it
    // is replaced by the first row. After a full refresh a selection is kept, and row 0 is chosen
    // only when there is none.
    if (pResult->bSortOnly)
    {
        m_pList->DeselectAll();
        m_pList->SelectRow(0, true);
        UpdateSelectedPath();
    }
    else
    {
        m_profiler = pResult->profiler;
        m_lastScanStatus = pResult->scanStatus;
        if (m_pList->FirstSelectedRow() < 0)
            m_pList->SelectRow(0, true);
        m_profiler.Mark(9);
    }
    // std::exchange empties the member before the loop starts, so a path queued again during the
    // loop goes into the fresh list and does not disturb the iteration.
    for (const std::string& path : std::exchange(m_pendingFileUpdates, {}))
        UpdateRecordFromFile(path);
    if (CWaveLogFrame* pFrame = GetFrame())
        pFrame->UpdatePanes();
}

void CWaveLogView::UpdateRecordFromFile(const std::string& path)
{
    // The worker's metadata cache is its own while it runs, and the index it hands over
    // replaces the window's.
    if (IsBusy())
    {
        // OnRefreshDone applies the queued paths to the new index. A path queued twice is read
        // twice, with the same outcome.
        m_pendingFileUpdates.push_back(path);
        return;
    }
    m_pIndex->RefreshFile(path);
    // The record changes in place without the model announcing it, so the visible rows are
    // repainted here.
    m_pList->viewport()->update();
}

void CWaveLogView::ShowMessage(const std::string& text)
{
    // Without a hook the text is dropped silently.
    if (m_hooks.ui.MessageBox)
        m_hooks.ui.MessageBox(text);
}

void CWaveLogView::ShowError(const std::string& text, const std::string& caption)
{
    if (m_hooks.ui.MessageBoxCaptioned)
        m_hooks.ui.MessageBoxCaptioned(text, caption);
}
