#pragma once

#include "video/CVideoCommand.h"

#include <array>
#include <memory>

// "Record" (type 69): records a show at a time of day, for a length, on the days and in the date
// range it allows, through the deck's playout server. The program's recording mode picks the
// road for every Record line: the ingest engine ("Marex": the server buffers, records and stops
// on a channel and preset) or a capture program the server starts ("Merlin": the line watches
// the files growing and, in HD, has the server mux them). Either way the line then gives the
// recording its final name, raises alerts, and runs custom commands before and after. It never
// waits inside a call: each deck step runs the step state it is in.
class CCommandRecord : public CVideoCommand
{
public:
    static constexpr int kType = 69;
    static constexpr int kNoStopChannel = 255;
    static constexpr int64_t kReplySecondMs = 1000;
    // Step states.
    enum
    {
        kStateSetUp = 0,
        kStateWaitStartCommand = 1,
        kStateStartCommand = 2,
        kStateRunStartCommand = 3,
        kStateSend = 4,
        kStateWaitStart = 5,
        kStateStarted = 6,
        kStateWatch = 7,
        kStateStop = 8,
        kStateMuxStart = 9,
        kStateMuxSend = 10,
        kStateMuxWait = 11,
        kStatePrepareRename = 12,
        kStateRename = 13,
        kStateCleanUp = 14,
        kStateEndCommand = 15,
        kStateRunEndCommand = 16,
        kStateFinished = 17,
    };
    // Recording modes of the program.
    enum
    {
        kModeNone = 0,
        kModeCapture = 1,
        kModeIngest = 2,
    };
    static constexpr int kRenameAttempts = 60;
    // The capture program's frame counter holds this once it has finished.
    static constexpr int32_t kEndMark = 2147483647;
    // How long past the planned end an HD line waits for the end mark before it goes on.
    static constexpr int kEndMarkGraceSeconds = 60;

    explicit CCommandRecord(const VIDEO_SERVICES& video);
    ~CCommandRecord() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int nLine) override;
    void ShiftHours(int nHours) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    int64_t CalculateEndTime(int nLine) override;
    void GetName(std::string& text) const override { text = "Record"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetOutcue(std::string& text, int nLine) override;
    void GetArtist(std::string& text, int nLine) override;
    void GetStartDate(std::string& text, int nLine) override;
    void GetStopDate(std::string& text, int nLine) override;
    int64_t GetLengthMs(int nLine) override;
    void FormatStartTime(std::string& text, int nLine, bool bForce) override;
    void GetStatusText(int nLine, std::string& text) override;
    void OnServerReply(const std::string& lineText, const std::string& replyText, int nDeck, int nLine, int64_t n64Id,
                       int nValue) override;
    void OnAttached() override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // What the editor's OK does to the values it copied back: the frame rate and the parameters
    // follow them, the title loses what cannot stand in a file name, and the values become those
    // of the next new Record line.
    void ApplyEditedValues();
    // The title trimmed, each of blank : , / \ ' " * ? | ; made "_".
    static std::string CleanTitle(const std::string& title);
    // "!D" day, "!d" weekday name, "!M" month, "!Y" year, "!y" two-digit year, in that order.
    std::string ExpandTitleMacros(const std::string& title) const;

    // Stored values.
    int32_t m_nEncoder = 0;
    int32_t m_nInputNumber = 0;
    int32_t m_nCodecNumber = 2;
    int32_t m_nFormatNumber = 2;
    int32_t m_nIToISpacing = 14;
    int32_t m_nIToPSpacing = 2;
    int32_t m_nVbrRate = 100000;
    int32_t m_nAudioChannels = 0;
    int32_t m_nAudioBitRate = 13;
    int32_t m_nLengthSec = 0;
    std::string m_strTitle;
    CTime m_tStartTime;
    std::string m_strRecordPath;
    CTime m_tStartDate;
    CTime m_tEndDate;
    int32_t m_nStartCommand = -1;
    std::array<int32_t, 7> m_bDay{1, 1, 1, 1, 1, 1, 1}; // Sunday first
    int32_t m_nType = 0;
    int32_t m_nGop = 0;
    std::string m_strMarexChannel;
    std::string m_strMarexPreset;
    std::string m_strIngestFolder;
    int32_t m_nSplitLengthSec = 0;
    int32_t m_nEndCommand = 0;
    std::string m_strDescription;
    int32_t m_nStopChannel = kNoStopChannel;
    int32_t m_nMinLengthSec = 0;

    // Run state.
    int32_t m_nFrameRateX1000 = 29970;
    std::string m_strParameters;
    int32_t m_nState = kStateFinished;
    std::unique_ptr<CPlaylistCommand> m_pCustomCommand;
    int64_t m_n64ExecuteStartCommand = 0;
    int64_t m_n64StartOfRecording = 0;
    int64_t m_n64EndOfRecording = 0;
    int64_t m_n64CommandStartedMS = 0;
    int64_t m_n64MaxLengthInMS = 0;
    std::string m_strTargetFile;
    std::string m_strTargetMtx;
    std::string m_strTempFile;
    std::string m_strTempMtx;
    std::string m_strVidFile;
    std::string m_strMuxFile;
    std::string m_strFrmFile;
    std::string m_strExpandedTitle;
    std::string m_strStatus;
    std::string m_strLastStatus;
    std::string m_strStatusText; // what the Status column shows
    bool m_bStatusFrozen = false;
    CTime m_tLastCheck;
    CTime m_tLastChange;
    int64_t m_n64LastSize = 0;
    bool m_bSizeAlertSent = false;
    CTime m_tDeadline;
    CTime m_tEndMarkDeadline;
    CTime m_tNextRename;
    int32_t m_nRenameAttempt = 0;
    bool m_bReplyTaken = true;
    // The server's replies in the current second; a second begins when 1000 ms or more have
    // passed since the last one began (ticks).
    int32_t m_nRepliesThisSecond = 0;
    int64_t m_n64ReplySecondStart = 0;
    std::string m_strStartDateText;
    std::string m_strStopDateText;

    // The values of the last confirmed edit: the defaults of new lines.
    struct DEFAULTS
    {
        std::string strTitle;
        std::string strRecordPath;
        CTime startTime;
        int32_t nLengthSec = 0;
        int32_t nMinLengthSec = 0;
        int32_t nEncoder = 0;
        int32_t nStartCommand = -1;
        int32_t nEndCommand = 0;
        int32_t nStopChannel = kNoStopChannel;
        std::string strMarexChannel;
        std::string strMarexPreset;
        std::string strIngestFolder;
        int32_t nSplitLengthSec = 0;
        std::string strDescription;
    };
    static DEFAULTS s_defaults;

private:
    int Mode() const;
    // Runs states until one waits; false once the line has finished.
    void RunStates(int nLine, const CTime& now, int64_t tick);
    bool SetUp(int nLine, const CTime& now, int64_t tick);
    // Starts custom command 1 to 100; false when the number names none.
    bool StartCustomCommand(int nLine, int32_t nNumber);
    // Steps the running custom command; true once it has finished.
    bool RunCustomCommand(int nLine);
    int Finish(int nLine);
    void SetStatus(const std::string& text);
    void SetStatusUnlessFrozen(const std::string& text);
    void Freeze(const std::string& text);
    void ShowStatus(int nLine);
    void Alert(const std::string& text) const;
    bool Send(int nLine, PLAYOUT_LINE kind, const PLAYOUT_LINE_FIELDS& fields);
    int NextLineIndex() const;
    std::string TimeValues(int nWhich) const;

    // Ingest-engine road.
    bool SendIngestBuffer(int nLine, const CTime& now);
    bool IngestRecordFields(int nLine, PLAYOUT_LINE_FIELDS& fields) const;
    // Returns the next state to run in this call, or -1 when the call ends.
    int WatchIngest(int nLine, const CTime& now, int64_t tick);

    // Capture-program road.
    bool SendCapture(int nLine, const CTime& now, int64_t tick);
    int WatchCapture(int nLine, const CTime& now);
    int WatchCaptureSd(int nLine, const CTime& now);
    int WatchCaptureHd(int nLine, const CTime& now);
    bool SendMux(int nLine, const CTime& now);
    int WaitForMux(const CTime& now);
    void RemoveSideFiles() const;
    std::string StartOptions(const std::string& title) const;

    // Renaming.
    const std::string& RenameSource() const;
    int RenameByRoad();
    int Rename(int nLine, const CTime& now);
};
