/*
 * Edits a fixed number of secondary events, each made of a command, a time and what that time is
 * relative to. The constructor copies the dialog object's values into the controls and accept
 * copies them back, so Cancel leaves the object as it was. The control arrays and the object's
 * arrays share one zero-based index, while the captions and control ids count from 1.
 */
#include "automation/ui/CPlaylistCommandSecondaryEventsDlgWindow.h"

#include "ui/controls/CTimeEdit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace
{
// The time format code of the mask "00:00:00".
constexpr int kTimeOfDayCode = 7;

// Makes both the command and the timing lists. The id becomes the object name as decimal text,
// which is how findChild can reach the control.
QComboBox* NewList(QWidget* pParent, int nId, const std::vector<std::string>& choices, int nIndex)
{
    auto* pList = new QComboBox(pParent);
    pList->setObjectName(QString::number(nId));
    for (const std::string& choice : choices)
        pList->addItem(QString::fromStdString(choice));
    // An index outside the list shows no selection.
    pList->setCurrentIndex(nIndex >= 0 && nIndex < pList->count() ? nIndex : -1);
    return pList;
}
} // namespace

CPlaylistCommandSecondaryEventsDlgWindow::CPlaylistCommandSecondaryEventsDlgWindow(
    CPlaylistCommandSecondaryEventsDlg& dialog, const std::vector<std::string>& customCommandNames, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QStringLiteral("Secondary Events"));
    const std::vector<std::string> events = CPlaylistCommandSecondaryEventsDlg::EventChoices(customCommandNames);
    const std::vector<std::string> timings = CPlaylistCommandSecondaryEventsDlg::TimingChoices();
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    for (int k = 1; k <= CPlaylistCommandSecondaryEventsDlg::kEvents; ++k)
    {
        const size_t n = static_cast<size_t>(k - 1);
        auto* pGroup = new QGroupBox(QStringLiteral("Command %1").arg(k), this);
        auto* pForm = new QFormLayout(pGroup);
        // The ids of the command list and the time edit interleave: event 1 has time 4017 and
        // command 4018, event 2 has 4019 and 4020. The timing lists run separately from 2475.
        m_events[n] = NewList(pGroup, 4016 + 2 * k, events, dialog.m_nEventCommand[n]);
        m_times[n] = new CTimeEdit(pGroup);
        m_times[n]->setObjectName(QString::number(4015 + 2 * k));
        m_times[n]->SetTime(dialog.m_EventTime[n].GetHour(), dialog.m_EventTime[n].GetMinute(),
                            dialog.m_EventTime[n].GetSecond(), 0, kTimeOfDayCode);
        m_timings[n] = NewList(pGroup, 2474 + k, timings, dialog.m_nEventTiming[n]);
        pForm->addRow(QStringLiteral("Command:"), m_events[n]);
        pForm->addRow(QStringLiteral("Time:"), m_times[n]);
        pForm->addRow(QStringLiteral("Relative to:"), m_timings[n]);
        // Two groups to a row, filled from left to right: n = 0 goes to row 0, column 0, n = 1 to
        // row 0, column 1, and n = 2 to row 1, column 0.
        pGrid->addWidget(pGroup, static_cast<int>(n / 2), static_cast<int>(n % 2));
    }
    pLayout->addLayout(pGrid);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so this connection ends up in the override below, which saves
    // the values.
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

// The base call comes last because it ends the dialog; whoever waits for the result must find the
// values already stored.
void CPlaylistCommandSecondaryEventsDlgWindow::accept()
{
    for (size_t n = 0; n < m_events.size(); ++n)
    {
        m_dialog.m_nEventCommand[n] = m_events[n]->currentIndex();
        m_dialog.m_nEventTiming[n] = m_timings[n]->currentIndex();
        m_dialog.m_EventTime[n] = m_times[n]->GetTimeOfDay();
    }
    QDialog::accept();
}
