/*
 * Edits two pairs of an on/off flag and a folder path, one for NotePad and one for OnAir. DoModal
 * copies the public members into the widgets, and from then on the widgets hold the working
 * values. Only OnOK brings them back, first into the members and then into the settings, once
 * neither path is found to clash with a custom folder. Cancel leaves both members and settings as
 * they were.
 */
#include "audio/ui/CPlayFromTempPathDlg.h"

#include "core/settings/CIniCache.h"
#include "ui/dialogs/CFolderSelectDlg.h"
#include "ui/dialogs/CSelectFolderDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Builds one group and hands its three controls back through the reference parameters, whose
// earlier values are overwritten. The group owns the controls through Qt's parent link, so the
// caller must not delete them.
QGroupBox* TempPathGroup(QWidget* pParent, const char* title, QCheckBox*& pEnabled, QLineEdit*& pPath,
                         QPushButton*& pBrowse, int nEnabledId, int nPathId, int nBrowseId)
{
    auto* pGroup = new QGroupBox(title, pParent);
    auto* pLayout = new QGridLayout(pGroup);
    pEnabled = new QCheckBox("Enabled", pGroup);
    pPath = new QLineEdit(pGroup);
    pBrowse = new QPushButton("&Browse", pGroup);
    SetControlId(pEnabled, nEnabledId);
    SetControlId(pPath, nPathId);
    SetControlId(pBrowse, nBrowseId);
    pLayout->addWidget(pEnabled, 0, 0, 1, 3);
    pLayout->addWidget(new QLabel("Path:", pGroup), 1, 0);
    pLayout->addWidget(pPath, 1, 1);
    pLayout->addWidget(pBrowse, 1, 2);
    return pGroup;
}
} // namespace

CPlayFromTempPathDlg::CPlayFromTempPathDlg(CIniCache& settings, QWidget* pParent)
    : QDialog(pParent), m_settings(settings)
{
    setWindowTitle("Play From Temp Path");
    auto* pLayout = new QVBoxLayout(this);
    QPushButton* pNotepadBrowse = nullptr;
    QPushButton* pOnAirBrowse = nullptr;
    pLayout->addWidget(TempPathGroup(this, "NotePad", m_pNotepadEnabled, m_pNotepadPath, pNotepadBrowse,
                                     IDC_NOTEPAD_ENABLED, IDC_NOTEPAD_PATH, IDC_NOTEPAD_BROWSE));
    pLayout->addWidget(TempPathGroup(this, "OnAir", m_pOnAirEnabled, m_pOnAirPath, pOnAirBrowse,
                                     IDC_ONAIR_ENABLED, IDC_ONAIR_PATH, IDC_ONAIR_BROWSE));
    auto* pButtons = new QHBoxLayout;
    auto* pOK = new QPushButton("OK", this);
    pOK->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", this);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, IDC_HELP);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pHelp);
    pLayout->addLayout(pButtons);

    // The two Browse buttons share one handler and differ only in the edit they pass to it.
    connect(pNotepadBrowse, &QPushButton::clicked, this, [this] { OnBrowse(m_pNotepadPath); });
    connect(pOnAirBrowse, &QPushButton::clicked, this, [this] { OnBrowse(m_pOnAirPath); });
    connect(pOK, &QPushButton::clicked, this, &CPlayFromTempPathDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("PlayFromTemmpPathDlg");
    });
}

int CPlayFromTempPathDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

// Must run after the caller has loaded the members, as it overwrites whatever the widgets hold.
// Any nonzero flag shows as checked.
void CPlayFromTempPathDlg::OnInitDialog()
{
    m_pNotepadEnabled->setChecked(m_bPlayFromTempPath != 0);
    m_pNotepadPath->setText(QString::fromStdString(m_strAudioTempPath));
    m_pOnAirEnabled->setChecked(m_bPlayFromTempPathOnAir != 0);
    m_pOnAirPath->setText(QString::fromStdString(m_strAudioTempPathOnAir));
}

// The chosen folder goes only into the edit; it reaches the members and the settings through OnOK.
// When the chooser is cancelled the typed path stays.
void CPlayFromTempPathDlg::OnBrowse(QLineEdit* pEdit)
{
    std::string folder;
    if (ChooseFolder(folder))
        pEdit->setText(QString::fromStdString(folder));
}

// An installed m_chooseFolder takes precedence over both dialogs, whatever m_bAdvancedNavigation
// says. With the built-in dialogs, folder is written only on IDOK, so a false return leaves it
// unchanged.
bool CPlayFromTempPathDlg::ChooseFolder(std::string& folder)
{
    if (m_chooseFolder)
        return m_chooseFolder(folder);
    if (m_bAdvancedNavigation)
    {
        CFolderSelectDlg dialog(m_folderContext, this);
        if (dialog.DoModal() != IDOK)
            return false;
        folder = dialog.m_strPath;
        return true;
    }
    CSelectFolderDlg dialog("", 0, false, this, false, m_folderContext);
    if (dialog.DoModal() != IDOK)
        return false;
    folder = dialog.GetSelectedPath();
    return true;
}

// An empty path counts as not shared, so a group can be left blank. When no test has been
// installed, no folder counts as shared and OnOK accepts any path.
bool CPlayFromTempPathDlg::IsShared(const std::string& folder) const
{
    return !folder.empty() && m_isSharedWithCustomFolder && m_isSharedWithCustomFolder(folder);
}

// Both paths are tested before anything is stored, so a clash in one keeps the other from being
// saved too. The test applies even to a group whose Enabled box is clear, because its path is
// stored all the same.
void CPlayFromTempPathDlg::OnOK()
{
    const std::string notepadPath = m_pNotepadPath->text().toStdString();
    const std::string onAirPath = m_pOnAirPath->text().toStdString();
    if (IsShared(notepadPath) || IsShared(onAirPath))
    {
        if (m_hooks.MessageBoxCaptioned)
            m_hooks.MessageBoxCaptioned("The Temp paths can't be set to the same path as a custom folder.", "error");
        // The window stays open with the typed text, so the user can correct it.
        return;
    }
    // Flags come back as exactly 0 or 1, even if the caller loaded another nonzero value.
    m_bPlayFromTempPath = m_pNotepadEnabled->isChecked() ? 1 : 0;
    m_strAudioTempPath = notepadPath;
    m_bPlayFromTempPathOnAir = m_pOnAirEnabled->isChecked() ? 1 : 0;
    m_strAudioTempPathOnAir = onAirPath;
    m_settings.PutBool(kSection, "PlayFromTempPath", m_bPlayFromTempPath != 0);
    m_settings.PutString(kSection, "AudioTempPath", m_strAudioTempPath);
    m_settings.PutBool(kSection, "PlayFromTempPathOnAir", m_bPlayFromTempPathOnAir != 0);
    m_settings.PutString(kSection, "AudioTempPathOnAir", m_strAudioTempPathOnAir);
    done(IDOK);
}
