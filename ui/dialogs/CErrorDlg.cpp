/*
 * Shows a message and returns the id of the button that answered it. The constructor makes four
 * buttons, and the first showEvent keeps the pair that m_bYesNo selects, so the caption, text and
 * mode must be set before DoModal. A button closes the dialog with its own id, which travels
 * through exec to DoModal.
 */
#include "ui/dialogs/CErrorDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QPushButton* AddButton(QHBoxLayout* pRow, QDialog* pDialog, const char* text, int nId)
{
    auto* pButton = new QPushButton(text, pDialog);
    SetControlId(pButton, nId);
    pRow->addWidget(pButton);
    // done(nId) makes exec return the button's id instead of the usual Accepted or Rejected.
    QObject::connect(pButton, &QPushButton::clicked, pDialog, [pDialog, nId] { pDialog->done(nId); });
    return pButton;
}

// Disables a hidden button as well, so that it cannot be triggered while out of sight.
void ShowButton(QPushButton* pButton, bool bShown)
{
    pButton->setVisible(bShown);
    pButton->setEnabled(bShown);
}
} // namespace

CErrorDlg::CErrorDlg(QWidget* pParent) : QDialog(pParent), m_pText(new QLabel(this))
{
    setWindowTitle("Error");
    SetControlId(m_pText, IDC_ERROR_TEXT);
    auto* pRow = new QHBoxLayout;
    m_pOK = AddButton(pRow, this, "OK", IDOK);
    m_pCancel = AddButton(pRow, this, "Cancel", IDCANCEL);
    m_pYes = AddButton(pRow, this, "&Yes", IDYES);
    m_pNo = AddButton(pRow, this, "&No", IDNO);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pText);
    pLayout->addLayout(pRow);
}

int CErrorDlg::DoModal()
{
    const int result = exec();
    // Leaving by Escape or the window's close button produces no button id, so it is answered as
    // IDCANCEL, in yes/no mode too.
    if (result == IDOK || result == IDYES || result == IDNO)
        return result;
    return IDCANCEL;
}

void CErrorDlg::showEvent(QShowEvent* pEvent)
{
    // Runs for the first showing alone; later changes to the input members are not picked up. The
    // default button, which Enter presses, is Yes in yes/no mode and OK otherwise.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        setWindowTitle(QString::fromStdString(m_strCaption));
        m_pText->setText(QString::fromStdString(m_strText));
        ShowButton(m_pOK, !m_bYesNo);
        ShowButton(m_pCancel, !m_bYesNo);
        ShowButton(m_pYes, m_bYesNo);
        ShowButton(m_pNo, m_bYesNo);
        (m_bYesNo ? m_pYes : m_pOK)->setDefault(true);
    }
    QDialog::showEvent(pEvent);
}
