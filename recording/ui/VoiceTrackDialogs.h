/*
 * Declares the three voice-track dialogs and the message callback that two of them share. A caller
 * constructs a dialog, sets its public members, calls DoModal and, on IDOK, uses the result. The
 * widget pointers are public as well, but the widgets belong to their dialog through Qt's parent
 * link and must not be deleted by others.
 */
#pragma once

#include "recording/VoiceTrackNaming.h"
#include "recording/VoiceTrackSetup.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// Shows a task-modal box: text, caption.
using VoiceTrackMessage = std::function<void(const std::string& text, const std::string& caption)>;

// Dialog 481 "Voice Track Filename": the caller fills the naming members and runs it; on IDOK
// m_strFileName holds the accepted name as typed.
class CVoiceTrackFilenameDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 481;
    static constexpr int IDC_FILENAME = 4290;
    static constexpr int IDC_RULE = 2026;
    static constexpr int IDC_BROWSE = 1665;
    static constexpr int IDC_HELP = 1522;

    explicit CVoiceTrackFilenameDlg(QWidget* pParent = nullptr);
    int DoModal();

    // The defaults describe a prefix rule, with the range 9000 to 9999 ready but switched off.
    // DoModal and OnOK read these members through Naming().
    bool m_bUsePrefix = true;
    std::string m_strPrefix = "VT_";
    bool m_bUseNumericRange = false;
    int m_nVTMax = 9999;
    int m_nVTMin = 9000;
    // Empty on entry means that DoModal proposes a default name.
    std::string m_strFileName;
    // Empty on entry means that DoModal writes the text from the naming members.
    std::string m_strRuleText;
    // Used for the proposed name, so it has no effect when m_strFileName is already filled.
    std::string m_strDefaultPlayPath;
    // The constructor sets a message box here; a replacement must be callable, since it is called
    // without a test.
    VoiceTrackMessage m_showError;
    // May stay empty; Help then does nothing.
    std::function<void(const std::string& topic)> m_showHelp;

    QLineEdit* m_pFileName;
    QLabel* m_pRule;

    void OnOK();
    void OnBrowse();

private:
    VOICE_TRACK_NAMING Naming() const;
};

// Dialog 505 "Play Seconds From End".
class CVoiceTrackSecondsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 505;
    static constexpr int IDC_SECONDS = 1512;
    static constexpr int IDC_HELP = 1522;

    explicit CVoiceTrackSecondsDlg(QWidget* pParent = nullptr);
    int DoModal();

    // Start value and result; the spin box limits it to 0 to 99.
    int m_nSeconds = 10;
    std::function<void(const std::string& topic)> m_showHelp;

    QSpinBox* m_pSeconds;
};

// Dialog 479 "Voice Track Setup": reads the stored set-up when it opens and stores it on OK.
class CVoictTrackSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 479;
    static constexpr int IDC_USE_PREFIX = 1387;
    static constexpr int IDC_PREFIX = 2004;
    static constexpr int IDC_USE_RANGE = 2006;
    static constexpr int IDC_MIN = 1388;
    static constexpr int IDC_MAX = 1389;
    static constexpr int IDC_ADJUST_INTRO = 2027;
    static constexpr int IDC_ADJUST_OUTRO = 2033;
    static constexpr int IDC_START_AT_OUTRO = 2032;
    static constexpr int IDC_START_SAME_TIME = 2031;
    static constexpr int IDC_STOP_AT_INTRO_END = 2029;
    static constexpr int IDC_STOP_PLAYING = 2030;
    // First of three consecutive ids, so 2470 and 2471 are taken as well.
    static constexpr int IDC_PLAY_DEVICE0 = 2469;
    static constexpr int IDC_RECORD_DEVICE = 2475;
    static constexpr int IDC_HELP = 1522;

    CVoictTrackSetupDlg(CIniCache& store, std::vector<std::string> outputDevices, std::vector<std::string> inputDevices,
                        QWidget* pParent = nullptr);
    ~CVoictTrackSetupDlg() override;
    int DoModal();

    VoiceTrackMessage m_showError;
    std::function<void(const std::string& topic)> m_showHelp;

    QCheckBox* m_pUsePrefix;
    QLineEdit* m_pPrefix;
    QCheckBox* m_pUseRange;
    QLineEdit* m_pMin;
    QLineEdit* m_pMax;
    QCheckBox* m_pAdjustIntro;
    QCheckBox* m_pAdjustOutro;
    QCheckBox* m_pStartAtOutro;
    QCheckBox* m_pStartSameTime;
    QCheckBox* m_pStopAtIntroEnd;
    QCheckBox* m_pStopPlaying;
    QComboBox* m_apPlayDevices[3];
    QComboBox* m_pRecordDevice;

    void OnOK();

private:
    void ReadControls();
    void FillControls();

    // Holds the values being edited, from construction until Save stores them on OK.
    std::unique_ptr<CVoiceTrackSetup> m_pSetup;
};
