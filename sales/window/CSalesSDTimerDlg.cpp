/*
 * Shows a break or lunch text with the time remaining and returns whether the user ended it. The
 * constructor builds the box and fills the time once; showing it starts a timer that reads the
 * dialer's state again at each timeout. The box only reads that state: the frame's own timer moves
 * the clock, and the frame sets it running again when the box is accepted.
 */
#include "sales/window/CSalesSDTimerDlg.h"

#include "sales/CSalesUtility.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/SalesShotClock.h"
#include "ui/controls/ControlId.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSalesSDTimerDlg::CSalesSDTimerDlg(CSalesUtility& utility, const std::string& text, QWidget* pParent)
    : QDialog(pParent), m_utility(utility)
{
    setWindowTitle("Smart Dialer");
    auto* pLayout = new QVBoxLayout(this);
    m_pText = new QLineEdit(QString::fromStdString(text), this);
    m_pText->setReadOnly(true);
    m_pText->setAlignment(Qt::AlignCenter);
    SetControlId(m_pText, IDC_TEXT);
    pLayout->addWidget(m_pText);
    auto* pForm = new QFormLayout;
    m_pRemaining = new QLineEdit(this);
    m_pRemaining->setReadOnly(true);
    SetControlId(m_pRemaining, IDC_REMAINING);
    pForm->addRow("Time Remaining:", m_pRemaining);
    pLayout->addLayout(pForm);
    auto* pButtons = new QHBoxLayout;
    m_pOk = new QPushButton("End Break", this);
    m_pOk->setDefault(true);
    SetControlId(m_pOk, 1);
    // The box has a Cancel button for the Escape key only.
    auto* pCancel = new QPushButton("Cancel", this);
    SetControlId(pCancel, 2);
    pCancel->hide();
    pButtons->addStretch();
    pButtons->addWidget(m_pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kTimer); });
    // Fills the time at once, so the field is not empty until the first timeout.
    OnTimer(kTimer);
}

int CSalesSDTimerDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesSDTimerDlg::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // Started on showing, so a box that is built but not shown does no work. At 500 ms the text is
    // read twice for each one-second step of the clock.
    m_timer.start(kTimerMs);
}

void CSalesSDTimerDlg::OnTimer(int nId)
{
    if (nId == kTimer)
        m_pRemaining->setText(QString::fromStdString(SalesShotClock::RemainingText(m_utility.GetSmartDialState(), true)));
}
