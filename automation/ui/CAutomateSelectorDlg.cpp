#include "automation/ui/CAutomateSelectorDlg.h"

#include "automation/CAutomateSelector.h"

#include <array>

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
    m_pList->setHorizontalHeaderLabels({"Automation Deck #", "Playlist", bVideoMode ? "" : "Audio Card", "Active",
                                        "Line #", "Command", "Status", "Total Running Time"});
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pList->setShowGrid(true);
    const std::array<int, CAutomateSelector::kColumns> widths = CAutomateSelector::ReadColumnWidths(pSettings);
    for (int n = 0; n < CAutomateSelector::kColumns; ++n)
        m_pList->setColumnWidth(n, bVideoMode && n == 2 ? 0 : widths[static_cast<size_t>(n)]);
    m_pStart->setObjectName(QStringLiteral("3"));
    m_pStop->setObjectName(QStringLiteral("4"));
    m_pEdit->setObjectName(QString::number(IDC_EDIT));
    m_pEdit->setDefault(true);
    auto* pCancel = new QPushButton("&Cancel", this);

    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_pEdit);
    pButtons->addWidget(m_pStart);
    pButtons->addWidget(m_pStop);
    pButtons->addWidget(pCancel);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList);
    pLayout->addLayout(pButtons);
    resize(960, 360);

    connect(m_pEdit, &QPushButton::clicked, this, &CAutomateSelectorDlg::OnEdit);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &CAutomateSelectorDlg::OnEdit);
    connect(m_pStart, &QPushButton::clicked, this, [this] { OnStartStop(true); });
    connect(m_pStop, &QPushButton::clicked, this, [this] { OnStartStop(false); });
    connect(pCancel, &QPushButton::clicked, this, [this] {
        m_pTimer->stop();
        reject();
    });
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
    if (m_selector.RowCount() > 0)
        m_pList->selectRow(std::min(m_selector.RememberedDeck(), m_selector.RowCount() - 1));
    m_pTimer->start(kRefreshMs);
}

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
    m_pTimer->stop();
    StoreWidths();
    accept();
}

void CAutomateSelectorDlg::OnStartStop(bool bStart)
{
    const int nDeck = ChooseSelectedRow();
    if (nDeck >= 0 && m_startStop)
        m_startStop(nDeck, bStart);
    Refresh();
    m_pList->setFocus();
}

void CAutomateSelectorDlg::StoreWidths()
{
    std::array<int, CAutomateSelector::kColumns> widths = CAutomateSelector::ReadColumnWidths(m_pSettings);
    for (int n = 0; n < CAutomateSelector::kColumns; ++n)
        // The hidden audio card column of video mode keeps its stored width.
        if (!(m_bVideoMode && n == 2))
            widths[static_cast<size_t>(n)] = m_pList->columnWidth(n);
    CAutomateSelector::StoreColumnWidths(m_pSettings, widths);
}
