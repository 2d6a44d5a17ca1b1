/*
 * Shows the stories of one folder in a table and lets the user refresh, sort, open, print and drag
 * them. The folder object holds the rows, which a background search may fill; the model keeps its
 * own list of row keys, and SyncRows, run on each timer tick, brings that list up to date.
 * Refreshes, column clicks and drops change the folder first and the table afterwards. Create must
 * have loaded the settings and the folder before OnInitialUpdate starts the timer, and OnDestroy
 * stops the timer before it ends the search.
 */
#include "news/filelog/ui/CFileLogView.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "core/DebugLog.h"
#include "core/settings/IniValueText.h"
#include "news/filelog/ui/CFileLogDoc.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/FileLogHooks.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "ui/AppMessage.h"
#include "ui/FaceNameFont.h"

#include <fmt/printf.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace
{

constexpr const char* kColumnSection = "File Log Columns";
// Indexed by column number, so the order must match the folder's columns. The last name, at index
// 16, belongs to the column that Create hides.
constexpr const char* kHeaders[CFileLogFolder::kColumnCount] = {
    "Filename", "Slug",    "Date", "Category", "Last Time Used",      "# Of Times Used", "In Use By", "Writer", "Time",
    "Changed",  "Who",     "Show", "Next Broadcast File", "Attributes", "Accumulated",    "Time Left", "LParam"};
// Two minutes, in milliseconds; IsRecent scales its times in seconds up to match.
constexpr uint64_t kRecentMs = 2 * 60 * 1000;
// OnTimer adds this to m_nNextWidthCheck, which OnInitialUpdate sets one interval ahead. The first
// check therefore comes about 3000 ms after opening, and later ones about 1500 ms apart.
constexpr uint64_t kWidthCheckMs = 1500;

// Folds only A to Z. Other bytes pass unchanged, so multi-byte characters in names stay whole and
// the locale has no influence.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// An empty folder stays empty: adding a slash to it would name the root.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

LOGFONT LogFontOf(const QFont& font)
{
    LOGFONT stored;
    // A font set by point size reports a pixel size of -1, so the measured height stands in for
    // it.
    const int nPixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    // A negative height means character height in a LOGFONT, without the internal leading; 16
    // pixels is stored as -16.
    stored.lfHeight = -nPixels;
    stored.lfWeight = font.weight();
    stored.lfItalic = font.italic() ? 1 : 0;
    SetLogFontFaceName(stored, font.family().toStdString());
    return stored;
}

} // namespace

// ---- model ----

CFileLogModel::CFileLogModel(CFileLogView& view) : QAbstractTableModel(&view), m_view(view) {}

int CFileLogModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
}

int CFileLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CFileLogFolder::kColumnCount;
}

QVariant CFileLogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || static_cast<size_t>(index.row()) >= m_keys.size())
        return {};
    // While the model is in step, its row numbers are also the folder's, and the cell is read by
    // number. Otherwise the folder's rows may have moved, so the text is looked up by the key this
    // row was shown with.
    if (m_bInStep)
        return QString::fromUtf8(m_view.Folder().GetCellText(index.row(), index.column()));
    return QString::fromUtf8(m_view.Folder().GetRowText(m_keys[static_cast<size_t>(index.row())], index.column()));
}

QVariant CFileLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= CFileLogFolder::kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(kHeaders[section]);
}

// Compares the folder's current keys with those shown and tells the table of the smallest change
// that explains the difference: none, rows added at the end, the same rows in another order, or a
// full reset. Only the reset loses the selection, which is why SyncRows acts on that result.
CFileLogModel::Change CFileLogModel::Reload()
{
    // Workers start on this thread only: one that has ended has left its rows as they stay.
    const bool bSettled = !m_view.IsSearchRunning();
    uint64_t fill = 0;
    uint64_t indexLoads = 0;
    // The settled flag above is read before the keys. If the search ends in between, the model
    // merely counts as out of step until the next call; the other order could mark keys taken in
    // the middle of a search as final.
    std::vector<uint64_t> keys = m_view.Folder().GetRowKeys(fill, indexLoads);
    const bool bSameFill = fill == m_nFill;
    const bool bSameIndex = indexLoads == m_nIndexLoads;
    m_nFill = fill;
    m_nIndexLoads = indexLoads;
    if (keys == m_keys)
    {
        // Rows filled again in the same order may still show other texts: they are drawn again.
        if (bSettled && !m_bInStep && !m_keys.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        // Equal keys are not enough to be in step: a search still running may move the folder's
        // rows at any moment, so lookups stay by key until it has ended.
        m_bInStep = bSettled;
        return Change::None;
    }
    // A search adds its rows one after another: the rows shown stay, and so does the selection.
    if (bSameFill && keys.size() > m_keys.size() && std::equal(m_keys.begin(), m_keys.end(), keys.begin()))
    {
        // With 3 rows shown and 5 keys coming, rows 3 to 4 are announced as new.
        const int first = rowCount();
        beginInsertRows({}, first, static_cast<int>(keys.size()) - 1);
        m_keys = std::move(keys);
        m_bInStep = bSettled;
        endInsertRows();
        return Change::Appended;
    }
    // Keys are matched with their old rows only while the count of index loads is unchanged; after
    // another load the same number is not taken to mean the same story.
    if (bSameIndex && IsReorderOf(keys))
    {
        // The selection and the current row follow their stories to their new places.
        emit layoutAboutToBeChanged();
        // Maps each key to its new row. Going from keys 7, 8, 9 to 9, 7, 8, an index on old row 0
        // moves to row 1. The lookup with at() cannot fail, because IsReorderOf has shown that
        // both lists hold the same keys.
        std::unordered_map<uint64_t, int> newRow;
        for (size_t i = 0; i < keys.size(); ++i)
            newRow.emplace(keys[i], static_cast<int>(i));
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        for (const QModelIndex& old : before)
            after << index(newRow.at(m_keys[static_cast<size_t>(old.row())]), old.column());
        // The keys are replaced only now, since the loop above still needs the old ones to learn
        // which story each old row showed.
        m_keys = std::move(keys);
        m_bInStep = bSettled;
        changePersistentIndexList(before, after);
        emit layoutChanged();
        return Change::Reordered;
    }
    // Reached when rows vanished, were filled anew in a different way, or came from another index
    // load. The table forgets its selection here.
    beginResetModel();
    m_keys = std::move(keys);
    m_bInStep = bSettled;
    endResetModel();
    return Change::Reset;
}

// Compares sorted copies, so 3, 1, 2 is a reorder of 1, 2, 3. Lists with a repeated key, such as
// 1, 1, 2, are refused because a key would no longer lead to one row.
bool CFileLogModel::IsReorderOf(const std::vector<uint64_t>& keys) const
{
    if (keys.size() != m_keys.size() || keys.empty())
        return false;
    std::vector<uint64_t> shown = m_keys;
    std::vector<uint64_t> coming = keys;
    std::sort(shown.begin(), shown.end());
    std::sort(coming.begin(), coming.end());
    // Every key once: a row found by its key is that row.
    return shown == coming && std::adjacent_find(shown.begin(), shown.end()) == shown.end();
}

// Row numbers outside the list are ignored, so a caller may pass on a folder's answer without
// checking it.
void CFileLogModel::RowChanged(int nRow)
{
    if (nRow >= 0 && nRow < rowCount())
        emit dataChanged(index(nRow, 0), index(nRow, columnCount() - 1));
}

// ---- delegate ----

CFileLogDelegate::CFileLogDelegate(CFileLogView& view) : QStyledItemDelegate(&view), m_view(view) {}

// Takes characters off the end until the rest and three dots pass the test. If six characters fit,
// "Evening" becomes "Eve...". One character is kept even when that is still too wide, so the
// result can exceed the width and paint has to clip it.
std::string CFileLogDelegate::FitText(const std::string& text, const std::function<bool(const std::string&)>& fits)
{
    if (fits(text))
        return text;
    std::string cut = text;
    while (cut.size() > 1 && !fits(cut + "..."))
        cut.pop_back();
    return cut + "...";
}

// Both times are in seconds and are scaled to milliseconds. A story changed at 1000 is recent up
// to 1119 and no longer at 1120. An empty time counts as now, so such a row is recent too; text
// that is not a number gives 0 and is not.
bool CFileLogDelegate::IsRecent(uint64_t rowKey) const
{
    const uint64_t now = static_cast<uint64_t>(theApp.m_clock.Now().GetTime());
    const std::string text = m_view.Folder().GetRowText(rowKey, CFileLogFolder::kHiddenTimeColumn);
    const uint64_t changed = text.empty() ? now : std::strtoull(text.c_str(), nullptr, 10);
    return now * 1000 < changed * 1000 + kRecentMs;
}

void CFileLogDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& keys = m_view.GetModel()->Keys();
    // The table can ask for a row the key list no longer has; the size test below then skips the
    // recent colour rather than reading past the end.
    const size_t row = static_cast<size_t>(index.row());
    const bool bSelected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    QColor background = palette.color(QPalette::Base);
    QColor foreground = palette.color(QPalette::Text);
    if (row < keys.size() && IsRecent(keys[row]))
        foreground = QColor(255, 0, 0);
    // Selection is applied after the recent colour and so overrides it: a recent story that is
    // selected is not red.
    if (bSelected)
    {
        background = palette.color(QPalette::Highlight);
        foreground = palette.color(QPalette::HighlightedText);
    }
    // The painter is shared with the other cells, so font, pen and clip are put back by the
    // restore at the end.
    pPainter->save();
    pPainter->fillRect(option.rect, background);
    QFont font = option.font;
    // Fonts lighter than normal are raised to normal weight, and the measuring below uses the
    // raised font, so text is cut by the width it is really drawn with.
    if (font.weight() < QFont::Normal)
        font.setWeight(QFont::Normal);
    pPainter->setFont(font);
    pPainter->setPen(foreground);
    const QFontMetrics metrics(font);
    // The two deductions add up to the margins used in drawText: in a cell 100 pixels wide the
    // text may take 94, and the drawing rectangle, 2 in from the left and 4 from the right, is 94
    // wide as well.
    const int width = option.rect.width() - 4;
    const std::string text = index.data().toString().toStdString();
    const std::string shown = FitText(text, [&](const std::string& candidate) {
        return metrics.horizontalAdvance(QString::fromStdString(candidate)) <= width - 2;
    });
    pPainter->setClipRect(option.rect);
    pPainter->drawText(option.rect.adjusted(2, 1, -4, 0), Qt::AlignLeft | Qt::AlignTop,
                       QString::fromStdString(shown));
    // Must come while the clip is still set: DrawFocusPart draws a rectangle wider than the cell
    // and relies on the clip to cut off the surplus sides.
    if (IsFocusRow(option, index))
        DrawFocusPart(pPainter, option, index, background);
    pPainter->restore();
}

bool CFileLogDelegate::IsFocusRow(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Tests the row, not the cell, since the frame surrounds the whole row. The table's own focus
    // is asked as well because the style flag may be set for the current cell alone.
    const QTableView* pTable = m_view.GetTable();
    return pTable && index.row() == pTable->currentIndex().row() &&
           ((option.state & QStyle::State_HasFocus) || pTable->hasFocus());
}

// One focus frame goes around the whole row: each cell draws its part of it, the frame's inner
// sides falling outside the cell.
void CFileLogDelegate::DrawFocusPart(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                     const QColor& background) const
{
    const QHeaderView* pHeader = m_view.GetTable()->horizontalHeader();
    int last = pHeader->count() - 1;
    // Walks left past hidden columns to find where the frame must close. Column 16 is hidden, so
    // without this no visible cell would draw the right side.
    while (last > 0 && pHeader->isSectionHidden(last))
        --last;
    const bool bFirst = pHeader->visualIndex(index.column()) == 0;
    const bool bLast = index.column() == last;
    QStyleOptionFocusRect focus;
    // Copies the part common to all style options, such as state, rectangle and palette, from the
    // cell; the focus option's own background is set separately.
    focus.QStyleOption::operator=(option);
    // Some styles draw a focus rectangle only when focus is flagged as coming from the keyboard,
    // so the flag is set for mouse use too.
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = background;
    // A middle cell from x 200 to 300 asks for a frame from 192 to 308, so only its top and bottom
    // lines fall inside. The first cell keeps its left edge and the last one its right.
    focus.rect = option.rect.adjusted(bFirst ? 0 : -8, 0, bLast ? 0 : 8, 0);
    const QStyle* pStyle = option.widget ? option.widget->style() : QApplication::style();
    pStyle->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, pPainter, option.widget);
}

// ---- view ----

namespace
{

// The folder's tick is the application's clock; its messages are the window's.
FileLogOwner WindowOwner()
{
    // Starting from the default keeps a working value for whatever is not replaced here.
    FileLogOwner owner = FileLogOwner::Default();
    owner.Tick = [] { return theApp.m_clock.Tick(); };
    owner.Settings = &theApp.m_iniCache;
    // The hook is looked up when a message is shown, not now, so a hook installed after the window
    // was built is still used.
    owner.Hooks.MessageBox = [](const std::string& text) { FILELOG_HOOKS::Get().MessageBox(text); };
    owner.Hooks.MessageBoxCaptioned = [](const std::string& text, const std::string& caption) {
        FILELOG_HOOKS::Get().MessageBoxCaptioned(text, caption);
    };
    return owner;
}

} // namespace

CFileLogView::CFileLogView() : m_folder(WindowOwner())
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pTable = new QTableView(this));
    m_pModel = new CFileLogModel(*this);
    m_pTable->setModel(m_pModel);
    m_pTable->setItemDelegate(new CFileLogDelegate(*this));
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    // Row heights come from OnUpdate alone; fixed sections keep the user from dragging them.
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->horizontalHeader()->setSectionsClickable(true);
    m_pTable->horizontalHeader()->setHighlightSections(false);
    m_pTable->setWordWrap(false);
    connect(m_pTable->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
    // Connected after setModel, because setting a model gives the table a new selection model and
    // a connection to the old one would be lost.
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateCurrentFile(); });
    connect(m_pTable, &QTableView::doubleClicked, this, [this] { OnLButtonDblClk(); });
    // An item view receives its mouse events on the viewport, so a filter on the table itself
    // would miss them.
    m_pTable->viewport()->installEventFilter(this);
    // Only the interval is set here; OnInitialUpdate starts the timer once folder and settings are
    // loaded.
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CFileLogView::~CFileLogView()
{
    // The child table still exists at this point, so the column widths can be read. If the window
    // was already closed through OnDestroy, this second call does nothing.
    OnDestroy();
}

uint64_t CFileLogView::Now() const
{
    return theApp.m_clock.Tick();
}

void CFileLogView::Message(const std::string& text) const
{
    FILELOG_HOOKS::Get().MessageBox(text);
}

CFileLogDoc* CFileLogView::GetFileLogDocument() const
{
    return dynamic_cast<CFileLogDoc*>(GetDocument());
}

// Compares folder and alias paths with forward slashes and without regard to case; the first alias
// in the list that matches gives the title. With an alias News for C:\Data\News, the folder
// c:/data/news/ is titled News. The result is empty when no alias matches.
std::string CFileLogView::FolderTitle(const std::string& folder)
{
    for (const FOLDER_ALIAS& alias : theApp.GetFolderList(false))
    {
        std::string path = alias.strPath;
        std::replace(path.begin(), path.end(), '\\', '/');
        // The closing separator keeps an alias for C:/News from matching the folder C:/NewsOld/.
        path = WithSeparator(path);
        if (folder.size() >= path.size() && Lower(folder.substr(0, path.size())) == Lower(path))
        {
            std::string title = alias.strAlias + folder.substr(path.size());
            while (!title.empty() && (title.back() == '/' || title.back() == '\\'))
                title.pop_back();
            return title;
        }
    }
    return {};
}

void CFileLogView::Create(CFileLogFrame* pFrame)
{
    m_pFrame = pFrame;
    m_pTable->setShowGrid(theApp.m_bFilelogGridLines);
    if (CFileLogDoc* pDoc = GetFileLogDocument())
    {
        // Without a stored font the frame gives its default one, which is then stored.
        LOGFONT stored;
        pFrame->LoadFont(stored, CFileLogFrame::kCommonSection);
        pDoc->m_font = FontOfLogFont(stored);
        pDoc->m_bHasFont = true;
    }
    for (int i = 0; i < CFileLogFolder::kColumnCount; ++i)
    {
        // Columns 0 to 15 have a stored width with 100 as default; the hidden last column has none
        // and gets 0.
        const int width = i < 16 ? theApp.m_iniCache.GetInt(kColumnSection, fmt::sprintf("Width%d", i), 100, true) : 0;
        m_folder.m_anColumnWidth[static_cast<size_t>(i)] = width;
        m_pTable->setColumnWidth(i, width);
    }
    m_pTable->setColumnHidden(16, true);

    const int limit = theApp.m_iniCache.GetInt("Fennimar32 - Vorlund32", "Max FileLog Edit Windows", 20, false);
    // The value is written back after clamping, so the settings show the limit really in force: 1
    // becomes 2 and 500 becomes 100.
    m_nMaxEditWindows = std::clamp(limit, 2, 100);
    theApp.m_iniCache.PutInt("Fennimar32 - Vorlund32", "Max FileLog Edit Windows", m_nMaxEditWindows);

    BuildActions();
    // In secure mode the window opens on the personal folder, and the folder remembered by the
    // frame is not consulted.
    const std::string folder = theApp.m_bSecureMode ? theApp.m_strPersonalFolder : pFrame->LoadCurrentFolder();
    if (!folder.empty())
        m_folder.SetFolder(folder);
    m_folder.m_strFolderTitle = folder.empty() ? std::string() : FolderTitle(m_folder.GetFolder());
    if (!folder.empty())
    {
        ReadShowLength();
        OnButtonFilelogRefresh();
    }
    CFileLogFrame::CountOpened();
    // The view registers itself in the slot of the current screen, and other code can reach it
    // there until OnDestroy takes it out again.
    m_nScreenSlot = std::clamp(theApp.m_nCurrentScreen, 0, 1);
    theApp.m_fileLogViews[static_cast<size_t>(m_nScreenSlot)] = this;
    // Zero seconds switches automatic refreshing off. Otherwise 30 seconds means 30000 ms from
    // now, and the ull suffix makes the product 64 bits wide so a long interval cannot overflow.
    m_folder.m_nNextAutoRefresh =
        theApp.m_nFilelogAutoUpdateSeconds != 0 ? Now() + theApp.m_nFilelogAutoUpdateSeconds * 1000ull : kNever;
    m_folder.m_nWidthSaveDelay = 10;
}

void CFileLogView::OnInitialUpdate()
{
    m_nNextWidthCheck = Now() + kWidthCheckMs;
    m_timer.start();
    OnUpdate();
    SyncRows();
    // The template has just given the frame the document's title.
    if (m_pFrame)
        m_pFrame->RefreshTitle();
}

void CFileLogView::OnUpdate()
{
    CFileLogDoc* pDoc = GetFileLogDocument();
    // Does nothing unless the document marks its font as changed. The flag is cleared at once, so
    // the font is applied and saved one time per change.
    if (!pDoc || !pDoc->m_bFontChanged || !pDoc->m_bHasFont)
        return;
    pDoc->m_bFontChanged = false;
    m_pTable->setFont(pDoc->m_font);
    // The rows are as tall as the font and 2 pixels, not the header's style margins.
    const int rowHeight = std::abs(QFontMetrics(pDoc->m_font).height()) + 2;
    // The minimum goes first because the header does not accept a default height below it; a font
    // 15 pixels high gives rows of 17.
    m_pTable->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_pTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    if (m_pFrame)
        m_pFrame->SaveFont(LogFontOf(pDoc->m_font), CFileLogFrame::kCommonSection);
}

void CFileLogView::ReadShowLength()
{
    const std::string file = m_folder.GetFolder() + "$Folder.ini";
    theApp.m_iniCache.GetStringFromFile("Settings", "Show Length - Comment", "This is in the form of 00:00:00", file,
                                        true);
    std::string length = theApp.m_iniCache.GetStringFromFile("Settings", "Show Length", "00:00:00", file, true);
    // Only the length is tested, against the eight characters of hh:mm:ss. A value like 28:30 is
    // replaced by zeros instead of being read as hours and minutes.
    if (length.size() != 8)
        length = "00:00:00";
    m_folder.m_strShowLength = length;
    m_folder.m_nShowLengthMs = CFileLogFolder::ParseShowTime(length.c_str());
}

int CFileLogView::CurrentWidth(int nColumn) const
{
    // A hidden column reports 0, the same width Create gives the last column.
    return m_pTable->isColumnHidden(nColumn) ? 0 : m_pTable->columnWidth(nColumn);
}

// Saves the state and takes the view out of use. The order matters: the timer stops first so no
// tick starts a refresh, the closing flag makes later refreshes give up, and only then is the
// search ended.
void CFileLogView::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_timer.stop();
    // An empty folder or the bare root is not stored, so the folder remembered earlier stays.
    if (m_pFrame && !m_folder.GetFolder().empty() && m_folder.GetFolder() != "/")
        m_pFrame->StoreCurrentFolder(m_folder.GetFolder());
    m_folder.m_nWidthSaveDelay = 0;
    m_folder.SaveColumnWidths([this](int nColumn) { return CurrentWidth(nColumn); });
    m_folder.m_bWindowIsClosing = true;
    StopAndJoinSearch();
    // Clears the slot by comparing pointers rather than by number, so a slot that another view has
    // since taken over is left alone.
    for (IFileLogView*& pSlot : theApp.m_fileLogViews)
        if (pSlot == this)
            pSlot = nullptr;
}

// A column click that was waiting for the search is applied here, before the caller changes the
// folder or starts another worker.
void CFileLogView::StopAndJoinSearch()
{
    m_folder.StopSearches();
    ApplyPendingSort();
}

// A pending column of -1 means no click is waiting. While a search runs the request is kept, and
// SyncRows tries again on later ticks, so a click is delayed but not lost. Of several clicks made
// meanwhile, the last one counts.
void CFileLogView::ApplyPendingSort()
{
    if (m_nPendingSortColumn < 0 || IsSearchRunning())
        return;
    m_folder.m_nSortColumn = m_nPendingSortColumn;
    m_folder.m_bSortAscending = m_bPendingSortAscending;
    m_nPendingSortColumn = -1;
    m_folder.SortRows();
}

// A worker never starts beside another: the one before has ended (the callers checked).
void CFileLogView::StartWorker(Worker kind)
{
    // A refresh may have started a search while a dialog was open: one worker fills the rows.
    if (IsSearchRunning())
        StopAndJoinSearch();
    // Done before the start, so the new search already works with the column the user clicked.
    ApplyPendingSort();
    m_folder.m_nSearchPercent = 0;
    // The model is told before the worker touches the rows, since data() reads by row number as
    // long as it counts itself in step.
    m_pModel->FolderRowsMoving();
    if (kind == Worker::Quick)
        m_folder.StartSearch();
    else
        m_folder.StartStoredSearch(theApp.m_stationConfig);
}

void CFileLogView::PostCommand(int nId)
{
    // Runs from the event loop after the current handler has returned. With the view as context
    // object, the call is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(this, [this, nId] { OnCommand(nId); }, Qt::QueuedConnection);
}

void CFileLogView::SyncRows()
{
    // Sorting comes before the reload, so a click shows its result in the same pass.
    ApplyPendingSort();
    if (m_pModel->Reload() == CFileLogModel::Change::Reset)
    {
        // The selection follows the engine's selected row, or the current story.
        const int selected = m_folder.GetSelectedItem();
        m_pTable->clearSelection();
        // Only a rundown gets its selection back after a reset; in other folders nothing is
        // selected. The row is read before the table is cleared and checked against the new row
        // count.
        if (m_folder.m_bRundown && selected >= 0 && selected < m_pModel->rowCount())
            SelectRow(selected);
        if (m_pFrame)
            m_pFrame->RefreshTitle();
    }
    if (m_pFrame)
        m_pFrame->UpdatePanes();
    UpdateCommandStates();
}

int CFileLogView::FirstSelectedRow() const
{
    // The rows come in the order they were selected, not by position, so the lowest is searched
    // for: 7, 2, 5 gives 2. No selection gives -1.
    const QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

// Replaces the selection with this one row and makes it current. Numbers outside the list are
// ignored, so callers may pass -1 or a row count. The change of selection leads to
// UpdateCurrentFile, which passes the row on to the folder.
void CFileLogView::SelectRow(int nRow)
{
    if (nRow < 0 || nRow >= m_pModel->rowCount())
        return;
    const QModelIndex index = m_pModel->index(nRow, 0);
    m_pTable->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_pTable->scrollTo(index);
}

// Goes through the model's keys, so the name belongs to the story the user sees in that row even
// while a search is moving the folder's rows. A row outside the list gives an empty name.
std::string CFileLogView::RowFileName(int nRow)
{
    const auto& keys = m_pModel->Keys();
    if (nRow < 0 || static_cast<size_t>(nRow) >= keys.size())
        return {};
    return m_folder.GetRowText(keys[static_cast<size_t>(nRow)], 0);
}

void CFileLogView::UpdateCurrentFile()
{
    const int row = FirstSelectedRow();
    // Clearing the selection also lands here; the last current file is then kept, so the brief
    // clearing done before a new row is selected does not lose it.
    if (row < 0)
        return;
    m_folder.SetSelectedItem(row);
    m_strCurrentFile = m_folder.GetFolder() + RowFileName(row);
    UpdateCommandStates();
}

void CFileLogView::RefreshFileRow(const std::string& path)
{
    // A running search reads the rows' lines; the next refresh reads the story again anyway.
    if (IsSearchRunning())
        return;
    // The folder names the row by its number: the list takes the folder's rows first.
    SyncRows();
    m_pModel->RowChanged(m_folder.RefreshFileRow(path));
}

void CFileLogView::SetFolder(const std::string& folder)
{
    // The search is ended before the folder changes, since it works on that folder's rows. Title
    // and show length are then taken from the new folder before the refresh uses them.
    StopAndJoinSearch();
    m_folder.SetFolder(folder);
    m_folder.m_strFolderTitle = FolderTitle(m_folder.GetFolder());
    ReadShowLength();
    OnButtonFilelogRefresh();
}

// ---- timer ----

void CFileLogView::RequestStep(int nRow, bool bNext)
{
    // Only records the request; OnTimer carries it out over six ticks. A further request in the
    // same direction restarts the count at 6.
    m_nStepRow = nRow;
    (bNext ? m_nNextCountdown : m_nPriorCountdown) = 6;
}

void CFileLogView::OnTimer()
{
    const uint64_t now = Now();
    if (now > m_nNextWidthCheck + kWidthCheckMs)
    {
        m_folder.SaveColumnWidths([this](int nColumn) { return CurrentWidth(nColumn); });
        m_nNextWidthCheck = now;
    }
    SyncRows();
    for (const bool bNext : {true, false})
    {
        int& countdown = bNext ? m_nNextCountdown : m_nPriorCountdown;
        if (countdown <= 0)
            continue;
        // One stage per tick: 5 holds refreshes off, 4 brings this window to the front, 3 moves
        // the selection, 2 opens the story and 0 lets refreshes in again. Stage 1 only waits.
        switch (--countdown)
        {
        // Refreshes are held off for a second so that the list does not change between choosing
        // the neighbouring row and opening it; stage 0 shortens this to 100 ms.
        case 5: m_nRefreshNotBefore = now + 1000; break;
        case 4:
            if (m_pFrame && m_pFrame->mdiArea())
                m_pFrame->mdiArea()->setActiveSubWindow(m_pFrame);
            break;
        case 3:
            m_pTable->clearSelection();
            // At either end of the list the row stays: in a list of 5, a step forward from row 4
            // selects row 4 again.
            if (bNext && m_nStepRow + 1 < m_pModel->rowCount())
                ++m_nStepRow;
            else if (!bNext && m_nStepRow > 0)
                --m_nStepRow;
            SelectRow(m_nStepRow);
            break;
        case 2: OnFilelogEditText(); break;
        case 0: m_nRefreshNotBefore = now + 100; break;
        default: break;
        }
    }
    // Two ways in: the automatic time has passed, or an earlier refresh met a running search and
    // that search has now ended.
    if (now > m_folder.m_nNextAutoRefresh || (m_bRefreshPending && !IsSearchRunning()))
    {
        // The next automatic time is taken first: a refresh that meets a search sets its own retry.
        m_folder.m_nNextAutoRefresh =
            theApp.m_nFilelogAutoUpdateSeconds != 0 ? now + theApp.m_nFilelogAutoUpdateSeconds * 1000ull : kNever;
        OnButtonFilelogRefresh();
    }
}

// ---- refresh ----

void CFileLogView::OnButtonFilelogRefresh()
{
    // A window without a folder shows an empty list until one is chosen.
    if (m_folder.GetFolder().empty())
        return;
    // Rebuilds the list from disk under the rundown mutex. If a search is running, it is told to
    // stop and the refresh is tried again from the timer, so this thread does not wait for it. A
    // rundown is read directly and gets its selection back; other folders are filled by a quick
    // search.
    const uint64_t now = Now();
    const std::string folder = m_folder.GetFolder();
    const auto log = [](const std::string& text) { WriteDebugLog(text); };
    log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Called for %s.", folder));
    // The mutex is recursive, so code called below on this thread may take it again.
    std::unique_lock<std::recursive_mutex> guard(CFileLogFolder::RundownMutex());
    log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: CSingleLock locked for %s.", folder));
    // The refresh fills the list anew once the search has ended, so the search is stopped rather
    // than left to read every story for rows that would not be shown.
    if (IsSearchRunning())
    {
        log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Killing Search for %s.", folder));
        // The search is only asked to stop. The pending flag lets OnTimer repeat the refresh as
        // soon as it has ended; the time 40 ms ahead is a second trigger, and a repeat that still
        // finds the search running just asks again.
        m_folder.m_bKillSearch = true;
        m_folder.m_nNextAutoRefresh = now + 40;
        m_bRefreshPending = true;
        return;
    }
    m_bRefreshPending = false;
    bool bStarted = false;
    bool bUpdated = false;
    bool bRestored = false;
    // Refuses a refresh during the hold set by a next or prior step, and one that arrives while
    // another is still at work.
    if (now < m_nRefreshNotBefore || m_bRefreshInProgress)
        log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Refresh being ignored for %s, m_bRefreshInProgress=%d, "
                         "m_nFilelogBusy=%d, m_bRefreshInProgress=%d",
                         folder, int(m_bRefreshInProgress), 0, int(m_bRefreshInProgress)));
    else
    {
        bStarted = true;
        m_bRefreshInProgress = true;
        log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Begin Refresh for %s, m_bRefreshInProgress: %d, "
                         "m_nFilelogBusy: %d",
                         folder, 1, 0));
        if (m_folder.m_bWindowIsClosing)
            log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Refresh ignored because Window is closing for %s",
                             folder));
        else if (!m_folder.LockRundown(true, false))
            log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Unable to lock the RunDown for %s", folder));
        else
        {
            // The selected story is noted by number and name before the index is rebuilt, because
            // its row number may mean another story afterwards.
            int selected = -1;
            std::string name;
            m_folder.GetSelectedStory(selected, name);
            m_nTopIndex = m_pTable->rowAt(0);
            m_folder.m_strLastFolder = folder;
            if (m_folder.m_bRundown)
            {
                log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Calling ReadRundownOrder for %s", folder));
                m_folder.ReReadRundownOrder();
            }
            // Dropping the file from the cache makes ReadShowLength see changes made to it on disk
            // since it was loaded.
            theApp.m_iniCache.UnloadFile(folder + "$Folder.ini");
            ReadShowLength();
            log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Decrementing interlock for %s", folder));
            log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Calling Update for %s", folder));
            bUpdated = true;
            // Announced before UpdateFileIndex changes the rows; repainting in between must look
            // texts up by key.
            m_pModel->FolderRowsMoving();
            m_folder.UpdateFileIndex();
            if (m_pFrame)
                m_pFrame->SetIndexCaption(
                    fmt::sprintf("FileLog  [%s (%s)]", m_folder.m_strFolderTitle, m_folder.GetFolder()));
            log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Starting Search for %s", folder));
            // A refresh lists the whole folder, so what an earlier text search left behind is
            // cleared.
            m_folder.m_bSearchInsideFiles = false;
            m_folder.m_strSearchText.clear();
            // A rundown starts no search here: its order was read above and only the selection is
            // put back, and only if a story was selected.
            if (m_folder.m_bRundown)
            {
                if (!name.empty())
                {
                    log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Restoring selection for %s", folder));
                    m_folder.RestoreSelection(selected, name);
                    bRestored = true;
                }
            }
            else
                StartWorker(Worker::Quick);
            log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Unlock Rundown for %s", folder));
            // Pairs with the LockRundown call in the condition above; the branches that failed or
            // never tried have no lock to release.
            m_folder.UnLockRundown();
        }
    }
    if (bStarted && !bUpdated)
        log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Decrementing m_nFilelogBusy for %s", folder));
    m_bRefreshInProgress = false;
    log(fmt::sprintf("FileLog::OnButtonFilelogRefresh: Ending for %s", folder));
    // Released before the table and the frame are updated, so their signal handlers do not run
    // under the mutex.
    guard.unlock();
    SyncRows();
    if (bRestored)
    {
        // The restored story shows with ten rows around it where the list has them.
        const int row = m_folder.GetSelectedItem();
        const int last = m_pModel->rowCount() - 1;
        if (row >= 0 && row <= last)
        {
            // Scrolling first to one end and then to the other brings both into view if the window
            // is tall enough. Row 25 of 100 asks for 15 and 35; row 3 of 8 is limited to 0 and 7.
            for (const int around : {std::max(0, row - 10), std::min(last, row + 10)})
                m_pTable->scrollTo(m_pModel->index(around, 0));
            SelectRow(row);
        }
    }
    if (m_pFrame)
        m_pFrame->RefreshTitle();
}

void CFileLogView::OnColumnClick(int nColumn)
{
    // The running search sorts with the folder's column when it ends: the click waits for it.
    const bool bAscending = nColumn == ShownSortColumn() ? !ShownSortAscending() : true;
    // Clicking the column already shown as sorted turns the direction round; another column starts
    // ascending. The request is only stored here, and SyncRows applies it at once when no search
    // is running.
    m_nPendingSortColumn = nColumn;
    m_bPendingSortAscending = bAscending;
    SyncRows();
    if (m_pFrame)
        m_pFrame->RefreshTitle();
}

// ---- opening stories ----

int CFileLogView::OpenFileLogNotepads()
{
    // Counts notepads of this kind in the whole application, not just those opened from this
    // window, because the limit in OpenStory is shared.
    int count = 0;
    for (CPersisIniMDIChildWnd* pFrame : CPersisIniMDIChildWnd::GetFrameList())
        if (auto* pNote = dynamic_cast<CQVNoteFrame*>(pFrame); pNote && pNote->GetNoteKind() == 1)
            ++count;
    return count;
}

void CFileLogView::RememberFramePlacement()
{
    if (!m_pFrame)
        return;
    // The placement is taken afresh only while no notepad is linked to the frame; with one linked,
    // the stored placement is reused.
    if (m_pFrame->GetLinkedFrameCount() == 0)
        *m_pFrame->GetLinkedPlacement() = m_pFrame->TakeWindowPlacement();
    theApp.m_fileLogNotepadPlacement = *m_pFrame->GetLinkedPlacement();
}

void CFileLogView::OpenStory(const std::string& path)
{
    struct stat status{};
    // The story may have been deleted since the list was filled; the refresh then takes its row
    // away.
    if (::stat(path.c_str(), &status) != 0)
    {
        Message(kDeletedText);
        OnButtonFilelogRefresh();
        return;
    }
    // Looks at the last three characters regardless of case, so lead.RPL counts as rpl. Paths
    // shorter than three characters are compared whole, which keeps substr within range.
    const std::string extension = Lower(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (extension != "txt" && extension != "rpl" && extension != "srp")
    {
        // Only documents go to the desktop: a script or launcher named like a story is never run.
        const size_t dot = path.find_last_of('.');
        // Taken from the last dot rather than by length, because .html has four letters. A path
        // without a dot gives an empty text and ends in the message.
        const std::string last = dot == std::string::npos ? std::string() : Lower(path.substr(dot));
        if (last == ".rtf" || last == ".htm" || last == ".html")
            FILELOG_HOOKS::Get().ShellOpen(QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString());
        else
            Message(fmt::sprintf(kNotOpenedText, path));
        return;
    }
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static const std::string kPrefix = "Notepad - Fennimar - ";
    // A story already open in a notepad is brought to the front instead of being opened twice. The
    // file name is recovered from the window title by cutting the fixed prefix and the part from
    // "Opened as of" on.
    for (CPersisIniMDIChildWnd* pFrame : CPersisIniMDIChildWnd::GetFrameList())
    {
        auto* pNote = dynamic_cast<CQVNoteFrame*>(pFrame);
        if (!pNote || pNote->GetNoteKind() != 1)
            continue;
        std::string title = pNote->windowTitle().toStdString();
        if (title.compare(0, kPrefix.size(), kPrefix) == 0)
            title.erase(0, kPrefix.size());
        // If that text is absent, find returns npos and substr keeps the whole title.
        title = title.substr(0, title.find("  Opened as of"));
        if (Lower(title) != Lower(name))
            continue;
        if (pNote->isMinimized())
            pNote->showNormal();
        if (pNote->mdiArea())
            pNote->mdiArea()->setActiveSubWindow(pNote);
        // The split layout arranges itself around the notepad that came forward.
        SendAppMessage(theApp.m_pMainWnd, WM_REARRANGE, 0, 0);
        return;
    }
    // Checked only after the search for an open notepad, so a story already open can be reached at
    // the limit. With a limit of 20, the twenty-first notepad is refused.
    if (OpenFileLogNotepads() >= m_nMaxEditWindows)
    {
        FILELOG_HOOKS::Get().MessageBoxCaptioned(kTooManyText, "Error");
        return;
    }
    RememberFramePlacement();
    if (theApp.m_bDualScreenMode && m_pFrame)
        theApp.m_nCurrentScreen = m_pFrame->GetScreen();
    else
        theApp.UpdateCurrentScreen();
    CMultiDocTemplate* pTemplate = theApp.m_pFileLogNotepadTemplate;
    CDocument* pDoc = pTemplate ? pTemplate->OpenDocumentFile(path) : nullptr;
    if (!pDoc)
        return;
    if (CPersisIniMDIChildWnd* pNoteFrame = pTemplate->GetFrame(pDoc); pNoteFrame && m_pFrame)
        pNoteFrame->SetOwnerFrame(m_pFrame);
    for (CView* pView : pDoc->GetViews())
        if (auto* pNoteView = dynamic_cast<CQVNoteView*>(pView))
        {
            // The notepad can outlive this window; the guarded pointer then turns null and a step
            // request does nothing.
            QPointer<CFileLogView> self(this);
            pNoteView->m_opener = [self](uint64_t, int nRow, bool bNext) {
                if (self)
                    self->RequestStep(nRow, bNext);
            };
            pNoteView->m_nOpenerRow = FirstSelectedRow();
        }
}

void CFileLogView::OnLButtonDblClk()
{
    // With slim dialogs chosen, a double click edits the story's information rather than its text.
    if (theApp.m_bFilelogUseSlimDialogs)
        return OnFilelogEditInfo();
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    m_strCurrentFile = m_folder.GetFolder() + RowFileName(row);
    OnFilelogEditText();
}

int CFileLogView::OnOpenImportsFolder()
{
    for (const FOLDER_ALIAS& alias : theApp.GetFolderList(false))
        if (Lower(alias.strAlias) == "imports")
        {
            std::string path = alias.strPath;
            std::replace(path.begin(), path.end(), '\\', '/');
            StopAndJoinSearch();
            m_folder.SetFolder(WithSeparator(path));
            m_folder.m_strFolderTitle = alias.strAlias;
            ReadShowLength();
            OnButtonFilelogRefresh();
            // A refresh re-reads the rundown order only if the rundown flag was set when it began,
            // so the second call acts on the flag as the first one left it.
            if (m_folder.m_bRundown)
                OnButtonFilelogRefresh();
            return 0;
        }
    Message("No IMPORTS folder located");
    return 0;
}

// ---- drag and drop ----

bool CFileLogView::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // Watches the mouse without consuming anything: the event still goes to the table. Press and
    // release are handled through a zero timer after the table has updated its selection, so only
    // copies of the position are passed on. A move event carries no button of its own, so the held
    // buttons are tested.
    if (pObject == m_pTable->viewport())
    {
        auto* pMouse = dynamic_cast<QMouseEvent*>(pEvent);
        if (pMouse && pMouse->button() == Qt::LeftButton && pEvent->type() == QEvent::MouseButtonRelease)
        {
            // The list handles the release first.
            const bool bCtrl = pMouse->modifiers().testFlag(Qt::ControlModifier);
            QTimer::singleShot(0, this,
                               [this, point = pMouse->position().toPoint(), bCtrl] { OnLButtonUp(point, bCtrl); });
        }
        else if (pMouse && pEvent->type() == QEvent::MouseMove && (pMouse->buttons() & Qt::LeftButton))
            OnMouseMove();
        else if (pMouse && pMouse->button() == Qt::LeftButton && pEvent->type() == QEvent::MouseButtonPress)
        {
            const QPoint point = pMouse->position().toPoint();
            // Taken before the table sees the press, because a plain press reduces the selection
            // to one row. Names are stored since row numbers may change before the drop. With a
            // modifier key held nothing is noted.
            m_pressSelection.clear();
            if (pMouse->modifiers() == Qt::NoModifier)
                for (const int row : SelectedRows())
                    m_pressSelection.push_back(RowFileName(row));
            QTimer::singleShot(0, this, [this, point] { OnLButtonDown(point); });
        }
    }
    return CView::eventFilter(pObject, pEvent);
}

bool CFileLogView::OnLButtonDown(const QPoint& point)
{
    // The row under the press: by the time this runs, the list may have drag-selected others.
    const int row = m_pTable->rowAt(point.y());
    // A drag is armed only on a row that is selected after the press; one that Ctrl has just
    // deselected cannot be dragged.
    m_bDragArmed = row >= 0 && m_pTable->selectionModel()->isRowSelected(row, {});
    m_bDragging = false;
    if (!m_bDragArmed)
        return false;
    m_strCurrentFile = m_folder.GetFolder() + RowFileName(row);
    m_pressPoint = point;
    const std::string pressed = RowFileName(row);
    // Pressing inside the earlier selection drags all of it: with A, B and C selected, a press on
    // B carries all three. A press on D, outside it, carries what the press itself selected.
    if (std::find(m_pressSelection.begin(), m_pressSelection.end(), pressed) != m_pressSelection.end())
        m_dragStories = m_pressSelection;
    else
    {
        m_dragStories.clear();
        for (const int selected : SelectedRows())
            m_dragStories.push_back(RowFileName(selected));
    }
    m_pressSelection.clear();
    return true;
}

void CFileLogView::OnMouseMove()
{
    if (m_bDragArmed)
        m_bDragging = true;
}

void CFileLogView::OnLButtonUp(const QPoint& point, bool bCtrl)
{
    // When no move was seen with the drag armed, the distance between press and release decides
    // whether this was a drag or a click.
    if (m_bDragArmed && !m_bDragging)
        m_bDragging = std::abs(point.x() - m_pressPoint.x()) > kDragThreshold ||
                      std::abs(point.y() - m_pressPoint.y()) > kDragThreshold;
    if (!m_bDragArmed || !m_bDragging)
        return;
    // Disarmed before any message box or file work, so events handled meanwhile cannot act on the
    // same drag again.
    m_bDragArmed = false;
    m_bDragging = false;
    // The list that had the press receives the release wherever the pointer is.
    const QPoint global = m_pTable->viewport()->mapToGlobal(point);
    // A release over another file log list is handed to that list, with the point converted to its
    // own viewport.
    if (CFileLogView* pOther = ListAt(global); pOther && pOther != this)
        return pOther->DropFrom(*this, pOther->m_pTable->viewport()->mapFromGlobal(global), bCtrl);
    const int target = m_pTable->rowAt(point.y());
    if (target < 0)
    {
        if (m_pModel->rowCount() > 0)
            FILELOG_HOOKS::Get().MessageBoxCaptioned(kDropOutsideText, "Error");
        return;
    }
    // The pressed row is the one dragged: moving the pointer with the button held has made the
    // list select every row between it and the target.
    const int pressed = m_pTable->rowAt(m_pressPoint.y());
    // Only a rundown has an order for a row to move in.
    if (pressed < 0 || target == pressed || !m_folder.m_bRundown)
        return;
    // The folder moves its selected line by a distance: from row 2 to row 5 is 3, and back is -3.
    m_folder.SetSelectedItem(pressed);
    m_folder.MoveCurrentLine(target - pressed);
    m_folder.SortRows();
    // The model must have the new order before a row is selected by the folder's number.
    SyncRows();
    m_pTable->clearSelection();
    SelectRow(m_folder.GetSelectedItem());
}

CFileLogView* CFileLogView::ListAt(const QPoint& global)
{
    // Walks from the widget under the pointer up to the first file log view. Only its row area
    // counts, so a release over the column headers gives null.
    for (QWidget* pWidget = QApplication::widgetAt(global); pWidget; pWidget = pWidget->parentWidget())
        if (auto* pView = qobject_cast<CFileLogView*>(pWidget))
        {
            const QWidget* pViewport = pView->m_pTable->viewport();
            return pViewport->rect().contains(pViewport->mapFromGlobal(global)) ? pView : nullptr;
        }
    return nullptr;
}

// Works by name because rows may have moved since the names were noted; names no longer in the
// list are skipped.
void CFileLogView::SelectNamedRows(const std::vector<std::string>& names)
{
    m_pTable->clearSelection();
    for (int row = 0; row < m_pModel->rowCount(); ++row)
        if (std::find(names.begin(), names.end(), RowFileName(row)) != names.end())
            m_pTable->selectionModel()->select(m_pModel->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CFileLogView::DropFrom(CFileLogView& source, const QPoint& point, bool bCtrl)
{
    int target = m_pTable->rowAt(point.y());
    if (target < 0)
    {
        if (m_pModel->rowCount() > 0)
            return FILELOG_HOOKS::Get().MessageBoxCaptioned(kDropOutsideText, "Error");
        // An empty list accepts the drop anywhere. The row is then 0, which SelectRow ignores
        // because there is no such row.
        target = m_pModel->rowCount();
    }
    // The dragged stories go straight across: the user's file clipboard keeps what was copied.
    source.SelectNamedRows(source.m_dragStories);
    // Read back from the source's selection, so a story that has left that list since the press is
    // not pasted.
    const std::vector<std::string> dragged = source.SelectedNames();
    m_pTable->clearSelection();
    SelectRow(target);
    const std::vector<std::string> pasted = PasteStories(source.m_folder.GetFolder(), dragged);
    // A plain drop copies; Ctrl makes it a move, which also needs at least one story to have
    // arrived.
    if (!bCtrl || pasted.empty())
        return;
    // A move takes from the other folder only the stories that arrived here.
    source.SelectNamedRows(pasted);
    // The source selection was just narrowed to the pasted names: if three were dragged and two
    // arrived, the third is not selected when the deletion starts.
    source.OnFilelogDelete();
}

void CFileLogView::OnPrintStories()
{
    const std::vector<int> rows = SelectedRows();
    // One story prints without a question. For several, a missing question hook counts as No, so
    // nothing is printed.
    if (rows.size() > 1 &&
        !(FILELOG_HOOKS::Get().AskYesNo &&
          FILELOG_HOOKS::Get().AskYesNo("You are about to print multiple files\rYou will be asked to click Ok or "
                                        "Cancel on each item\rAre you sure you wish to print all the selected items?")))
        return;
    for (int nRow : rows)
    {
        const std::string path = m_folder.GetFolder() + RowFileName(nRow);
        RememberFramePlacement();
        theApp.UpdateCurrentScreen();
        CMultiDocTemplate* pTemplate = theApp.m_pFileLogNotepadTemplate;
        CDocument* pDoc = pTemplate ? pTemplate->OpenDocumentFile(path) : nullptr;
        // A story that cannot be opened ends the whole run; those after it are not printed.
        if (!pDoc)
            return;
        CPersisIniMDIChildWnd* pNoteFrame = pTemplate->GetFrame(pDoc);
        if (pNoteFrame && m_pFrame)
            pNoteFrame->SetOwnerFrame(m_pFrame);
        for (CView* pView : pDoc->GetViews())
            if (auto* pNoteView = dynamic_cast<CQVNoteView*>(pView))
                pNoteView->OnFilePrint();
        // Each notepad is closed before the next story is opened, so a long selection does not
        // pile up windows, and the limit on open notepads is not checked here.
        if (pNoteFrame)
            pNoteFrame->close();
        if (m_pFrame && m_pFrame->mdiArea())
            m_pFrame->mdiArea()->setActiveSubWindow(m_pFrame);
    }
}
