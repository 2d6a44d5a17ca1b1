/*
 * Offers two choices of when the media log picks up folder changes. The boxes are filled from the
 * settings cache, and OK writes them both to the program object, for the running program, and back
 * to the cache under the same keys. Cancel skips that step.
 */
#include "library/ui/CMediaLogSetupDlg.h"

#include "shell/app/CQVApp.h"
#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The constructor reads and OnOK writes through these names; changing one makes the dialog lose
// sight of the choice stored under the old key.
constexpr const char* kSection = "MediaLog";
constexpr const char* kInitialDisplay = "Refresh At Initial Display";
constexpr const char* kSelectFolder = "Refresh At Select Folder";
} // namespace

CMediaLogSetupDlg::CMediaLogSetupDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("MediaLog Setup");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox("Initial Display", this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    m_pInitialDisplay = new QCheckBox(
        "Pickup latest file changes to the current folder EVERYTIME you load another file.", pGroup);
    pGroupLayout->addWidget(m_pInitialDisplay);
    pGroupLayout->addWidget(new QLabel("If checked we read the IDX and compare against actual directory contents, "
                                       "showing any modifications, additions or deletions.",
                                       pGroup));
    pGroupLayout->addWidget(new QLabel("If not checked we read the IDX as it was the previous time someone "
                                       "refreshed.\n(Faster but may not be perfectly up to date).",
                                       pGroup));
    pLayout->addWidget(pGroup);
    m_pSelectFolder =
        new QCheckBox("Pickup latest file changes to the folder anytime you SELECT a folder.", this);
    pLayout->addWidget(m_pSelectFolder);
    // The file select setup dialog uses 1387 and 1388 for boxes of its own, so an id identifies a
    // control only together with its dialog.
    SetControlId(m_pInitialDisplay, IDC_REFRESH_AT_INITIAL_DISPLAY);
    SetControlId(m_pSelectFolder, IDC_REFRESH_AT_SELECT_FOLDER);

    auto* pButtons = new QHBoxLayout;
    // The stretch comes first and takes up the spare width, which pushes the three buttons to the
    // right.
    pButtons->addStretch(1);
    auto* pOK = new QPushButton("OK", this);
    pOK->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", this);
    auto* pHelp = new QPushButton("&Help", this);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pHelp);
    SetControlId(pOK, 1);
    SetControlId(pCancel, 2);
    SetControlId(pHelp, IDC_HELP);
    // The row was made without a parent; adding it here gives it to the dialog's layout, which
    // then owns it.
    pLayout->addLayout(pButtons);
    connect(pOK, &QPushButton::clicked, this, &CMediaLogSetupDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help leaves the dialog open with its boxes as they are. The lambda captures nothing because
    // theApp is global.
    connect(pHelp, &QPushButton::clicked, this, [] { theApp.ShowHelpTopic("MediaLogSetupDlg"); });

    m_pInitialDisplay->setChecked(theApp.m_iniCache.GetBool(kSection, kInitialDisplay, true, true));
    m_pSelectFolder->setChecked(theApp.m_iniCache.GetBool(kSection, kSelectFolder, true, true));
}

void CMediaLogSetupDlg::OnOK()
{
    // The program's flags change before accept ends the dialog, so a caller returning from DoModal
    // already finds the new values there.
    theApp.m_bMediaLogRefreshAtInitialDisplay = m_pInitialDisplay->isChecked();
    theApp.m_bMediaLogRefreshAtSelectFolder = m_pSelectFolder->isChecked();
    theApp.m_iniCache.PutBool(kSection, kInitialDisplay, theApp.m_bMediaLogRefreshAtInitialDisplay);
    theApp.m_iniCache.PutBool(kSection, kSelectFolder, theApp.m_bMediaLogRefreshAtSelectFolder);
    accept();
}
