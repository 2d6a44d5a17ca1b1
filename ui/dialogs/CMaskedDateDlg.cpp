/*
 * Runs a modal prompt for one date. The caller sets the public fields after construction, and the
 * first show copies them into the widgets. OnOK reads the edit back, keeps the dialog open on a
 * bad date, and otherwise fills m_strResult and accepts.
 */
#include "ui/dialogs/CMaskedDateDlg.h"

#include "ui/dialogs/DialogResult.h"

#include <fmt/format.h>

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// m_DateEdit is a member and also a child of the dialog. Members are destroyed before the QWidget
// base deletes its children, so it is not deleted twice.
CMaskedDateDlg::CMaskedDateDlg(const std::string& caption, QWidget* pParent)
    : QDialog(pParent),
      m_DateEdit(this),
      m_strCaption(caption),
      m_pLine1(new QLabel(this)),
      m_pLine2(new QLabel(this)),
      m_pLine3(new QLabel(this))
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CMaskedDateDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, &CMaskedDateDlg::OnHelp);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CMaskedDateDlg::OnHelp);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pLine1);
    pLayout->addWidget(&m_DateEdit);
    pLayout->addWidget(m_pLine2);
    pLayout->addWidget(m_pLine3);
    pLayout->addWidget(pButtons);
}

int CMaskedDateDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CMaskedDateDlg::SetUiHooks(const CUiHooks& hooks)
{
    m_hooks = hooks;
    // The edit gets the same hooks, so its messages and those of the dialog go to one place.
    m_DateEdit.SetUiHooks(hooks);
}

void CMaskedDateDlg::showEvent(QShowEvent* pEvent)
{
    // A dialog can be shown again, for instance after being minimised. The flag keeps a later show
    // from overwriting what the user has typed.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CMaskedDateDlg::OnInitDialog()
{
    m_DateEdit.SetDate(m_Date.IsValid() ? m_Date : m_now());
    setWindowTitle(QString::fromStdString(m_strCaption));
    m_pLine1->setText(QString::fromStdString(m_strLine1));
    m_pLine2->setText(QString::fromStdString(m_strLine2));
    m_pLine3->setText(QString::fromStdString(m_strLine3));
    m_DateEdit.setFocus();
}

void CMaskedDateDlg::OnOK()
{
    m_Date = m_DateEdit.GetDate();
    if (!m_Date.IsValid() || m_Date.GetDay() >= 32 || m_Date.GetMonth() > 12)
    {
        if (m_hooks.MessageBox)
            m_hooks.MessageBox("Invalid Date");
        // Returning without accept() leaves the dialog up for another try, even when no message
        // hook is set.
        return;
    }
    // Month and day are not padded: 5 March 2024 gives "3/5/2024".
    m_strResult = fmt::format("{}/{}/{}", m_Date.GetMonth(), m_Date.GetDay(), m_Date.GetYear());
    accept();
}

void CMaskedDateDlg::OnHelp()
{
    if (m_hooks.ShowHelpTopic)
        m_hooks.ShowHelpTopic("MaskedDateDlg");
}
