/*
 * Builds a read-only dialog of labelled values and fills it on its first showing. The constructor
 * walks one table to make an empty label per row, tagging each with its control id. The first show
 * event then gathers the texts from the application object, its INI store and the cache figures
 * handed to the constructor, and puts them into the labels by looking up the same ids. The save
 * button only raises a notice; nothing is written back.
 */
#include "shell/startup/CSystemSettings.h"

#include "shell/app/AppStrings.h"
#include "shell/app/CQVApp.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <fmt/printf.h>

namespace
{
// One row per entry, in display order. An id that OnInitDialog fills must also be here, since it
// uses the label found for that id without a null check.
const struct
{
    int nId;
    const char* label;
} kFields[] = {
    {CSystemSettings::IDC_EXE, "Exe:"},
    {CSystemSettings::IDC_RUNNING, "Running:"},
    {CSystemSettings::IDC_VERSION, "Version"},
    {CSystemSettings::IDC_CUSDIR_FILE, "CusDir Filename:"},
    {CSystemSettings::IDC_SYNCDIR_FILE, "SyncDir32 Filename:"},
    {CSystemSettings::IDC_IMPORT_TRAFFIC_PATH, "Import Traffic Path:"},
    {CSystemSettings::IDC_IMPORT_MUSIC_PATH, "Import Music Path:"},
    {CSystemSettings::IDC_DISPLAY_AGE, "Display Age (minutes):"},
    {CSystemSettings::IDC_PLAY_AGE, "Play Age (seconds):"},
    {CSystemSettings::IDC_CACHE_ENTRIES, "Total Cache Entries:"},
};
} // namespace

CSystemSettings::CSystemSettings(CQVApp& app, const METADATA_CACHE_FIGURES& cache, QWidget* pParent)
    : QDialog(pParent), m_app(app), m_cache(cache)
{
    setWindowTitle("System Settings");
    auto* pForm = new QFormLayout(this);
    for (const auto& field : kFields)
    {
        auto* pValue = new QLabel(this);
        SetControlId(pValue, field.nId);
        pValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
        pForm->addRow(field.label, pValue);
    }
    auto* pButtons = new QHBoxLayout;
    auto* pSave = new QPushButton("Save", this);
    SetControlId(pSave, IDC_SAVE);
    auto* pClose = new QPushButton("Close", this);
    SetControlId(pClose, IDCANCEL);
    pButtons->addWidget(pSave);
    pButtons->addWidget(pClose);
    pForm->addRow(pButtons);
    connect(pSave, &QPushButton::clicked, this, &CSystemSettings::OnSave);
    connect(pClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Days are unbounded while the other parts wrap by remainder: 93784 seconds gives 1 day, 26 % 24 =
// 2 hours, 1563 % 60 = 3 minutes and 4 seconds, so "1:02:03:04".
std::string CSystemSettings::FormatRunningTime(int64_t seconds)
{
    return fmt::sprintf("%d:%02d:%02d:%02d", seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

// Searches the child labels by control id, passing over the form's caption labels, which are given
// no id here; null when no label carries the id.
QLabel* CSystemSettings::GetField(int nId) const
{
    for (QLabel* pLabel : findChildren<QLabel*>())
        if (GetControlId(pLabel) == nId)
            return pLabel;
    return nullptr;
}

// The flag limits filling to the first show, so hiding and showing the same dialog again keeps the
// old running time. A new dialog is needed for new figures.
void CSystemSettings::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CSystemSettings::OnInitDialog()
{
    CIniCache& store = m_app.m_iniCache;
    m_strProgramPath = m_app.m_strProgramPath;
    m_strRunning = FormatRunningTime(m_app.m_clock.Now() - m_app.m_startTime);
    m_strVersion = kVersionText;
    m_strCustomDirFile = m_app.GetCustomDirFile();
    // The folder is joined without a separator, so szHomeFolder has to end in a slash.
    m_strSyncDirFile = std::string(m_app.StationConfig().szHomeFolder) + "SYSTEM/syncdir32.dat";
    m_strImportTrafficPath = store.GetString("Automation", "DefaultImportTrafficPath", "C:\\*.log", false);
    m_strImportMusicPath = store.GetString("Automation", "DefaultImportMusicPath", "C:\\*.log", false);
    // Both ages are cut down to whole units: 90000 ms shows as 1 minute, and 999 ms of play age as
    // 0 seconds.
    m_nDisplayAgeMinutes = static_cast<int32_t>(m_cache.nDisplayAgeMs / 60000);
    m_nPlayAgeSeconds = static_cast<int32_t>(m_cache.nPlayAgeMs / 1000);
    m_nCacheEntries = m_cache.nEntries;

    const std::pair<int, std::string> values[] = {
        {IDC_EXE, m_strProgramPath},
        {IDC_RUNNING, m_strRunning},
        {IDC_VERSION, m_strVersion},
        {IDC_CUSDIR_FILE, m_strCustomDirFile},
        {IDC_SYNCDIR_FILE, m_strSyncDirFile},
        {IDC_IMPORT_TRAFFIC_PATH, m_strImportTrafficPath},
        {IDC_IMPORT_MUSIC_PATH, m_strImportMusicPath},
        {IDC_DISPLAY_AGE, std::to_string(m_nDisplayAgeMinutes)},
        {IDC_PLAY_AGE, std::to_string(m_nPlayAgeSeconds)},
        {IDC_CACHE_ENTRIES, std::to_string(m_nCacheEntries)},
    };
    for (const auto& [nId, text] : values)
        GetField(nId)->setText(QString::fromStdString(text));
}

void CSystemSettings::OnSave()
{
    m_app.m_uiHooks.MessageBoxCaptioned("This is a view only screen.\nSaving changes are NOT yet supported in this "
                                        "version.\nUse the INI file until further notice.",
                                        "NOT SUPPORTED");
}
