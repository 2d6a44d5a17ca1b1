#pragma once

#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CPlaylistCommand.h"
#include "commands/PlayCommandServices.h"
#include "platform/CTime.h"

#include <cstdint>
#include <memory>
#include <string>

class CAudioFileHeader;
class CMyAsyncSocket;
class CPlayEngine;
struct PLAY_ENGINE_SETTINGS;
struct tagPLAY_FILE;

// Play Wave (type 36), the ordinary automation line: it names a cut, a rotation list or a name
// with date macros, resolves it through the rotation engine and the metadata cache when the deck
// reaches it, plays it on the deck's play engine, reports it to the now-playing outputs and the
// video playout server, fades it for a Be Here At deadline, and moves the deck on when the time
// left reaches the overlap with the next line. The numbered steps of the run are operations of
// their own so that the other play lines can reuse them.
class CCommandPlayWave : public CPlaylistCommand, public IFileNameLine
{
public:
    static constexpr uint16_t kTagFileName = 0;
    static constexpr uint16_t kTagImportLogLine = 1;
    static constexpr uint16_t kTagImportLogFile = 2;
    // The old record keeps this many characters of the file name.
    static constexpr size_t kOldNameLength = 50;
    static constexpr const char* kDisplayMacrosText =
        "!Y = 4 digit year\n!y = 2 digit year\n!M = 2 digit month\n!D = 2 digit day\n!d = Day of the week ex. Sunday";

    explicit CCommandPlayWave(const PLAY_COMMAND_SERVICES& play);
    ~CCommandPlayWave() override;

    // Record, editor and columns (CCommandPlayWave.cpp).
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    void GetDescription(std::string& text, int nLine) override;
    void GetOutcue(std::string& text, int nLine) override;
    void GetArtist(std::string& text, int nLine) override;
    void GetStartDate(std::string& text, int nLine) override;
    void GetStopDate(std::string& text, int nLine) override;
    void GetIntro(std::string& text, int nLine) override;
    void GetIntroType(std::string& text, int nLine) override;
    void GetOutro(std::string& text, int nLine) override;
    void GetOutroType(std::string& text, int nLine) override;
    int64_t GetLengthMs(int nLine) override;
    std::shared_ptr<CAudioFileHeader> GetAudioInfo(int nLine) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    void Refresh(int nLine) override;
    void SetStartOffset(int nMs) override;
    bool SetFileName(const std::string& path) override;
    std::string GetFileName() const override { return m_strFileName; }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;
    virtual void EnsureHeader(int nLine);
    // The header a caller has just looked up for this line's file (the log import): until the
    // line plays, its name changes or the header is as old as the display lookups allow, the
    // line's lookups take it instead of asking the metadata cache again.
    void HoldLookup(std::shared_ptr<CAudioFileHeader> pHeader);
    // The same for a lookup made at that tick or later (a caller placing many lines reads it once).
    void HoldLookup(std::shared_ptr<CAudioFileHeader> pHeader, uint64_t nTick);
    // "Audio Recon Log Info...": the log-line dialog on the line's import-log texts.
    void EditLogLineInfo();
    // The name with its date macros replaced, as of now.
    std::string ExpandDateMacros(const std::string& name) const;
    static std::string ExpandDateMacros(const std::string& name, const CTime& now,
                                        const std::function<std::string(int nDay)>& weekdayName);

    // Timing (CCommandPlayWaveTiming.cpp).
    int LookForFileHeader(std::shared_ptr<CAudioFileHeader>* pHeader, std::string* pName, int nLine,
                          bool bUsePlayAge, bool bMoveMarker, bool bEndFromOperation) override;
    void PrepareDeadline(int nLine) override;
    virtual void CalculateAdvanceTime(int nLine, bool bUsePlayAge);
    int64_t CalculateEndTime(int nLine) override;
    int64_t RecalculateEndTime(int nLine) override;
    int64_t GetStartTime(int nLine) override;
    std::string PlainFileAhead(int nLine) override;
    // The play date of a line that starts at nStartMs of today, moved to the weekday in force.
    static CTime PlayDateFor(const CTime& now, int64_t nStartMs, int nLineDay);

    // Run (CCommandPlayWaveRun.cpp).
    int Process(int nLine) override;
    void Stop(int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    void ForgetRun() override;
    int GetTimeRemainingMS() override;

    // Stored fields.
    std::string m_strFileName;
    std::string m_strImportLogLine;
    std::string m_strImportLogFile;

    // Kept while the deck holds the line.
    int m_nPlayId = -1;
    int64_t m_nLength = 0;
    uint64_t m_n64HeaderCheckTick = 0;
    CTime m_LastPlayDate;
    std::string m_strResolvedFile;
    std::shared_ptr<CAudioFileHeader> m_pHeader;
    bool m_bFileFound = false;
    bool m_bFileExists = false;
    bool m_bNotValidForDate = false;
    bool m_bThroughRotation = false;
    bool m_bHasBeHereAt = false;
    CTime m_BeHereAtTime;
    bool m_bSkipIncomplete = false;
    bool m_bCompleteStarted = false;
    bool m_bAllowOverlapping = false;
    int nAdvanceTimeMsBeforeEnd = 0;
    int m_nStartOffset = 0;
    CTime m_StartTime;
    // Why the last run aired nothing; shown in place of the time it played.
    std::string m_strFailure;
    // What HoldLookup was given, for the file name and on the tick it was given with.
    std::shared_ptr<CAudioFileHeader> m_pHeldHeader;
    std::string m_strHeldName;
    uint64_t m_n64HeldTick = 0;
    // Run state.
    bool m_bBusy = false;
    int m_nLine = 0;
    bool m_bStartReported = false;
    bool m_bFading = false;
    bool m_bStalled = false;
    int m_nRestartCount = 0;
    uint64_t m_n64StartTick = 0;
    // Where the Be Here At fade ends, on the tick, so that a fade across midnight counts right.
    uint64_t m_n64FadeEndTick = 0;
    // The playout server let a send of this line's run time out: the run sends it nothing more.
    bool m_bPlayoutUnanswered = false;

protected:
    // Steps of the run, shared with the other play lines.
    enum STEP_RESULT
    {
        kStepWait,   // return 0: the line goes on at the next call
        kStepFinish, // the line ends (step 19)
        kStepGoOn,   // the next step
        kStepRestart, // back to the start attempt
        kStepDone     // the line ends without the finish trace (step 20)
    };

    // Where another play line that runs these steps differs from Play Wave; its constructor
    // sets them.
    struct RUN_STYLE
    {
        // "Call GetInfo", "GetInfo Returned", "Queued playing", "Started playing of" and the
        // device lists.
        bool bPlayWaveTraces = true;
        // The start counts as the device's last request for data and clears a stall.
        bool bMarkDeviceOnStart = true;
        bool bPlayoutLines = true;
        // Errors before the start and the channel's end go through the finish trace.
        bool bErrorsTraceFinish = true;
        // The traces of the early advances (play must have finished, overlap, advance time).
        bool bAdvanceTraces = true;
        // The fade for a deadline begins this many seconds early; below 0 the margin setting.
        int nFadeLeadSeconds = -1;
        bool bExpectedEndInFinish = true;
        bool bStalledInStatus = true;
        // The status text and the time left refresh the line's end time first.
        bool bRefreshEndForStatus = true;
        // A new play date forces a resolution.
        bool bTracksPlayDate = true;
        // The overlap with the next line by the segue rule, traced; else the larger of the
        // playing outro and the next intro.
        bool bSegueOverlap = true;
        // An idle line is resolved afresh for its end time.
        bool bEndTimeUsesPlayAge = false;
        // The end time runs off the channel whenever the line plays, whatever the deck's line.
        bool bRunningOnOwnChannel = false;
        const char* pExpiryText = "BeHereAt time has expired. Advancing to the next command without playing this cut.";
    };
    RUN_STYLE m_style;
    // How the cart and rotation lines differ from Play Wave, all in the same ways.
    static RUN_STYLE CartLineStyle();

    // The resolution's folder and name, and what stands in for an unresolved file.
    virtual std::string LookupFolder(int nLine) const;
    virtual std::string LookupName() const;
    virtual std::string UnresolvedName() const { return m_strFileName; }
    // Asks the rotation engine; fills the resolved file, the header and the flags.
    virtual void ResolveFile(int nLine, const CTime& playDate, bool bUsePlayAge, bool bMoveMarker);
    void ResolveNamed(int nLine, const std::string& name, const CTime& playDate, bool bUsePlayAge, bool bMoveMarker);
    // After every resolution.
    virtual void AfterResolve() {}
    // Step 9's trace once the engine took the file; kStepGoOn to go on.
    virtual STEP_RESULT ReportStarted(int nLine, int nDevice);
    // The Parameters column's " D:.. A:.. O:.. L: " and length, unless the columns show them.
    void AppendHeaderInfo(std::string& text) const;
    STEP_RESULT ErrorEnd() const { return m_style.bErrorsTraceFinish ? kStepFinish : kStepDone; }
    void ClearResolution();
    void BeginRun(int nLine, const CTime& now, uint64_t tick);
    STEP_RESULT StartAttempt(int nLine, const CTime& now);
    void ReportNoFile(int nLine);
    // A cut that does not go on air: the tech log says what, the activity log names the cut.
    void ReportNotPlayed(int nLine, const std::string& what, const char* pszHow = "not played");
    STEP_RESULT CheckDeadline(int nLine, const CTime& now);
    STEP_RESULT StartPlaying(int nLine, uint64_t tick);
    void SendPlayoutStart(int nLine);
    STEP_RESULT Watch(int nLine, const CTime& now, uint64_t tick);
    STEP_RESULT WatchDevice(int nLine, uint64_t tick, tagPLAY_FILE& file);
    STEP_RESULT FadeForDeadline(int nLine, const CTime& now, uint64_t tick);
    STEP_RESULT AdvanceEarly(int nLine, uint64_t tick);
    void FinishRun(int nLine);
    int EndProcess(int nLine);

    // Helpers.
    const PLAY_COMMAND_SETTINGS& PlaySettings() const { return m_play.Settings(); }
    const PLAY_ENGINE_SETTINGS& EngineSettings() const;
    CPlayEngine* Engine() const;
    uint64_t AppTick() const;
    void Trace(int nLine, const std::string& text);
    // The output devices in the deck's log, when the program lists them.
    void LogAudioOutDevices(int nLine);
    void ReportNowPlaying(const std::string& code, const std::string& status);
    // The deck's playout server; false when it has none.
    bool PlayoutServer(std::string& address, int& nPort) const;
    CMyAsyncSocket* TakeSocket(const std::string& address, int nPort);
    // False when the text did not go out; a send that timed out (the server never answered)
    // also marks the run, so that its other sends are skipped.
    bool Send(CMyAsyncSocket* pSocket, const std::string& text);
    void Drop(CMyAsyncSocket*& pSocket);
    std::string DisplayName() const;
    std::string OutputDeviceName(int nDeviceNumber) const;
    bool WillOverlap() const;
    // The header's length in ms, 0 without one.
    int64_t HeaderLength() const;
    int DeckNumber() const;
    int64_t NowMsOfDayOf(const CTime& now) const;
    int64_t OverlapWithPrevious(int nLine, bool bOverlaps);
    int64_t ComputeEndTime(int nLine, bool bAfresh);

    const PLAY_COMMAND_SERVICES& m_play;
};

// The name without its folder and extension, as "HideAudioPathsExtensions" shows it.
std::string HidePathAndExtension(std::string text);

// The resolved name the Playout server shows: everything from the last "." replaced by ".rtf".
std::string PlayoutDisplayName(const std::string& file);
