#pragma once

#include <functional>
#include <memory>
#include <string>

class CChannel;
class CMallowbyView;
class CPlaylist;
class CPersisIniMDIChildWnd;
class CQVApp;
class IVoiceTrackSession;
class QWidget;

// The new cut that the record dialog asks for.
struct RECORD_NEW_CUT
{
    std::string strFolder;     // in: the last record folder; out: the folder chosen
    std::string strFile;       // out: the new cut's file
    std::string strSecondText; // out: handed to the record pop-up program
    bool bCancelled = false;
};

// A file chosen in the common audio-file chooser.
struct FILE_CHOICE_REQUEST
{
    std::string strPrompt;
    std::string strFolder; // in: where to start; out: the chosen file's folder
    std::string strMask;
    std::string strFileTypes;
    std::string strHelpTopic;
    bool bExcludeTextFiles = false; // hide text files (.txt and the sidecars)
    int nMaxNameLength = 0;         // 0: the chooser's own limit
    std::string strFile; // out
    std::string strSettingsName; // the chooser's own settings section; empty: the common one
};

// What the program commands need of windows and jobs that other areas of the program supply:
// each area sets its entry when it registers its windows at start-up. An entry not set means the
// area is not there yet, and its command does nothing.
struct CProgramHooks
{
    // The automation deck chooser: the deck picked, or -1.
    std::function<int()> ChooseDeck;
    // The record-a-new-cut dialog; true on OK.
    std::function<bool(RECORD_NEW_CUT& cut)> RecordNewCut;
    // The clip recorder window and an audio status window, modeless, with the main window as parent.
    std::function<QWidget*(QWidget* pParent)> CreateSnipwellWindow;
    std::function<QWidget*(QWidget* pParent)> CreateAudioStatusWindow;
    // The common audio-file chooser; true on OK.
    std::function<bool(FILE_CHOICE_REQUEST& request)> SelectFile;
    // The video index job; whenDone runs on the user-interface thread once the job has ended.
    std::function<bool()> IsIndexJobRunning;
    std::function<void(const std::string& folder, const std::string& file, std::function<void()> whenDone)>
        StartIndexJob;
    // The video ingest.
    std::function<void(const std::string& file, const std::string& folder, bool bInteractive)> IngestVideoFile;
    // Tells a file log window to show its imports folder.
    std::function<void(CPersisIniMDIChildWnd* pFileLog)> ShowImportsFolder;
    // Asks the video playout server for its versions; false without a connection.
    std::function<bool()> RequestServerVersions;
    // The live-read text display (notepads): shown at its stored place or closed, told to use
    // the stored font, moved. None: there is no display window yet.
    std::function<void(bool bShow)> ShowTextDisplayWindow;
    std::function<void()> ApplyTextDisplayFont;
    std::function<void(int nLeft, int nTop, int nWidth, int nHeight)> MoveTextDisplayWindow;
    // The recording tools' voice tracking for a deck's Ctrl+T. None: the command is not offered.
    std::function<std::unique_ptr<IVoiceTrackSession>(CMallowbyView& deck)> NewVoiceTrackSession;
    // The notepads' "Text To Display" choice (0 tag 1, 1 description): false on Cancel. None:
    // the deck's "Text To Display..." is not offered.
    std::function<bool(int& nChoice)> ChooseTextToDisplay;
    // The recording tools' voice-tracking setup dialog. None: the deck's "Voice Track..." setup
    // is not offered.
    std::function<void()> SetupVoiceTracking;
    // The recording tools' voice-track naming rule and line insertion, for the log import. None:
    // the import adds no voice-track lines. The insertion is false when no line went in.
    std::function<bool(const std::string& name)> IsValidVoiceTrackName;
    std::function<bool(CPlaylist& playlist, int nLine, const std::string& name)> SetImportedVoiceTrackLine;
    // The audio player window takes its four devices and buffer count again after the device
    // sheet's OK. None: there is no audio player window yet.
    std::function<void()> ReapplyAudioPlayerDevices;
    // The live-assist console attached to a deck (a deck's Ctrl+A), and a macro custom command
    // run for a deck (Ctrl+M). None: the deck's command is not offered.
    std::function<void(int nDeckIndex)> ShowLiveAssistConsole;
    std::function<void(int nDeckIndex)> ExecuteMacroCommand;
    // The program's wiring of the automation engine, the video and audio play lines and the
    // device and message lines: connected once the settings are read (and by the first deck
    // window), and given the channel services once the audio devices are open.
    std::function<void(CQVApp& app)> ConnectAutomation;
    std::function<void(CQVApp& app)> ConnectAutomationChannels;
    // The audio play lines and the video lines read their settings again (a deck setup's OK).
    std::function<void()> ReadPlayCommandSettings;
    std::function<void()> ReadVideoSettings;
    // The three-deck video player's remote inputs: whether a player window is open, and the
    // input handed to it.
    std::function<bool()> HasVideoPlayer;
    std::function<void(int nInput, int nState)> SendInputToVideoPlayer;
    // The ingest progress window brought up to date.
    std::function<void(QWidget* pProgressWindow)> RefreshIngestProgress;
    // The "RDS Status" window, modal.
    std::function<void(QWidget* pParent)> ShowRdsStatus;
    // The channel set's display window ("Current Channel Values"), modeless, and its values
    // shown again.
    std::function<QWidget*(CChannel& channel, QWidget* pParent)> CreateChannelDisplay;
    std::function<void(QWidget* pDisplay)> RefreshChannelDisplay;
};
