/*
 * Offers the choice between local help, online help and neither, and leaves the answer in
 * m_nChoice. The caller sets the public members after construction, and the first show applies
 * them to the controls. Both help buttons end in Choose, every refusal in reject.
 */
#include "shell/dialogs/CHelpChoiceDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CHelpChoiceDlg::CHelpChoiceDlg(QWidget* pParent)
    : QDialog(pParent), m_pText(new QLabel(this)), m_pLocal(new QPushButton("Open Local Help File", this)),
      m_pOnline(new QPushButton("Open Online Help File", this)),
      m_pExit(new QPushButton("Exit Without Opening Help", this))
{
    setWindowTitle("Help File Choice");
    SetControlId(m_pText, IDC_LOCAL_HELP_TEXT);
    SetControlId(m_pLocal, IDC_OPEN_LOCAL_HELP);
    SetControlId(m_pOnline, IDC_OPEN_ONLINE_HELP);
    SetControlId(m_pExit, IDCANCEL);
    auto* pLayout = new QVBoxLayout(this);
    // The element type is spelled out because the pointers have different types and none could be
    // deduced.
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_pText, m_pLocal, m_pOnline, m_pExit})
        pLayout->addWidget(pControl);
    connect(m_pLocal, &QPushButton::clicked, this, [this] { Choose(kChoiceLocal); });
    connect(m_pOnline, &QPushButton::clicked, this, [this] { Choose(kChoiceOnline); });
    connect(m_pExit, &QPushButton::clicked, this, &CHelpChoiceDlg::reject);
}

void CHelpChoiceDlg::showEvent(QShowEvent* pEvent)
{
    // Only the first show reads the members; changes made after it do not reach the controls.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CHelpChoiceDlg::OnInitDialog()
{
    m_pLocal->setEnabled(m_bLocalHelpAvailable);
    m_pOnline->setVisible(m_bOnlineHelpAvailable);
    m_pText->setText(QString::fromStdString(m_strLocalHelpText));
    // The size was taken before the text came; a path has no blanks to wrap at.
    adjustSize();
}

void CHelpChoiceDlg::Choose(int nChoice)
{
    // Stored before accept ends the dialog, so the caller finds it set.
    m_nChoice = nChoice;
    accept();
}

void CHelpChoiceDlg::reject()
{
    // Exit and Escape both arrive here, so an earlier choice cannot remain when the dialog is run
    // again and cancelled.
    m_nChoice = kChoiceNothing;
    QDialog::reject();
}
