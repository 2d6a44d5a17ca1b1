/*
 * Runs a modal prompt for a date and time held together in m_DateTime. The first show loads the
 * value into the two edits, and the quick choice buttons replace it with an offset from the clock
 * through ShowFromNow. The scope radio buttons set two flags that the caller reads after the
 * dialog closes. OnOK joins the date of one edit with the time of day of the other and, unlike a
 * validating prompt, closes whatever was typed.
 */
#include "ui/dialogs/CMaskedDateTimeEntryDlg.h"

#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Time code that ShowFromNow gives the time edit, in place of the caller's m_nTimeCode.
constexpr int kHoursAndMinutes = 5;
} // namespace

CMaskedDateTimeEntryDlg::CMaskedDateTimeEntryDlg(const std::string& title, int nTimeCode,
                                                 const COleDateTime& value, bool bShowScope,
                                                 bool bShowNoCallback, const std::string& prompt,
                                                 QWidget* pParent)
    : QDialog(pParent),
      m_pNoCallback(new QPushButton("&No Callback", this)),
      m_pSelRecords(new QRadioButton("&Sel Records", this)),
      m_pUpdateCurrentView(new QRadioButton("&Update Current View", this)),
      m_pEntireDatabase(new QRadioButton("&Entire Database", this)),
      m_DateEdit(this),
      m_TimeEdit(this),
      m_strTitle(title),
      m_nTimeCode(nTimeCode),
      m_DateTime(value),
      m_bShowScope(bShowScope),
      m_bShowNoCallback(bShowNoCallback),
      m_strPrompt(prompt),
      m_pPrompt(new QLabel(this))
{
    // Push buttons in a QDialog are auto-default, so one could be triggered by Enter. Switching
    // that off here and on the quick choices leaves Enter to the button box.
    m_pNoCallback->setAutoDefault(false);
    connect(m_pNoCallback, &QPushButton::clicked, this, &CMaskedDateTimeEntryDlg::OnNoCallback);
    connect(m_pSelRecords, &QRadioButton::clicked, this, &CMaskedDateTimeEntryDlg::OnSelRecords);
    connect(m_pUpdateCurrentView, &QRadioButton::clicked, this,
            &CMaskedDateTimeEntryDlg::OnUpdateCurrentView);
    connect(m_pEntireDatabase, &QRadioButton::clicked, this,
            &CMaskedDateTimeEntryDlg::OnEntireDatabase);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CMaskedDateTimeEntryDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, &CMaskedDateTimeEntryDlg::OnHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CMaskedDateTimeEntryDlg::OnHelp);

    auto* pEdits = new QHBoxLayout;
    pEdits->addWidget(&m_DateEdit);
    pEdits->addWidget(&m_TimeEdit);
    auto* pScope = new QHBoxLayout;
    pScope->addWidget(m_pSelRecords);
    pScope->addWidget(m_pUpdateCurrentView);
    pScope->addWidget(m_pEntireDatabase);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPrompt);
    pLayout->addLayout(pEdits);
    pLayout->addLayout(MakeQuickChoices());
    pLayout->addWidget(m_pNoCallback);
    pLayout->addLayout(pScope);
    pLayout->addWidget(pButtons);
}

QLayout* CMaskedDateTimeEntryDlg::MakeQuickChoices()
{
    // Pairs a label with the slot it triggers, so a new quick choice takes one table row and one
    // handler.
    struct Choice
    {
        const char* text;
        void (CMaskedDateTimeEntryDlg::*handler)();
    };
    const Choice choices[] = {
        {"&Later Today", &CMaskedDateTimeEntryDlg::OnLaterToday},
        {"&Tomorrow", &CMaskedDateTimeEntryDlg::OnTomorrow},
        {"Next M&onday", &CMaskedDateTimeEntryDlg::OnNextMonday},
        {"Next &Week", &CMaskedDateTimeEntryDlg::OnNextWeek},
        {"Next &Month", &CMaskedDateTimeEntryDlg::OnNextMonth},
    };
    // The row is made without a parent. The constructor's addLayout call takes ownership of it.
    auto* pRow = new QHBoxLayout;
    for (const Choice& choice : choices)
    {
        auto* pButton = new QPushButton(choice.text, this);
        pButton->setAutoDefault(false);
        connect(pButton, &QPushButton::clicked, this, choice.handler);
        pRow->addWidget(pButton);
    }
    return pRow;
}

int CMaskedDateTimeEntryDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CMaskedDateTimeEntryDlg::SetUiHooks(const CUiHooks& hooks)
{
    m_hooks = hooks;
    m_DateEdit.SetUiHooks(hooks);
    m_TimeEdit.SetUiHooks(hooks);
}

void CMaskedDateTimeEntryDlg::showEvent(QShowEvent* pEvent)
{
    // The fields are loaded on the first show alone, so a later show keeps the user's edits.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CMaskedDateTimeEntryDlg::OnInitDialog()
{
    // The title names the question, so it is the caption too.
    setWindowTitle(QString::fromStdString(m_strTitle));
    m_DateEdit.SetDate(m_DateTime);
    m_TimeEdit.SetTime(m_DateTime, m_nTimeCode, true);
    m_pSelRecords->setVisible(m_bShowScope);
    m_pUpdateCurrentView->setVisible(m_bShowScope);
    m_pEntireDatabase->setVisible(m_bShowScope);
    if (m_bShowScope)
    {
        // setChecked does not emit clicked, so the handler is called by hand to bring the flags in
        // line with the button. Without a visible scope, neither is touched and both flags stay
        // false.
        m_pSelRecords->setChecked(true);
        OnSelRecords();
    }
    m_pNoCallback->setVisible(m_bShowNoCallback);
    m_pPrompt->setText(QString::fromStdString(m_strPrompt));
    m_DateEdit.setFocus();
}

// Moves the value to the current time plus a number of days, where a fraction is part of a day,
// and refreshes both edits. The time of day is therefore that of the click, not the one shown
// before.
void CMaskedDateTimeEntryDlg::ShowFromNow(double days)
{
    m_DateTime = m_now() + days;
    m_DateEdit.SetDate(m_DateTime);
    m_TimeEdit.SetTime(m_DateTime, kHoursAndMinutes, true);
}

void CMaskedDateTimeEntryDlg::OnLaterToday()
{
    // 1.0 / 24 of a day is one hour. At 23:30 this gives 0:30 on the following date.
    ShowFromNow(1.0 / 24);
}

void CMaskedDateTimeEntryDlg::OnTomorrow()
{
    ShowFromNow(1);
}

// A Monday is day 2 and moves on 7 days, to the same weekday a week later; a Saturday is day 7 and
// moves on 2.
void CMaskedDateTimeEntryDlg::OnNextMonday()
{
    // 9 - day of week (1 = Sunday): a Sunday moves on eight days, to the Monday after next.
    ShowFromNow(9 - m_now().GetDayOfWeek());
}

void CMaskedDateTimeEntryDlg::OnNextWeek()
{
    ShowFromNow(7);
}

void CMaskedDateTimeEntryDlg::OnNextMonth()
{
    // A fixed 30 days, not a calendar month: from 31 January it lands on 2 March, or 1 March in a
    // leap year.
    ShowFromNow(30);
}

// Empties both edits but does not close the dialog; the user still has to press OK to confirm.
void CMaskedDateTimeEntryDlg::OnNoCallback()
{
    m_DateEdit.Clear();
    // The qualified name calls the CMaskEdit version of Clear, whatever CTimeEdit itself declares.
    m_TimeEdit.CMaskEdit::Clear();
}

// The current view has no flag of its own: it is the state in which both flags are false. The
// three scope handlers each set both flags, so they are never true together.
void CMaskedDateTimeEntryDlg::OnUpdateCurrentView()
{
    m_bEntireDatabase = false;
    m_bSelectedRecords = false;
}

void CMaskedDateTimeEntryDlg::OnEntireDatabase()
{
    m_bEntireDatabase = true;
    m_bSelectedRecords = false;
}

void CMaskedDateTimeEntryDlg::OnSelRecords()
{
    m_bEntireDatabase = false;
    m_bSelectedRecords = true;
}

void CMaskedDateTimeEntryDlg::OnOK()
{
    // accept() asks the loop in exec() to end, but DoModal returns only after this slot does, so
    // its caller sees the value set below. A slot connected directly to accepted would run before
    // that.
    accept();
    m_DateTime = m_DateEdit.GetDate();
    // Leaves m_DateTime invalid as the answer for "no date", and any time entered is ignored.
    if (!m_DateTime.IsValid())
        return;
    const COleDateTime time = m_TimeEdit.GetTime();
    // The whole part of the value counts days and the fraction is the time of day, so 45000.75
    // contributes 0.75, or 18:00. An invalid time leaves the date as the edit gave it.
    if (time.IsValid())
        m_DateTime = m_DateTime + (time.GetValue() - std::floor(time.GetValue()));
}

void CMaskedDateTimeEntryDlg::OnHelp()
{
    if (m_hooks.ShowHelpTopic)
        m_hooks.ShowHelpTopic("MaskedDateTimeDlg");
}
