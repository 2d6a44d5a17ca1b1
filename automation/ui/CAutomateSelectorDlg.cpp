/*
 * Shows the automation decks as a table that a timer keeps current, and lets the operator edit,
 * start, stop or load a playlist for the selected one. The row number is also the deck index, and
 * each of these commands passes through one check of the selection with the selector before it
 * acts. The layout is done by hand: base rectangles are measured once, replaced by stored ones if
 * there are any, and then shifted or stretched with the dialog. Column widths and rectangles go to
 * the settings while the dialog is in use, but rectangles only after it has been shown.
 */
#include "automation/ui/CAutomateSelectorDlg.h"

#include "automation/deck/CAutomateSelector.h"
#include "core/settings/CIniCache.h"
#include "ui/controls/CCutTextDelegate.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

CAutomateSelectorDlg::CAutomateSelectorDlg(CAutomateSelector& selector, DeckName deckName, bool bVideoMode,
                                           CUiHooks hooks, CIniCache* pSettings, QWidget* pParent)
    : QDialog(pParent), m_selector(selector), m_deckName(std::move(deckName)), m_hooks(std::move(hooks)),
      m_pList(new QTableWidget(selector.RowCount(), CAutomateSelector::kColumns, this)),
      m_pEdit(new QPushButton("&Edit", this)), m_pStart(new QPushButton("&Start", this)),
      m_pStop(new QPushButton("S&top", this)), m_pTimer(new QTimer(this)), m_pSettings(pSettings),
      m_bVideoMode(bVideoMode)
{
    setWindowTitle(QString::fromStdString(CAutomateSelector::Caption(bVideoMode)));
    m_pList->setObjectName(QString::number(IDC_LIST));
    // In video mode column 2 has no heading and, below, a width of 0, so it disappears while the
    // column numbers stay the same.
    m_pList->setHorizontalHeaderLabels({"Automation Deck #", "Playlist", bVideoMode ? "" : "Audio Card", "Active",
                                        "Line #", "Command", "Status", "Total Running Time"});
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pList->setShowGrid(true);
    m_pList->setItemDelegate(new CCutTextDelegate(m_pList));
    const std::array<int, CAutomateSelector::kColumns> widths = CAutomateSelector::ReadColumnWidths(pSettings);
    // A column is never narrower than its heading.
    for (int n = 0; n < CAutomateSelector::kColumns; ++n)
        m_pList->setColumnWidth(n, bVideoMode && n == 2 ? 0
                                                        : std::max(widths[static_cast<size_t>(n)],
                                                                   m_pList->horizontalHeader()->sectionSizeHint(n)));
    m_pStart->setObjectName(QStringLiteral("3"));
    m_pStop->setObjectName(QStringLiteral("4"));
    m_pEdit->setObjectName(QString::number(IDC_EDIT));
    // Enter in the dialog acts as Edit.
    m_pEdit->setDefault(true);
    m_pCancel = new QPushButton("&Cancel", this);
    m_pCancel->setObjectName(QStringLiteral("2"));
    m_pHelp = new QPushButton("&Help", this);
    m_pHelp->setObjectName(QString::number(IDC_HELP));

    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_pEdit);
    pButtons->addWidget(m_pStart);
    pButtons->addWidget(m_pStop);
    pButtons->addWidget(m_pCancel);
    pButtons->addWidget(m_pHelp);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList);
    pLayout->addLayout(pButtons);
    resize(960, 360);
    // The box layout gives the first arrangement only: from then on the buttons keep to the
    // right edge and the list grows with the dialog, so a stored arrangement can be restored.
    pLayout->activate();
    // This size and the rectangles below form a pair: ChildRect works out later positions from the
    // difference to this size. They can be read before the dialog is shown because activate() has
    // just carried out the layout.
    m_baseSize = size();
    const std::array<QWidget*, kChildren> children = Children();
    for (size_t n = 0; n < kChildren; ++n)
        m_childRects[n] = children[n]->geometry();
    // Deleting the layout leaves the widgets alive as children of the dialog, and stops it from
    // moving them again on the next resize, which PlaceChildren now handles.
    delete pLayout;

    connect(m_pEdit, &QPushButton::clicked, this, &CAutomateSelectorDlg::OnEdit);
    // A double click on a row does the same as Edit.
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &CAutomateSelectorDlg::OnEdit);
    connect(m_pStart, &QPushButton::clicked, this, [this] { OnStartStop(true); });
    connect(m_pStop, &QPushButton::clicked, this, [this] { OnStartStop(false); });
    connect(m_pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("AutomateSelector");
    });
    auto* pLoad = new QAction(this);
    pLoad->setObjectName(QString::number(ID_LOAD_FROM_FILE_SELECT));
    pLoad->setShortcut(Qt::Key_F8);
    connect(pLoad, &QAction::triggered, this, &CAutomateSelectorDlg::OnLoadFromFileSelect);
    addAction(pLoad);
    connect(m_pCancel, &QPushButton::clicked, this, [this] {
        m_pTimer->stop();
        reject();
    });
    // Each tick rewrites the table, and the counter, reset to 2, lets every second tick store the
    // widths.
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        Refresh();
        // The widths the operator dragged are kept once a second.
        if (--m_nTicksToWidthCheck <= 0)
        {
            m_nTicksToWidthCheck = 2;
            StoreWidths();
        }
    });
    Refresh();
    // Must come after the base size and rectangles are measured, since they supply the fallback
    // for each child.
    RestoreLayout();
    // The remembered deck may lie beyond the present rows: with 4 rows, a remembered 7 selects row
    // 3. An empty table is skipped because the clamp would have an upper bound of -1, below its
    // lower one.
    if (m_selector.RowCount() > 0)
        m_pList->selectRow(std::clamp(m_selector.RememberedDeck(), 0, m_selector.RowCount() - 1));
    m_pTimer->start(kRefreshMs);
}

void CAutomateSelectorDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // The place and size the dialog opened with are the stored ones or the defaults; from now on
    // the operator's changes are kept.
    m_bLayoutTracked = true;
}

// The order ties each widget to its base rectangle and to its settings key, which sits one place
// further on in kRectKeys. The list must stay at index kListChild, or it would be moved like a
// button.
std::array<QWidget*, CAutomateSelectorDlg::kChildren> CAutomateSelectorDlg::Children() const
{
    return {m_pEdit, m_pStart, m_pStop, m_pCancel, m_pHelp, m_pList};
}

// Gives a child's place for a dialog size. From a base of 960 by 360 to 1060 by 400, a button
// moves 100 to the right and keeps its top, while the list keeps its corner and grows by 100 and
// 40.
QRect CAutomateSelectorDlg::ChildRect(size_t nChild, const QSize& dialog) const
{
    const int nWider = dialog.width() - m_baseSize.width();
    const QRect& rect = m_childRects[nChild];
    if (nChild == kListChild)
        return rect.adjusted(0, 0, nWider, dialog.height() - m_baseSize.height());
    return rect.translated(nWider, 0);
}

void CAutomateSelectorDlg::PlaceChildren()
{
    const std::array<QWidget*, kChildren> children = Children();
    for (size_t n = 0; n < kChildren; ++n)
        children[n]->setGeometry(ChildRect(n, size()));
}

// Without settings, or with a stored left or top below zero, the arrangement made by the
// constructor stays.
void CAutomateSelectorDlg::RestoreLayout()
{
    if (!m_pSettings)
        return;
    const QRect current = geometry();
    // No stored place reads as left -10: the dialog keeps the place it was given.
    const RECT dialog = m_pSettings->GetRect(CAutomateSelector::kSection, kRectKeys[0], -10, current.top(),
                                             current.right() + 1, current.bottom() + 1, false);
    if (dialog.left < 0 || dialog.top < 0)
        return;
    // The stored right and bottom lie one past the last pixel, so plain subtraction gives the
    // size: left 100 and right 1060 make a width of 960.
    setGeometry(dialog.left, dialog.top, dialog.right - dialog.left, dialog.bottom - dialog.top);
    // The buttons go to their stored places with their own size, the list takes its stored
    // size; a rectangle that does not fit in the dialog (another screen's layout, a hand-edited
    // file) leaves that part where the dialog's size puts it.
    const QRect inside(QPoint(0, 0), size());
    std::array<QRect, kChildren> placed;
    for (size_t n = 0; n < kChildren; ++n)
    {
        // Computed for the restored dialog size but still from the old base, so it is both the
        // default for a missing key and the substitute for an unusable rectangle.
        const QRect fallback = ChildRect(n, size());
        const RECT stored = m_pSettings->GetRect(CAutomateSelector::kSection, kRectKeys[n + 1], fallback.left(),
                                                 fallback.top(), fallback.right() + 1, fallback.bottom() + 1, false);
        const QRect wanted = n == kListChild
                                 ? QRect(fallback.topLeft(), QSize(stored.right - stored.left, stored.bottom - stored.top))
                                 : QRect(QPoint(stored.left, stored.top), fallback.size());
        // The empty test catches reversed or zero extents, such as a stored right edge left of the
        // left one.
        placed[n] = !wanted.isEmpty() && inside.contains(wanted) ? wanted : fallback;
    }
    // The new rectangles and base size are set only after the loop, because ChildRect reads the
    // old pair for each fallback. Set together, they give a difference of zero, so PlaceChildren
    // puts each child exactly where it was placed.
    m_childRects = placed;
    m_baseSize = size();
    PlaceChildren();
}

void CAutomateSelectorDlg::StoreLayout()
{
    // Moves and resizes that arrive before the dialog is shown come from its own setup and are not
    // stored.
    if (!m_pSettings || !m_bLayoutTracked)
        return;
    const auto put = [this](const char* pszKey, const QRect& rect) {
        // QRect's right and bottom are the last pixel inside, so 1 is added to match what
        // RestoreLayout subtracts.
        m_pSettings->PutRect(CAutomateSelector::kSection, pszKey, rect.left(), rect.top(), rect.right() + 1,
                             rect.bottom() + 1);
    };
    put(kRectKeys[0], geometry());
    const std::array<QWidget*, kChildren> children = Children();
    for (size_t n = 0; n < kChildren; ++n)
        put(kRectKeys[n + 1], children[n]->geometry());
}

void CAutomateSelectorDlg::moveEvent(QMoveEvent* pEvent)
{
    QDialog::moveEvent(pEvent);
    StoreLayout();
}

void CAutomateSelectorDlg::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    // The children are placed first, so that the rectangles stored next belong to the new dialog
    // size.
    PlaceChildren();
    StoreLayout();
}

void CAutomateSelectorDlg::OnLoadFromFileSelect()
{
    const int nDeck = ChooseSelectedRow();
    // A refused selection has already been reported by ChooseSelectedRow, so this just stops.
    if (nDeck < 0 || !m_loadFromFile)
        return;
    // The returned name is shown in the Playlist column at once, without waiting for the next
    // tick. No name leaves the cell as it is.
    if (const std::optional<std::string> name = m_loadFromFile(nDeck))
        if (QTableWidgetItem* pItem = m_pList->item(nDeck, 1))
            pItem->setText(QString::fromStdString(*name));
}

// Cells are created on the first pass and reused afterwards. Text is set only when it differs,
// which spares the table needless change signals and repaints on each tick. Without a deck name
// function the selector gets an empty name.
void CAutomateSelectorDlg::Refresh()
{
    for (int nRow = 0; nRow < m_selector.RowCount(); ++nRow)
    {
        const auto texts = m_selector.RowTexts(nRow, m_deckName ? m_deckName(nRow) : std::string(), m_bVideoMode);
        for (int nColumn = 0; nColumn < CAutomateSelector::kColumns; ++nColumn)
        {
            const QString text = QString::fromStdString(texts[static_cast<size_t>(nColumn)]);
            if (QTableWidgetItem* pItem = m_pList->item(nRow, nColumn))
            {
                if (pItem->text() != text)
                    pItem->setText(text);
            }
            else
                m_pList->setItem(nRow, nColumn, new QTableWidgetItem(text));
        }
    }
}

// Hands the selected row to the selector, or -1 when nothing is selected, and returns the row only
// if the selector takes it. Otherwise the operator is told, if a message hook is set, and -1 comes
// back, so callers need no message of their own.
int CAutomateSelectorDlg::ChooseSelectedRow()
{
    const QList<QTableWidgetSelectionRange> ranges = m_pList->selectedRanges();
    const int nRow = ranges.isEmpty() ? -1 : ranges.first().topRow();
    if (!m_selector.Choose(nRow))
    {
        if (m_hooks.MessageBoxCaptioned)
            m_hooks.MessageBoxCaptioned(CAutomateSelector::kInvalidText, CAutomateSelector::kInvalidCaption);
        return -1;
    }
    return nRow;
}

void CAutomateSelectorDlg::OnEdit()
{
    if (ChooseSelectedRow() < 0)
        return;
    // Stops the refresh and stores widths dragged since the last check before the dialog closes.
    // The caller finds the chosen deck in the selector.
    m_pTimer->stop();
    StoreWidths();
    accept();
}

void CAutomateSelectorDlg::OnStartStop(bool bStart)
{
    const int nDeck = ChooseSelectedRow();
    if (nDeck >= 0 && m_startStop)
        m_startStop(nDeck, bStart);
    // Runs even when no deck was chosen, so the table is current at once. The focus then returns
    // from the button to the list, ready for the arrow keys.
    Refresh();
    m_pList->setFocus();
}

void CAutomateSelectorDlg::StoreWidths()
{
    // Starts from the stored widths and not from zeros, so a column skipped below is written back
    // with the value it had.
    std::array<int, CAutomateSelector::kColumns> widths = CAutomateSelector::ReadColumnWidths(m_pSettings);
    for (int n = 0; n < CAutomateSelector::kColumns; ++n)
        // The hidden audio card column of video mode keeps its stored width.
        if (!(m_bVideoMode && n == 2))
            widths[static_cast<size_t>(n)] = m_pList->columnWidth(n);
    CAutomateSelector::StoreColumnWidths(m_pSettings, widths);
}
