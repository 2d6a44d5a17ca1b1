/*
 * Shows the account, contact and number of a call and dials it over a line connection that belongs
 * to the dialog. A dial button leads to OnDial, which lets SalesDialString::Build make the digits
 * from the button, the settings, the original phone and the edited number, and hands them to the
 * line. A timer polls the line from construction on. OnTalk hangs up when dialling is enabled and
 * closes the dialog as accepted.
 */
#include "sales/entry/CDialer.h"

#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/ControlId.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <tuple>

using SalesDialString::Button;

// A null line is replaced by a connection made from nullptr, so m_pLine is never null and the
// other methods use it unchecked.
CDialer::CDialer(const std::string& phone, const std::string& account, const std::string& contact, bool bDialEnabled,
                 const SalesSettings& settings, std::unique_ptr<CTapiConnection> line, QWidget* pParent)
    : QDialog(pParent), m_strPhone(phone), m_bDialEnabled(bDialEnabled), m_settings(settings),
      m_pLine(line ? std::move(line) : std::make_unique<CTapiConnection>(nullptr))
{
    // A message box the caller has already set on the line is kept.
    if (!m_pLine->MessageBox)
        m_pLine->MessageBox = ShowSalesMessage;
    setWindowTitle(QString());
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    auto addField = [&](int nId, const char* label, const std::string& text, bool bReadOnly) {
        auto* pEdit = new QLineEdit(QString::fromStdString(text), this);
        pEdit->setReadOnly(bReadOnly);
        SetControlId(pEdit, nId);
        pForm->addRow(label, pEdit);
        return pEdit;
    };
    addField(IDC_ACCOUNT, "Account", account, true);
    addField(IDC_CONTACT, "Contact", contact, true);
    m_pNumber = addField(IDC_NUMBER, "Number to dial", SalesDialString::NumberToShow(SalesDialString::Split(phone)), false);
    pLayout->addLayout(pForm);
    // What was dialled is shown beside the number, never in it: a second dial must not send it.
    m_pStatus = new QLabel(this);
    pLayout->addWidget(m_pStatus);

    auto* pDial = new QHBoxLayout;
    const std::tuple<int, const char*, Button> dialButtons[] = {
        {IDC_DIAL_AS_IS, "&Dial as is", Button::asIs},
        {IDC_DIAL_WITHOUT_AREA, "Dial &without Area Code", Button::withoutAreaCode},
        {IDC_DIAL_1_NO_AREA, "Dial &1+ No Area Code", Button::onePlusNoArea},
        {IDC_DIAL_1_AREA, "   Dial 1+ \n&Area Code", Button::onePlusAreaCode},
    };
    for (const auto& [nId, caption, button] : dialButtons)
    {
        auto* pButton = new QPushButton(caption, this);
        SetControlId(pButton, nId);
        pButton->setEnabled(m_bDialEnabled);
        // The button is copied into the lambda, because the structured binding refers to an array
        // that is gone once the constructor returns.
        connect(pButton, &QPushButton::clicked, this, [this, b = button] { OnDial(b); });
        pDial->addWidget(pButton);
        m_buttons[nId] = pButton;
    }
    pLayout->addLayout(pDial);
    auto* pEnd = new QHBoxLayout;
    auto* pTalk = new QPushButton("            &Talk\n(Modem Will Hang up)", this);
    SetControlId(pTalk, IDC_TALK);
    connect(pTalk, &QPushButton::clicked, this, &CDialer::OnTalk);
    m_buttons[IDC_TALK] = pTalk;
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, IDC_HELP);
    connect(pHelp, &QPushButton::clicked, this, [] { ShowSalesHelp("DialerDlg"); });
    m_buttons[IDC_HELP] = pHelp;
    auto* pCancel = new QPushButton("Cancel", this);
    SetControlId(pCancel, 2);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_buttons[2] = pCancel;
    pEnd->addWidget(pTalk);
    pEnd->addWidget(pHelp);
    pEnd->addWidget(pCancel);
    pLayout->addLayout(pEnd);

    // m_pollTimer is declared after m_pLine and so is destroyed before it; keep that order, as the
    // handler uses the line.
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { m_pLine->PollLine(); });
    m_pollTimer.start(kPollMs);
}

// The line closes with the dialog.
CDialer::~CDialer() = default;

int CDialer::DoModal()
{
    return RunSalesDialog(*this);
}

QPushButton* CDialer::GetButton(int nId) const
{
    const auto found = m_buttons.find(nId);
    return found == m_buttons.end() ? nullptr : found->second;
}

void CDialer::OnDial(Button button)
{
    // The buttons are disabled in this case, but OnDial is public and can be called without them.
    if (!m_bDialEnabled)
        return;
    // Build gets both the phone the dialog was opened with and the present text of the number
    // field, so the user's edits count for each new dial.
    const std::string dial =
        SalesDialString::Build(button, m_settings, m_strPhone, m_pNumber->text().toStdString());
    m_pLine->DialCall(this, dial, 0);
    m_pStatus->setText(QString::fromStdString(fmt::sprintf("Dialing: %s", dial)));
}

void CDialer::OnTalk()
{
    // With dialling off OnDial never placed a call, so there is nothing to hang up and Talk only
    // accepts.
    if (m_bDialEnabled)
        m_pLine->HangUp();
    accept();
}
