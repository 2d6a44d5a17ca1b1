/*
 * Asks whether to overwrite a playlist name and ends with one of three answers as the dialog's
 * result code. No and Cancel end it directly, while Yes goes through OnYes, where the logic checks
 * the password text first. The password row is always built and is hidden when the logic does not
 * ask for one, so OnYes can read the field in either case.
 */
#include "automation/ui/CWarnIfOverwritingPlaylistNameWindow.h"

#include "automation/AutomationServices.h"
#include "automation/deck/CWarnIfOverwritingPlaylistName.h"
#include "ui/controls/ControlId.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWarnIfOverwritingPlaylistNameWindow::CWarnIfOverwritingPlaylistNameWindow(const CWarnIfOverwritingPlaylistName& dialog,
                                                                           const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
{
    setWindowTitle(CWarnIfOverwritingPlaylistName::kCaption);
    auto* pLayout = new QVBoxLayout(this);
    for (const char* pszText : CWarnIfOverwritingPlaylistName::kTexts)
        pLayout->addWidget(new QLabel(QString::fromUtf8(pszText), this));
    auto* pPasswordRow = new QHBoxLayout;
    m_pPasswordLabel = new QLabel("&Password:", this);
    SetControlId(m_pPasswordLabel, CWarnIfOverwritingPlaylistName::IDC_PASSWORD_LABEL);
    m_pPassword = new QLineEdit(this);
    m_pPassword->setEchoMode(QLineEdit::Password);
    SetControlId(m_pPassword, CWarnIfOverwritingPlaylistName::IDC_PASSWORD);
    // The buddy link makes Alt+P on the label move the focus to the field.
    m_pPasswordLabel->setBuddy(m_pPassword);
    pPasswordRow->addWidget(m_pPasswordLabel);
    pPasswordRow->addWidget(m_pPassword);
    pLayout->addLayout(pPasswordRow);
    m_pPasswordLabel->setVisible(dialog.ShowsPassword());
    m_pPassword->setVisible(dialog.ShowsPassword());

    auto* pButtons = new QHBoxLayout;
    m_pYes = new QPushButton("&Yes", this);
    m_pNo = new QPushButton("&No", this);
    m_pCancel = new QPushButton("&Cancel", this);
    // The answer codes double as control ids, so each button carries the value the dialog ends
    // with.
    SetControlId(m_pYes, kAnswerYes);
    SetControlId(m_pNo, kAnswerNo);
    SetControlId(m_pCancel, kAnswerCancel);
    m_pYes->setDefault(true);
    for (QPushButton* pButton : {m_pYes, m_pNo, m_pCancel})
        pButtons->addWidget(pButton);
    pLayout->addLayout(pButtons);
    connect(m_pYes, &QPushButton::clicked, this, [this] { OnYes(); });
    connect(m_pNo, &QPushButton::clicked, this, [this] { done(kAnswerNo); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { done(kAnswerCancel); });
    if (dialog.ShowsPassword())
        m_pPassword->setFocus();
}

// Qt calls this for Esc and the close box. Without it they would end with QDialog::Rejected in
// place of kAnswerCancel. done() does not call reject(), so there is no loop.
void CWarnIfOverwritingPlaylistNameWindow::reject()
{
    done(kAnswerCancel);
}

void CWarnIfOverwritingPlaylistNameWindow::OnYes()
{
    if (m_dialog.OnYes(m_pPassword->text().toStdString()))
    {
        done(kAnswerYes);
        return;
    }
    if (m_hooks.MessageBoxCaptioned)
        m_hooks.MessageBoxCaptioned(CWarnIfOverwritingPlaylistName::kWrongPassword,
                                    CWarnIfOverwritingPlaylistName::kWrongPasswordCaption);
    // After a refused password the window stays open with the old text selected, so typing
    // replaces it.
    m_pPassword->selectAll();
    m_pPassword->setFocus();
}
