#pragma once

#include "shell/startup/CQVCommandLineInfo.h"
#include "shell/startup/CStartupLogin.h"
#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CInUseLockedInfoDlg;
class CLoginDlg;
class CMainFrame;
class CMissingAudioDevicesSplashDlg;
class CQVApp;
class CQVSplash;

// The program's start: from the command line to the main window with the user's windows and
// automation decks open. It holds the objects that live only while start-up runs (the splash,
// the command line, the missing-devices notice) and runs the steps in their fixed order.
//
// Run ends in one of three ways: true, and the event loop runs; false, and the program ends
// quietly with the status in m_app.m_nStartupExitStatus; or a fatal message and the process's end
// through m_app.m_endProcess (a user's cancel with 0, everything else with kFatalExitStatus).
class CStartupSequence
{
public:
    static constexpr int kFatalExitStatus = 1;
    // The local audio-network node answers on this port; discovery first polls it a second
    // after start-up.
    static constexpr int kAxiaNodePort = 93;
    static constexpr uint64_t kAxiaFirstPollDelayMs = 1000;
    // The main window's text in the TV layout and with the news-audio module.
    static constexpr const char* kMainTitle = "Quillaton32";
    static constexpr const char* kTvTitle = "Quillaton32 / Sorrendo Master Control";
    static constexpr const char* kVorlundTitle = "Quillaton32 - Vorlund32";

    explicit CStartupSequence(CQVApp& app);
    ~CStartupSequence();
    CStartupSequence(const CStartupSequence&) = delete;
    CStartupSequence& operator=(const CStartupSequence&) = delete;

    bool Run(int argc, char** argv);

    // The missing names in the order of the configured-device table, each once.
    std::vector<std::string> FindMissingAudioDevices();
    // Opens the automation decks of the Autostart setting, in its order.
    void OpenAutostartDecks();

    // The modal dialogs, so that tests can answer them.
    CStartupLogin m_login;
    std::function<int(CInUseLockedInfoDlg& dialog)> m_runInUseDialog;
    std::function<int(CLoginDlg& dialog)> m_runSecureLogin;
    std::function<int(CMissingAudioDevicesSplashDlg& dialog)> m_runMissingDevices;

    CQVCommandLineInfo m_commandLine;

private:
    // Steps in their order; false ends start-up (the status is set).
    bool Fail(int status);
    bool SetHomeFolder();
    bool LogIn();
    void CheckInUse();
    bool SetUpUser();
    bool SecureLogin();
    void ReadUserSettings();
    void CheckAudioDevices();
    bool CreateMainFrame();
    void SetLayoutNotifications();
    void ReadRemainingSettings();
    void PlaceMainWindow();
    void Finish();
    void ConnectAudioNetworkNode();

    CQVApp& m_app;
    CTime m_startTime;
    std::unique_ptr<CQVSplash> m_pSplash;
    std::unique_ptr<CMissingAudioDevicesSplashDlg> m_pMissingDevices;
    CMainFrame* m_pMainFrame = nullptr;
};
