/*
 * Builds the About box as a column of labels and buttons that are found again by control id. The
 * constructor creates the labels empty, and the first show fills them through OnInitDialog, which
 * also asks for the server's versions. RefreshServerVersions copies the versions held by the
 * application into the dialog and its labels, so it can run again whenever those values change.
 */
#include "shell/dialogs/CAboutDlg.h"

#include "shell/app/AppStrings.h"
#include "shell/app/CQVApp.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr const char* kAppTitle = "Quillaton32";
constexpr const char* kCommVersionNeeded = "SDN Communications Version needed 1.6";
constexpr const char* kHdRadioText =
    "The Ibiquity PSD API HD RADIO data module has been detected and enabled for playback.";
} // namespace

CAboutDlg::CAboutDlg(CQVApp& app, QWidget* pParent) : QDialog(pParent), m_app(app)
{
    // A layout made with the dialog as parent installs itself; AddLabel and AddButton reach it
    // through layout(), so it has to come first.
    new QVBoxLayout(this);
    // Order here is order on screen. OnInitDialog and RefreshServerVersions use what GetLabel
    // returns without a null check, so an id they fill must stay in this list.
    for (int nId : {IDC_APP_TITLE, IDC_VERSION, IDC_SERVER_PROGRAM_VERSION, IDC_SERVER_COMM_VERSION,
                    IDC_COMM_VERSION_NEEDED, IDC_HD_RADIO})
        AddLabel(nId);
    AddButton("Goto Website", IDC_GOTO_WEBSITE, kWebSite);
    AddButton("Email Support", IDC_EMAIL_SUPPORT, kSupportMail);
    AddButton("Email Sales", IDC_EMAIL_SALES, kSalesMail);
    auto* pOk = new QPushButton("OK", this);
    SetControlId(pOk, IDOK);
    layout()->addWidget(pOk);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel* CAboutDlg::AddLabel(int nId)
{
    // Each line stays whole; the box takes the width of the longest.
    auto* pLabel = new QLabel(this);
    SetControlId(pLabel, nId);
    layout()->addWidget(pLabel);
    return pLabel;
}

QPushButton* CAboutDlg::AddButton(const char* text, int nId, const char* target)
{
    auto* pButton = new QPushButton(text, this);
    SetControlId(pButton, nId);
    layout()->addWidget(pButton);
    // The lambda keeps the pointer, not a copy of the text, so target must outlive the button; the
    // constructor passes string constants.
    connect(pButton, &QPushButton::clicked, this, [this, target] { m_app.m_shellHooks.ShellOpen(target, {}); });
    return pButton;
}

QLabel* CAboutDlg::GetLabel(int nId) const
{
    // Searches the dialog's children on each call and gives null for an id that no label carries.
    for (QLabel* pLabel : findChildren<QLabel*>())
        if (GetControlId(pLabel) == nId)
            return pLabel;
    return nullptr;
}

QPushButton* CAboutDlg::GetButton(int nId) const
{
    for (QPushButton* pButton : findChildren<QPushButton*>())
        if (GetControlId(pButton) == nId)
            return pButton;
    return nullptr;
}

void CAboutDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
        // The box was sized before its texts were there.
        adjustSize();
    }
    QDialog::showEvent(pEvent);
}

void CAboutDlg::OnInitDialog()
{
    // The server answers later; what is known until then is shown now.
    const std::string lastProgramVersion = m_app.m_strServerProgramVersion;
    // Cleared before the request, so a version stored while the request runs is not wiped
    // afterwards.
    m_app.m_strServerProgramVersion.clear();
    // An unset hook counts as a refused request. With "5.2" held, a refusal puts "5.2" back, while
    // an accepted request leaves the field as the request left it, empty until an answer is
    // stored.
    if (!m_app.m_programHooks.RequestServerVersions || !m_app.m_programHooks.RequestServerVersions())
        m_app.m_strServerProgramVersion = lastProgramVersion;
    RefreshServerVersions();
    GetLabel(IDC_VERSION)->setText(kVersionText);
    GetLabel(IDC_COMM_VERSION_NEEDED)->setText(kCommVersionNeeded);
    GetLabel(IDC_APP_TITLE)->setText(kAppTitle);
    setWindowTitle(QString("About ") + kAppTitle);
    m_strHdRadio = kHdRadioText;
    GetLabel(IDC_HD_RADIO)->setText(QString::fromStdString(m_strHdRadio));
}

void CAboutDlg::RefreshServerVersions()
{
    m_strServerProgramVersion = m_app.m_strServerProgramVersion;
    m_strServerCommVersion = m_app.m_strServerCommVersion;
    GetLabel(IDC_SERVER_PROGRAM_VERSION)->setText(QString::fromStdString(m_strServerProgramVersion));
    GetLabel(IDC_SERVER_COMM_VERSION)->setText(QString::fromStdString(m_strServerCommVersion));
    // A longer answer of the server widens the box rather than being cut.
    if (isVisible())
        resize(size().expandedTo(sizeHint()));
}
