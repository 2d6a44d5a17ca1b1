#pragma once

#include "import/ScheduleMusicSetup.h"

#include <QDialog>

#include <functional>
#include <string>

class CGenericPrint;
class CImportLogStatusDlg;
class CIniCache;
class QLabel;
class QLineEdit;
class QTextEdit;
class QTimer;

// "Import Status": steps the import from its timer until the import ends, then closes itself.
// OK and Cancel close it at any time; what was placed stays in the playlist.
class CImportLogStatusWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 404;

    CImportLogStatusWindow(CImportLogStatusDlg& engine, std::function<uint64_t()> tick, QWidget* pParent = nullptr);

    // One tick of timer 56.
    void OnTimer();

private:
    CImportLogStatusDlg& m_engine;
    std::function<uint64_t()> m_tick;
    QTimer* m_pTimer;
    QLabel* m_pCart;
    QLabel* m_pCartTotal;
    QLabel* m_pLine;
    QLabel* m_pLastLine;
};

// "Import Report": the text of a report file in a fixed-pitch view, with Save, Print and Close.
class CFileDisplayDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 419;
    // Save picks its name in the program's common file chooser, which keeps its window settings
    // under this viewer's own key.
    static constexpr const char* kSavePrompt = "Please select the name to save to:";
    static constexpr const char* kSaveSettingsName = "FileDisplayDlg";
    static constexpr const char* kSaveFileTypes = "log|rpt|txt|";

    explicit CFileDisplayDlg(QWidget* pParent = nullptr);

    // Shows the title and caption and reads the whole file to show.
    void Load();
    void OnSave();
    void OnPrint();
    QString Text() const;

    std::string m_strTitle;
    std::string m_strFile;
    std::string m_strSaveTo;
    std::string m_strCaption;
    // The user's "FILES" folder: the proposal when there is no save-to path.
    std::string m_strUserFilesFolder;
    // The chooser of the name to save to (folder and name in, chosen path out); none: the
    // program's file dialog.
    std::function<bool(const std::string& folder, const std::string& name, std::string& path)> ChooseSaveName;
    std::function<void(const std::string& text, const std::string& caption)> ShowError;
    std::function<void(const std::string& topic)> ShowHelpTopic;
    CGenericPrint* m_pPrint = nullptr;

private:
    QLabel* m_pTitle;
    QTextEdit* m_pText;
};

// "Audio Recon Log Line": the log line and log file a Play Wave line was imported from.
class CImportLogLineDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 565;

    CImportLogLineDlg(const std::string& logLine, const std::string& logFile, const std::string& audioFile,
                      QWidget* pParent = nullptr);

    std::string m_strImportLogLine;
    std::string m_strImportLogFileName;
    std::string m_strAudioFileName;
};

// "Prefix": the voice-track name prefix asked at the start of an import.
class CImportPrefixDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 673;

    explicit CImportPrefixDlg(QWidget* pParent = nullptr);
    std::string Prefix() const;

    std::function<void(const std::string& topic)> ShowHelpTopic;
    QLineEdit* m_pPrefix;
};

// "Schedule Music Setup": the [Music Schedule] settings, Browse for the folder and Clear History.
class CScheduleMusicSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 561;

    CScheduleMusicSetupDlg(CIniCache& ini, const std::string& defaultFolder, const std::string& userFolder,
                           QWidget* pParent = nullptr);

    void OnBrowse();
    void OnClearHistory();
    void OnOK();

    std::function<bool(std::string& folder)> ChooseFolder;
    // OK/Cancel question with a caption; true on OK.
    std::function<bool(const std::string& text, const std::string& caption)> AskOkCancel;
    std::function<void(const std::string& text, const std::string& caption)> ShowError;
    std::function<void(const std::string& topic)> ShowHelpTopic;

    QLineEdit* m_pFolder;
    QLineEdit* m_pFilename;
    QLineEdit* m_pArtist;
    QLineEdit* m_pDescription;
    QLineEdit* m_pHistory;
    QLineEdit* m_pRetries;
    QLineEdit* m_pTolerance;

private:
    CIniCache& m_ini;
    std::string m_strUserFolder;
    SCHEDULE_MUSIC_SETUP m_setup;
};
