/*
 * Shows the name of a file that failed to play and offers five buttons, each of which closes the
 * dialog with its own result code. The buttons are built from one table of control id, text and
 * result. The file name is put in when the dialog is shown, so the caller can set it after
 * construction.
 */
#include "audio/ui/CAudioRetryExternalDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAudioRetryExternalDlg::CAudioRetryExternalDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Audio Failed To Play");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("The audio file failed to play.", this));
    pLayout->addWidget(new QLabel("Filaname:", this));
    auto* pName = new QLabel(this);
    SetControlId(pName, IDC_FILE_NAME);
    pLayout->addWidget(pName);
    pLayout->addWidget(new QLabel("What do you want to do?", this));

    // The result is not always the control id: trying again and forgetting return codes of their
    // own.
    const struct
    {
        int nId;
        const char* text;
        int nResult;
    } buttons[] = {
        {IDC_TRY_AGAIN, "TRY AGAIN to play it", kTryAgain},
        {IDC_LOCAL_CACHE, "Try to play it from the LOCAL CACHE using the system default player", IDC_LOCAL_CACHE},
        {IDC_ORIGINAL_PATH, "Try to play it from the ORIGINAL path using the system default player",
         IDC_ORIGINAL_PATH},
        {IDC_DEFAULT_PATH, "Try to play it from the DEFAULT path using the system default player", IDC_DEFAULT_PATH},
        {IDC_FORGET, "FORGET about playing the file", IDCANCEL},
    };
    for (const auto& button : buttons)
    {
        auto* pButton = new QPushButton(button.text, this);
        // Without this Qt could make one of the buttons the default, and Enter would press it.
        pButton->setAutoDefault(false);
        SetControlId(pButton, button.nId);
        // Copied into the handler, because the table is gone once the constructor returns.
        const int nResult = button.nResult;
        connect(pButton, &QPushButton::clicked, this, [this, nResult] { done(nResult); });
        pLayout->addWidget(pButton);
    }
}

int CAudioRetryExternalDlg::DoModal()
{
    return exec();
}

void CAudioRetryExternalDlg::showEvent(QShowEvent* pEvent)
{
    // The name label is not kept in a member, so it is found by its control id.
    for (QLabel* pLabel : findChildren<QLabel*>())
        if (GetControlId(pLabel) == IDC_FILE_NAME)
            pLabel->setText(QString::fromStdString(m_strFileName));
    QDialog::showEvent(pEvent);
}
