#pragma once

#include "automation/AutomationServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CBufferedLog;

// The deck's settings that AutoFill and the scheduled breaks follow, as the deck read them.
struct DECK_AUTOFILL_SETTINGS
{
    std::string strAutoFillPath;          // "AutoFillPath", ending with a separator
    bool bAllowDynamicAutoFill = false;   // "Allow Dynamic AutoFill"
    int nScheduledBreakTolerance = 0;     // "Scheduled-Break-too-short-Tolerance-in-Seconds"
    int nScheduledMusicSweepTolerance = 0; // "Scheduled-Music-sweep-too-short-Tolerance-in-Seconds"
};

// The deck's settings that its video lines follow.
struct DECK_VIDEO_SETTINGS
{
    bool bPauseSendsStopAllOperations = false; // "Pause Command Sends Stop All Operations"
    int nPauseDelayBeforeStopMs = 1000;        // "Pause Command Delay Before Stop in MS"
    std::string strRtfAddress = "0.0.0.0";     // "RTF IP"
    int nRtfPort = 60101;                      // "RTF Port"
};

// The deck's values for new Record lines ("Record Command ..." of the deck's section).
struct DECK_RECORD_DEFAULTS
{
    std::string strPath;
    int nStartCommand = 0;
    int nEncoder = 0;
    std::array<bool, 7> bDays{true, true, true, true, true, true, true}; // Sunday first
    int nType = 0;
    int nInput = 0;
    int nCodec = 2;
    int nGop = 0;
    int nFormat = 2;
    int nIToISpacing = 14;
    int nIToPSpacing = 2;
    int nVbrRate = 8000000;
    int nAudioChannels = 0;
    int nAudioBitRate = 13;
};

// The deck's recording input as its recording lines use it.
struct DECK_RECORDING_SETTINGS
{
    int nRecordingDevice = 99;              // the input device; 90 or more is none
    bool bPipelinedRecording = false;       // "PipelinedRecording" of the deck's section
    bool bExtraRecordNameLogging = false;   // [Automation] "Enable Extra Record Name Logging"
};

// The deck window as its playlist and lines see it.
class IPlaylistView
{
public:
    virtual ~IPlaylistView() = default;

    virtual void RedrawRows(int nFirst, int nLast) = 0;
    virtual void SelectLine(int nLine) = 0;
    // Leaves no row of the window selected.
    virtual void DeselectAll() = 0;
    virtual void ShowLine(int nLine) = 0;
    // Set for the duration of a playlist step: the window's timer does nothing meanwhile.
    virtual void SetInsideStep(bool bInside) = 0;
    virtual void UpdateTitle() = 0;
    // The window's stop: the playlist, its play engine and the deck's outside operations; the
    // reason is what the deck's logs say stopped it.
    virtual void StopDeck(const std::string& reason) = 0;
    // Runs the job once the deck's tick has ended (a box waiting on the user must not hold the
    // deck's lines); a view without a tick runs it now.
    virtual void RunAfterTick(std::function<void()> job) { job(); }
    // One line of the deck's activity log; a window without one keeps nothing.
    virtual void LogDeckActivity(const std::string&) {}

    // The deck's tech log and the tick of its last hourly header.
    virtual CBufferedLog& TechLog() = 0;
    virtual uint64_t GetLogHeaderTick() const = 0;
    virtual void SetLogHeaderTick(uint64_t nTick) = 0;

    // The playout server of a video deck and its queue mark.
    virtual bool IsVideoServerMode() const = 0;
    virtual PLAYOUT_SERVERS GetPlayoutServers() const = 0;
    virtual void ClearQueueMark() = 0;

    // The deck's video settings: its Pause command's and its text-display server.
    virtual DECK_VIDEO_SETTINGS GetVideoSettings() const { return {}; }
    // The deck's paused flag: while it is set the deck steps no line.
    virtual bool IsPaused() const { return false; }
    virtual void SetPaused(bool) {}

    // The deck's Record defaults; false for a window without them.
    virtual bool GetRecordDefaults(DECK_RECORD_DEFAULTS&) const { return false; }
    // Keeps the path, starting command, encoder and days of an edited Record line as the deck's
    // defaults (in the deck and its settings); a window without them keeps nothing.
    virtual void SetRecordDefaults(const DECK_RECORD_DEFAULTS&) {}

    // A window without a recording device records nothing.
    virtual DECK_RECORDING_SETTINGS GetRecordingSettings() const { return {}; }

    // A window without AutoFill settings fills no breaks.
    virtual DECK_AUTOFILL_SETTINGS GetAutoFillSettings() const { return {}; }
};
