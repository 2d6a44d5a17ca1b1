/*
 * Runs a modal picker over a newsroom list that may be refilled while the dialog is open. The
 * first show sets up columns and texts and starts a timer; its handler compares the list's tick
 * with the last one seen and rebuilds the rows when the derived class calls it new. The derived
 * class supplies the records, and OnOK leaves the chosen index in m_nSelected. The list and
 * settings objects are held by reference and must outlive the dialog.
 */
#include "newsroomlink/ui/CNewsroomPickerDlg.h"

#include "core/settings/CIniCache.h"
#include "library/ui/CFileSelectList.h"
#include "ui/dialogs/DialogResult.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

CNewsroomPickerDlg::CNewsroomPickerDlg(CNewsroomLists& lists, CIniCache& store, CUiHooks hooks, const char* section,
                                       const std::array<COLUMN, 3>& columns, int nTimerMs, QWidget* pParent)
    : QDialog(pParent),
      m_pList(new CFileSelectList(this)),
      m_pTimer(new QTimer(this)),
      m_lists(lists),
      m_store(store),
      m_hooks(std::move(hooks)),
      m_strSection(section),
      m_columns(columns),
      m_pPrompt(new QLabel(this))
{
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    connect(m_pList, &QTreeWidget::itemClicked, m_pList->viewport(), [this] { m_pList->viewport()->update(); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CNewsroomPickerDlg::OnOK);
    // Only the interval is set here. The handler calls virtual functions of the derived picker,
    // which is not yet constructed at this point.
    m_pTimer->setInterval(nTimerMs);
    connect(m_pTimer, &QTimer::timeout, this, &CNewsroomPickerDlg::OnTimer);

    auto* pOk = new QPushButton("&OK", this);
    auto* pCancel = new QPushButton("&Cancel", this);
    auto* pHelp = new QPushButton("&Help", this);
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &CNewsroomPickerDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, &CNewsroomPickerDlg::OnHelp);

    auto* pLeft = new QVBoxLayout;
    pLeft->addWidget(m_pPrompt);
    pLeft->addWidget(m_pList);
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pHelp);
    pButtons->addStretch();
    auto* pLayout = new QHBoxLayout(this);
    pLayout->addLayout(pLeft, 1);
    pLayout->addLayout(pButtons);
}

int CNewsroomPickerDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CNewsroomPickerDlg::showEvent(QShowEvent* pEvent)
{
    // Runs once per dialog object, so the caller must set m_strCaption and m_strPrompt before the
    // first show.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pList->clear();
        m_pList->setColumnCount(3);
        QStringList names;
        for (const COLUMN& column : m_columns)
            names << column.name;
        m_pList->setHeaderLabels(names);
        for (int n = 0; n < 3; ++n)
            m_pList->setColumnWidth(
                n, m_store.GetInt(m_strSection, m_columns[n].widthKey, m_columns[n].nDefaultWidth, true));
        setWindowTitle(QString::fromStdString(m_strCaption));
        // With zero as the last seen tick, a list that was already filled before the dialog opened
        // is shown by the first timer call.
        m_nLastSeenTick = 0;
        m_pPrompt->setText(QString::fromStdString(m_strPrompt));
        m_pTimer->start();
    }
    QDialog::showEvent(pEvent);
}

void CNewsroomPickerDlg::closeEvent(QCloseEvent* pEvent)
{
    m_pTimer->stop();
    QDialog::closeEvent(pEvent);
}

void CNewsroomPickerDlg::OnTimer()
{
    // An answer that comes after all still fills the list.
    const QString prompt =
        QString::fromStdString(IsUnanswered() ? std::string(kNoAnswerText) : m_strPrompt);
    // The label is touched only when its text changes, not on every timer call.
    if (m_pPrompt->text() != prompt)
        m_pPrompt->setText(prompt);
    const uint64_t tick = ListTick();
    if (!IsNewTick(tick))
        return;
    m_nLastSeenTick = tick;
    Refill();
}

void CNewsroomPickerDlg::Refill()
{
    m_pList->clear();
    const int count = RecordCount();
    for (int n = 0; n < count; ++n)
    {
        const std::array<std::string, 3> texts = RowTexts(n);
        auto* pItem = new QTreeWidgetItem(m_pList);
        for (int column = 0; column < 3; ++column)
            pItem->setText(column, QString::fromStdString(texts[column]));
    }
    // Keeps the index within the new rows: 4 with three rows becomes 2, and the -1 left by a
    // refused OK becomes 0. An empty list also gives 0, but no row is marked.
    m_nSelected = std::clamp(m_nSelected, 0, std::max(count - 1, 0));
    if (count > 0)
        MarkSelection(m_nSelected);
    m_pList->viewport()->update();
}

void CNewsroomPickerDlg::OnOK()
{
    m_nSelected = m_pList->currentIndex().isValid() ? m_pList->currentIndex().row() : -1;
    // Checked against the live list, not the rows shown, because the list may have shrunk since
    // the last refill.
    if (m_nSelected >= 0 && m_nSelected < RecordCount())
    {
        // Stopped before accepting, so that no later refill changes m_nSelected before the caller
        // reads it.
        m_pTimer->stop();
        accept();
        return;
    }
    if (m_hooks.MessageBoxCaptioned)
        m_hooks.MessageBoxCaptioned("You must select an entry.", "Error");
}

void CNewsroomPickerDlg::OnHelp()
{
    if (m_hooks.ShowHelpTopic)
        m_hooks.ShowHelpTopic(HelpTopic());
}
