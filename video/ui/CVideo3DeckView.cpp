/*
 * Shows the three-deck player and passes what the user does on to m_engine, which holds the deck
 * states, the rundown rows and the selection. Buttons, double clicks and drags call the engine and
 * then Refresh, which copies the engine's state into the widgets; a timer does the same at a fixed
 * interval. While Refresh runs, m_bRefreshing keeps the changes it makes to the widgets from going
 * back to the engine as user input. Choosing files, choosing a deck and reading or writing headers
 * go through optional hooks, which are tested before use. Decks are numbered from 1, also as an
 * index into m_controls.
 */
#include "video/ui/CVideo3DeckView.h"

#include "audio/CAudioFileHeader.h"
#include "video/ui/CSegmentDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>

namespace
{

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The colour is padded to six hex digits, because a style sheet needs the full form: 0xff becomes
// #0000ff.
QString ColourSheet(uint32_t rgb)
{
    return QString("background-color: #%1; color: black;").arg(rgb, 6, 16, QChar('0'));
}

QLabel* MakeDigit(QWidget* pParent)
{
    auto* pDigit = new QLabel(pParent);
    pDigit->setAlignment(Qt::AlignCenter);
    pDigit->setMinimumWidth(14);
    QFont font = pDigit->font();
    font.setPointSize(14);
    font.setBold(true);
    pDigit->setFont(font);
    pDigit->setStyleSheet("background-color: black; color: #00ff00;");
    return pDigit;
}

// Six digit pictures with a colon picture after the second and the fourth.
QWidget* MakeDigitRow(QWidget* pParent, std::array<QLabel*, 6>& digits, bool bColons)
{
    // The colons are plain labels outside the digits array, so digit k still matches character k
    // of a six-character text: "123456" shows as 12:34:56.
    auto* pRow = new QWidget(pParent);
    auto* pLayout = new QHBoxLayout(pRow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(1);
    for (size_t k = 0; k < digits.size(); ++k)
    {
        if (bColons && (k == 2 || k == 4))
            pLayout->addWidget(new QLabel(":", pRow));
        digits[k] = MakeDigit(pRow);
        pLayout->addWidget(digits[k]);
    }
    return pRow;
}

QToolButton* MakeButton(QWidget* pParent, const char* name, QStyle::StandardPixmap icon, const char* tip)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setObjectName(name);
    pButton->setIcon(pParent->style()->standardIcon(icon));
    if (tip && *tip)
        pButton->setToolTip(tip);
    return pButton;
}

} // namespace

CVideo3DeckView::CVideo3DeckView(VIDEO3DECK_SERVICES services, VIDEO3DECK_UI_HOOKS hooks, QWidget* pParent)
    : QWidget(pParent), m_engine(std::move(services)), m_hooks(std::move(hooks))
{
    setObjectName("CVideo3DeckView");
    // The engine is started before the controls are built, because building them reads the decks'
    // record and auto-load flags, the rundown button mode and the column widths from it.
    m_engine.Start();

    auto* pLayout = new QVBoxLayout(this);
    MakeCommands();
    pLayout->setMenuBar(m_pMenuBar);
    auto* pClocks = new QHBoxLayout();
    pClocks->addWidget(new QLabel("Time:", this));
    pClocks->addWidget(MakeDigitRow(this, m_clockDigits, true));
    pClocks->addStretch();
    pClocks->addWidget(new QLabel("Elapsed:", this));
    pClocks->addWidget(MakeDigitRow(this, m_elapsedDigits, true));
    m_pResetTimer = new QPushButton("R&eset", this);
    pClocks->addWidget(m_pResetTimer);
    connect(m_pResetTimer, &QPushButton::clicked, this, [this] { RunCommand(video3deck::ID_RESET_TIMER); });
    pLayout->addLayout(pClocks);

    auto* pDecks = new QHBoxLayout();
    for (int n = 1; n <= 3; ++n)
        pDecks->addWidget(MakeDeck(n));
    pLayout->addLayout(pDecks);

    auto* pRundown = new QHBoxLayout();
    m_pClearRundown = new QPushButton("&Clear Rundown", this);
    m_pResetRundown = new QPushButton("Reset R&undown", this);
    m_pGetRundown = new QPushButton("&Get Rundown", this);
    pRundown->addWidget(m_pClearRundown);
    pRundown->addWidget(m_pResetRundown);
    pRundown->addWidget(m_pGetRundown);
    pRundown->addStretch();
    pLayout->addLayout(pRundown);
    // Mode 2 runs without the rundown buttons: they are created all the same, so the pointers stay
    // valid, but hidden and disabled.
    const bool bNewsroom = m_engine.m_nRundownButtonMode != 2;
    for (QPushButton* pButton : {m_pClearRundown, m_pResetRundown, m_pGetRundown})
    {
        pButton->setEnabled(bNewsroom);
        pButton->setVisible(bNewsroom);
    }
    connect(m_pClearRundown, &QPushButton::clicked, this, [this] { RunCommand(video3deck::ID_CLEAR_LIST); });
    connect(m_pResetRundown, &QPushButton::clicked, this, [this] { RunCommand(video3deck::ID_RESET_RUNDOWN); });

    m_pList = new QTreeWidget(this);
    m_pList->setObjectName("RundownList");
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setHeaderLabels({"Name", "Desc", "Outcue", "Path", "Author", "Length", "Filename", "Segment", "Channel",
                              "Status"});
    QFont listFont = m_pList->font();
    listFont.setPixelSize(16);
    m_pList->setFont(listFont);
    for (int k = 0; k < CVideo3DeckEngine::kColumns; ++k)
        m_pList->setColumnWidth(k, m_engine.ColumnWidths()[static_cast<size_t>(k)]);
    // A tree widget receives its mouse events on the viewport, so a filter on m_pList itself would
    // not see the presses and releases that eventFilter turns into drags.
    m_pList->viewport()->installEventFilter(this);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    pLayout->addWidget(m_pList, 1);
    // Refilling the list also changes the current item. Without the guard, those changes would
    // overwrite the engine's selection while it is being displayed. No current item is reported as
    // row -1.
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* pItem) {
        if (!m_bRefreshing)
            m_engine.SelectRow(pItem ? m_pList->indexOfTopLevelItem(pItem) : -1);
    });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* pItem) { OnDoubleClickRow(m_pList->indexOfTopLevelItem(pItem)); });
    connect(m_pList, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { ShowListMenu(m_pList->viewport()->mapToGlobal(point)); });
    connect(m_pGetRundown, &QPushButton::clicked, this, [this] { GetRundown(); });
    for (int n = 1; n <= 3; ++n)
        ConnectDeckButtons(n);

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CVideo3DeckView::OnTimer);
    m_pTimer->start(kTimerMs);
    // Fills the controls at once instead of leaving them blank until the first tick.
    Refresh();
}

// The engine is stopped in the destructor body, while the hooks and the child widgets still exist;
// members and children are destroyed only after it.
CVideo3DeckView::~CVideo3DeckView()
{
    m_engine.Stop();
}

// Builds one deck's frame and stores its widgets in m_controls[nDeck], where Refresh finds them.
// The engine must already be able to answer for this deck.
QWidget* CVideo3DeckView::MakeDeck(int nDeck)
{
    DECK_CONTROLS& c = m_controls[static_cast<size_t>(nDeck)];
    auto* pFrame = new QFrame(this);
    pFrame->setObjectName(QString("Deck%1").arg(nDeck));
    pFrame->setFrameShape(QFrame::Box);
    pFrame->setLineWidth(3);
    c.pFrame = pFrame;
    auto* pLayout = new QVBoxLayout(pFrame);
    auto* pTitle = new QLabel(QString("Deck %1").arg(nDeck), pFrame);
    pLayout->addWidget(pTitle);
    c.pDisplay = new QLabel(pFrame);
    c.pDisplay->setObjectName("Display");
    c.pDisplay->setMinimumHeight(60);
    c.pDisplay->setWordWrap(true);
    c.pDisplay->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLayout->addWidget(c.pDisplay);
    pLayout->addWidget(MakeDigitRow(pFrame, c.timeDigits, true));
    pLayout->addWidget(MakeDigitRow(pFrame, c.frameDigits, false));
    c.pProgress = new QProgressBar(pFrame);
    c.pProgress->setRange(0, 100);
    c.pProgress->setValue(0);
    c.pProgress->setTextVisible(false);
    c.pProgress->setStyleSheet("QProgressBar::chunk { background-color: #00ff00; }");
    pLayout->addWidget(c.pProgress);

    auto* pTransport = new QHBoxLayout();
    // The icon is chosen once, from the record mode at construction; Refresh does not change it.
    c.pPlay = MakeButton(pFrame, "Play", m_engine.Deck(nDeck).m_bRecordMode ? QStyle::SP_DialogYesButton
                                                                             : QStyle::SP_MediaPlay,
                         "Start/Play");
    c.pStop = MakeButton(pFrame, "Stop", QStyle::SP_MediaPause, "Stop/Pause");
    c.pEject = MakeButton(pFrame, "Eject", QStyle::SP_ArrowUp, "Eject");
    c.pLoad = MakeButton(pFrame, "Load", QStyle::SP_ArrowDown, "Load From List");
    c.pNextMarker = MakeButton(pFrame, "NextMarker", QStyle::SP_MediaSeekForward, "");
    c.pHotLoad = MakeButton(pFrame, "HotLoad", QStyle::SP_DirOpenIcon, "Load From Folder");
    for (QToolButton* pButton : {c.pPlay, c.pStop, c.pEject, c.pLoad, c.pNextMarker, c.pHotLoad})
        pTransport->addWidget(pButton);
    pLayout->addLayout(pTransport);
    auto* pPan = new QHBoxLayout();
    pPan->setSpacing(2);
    static const char* const kPanNames[] = {"B5", "B4", "B3", "B2", "B1", "F1", "F2", "F3", "F4", "F5"};
    for (size_t k = 0; k < c.pan.size(); ++k)
    {
        c.pan[k] = new QToolButton(pFrame);
        c.pan[k]->setText(kPanNames[k]);
        c.pan[k]->setEnabled(false);
        pPan->addWidget(c.pan[k]);
    }
    pLayout->addLayout(pPan);
    // The switches and the In/Out points on two rows, so that three decks fit a 1280-pixel screen.
    auto* pOptions = new QHBoxLayout();
    auto* pPoints = new QHBoxLayout();
    c.pLoop = new QCheckBox("Loop", pFrame);
    c.pAutoLoad = new QCheckBox("Auto Load", pFrame);
    c.pIn = new QPushButton("In: 00:00:00.0", pFrame);
    c.pOut = new QPushButton("Out: 00:00:00.0", pFrame);
    c.pSegment = new QPushButton("Seg", pFrame);
    pOptions->addWidget(c.pLoop);
    pOptions->addWidget(c.pAutoLoad);
    pOptions->addStretch();
    for (QWidget* pWidget : std::initializer_list<QWidget*>{c.pIn, c.pOut, c.pSegment})
        pPoints->addWidget(pWidget);
    pLayout->addLayout(pOptions);
    pLayout->addLayout(pPoints);
    // Set before the toggled signal is connected below, so showing the stored value does not save
    // it again.
    c.pAutoLoad->setChecked(m_engine.Deck(nDeck).m_bAutoLoad);

    // The transport buttons refresh right after the engine call, so their effect shows without
    // waiting for the next tick.
    connect(c.pPlay, &QToolButton::clicked, this, [this, nDeck] { m_engine.PlayDeck(nDeck); Refresh(); });
    connect(c.pStop, &QToolButton::clicked, this, [this, nDeck] { m_engine.StopOrPause(nDeck); Refresh(); });
    connect(c.pEject, &QToolButton::clicked, this, [this, nDeck] { m_engine.EjectDeck(nDeck); Refresh(); });
    // The deck's own load button takes the selected row whatever deck the row names.
    connect(c.pLoad, &QToolButton::clicked, this, [this, nDeck] { m_engine.LoadFromList(nDeck, true); Refresh(); });
    // Only deck 1's next-marker button acts: it plays the next deck.
    if (nDeck == 1)
        connect(c.pNextMarker, &QToolButton::clicked, this, [this] { RunCommand(video3deck::ID_NEXT_MARKER_1); });
    connect(c.pHotLoad, &QToolButton::clicked, this, [this, nDeck] { HotLoadDeck(nDeck); });
    connect(c.pLoop, &QCheckBox::toggled, this, [this, nDeck](bool bOn) {
        if (!m_bRefreshing)
            m_engine.Deck(nDeck).m_bLoop = bOn;
    });
    // toggled also fires when Refresh calls setChecked; without the guard, a change made by the
    // engine would be saved as if the user had clicked.
    connect(c.pAutoLoad, &QCheckBox::toggled, this, [this, nDeck](bool bOn) {
        if (!m_bRefreshing)
            m_engine.SaveAutoLoad(nDeck, bOn);
    });
    return pFrame;
}

// Anything but a digit blanks the picture. The text is set only when it differs, as this runs for
// all the digits on each refresh.
void CVideo3DeckView::SetDigitBitmap(QLabel* pPicture, char c)
{
    const QString text = c >= '0' && c <= '9' ? QString(QChar(c)) : QString();
    if (pPicture->text() != text)
        pPicture->setText(text);
}

void CVideo3DeckView::OnTimer()
{
    // The newsroom menu leaves the menu bar at the first tick; its button stays on the form.
    if (m_bFirstTick && m_pMosMenu)
        m_pMosMenu->setVisible(false);
    m_bFirstTick = false;
    // The engine steps first, so the Refresh at the end shows the state of this tick and not of
    // the one before.
    m_engine.OnTimer();
    // Column widths are polled instead of followed by a signal: a column the user has dragged
    // reaches the engine at the next tick.
    std::array<int, CVideo3DeckEngine::kColumns> widths{};
    for (int k = 0; k < CVideo3DeckEngine::kColumns; ++k)
        widths[static_cast<size_t>(k)] = m_pList->columnWidth(k);
    m_engine.SetColumnWidths(widths);
    Refresh();
}

// Copies the engine's state to the widgets and may be called at any time after construction of the
// controls. Style sheets, display texts and check marks are compared first, since setting them
// again on each tick would cost needless restyling and repainting.
void CVideo3DeckView::Refresh()
{
    m_bRefreshing = true;
    for (int n = 1; n <= 3; ++n)
    {
        const tagVIDEO_DECK_STRUCT& deck = m_engine.Deck(n);
        DECK_CONTROLS& c = m_controls[static_cast<size_t>(n)];
        const QString sheet = ColourSheet(deck.m_nDisplayColour);
        if (c.pDisplay->styleSheet() != sheet)
            c.pDisplay->setStyleSheet(sheet);
        QString text = Q(deck.m_strDisplayText);
        // The label breaks lines at the newline alone, so the carriage returns of CR LF pairs are
        // dropped. This has to come before the comparison, or a text with such pairs would always
        // look changed.
        text.remove('\r');
        if (c.pDisplay->text() != text)
            c.pDisplay->setText(text);
        const QString frameSheet =
            QString("QFrame#Deck%1 { border: 3px solid %2; }").arg(n).arg(n == m_engine.m_nCurrentDeck ? "#ffff00" : "#e1e1e1");
        if (c.pFrame->styleSheet() != frameSheet)
            c.pFrame->setStyleSheet(frameSheet);
        // QProgressBar ignores a value outside its range, so an unclamped 104 would leave the bar
        // at its old position instead of full.
        const int percent = std::clamp(deck.m_nShownPercent, 0, 100);
        if (c.pProgress->value() != percent)
            c.pProgress->setValue(percent);
        for (size_t k = 0; k < 6; ++k)
        {
            // A text shorter than six characters fills the digits from the left and blanks the
            // rest: "1234" leaves the last two dark.
            SetDigitBitmap(c.timeDigits[k], deck.m_strTimeText.size() > k ? deck.m_strTimeText[k] : ' ');
            SetDigitBitmap(c.frameDigits[k], deck.m_strFrameText.size() > k ? deck.m_strFrameText[k] : ' ');
        }
        c.pPlay->setEnabled(deck.m_bPlayEnabled);
        c.pStop->setEnabled(deck.m_bStopEnabled);
        c.pEject->setEnabled(deck.m_bEjectEnabled);
        // Both ways of loading also need a configured deck, whatever the deck's own flag says.
        c.pLoad->setEnabled(deck.m_bLoadEnabled && m_engine.IsConfigured(n));
        c.pHotLoad->setEnabled(deck.m_bHotLoadEnabled && m_engine.IsConfigured(n));
        c.pNextMarker->setEnabled(deck.m_bNextMarker);
        for (QToolButton* pPan : c.pan)
            pPan->setEnabled(deck.m_bPanEnabled);
        c.pLoop->setEnabled(deck.m_bLoopEnabled);
        if (c.pLoop->isChecked() != deck.m_bLoop)
            c.pLoop->setChecked(deck.m_bLoop);
        if (c.pAutoLoad->isChecked() != deck.m_bAutoLoad)
            c.pAutoLoad->setChecked(deck.m_bAutoLoad);
        c.pIn->setText(Q(deck.m_strInCaption));
        c.pOut->setText(Q(deck.m_strOutCaption));
    }
    // isHidden tells whether the frame itself was hidden. isVisible would also be false while the
    // window is not yet shown, as during the constructor's Refresh.
    const bool bHide = m_engine.m_bHideDeck3;
    if (m_controls[3].pFrame->isHidden() != bHide)
        m_controls[3].pFrame->setVisible(!bHide);
    for (size_t k = 0; k < 6; ++k)
    {
        SetDigitBitmap(m_clockDigits[k], m_engine.m_strClockText[k]);
        SetDigitBitmap(m_elapsedDigits[k], m_engine.m_strElapsedText[k]);
    }
    RefreshList();
    // Cleared before Stepped is emitted, so a control changed by a receiver of the signal counts
    // as input again.
    m_bRefreshing = false;
    emit Stepped();
}

// Does nothing while the engine's list revision is the one already shown. The selection is handled
// after that test, so a new selection in the engine appears here only along with a new revision.
// Must run inside Refresh, whose flag silences the item signals.
void CVideo3DeckView::RefreshList()
{
    if (m_engine.ListRevision() == m_nShownListRevision)
        return;
    m_nShownListRevision = m_engine.ListRevision();
    const auto& rows = m_engine.Rows();
    // Rows are reused, and only the difference in count is removed or added at the end, so the
    // cells of unchanged rows stay untouched. takeTopLevelItem hands the item over to the caller,
    // hence the delete.
    while (m_pList->topLevelItemCount() > static_cast<int>(rows.size()))
        delete m_pList->takeTopLevelItem(m_pList->topLevelItemCount() - 1);
    while (m_pList->topLevelItemCount() < static_cast<int>(rows.size()))
        m_pList->addTopLevelItem(new QTreeWidgetItem());
    for (size_t r = 0; r < rows.size(); ++r)
    {
        QTreeWidgetItem* pItem = m_pList->topLevelItem(static_cast<int>(r));
        for (int k = 0; k < CVideo3DeckEngine::kColumns; ++k)
            if (pItem->text(k) != Q(rows[r][static_cast<size_t>(k)]))
                pItem->setText(k, Q(rows[r][static_cast<size_t>(k)]));
    }
    const int nSelected = m_engine.GetSelectedRow();
    QTreeWidgetItem* pSelected = nSelected >= 0 ? m_pList->topLevelItem(nSelected) : nullptr;
    if (m_pList->currentItem() != pSelected)
        m_pList->setCurrentItem(pSelected);
    if (pSelected)
    {
        // Keep some rows below and above the selection in view.
        const int nCount = m_pList->topLevelItemCount();
        // With row 10 of 40 selected, this scrolls to row 27 and then to row 7; row 38 is held to
        // the last row, 39, and row 1 to row 0. The upper row comes last, so it wins when the list
        // is too short to show both.
        m_pList->scrollToItem(m_pList->topLevelItem(std::min(nSelected + 17, nCount - 1)));
        m_pList->scrollToItem(m_pList->topLevelItem(std::max(nSelected - 3, 0)));
    }
}

// Returns the segment to use, 0 when there is nothing to choose, or -1 when the caller must give
// up. -1 follows a cancelled dialog, and also a failed save unless bKeepUnwritten is set; then the
// choice is returned after the message.
int CVideo3DeckView::ChooseSegment(const std::string& path, bool bKeepUnwritten)
{
    const auto header = m_engine.Header(path, 5000);
    bool bSegments = false;
    // The search starts at segment 1, so a name on segment 0 alone does not open the dialog. A
    // header that could not be read counts as having no segments.
    if (header)
        for (int n = 1; n < CAudioFileHeader::kSegmentCount && !bSegments; ++n)
            bSegments = !header->Segments[static_cast<size_t>(n)].SegmentName.empty();
    if (!bSegments)
        return 0;
    // The dialog edits a copy of the file's own; the cache's shared header stays as it was until
    // the edited one is written and the entry dropped.
    std::unique_ptr<CAudioFileHeader> copy = m_hooks.ReadHeaderCopy ? m_hooks.ReadHeaderCopy(path) : nullptr;
    if (!copy)
        return 0;
    CSegmentDlg dialog(this, m_engine.Settings());
    dialog.m_strHeading = "Please select the segment of this video.";
    dialog.m_bEditable = true;
    dialog.m_nSelected = 0;
    // The dialog gets a plain pointer while copy keeps ownership; copy is declared first and
    // therefore outlives the dialog.
    dialog.m_pHeader = copy.get();
    if (dialog.DoModal() != QDialog::Accepted)
        return -1;
    // A segment that did not reach the file is not used: the cue reads the file's own table.
    const bool bWritten = m_hooks.WriteHeader && m_hooks.WriteHeader(path, *copy);
    // The cache entry is dropped after the write, so the next reader gets the new table, and also
    // after a failed write, when the state of the file is uncertain.
    if (m_hooks.DropFromCache)
        m_hooks.DropFromCache(path);
    if (!bWritten)
    {
        m_engine.ShowMessage("Can't save the segments of this file:\n" + path, "Error");
        if (!bKeepUnwritten)
            return -1;
    }
    return dialog.m_nSelected;
}

// Asks for a file and loads it straight into the deck, without going through the rundown list. An
// unconfigured deck is refused before the file dialog opens.
void CVideo3DeckView::HotLoadDeck(int nDeck)
{
    if (!m_engine.IsConfigured(nDeck))
    {
        m_engine.ShowMessage(CVideo3DeckEngine::kNotEnabledText, "Error");
        return;
    }
    if (!m_hooks.ChooseVideoFile)
        return;
    const auto chosen = m_hooks.ChooseVideoFile("Please select the video file to insert:", "QuindleHotLoadDlg");
    if (!chosen)
        return;
    std::string path = *chosen;
    // The last four characters are compared in lower case: "CLIP.MXF" is kept as it is, while
    // "clip" becomes "clip.mpg" and "clip.wmv" becomes "clip.wmv.mpg".
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail != ".avi" && tail != ".mpg" && tail != ".mov" && tail != ".mp4" && tail != ".mxf")
        path += ".mpg";
    // Checked here because ChooseSegment answers 0 for an unreadable header, which would let the
    // load go ahead.
    if (!m_engine.Header(path, 5000))
    {
        m_engine.ShowMessage("Can't load header for this file.", "Error");
        return;
    }
    const int nSegment = ChooseSegment(path);
    if (nSegment < 0)
        return;
    m_engine.LoadDeck(nDeck, path, nSegment);
    Refresh();
}

// Inserts the chosen file into the rundown after the selection. The path is used just as the
// dialog returned it, and a cancelled file or segment choice leaves the list as it was.
void CVideo3DeckView::AddVideoItem()
{
    if (!m_hooks.ChooseVideoFile)
        return;
    const auto chosen = m_hooks.ChooseVideoFile("Please select the video file to insert:", "QuindleAddVideoDlg");
    if (!chosen)
        return;
    const int nSegment = ChooseSegment(*chosen);
    if (nSegment < 0)
        return;
    m_engine.InsertAfterSelection(*chosen, nSegment);
    Refresh();
}

void CVideo3DeckView::LoadFromDirectory(const std::string& folder)
{
    // The wait display is switched on and off around the load, so a return added between the two
    // calls would leave it on.
    if (m_hooks.ShowWait)
        m_hooks.ShowWait(true);
    m_engine.LoadFromDirectory(folder);
    if (m_hooks.ShowWait)
        m_hooks.ShowWait(false);
    Refresh();
}

// Does nothing while a deck has auto load on or when there is no way to ask for a deck. The answer
// of ChooseDeck goes to the engine as it is.
void CVideo3DeckView::OnDoubleClickRow(int nRow)
{
    if (m_engine.AnyAutoLoad() || !m_hooks.ChooseDeck)
        return;
    m_engine.LoadFromDoubleClick(nRow, m_hooks.ChooseDeck());
    Refresh();
}

// Ends a drag of row nRow at a point given in this view's coordinates. Inside the list the row is
// moved; on a deck it is loaded there; anywhere else the drop has no effect.
void CVideo3DeckView::DropRowAt(int nRow, const QPoint& point)
{
    const QPoint inList = m_pList->viewport()->mapFrom(this, point);
    if (m_pList->viewport()->rect().contains(inList))
    {
        // The target is looked up 10 pixels below the pointer. Where no item lies there, as below
        // the last row, the row count stands for the end of the list.
        QTreeWidgetItem* pTarget = m_pList->itemAt(inList + QPoint(0, 10));
        m_engine.MoveDraggedItem(nRow, pTarget ? m_pList->indexOfTopLevelItem(pTarget) : m_engine.GetRowCount());
        Refresh();
        return;
    }
    for (int n = 1; n <= 3; ++n)
    {
        QFrame* pArea = m_controls[static_cast<size_t>(n)].pFrame;
        const QRect area(pArea->mapTo(this, QPoint(0, 0)), pArea->size());
        // A hidden deck 3 takes no drop, and neither does a deck that is playing.
        if (pArea->isVisible() && area.contains(point) && m_engine.Deck(n).m_nState != DECK_PLAYING)
        {
            // DropOnDeck is given only the deck, so the dragged row has to be made the selection
            // first.
            m_engine.SelectRow(nRow);
            m_engine.DropOnDeck(n);
            Refresh();
            return;
        }
    }
}

// Recognises a drag from a press on a row and a later release, without Qt's drag and drop. Presses
// are noted and passed on, so the list still selects rows as usual.
bool CVideo3DeckView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pList->viewport())
    {
        if (pEvent->type() == QEvent::MouseButtonPress)
        {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            QTreeWidgetItem* pItem = m_pList->itemAt(pMouse->position().toPoint());
            // A press with another button or on empty space sets -1, which also forgets an earlier
            // drag that never saw its release.
            m_nDragRow = pMouse->button() == Qt::LeftButton && pItem ? m_pList->indexOfTopLevelItem(pItem) : -1;
            m_dragStart = pMouse->position().toPoint();
        }
        else if (pEvent->type() == QEvent::MouseButtonRelease && m_nDragRow >= 0)
        {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            const int nRow = m_nDragRow;
            // Cleared before the distance test, so a plain click ends the drag as well.
            m_nDragRow = -1;
            const QPoint at = pMouse->position().toPoint();
            // The distance is the sum of both directions: 6 pixels across and 5 down make 11,
            // enough when the platform's drag distance is 10.
            if ((at - m_dragStart).manhattanLength() >= QApplication::startDragDistance())
            {
                // Qt sends the release to the widget that took the press, so the position may lie
                // outside the viewport, over a deck; it is converted to this view's coordinates
                // for DropRowAt.
                DropRowAt(nRow, m_pList->viewport()->mapTo(this, at));
                // The release is swallowed after a drop, so the list does not treat it as the end
                // of a click.
                return true;
            }
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
