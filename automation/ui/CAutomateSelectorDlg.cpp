#include "automation/ui/CAutomateSelectorDlg.h"

#include "automation/CAutomateSelector.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

CAutomateSelectorDlg::CAutomateSelectorDlg(CAutomateSelector& selector, DeckName deckName, bool bVideoMode,
                                           CUiHooks hooks, QWidget* pParent)
    : QDialog(pParent), m_selector(selector), m_deckName(std::move(deckName)), m_hooks(std::move(hooks)),
      m_pList(new QTableWidget(selector.RowCount(), 3, this)), m_pEdit(new QPushButton("&Edit", this)),
      m_pTimer(new QTimer(this))
{
    setWindowTitle(QString::fromStdString(CAutomateSelector::Caption(bVideoMode)));
    m_pList->setObjectName(QString::number(IDC_LIST));
    m_pList->setHorizontalHeaderLabels({"Automation Deck #", "Playlist", "Active"});
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pList->setColumnWidth(0, 135);
    m_pList->setColumnWidth(1, 100);
    m_pList->setColumnWidth(2, 55);
    m_pEdit->setObjectName(QString::number(IDC_EDIT));
    m_pEdit->setDefault(true);
    auto* pCancel = new QPushButton("&Cancel", this);

    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_pEdit);
    pButtons->addWidget(pCancel);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList);
    pLayout->addLayout(pButtons);
    resize(420, 360);

    connect(m_pEdit, &QPushButton::clicked, this, &CAutomateSelectorDlg::OnEdit);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &CAutomateSelectorDlg::OnEdit);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pTimer, &QTimer::timeout, this, &CAutomateSelectorDlg::Refresh);
    Refresh();
    if (m_selector.RowCount() > 0)
        m_pList->selectRow(std::min(m_selector.RememberedDeck(), m_selector.RowCount() - 1));
    m_pTimer->start(kRefreshMs);
}

void CAutomateSelectorDlg::Refresh()
{
    for (int nRow = 0; nRow < m_selector.RowCount(); ++nRow)
    {
        const auto texts = m_selector.RowTexts(nRow, m_deckName ? m_deckName(nRow) : std::string());
        for (int nColumn = 0; nColumn < 3; ++nColumn)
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

void CAutomateSelectorDlg::OnEdit()
{
    const QList<QTableWidgetSelectionRange> ranges = m_pList->selectedRanges();
    const int nRow = ranges.isEmpty() ? -1 : ranges.first().topRow();
    if (!m_selector.Choose(nRow))
    {
        if (m_hooks.MessageBoxCaptioned)
            m_hooks.MessageBoxCaptioned(CAutomateSelector::kInvalidText, CAutomateSelector::kInvalidCaption);
        return;
    }
    m_pTimer->stop();
    accept();
}
