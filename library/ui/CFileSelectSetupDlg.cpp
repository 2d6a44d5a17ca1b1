/*
 * Lets a person change four choices that the caller lends by reference, and keeps them both in
 * memory and in the settings. The constructor ticks the boxes from the flags, clicks on two of the
 * boxes then adjust others, and OK copies the result back. Cancel leaves flags and settings as
 * they were. Both borrowed objects must outlive the dialog.
 */
#include "library/ui/CFileSelectSetupDlg.h"

#include "core/settings/CIniCache.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
constexpr const char* kSection = "Automation";

// The box is made with the dialog as its parent, but addWidget moves it to the widget that owns
// the layout. The first box therefore ends up as a child of the group box, and Qt deletes it with
// its parent.
QCheckBox* AddCheckBox(QDialog* pDialog, QBoxLayout* pLayout, int nId, const char* pszText, bool bChecked)
{
    auto* pBox = new QCheckBox(pszText, pDialog);
    SetControlId(pBox, nId);
    pBox->setChecked(bChecked);
    pLayout->addWidget(pBox);
    return pBox;
}

void AddNote(QDialog* pDialog, QBoxLayout* pLayout, const char* pszText)
{
    auto* pNote = new QLabel(pszText, pDialog);
    pNote->setWordWrap(true);
    pLayout->addWidget(pNote);
}
} // namespace

CFileSelectSetupDlg::CFileSelectSetupDlg(CIniCache& settings, FILE_SELECT_FLAGS& flags, QWidget* pParent)
    : QDialog(pParent), m_settings(settings), m_flags(flags)
{
    setWindowTitle("FileSelect Setup");
    auto* pLayout = new QVBoxLayout(this);
    auto* pInitial = new QGroupBox("Initial Display", this);
    auto* pInitialLayout = new QVBoxLayout(pInitial);
    pLayout->addWidget(pInitial);
    m_pDisplayEveryTime =
        AddCheckBox(this, pInitialLayout, IDC_DISPLAY_EVERY_TIME,
                    "Display a list of files from the folder every time you open File Select.",
                    flags.bDisplayListEveryTime);
    m_pAlways = AddCheckBox(this, pLayout, IDC_PICKUP_ALWAYS,
                            "Pickup latest file changes to the current folder EVERYTIME you load another file.",
                            flags.bAlways);
    AddNote(this, pLayout,
            "If checked we read the IDX and compare against actual directory contents, showing any "
            "modifications, additions or deletions.");
    AddNote(this, pLayout,
            "If not checked we read the IDX as it was the previous time someone refreshed.\n(Faster but may not be "
            "perfectly up to date).");
    m_pOnSelect = AddCheckBox(this, pLayout, IDC_PICKUP_ON_SELECT,
                              "Pickup latest file changes to the folder anytime you SELECT a folder.", flags.bOnSelect);
    m_pOnFilter = AddCheckBox(
        this, pLayout, IDC_PICKUP_ON_FILTER,
        "Pickup latest file changes to the current folder EVERYTIME you search for something with the Filter Choice.",
        flags.bOnFilter);
    AddNote(this, pLayout, "If not checked, we will search using the current displayed contents of the folder.");
    // The font choice is the chooser's own setting; this box is neither filled nor read here.
    m_pUserFont = AddCheckBox(this, pLayout, IDC_USER_FONT,
                              "Use a user selectable font for all FileSelect dialogs.", false);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CFileSelectSetupDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Qt sends clicked for a user's click and not for setChecked. Presetting the boxes therefore
    // runs neither handler, and a tick set by one handler doesn't start the other.
    connect(m_pDisplayEveryTime, &QCheckBox::clicked, this, &CFileSelectSetupDlg::OnDisplayEveryTime);
    connect(m_pAlways, &QCheckBox::clicked, this, &CFileSelectSetupDlg::OnPickupAlways);
}

int CFileSelectSetupDlg::DoModal()
{
    // Closing the window or pressing Escape also ends in IDCANCEL, since anything but Accepted
    // counts as a cancel.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CFileSelectSetupDlg::OnDisplayEveryTime()
{
    const bool bChecked = m_pDisplayEveryTime->isChecked();
    m_pAlways->setEnabled(bChecked);
    // Unticking clears the dependent choice as well as greying it, so OK can't store a tick that
    // the person can no longer change. Ticking the first box again enables the second but doesn't
    // bring its old tick back.
    if (!bChecked)
        m_pAlways->setChecked(false);
}

// Ticking this choice ticks the two narrower ones too. They aren't locked, so either can be
// unticked afterwards, and unticking this one leaves both as they are.
void CFileSelectSetupDlg::OnPickupAlways()
{
    if (!m_pAlways->isChecked())
        return;
    m_pOnSelect->setChecked(true);
    m_pOnFilter->setChecked(true);
}

void CFileSelectSetupDlg::OnOK()
{
    // The flags are set first and the settings take their values from the flags, so both hold the
    // same. A further choice needs a line in each of the two blocks.
    m_flags.bDisplayListEveryTime = m_pDisplayEveryTime->isChecked();
    m_flags.bAlways = m_pAlways->isChecked();
    m_flags.bOnSelect = m_pOnSelect->isChecked();
    m_flags.bOnFilter = m_pOnFilter->isChecked();
    m_settings.PutBool(kSection, "FileSelect Display List Every Time", m_flags.bDisplayListEveryTime);
    m_settings.PutBool(kSection, "AutoLoadFileSelectListAlways", m_flags.bAlways);
    m_settings.PutBool(kSection, "AutoLoadFileSelectListOnSelect", m_flags.bOnSelect);
    m_settings.PutBool(kSection, "AutoLoadFileSelectListOnFilter", m_flags.bOnFilter);
    accept();
}
