#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CQVApp;
class QLabel;

// What the metadata cache reports of itself for the system settings view.
struct METADATA_CACHE_FIGURES
{
    int64_t nDisplayAgeMs = 0;
    int64_t nPlayAgeMs = 0;
    int32_t nEntries = 0;
};

// "System Settings": a view of where the program runs from, how long it has run, its version,
// its folder list files, import paths and metadata cache figures. Nothing can be changed here.
class CSystemSettings : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 711,
        IDC_SAVE = 3779,
        IDC_VERSION = 4165,
        IDC_EXE = 4166,
        IDC_CUSDIR_FILE = 4167,
        IDC_SYNCDIR_FILE = 4168,
        IDC_IMPORT_TRAFFIC_PATH = 4169,
        IDC_IMPORT_MUSIC_PATH = 4170,
        IDC_DISPLAY_AGE = 4171,
        IDC_PLAY_AGE = 4172,
        IDC_CACHE_ENTRIES = 4173,
        IDC_RUNNING = 4175,
    };

    CSystemSettings(CQVApp& app, const METADATA_CACHE_FIGURES& cache, QWidget* pParent = nullptr);

    // Days, hours, minutes and seconds: "%d:%02d:%02d:%02d".
    static std::string FormatRunningTime(int64_t seconds);

    std::string m_strProgramPath;
    std::string m_strRunning;
    std::string m_strVersion;
    std::string m_strCustomDirFile;
    std::string m_strSyncDirFile;
    std::string m_strImportTrafficPath;
    std::string m_strImportMusicPath;
    int32_t m_nDisplayAgeMinutes = 0;
    int32_t m_nPlayAgeSeconds = 0;
    int32_t m_nCacheEntries = 0;

    QLabel* GetField(int nId) const;
    void OnSave();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();

    CQVApp& m_app;
    METADATA_CACHE_FIGURES m_cache;
    bool m_bInitialised = false;
};
