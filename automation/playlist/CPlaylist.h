#pragma once

#include "audio/CPlayEngine.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/playlist/CPlayStateWriter.h"
#include "core/CBufferedLog.h"
#include "platform/CTime.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IPlaylistView;
struct LOADED_PLAYLIST;

// Confirmation-log formats of a deck.
enum
{
    kConfirmLogNone = 0,
    kConfirmLogOld = 1,
    kConfirmLogNew = 2,
    kConfirmLogVT = 3,
    kConfirmLogCounterPoint = 4,
    kConfirmLogDeltaflex = 5,
    kConfirmLogSiriusXM = 6,
    kConfirmLogRadioTraffic = 7,
};

// The playlist of one automation deck: 2400 lines and the deck's run state (current and next
// line, running, single step, segue count, fade to stop, the GoSub return stack), with the
// deck's play engine. Step runs the current line once; editing keeps 2400 lines and moves every
// stored line number with the lines. The deck window owns it and calls it on the user-interface
// thread only.
class CPlaylist : public CBufferedLogOwner
{
public:
    // GoSub calls deeper than this are refused, so a GoSub that calls itself cannot eat memory.
    static constexpr size_t kMaxGoSubDepth = 10000;
    // What the deck's logs say stopped a run that the playlist ended itself.
    static constexpr const char* kEndOfPlaylist = "End of the playlist";
    static constexpr const char* kStoppedAfterLine = "Break away or single step after the line";
    static constexpr const char* kStoppedByPlaylist = "The playlist stopped";

    explicit CPlaylist(const AUTOMATION_SERVICES& services);
    virtual ~CPlaylist();
    CPlaylist(const CPlaylist&) = delete;
    CPlaylist& operator=(const CPlaylist&) = delete;

    void SetupConfirmationLog(int nDeck);
    void Clear();
    // False when nothing was inserted (a position out of range, or a full playlist not confirmed).
    bool InsertLine(int nPos, int nType, bool bOnlyOne, bool bRenumber);
    // A line of the type made for this playlist (attached, not yet in it), for InsertLines.
    std::unique_ptr<CPlaylistCommand> MakeLine(int nType);
    // Whether nCount lines inserted at nPos one after another go in without asking: the lines
    // they push off the end are Skips.
    bool HasRoomFor(int nPos, int nCount) const;
    // Puts lines made by MakeLine at nPos, nPos + 1, ... exactly as InsertLine(nPos + i, type,
    // false, true) would one after another, but moves the lines below once for the whole run
    // and clears the end times once. Returns how many went in: all of them when HasRoomFor
    // said so; otherwise each one in turn as InsertLine, up to the first refused.
    int InsertLines(int nPos, std::vector<std::unique_ptr<CPlaylistCommand>>& lines);
    void DeleteLines(int nStart, int nCount);
    void MoveLine(int nFrom, int nTo);
    void OnLinesMoved(int nFromLine, int nDelta);
    // Called after the lines from nFrom on were changed other than through the calls here (a paste).
    void OnLinesChanged(int nFrom);
    // The Day line nearest above nLine, or -1 when there is none (or nLine is out of range).
    int FindDayLineAbove(int nLine) const;
    void ResetTimesFrom(int nLine);
    void OnEdited(int nFrom);
    int FindLabel(const std::string& name) const;
    CPlaylistCommand* FindNextBeHereAt(int nFrom) const;
    void Start();
    void Stop();
    // Fades the playing line out and stops the deck at its end; the reason is what the deck's
    // logs say stopped it.
    void FadeToStop(int ms, const std::string& reason);
    // What stops the run now under way, as the deck's logs say it; the first noted since the
    // start counts.
    void NoteStopReason(const std::string& reason);
    // The noted reason (a default when none was noted), cleared.
    std::string TakeStopReason();
    int Step();
    void OnTimer(int nTimerId);
    // Once a tick: a Load and Start below the line at work reads its playlist meanwhile.
    void ReadNextPlaylistAhead();
    // Once a tick: the play engine readies the cut of the next Play Wave line while the one at
    // work plays (see CPlayEngine::PrepareNext).
    void PrepareNextCut();
    // The plain file the deck will play next if it goes on from the cut at work: the lines up
    // to it are only those whose way on is certain (comments, labels, Skips, Goto, GoSub,
    // ReturnSub); empty when that is not known.
    std::string NextPlainFile();
    // A Load and Start has put a new playlist in and started it; the deck's loop takes the note.
    void NoteHandOver() { m_bHandedOver = true; }
    bool TakeHandOver() { return std::exchange(m_bHandedOver, false); }
    void DeleteAll();

    // Tops up a scheduled slot with one fill cut from the deck's AutoFill folder: inserts a
    // Play Wave line at *pLine and moves *pLine on. The caller repeats the call with the same
    // state until *pDone is set. True when a line was inserted.
    bool AutoFill(int* pLine, int64_t n64Target, int* pFilled, int* pSize, const CTime* pWhen, bool* pDone,
                  int* pFound, std::string* pSizeText, std::string* pPath);
    // The fill size in seconds for the milliseconds left: the largest that fits at first, a
    // step down when the current size had no usable cut.
    static void ChooseFillSize(int* pSize, int nRemainingMs);

    // Playlist and play-state files. Save writes the tagged layout when the program asks for it
    // or the playlist came from a tagged file, else the legacy one; every save replaces its
    // file whole. Load reads either layout and changes nothing unless the whole file reads.
    int Save(const std::string& path);
    // Saves to the default file on the play-state writer: the deck's thread never waits for it.
    // While a hand-over's file is not in place of it yet, into that file, which then goes there.
    int SaveToDefault();
    int Load(const std::string& path, bool bAppend, int* pInsertAt);
    // Puts the lines of a whole file read beforehand (a Load and Start that read it while the
    // deck played) in place of all lines, as Load does.
    int PutLoaded(const std::string& path, LOADED_PLAYLIST& loaded);
    // After PutLoaded and Start: the default file becomes the one prepared beside it for those
    // lines, renamed into place by the play-state writer; without one SaveToDefault. Until the
    // rename is known done every play state is written as the state the default file on disk
    // goes with (its first line, running as the deck is: the load starts it), then the prepared
    // file's name and the deck's state, so that a deck killed on either side of the rename comes
    // back on the lines it was running; while that file is not known on disk, as the state before
    // the hand-over instead. A refused rename keeps the file: the deck's lines go on being saved into
    // it, and it is renamed again every second until it is in place.
    // bLoadLine: the deck was on the Load line (not so for a load from a macro or the custom
    // commands window).
    int PutPreparedDefault(LOADED_PLAYLIST& loaded, const std::string& before, bool bLoadLine = true);
    // The deck is running its current line (line events aside).
    bool RunningItsLine() const { return m_bRunningLine; }
    // What the play state says of the deck: running, and not to stop after its line.
    bool SaysRunning() const { return m_bRunning && !m_bStopAfterLine; }
    // Writes the bytes of a next default file beside the default file, synced, on the play-state
    // writer; its path. Dropped, it is removed there.
    std::string PrepareDefaultFile(std::shared_ptr<const std::string> pBytes);
    void DropPreparedDefaultFile(const std::string& path);
    void FirstLoad();
    // Hands the play-state line to the deck's play-state writer (nothing when the file already
    // holds it or will); 0 without a system data folder.
    int SavePlayState();
    int RestorePlayState();
    // Gives queue the deck's play-state writer and the number on it of the state its as-run
    // entry must follow to the disk (see CPlayStateWriter::WaitFor): the state written when the
    // line at work ends its run, or outside a line's run everything queued on the writer so far.
    // The writer is held as long as the entry needs it, the deck closed or not.
    using AFTER_PLAY_STATE = std::function<void(const std::shared_ptr<CPlayStateWriter>& pWriter, uint64_t nState)>;
    void AfterPlayState(AFTER_PLAY_STATE queue);
    // Tells of a state not written and of a hand-over or default file that failed; the deck's
    // tick calls it.
    void CheckPlayStateWrites();
    // Waits until every play state asked for is on disk (a test, a closing deck).
    void WaitForPlayState() { m_stateWriter.Wait(); }
    // Gives out what waits for the line at work and waits for the deck's files: the deck's window
    // closes.
    void FinishPlayState();
    // "$PLAY3<deck index>.DAT", "$PLAY3<deck index>B.DAT" and "WinPlayState<deck index>.DAT" in
    // the system data folder.
    std::string DefaultFileName() const;
    std::string HandOverFileName() const;
    std::string PlayStateFileName() const;
    // The play-state line as it is written; while the deck runs and its current line has not
    // started yet, a second line says so.
    std::string PlayStateLine() const;
    // True, once, when the line is the one the deck was on when it went down while running
    // (restored from the play-state file): its start plays again what was on air then.
    bool TakeResume(int nLine);
    // Writes what the deck's trace log holds to its file now.
    void WriteTechLogThrough();

    // Puts a line in place of the one at nLine (a load, a paste); the old one is deleted, or
    // kept until the end of the step that runs it.
    void ReplaceLine(int nLine, std::unique_ptr<CPlaylistCommand> pLine);
    // Removes the lines beyond the 2400th (a paste pushed them off the end).
    void TrimToLineCount();
    // Pushes a GoSub return line; false, with a trace line, when the stack is full.
    bool PushGoSub(int nReturnLine);

    CPlaylistCommand* GetLine(int nLine) const;
    int GetLineCount() const { return static_cast<int>(m_Commands.size()); }
    const AUTOMATION_SERVICES& Services() const { return m_services; }
    bool IsInsideStep() const { return m_bInsideStep; }

    // CBufferedLogOwner
    std::string GetPlaylistName() const override { return m_strName; }
    bool GetDeckInfo(int& deckIndex, CTime& lastStarted) const override;

    static int ConfirmLogFormatFromName(const std::string& name);
    static void SplitCommaList(const std::string& text, std::vector<std::string>& list);

    // Whoever changes these lines other than through the calls above calls OnLinesChanged.
    std::vector<std::unique_ptr<CPlaylistCommand>> m_Commands;
    std::string m_strName = "New Playlist";
    int m_bRunning = 0;
    CTime m_StartTime;
    int m_bFirstLoadDone = 0;
    int m_bModified = 0;
    int m_nCurrentCommand = 0;
    int m_nNextCommand = 0;
    uint8_t m_bJump = 0;
    int m_bWasRunning = 0;
    int m_bTechLog = 0;
    int m_nConfirmLogFormat = kConfirmLogNone;
    int m_nConfirmFilenameWidth = 8;
    int m_nDeck = 0;
    IPlaylistView* m_pView = nullptr;
    std::vector<int> m_GoSubStack;
    int m_bStopAfterLine = 0;
    // Manual mode: a start runs one line at a time.
    int m_bManual = 0;
    int m_nSegueCount = 0;
    uint8_t m_bSegueArmOnExpiry = 0;
    uint8_t m_bSegueUntilLabel = 0;
    uint8_t m_bSegueArmed = 0;
    int m_bLocked = 1;
    int m_bLineStarted = 0;
    CPlayEngine m_PlayEngine;
    int m_bStopPending = 0;
    int m_nComTalkPostDelayMs = 200;
    int m_bIncludeExpiredCartsInEndTimes = 1;
    // Added to every play line's end time for the time its audio takes to start (the deck's setting).
    int m_nTimeToAddToEndTimeMs = 70;
    std::string m_strFolder;
    uint8_t m_bTaggedFormat = 0;
    int m_bConfirmLog = 1;
    std::string m_strDeltaFlexStation;
    std::string m_strSiriusType;
    std::string m_strSiriusCompany;
    std::string m_strSiriusChannelName;
    std::string m_strDirectLicenseCategories;
    std::string m_strRadioTextCategories;
    std::vector<std::string> m_directLicenseCategories;
    std::vector<std::string> m_radioTextCategories;
    uint8_t m_bSuppressPlayStateSave = 0;
    std::string m_strStopReason;
    // The run of Skip lines whose one tech-log entry was written last (end not included).
    int m_nSkipRunStart = -1;
    int m_nSkipRunEnd = -1;

private:
    // A Load and Start's file on its way into the default file's place (see PutPreparedDefault).
    struct HAND_OVER_FILE;

    std::unique_ptr<CPlaylistCommand> NewLine(int nType);
    // Deletes a line taken out of the playlist, or keeps it until the running step ends.
    void Retire(std::unique_ptr<CPlaylistCommand> pLine);
    void EndStoppedRun();
    // Runs the current line: its state is on disk before a line that acts outside the deck runs,
    // and again, with its trace, once such a line has started or ended.
    int ProcessCurrentLine(CPlaylistCommand& line);
    void RedrawRows(int nFirst, int nLast);
    void TraceLine(const std::string& text);
    void TraceDropped(const std::string& path, int nDropped);
    // Puts the loaded lines in place of all lines, or inserts them at *pInsertAt.
    void CommitLoaded(std::vector<std::unique_ptr<CPlaylistCommand>>& lines, bool bAppend, int* pInsertAt);
    int FirstLineUnfitForOldRecord() const;
    // The bytes Save writes to the path.
    std::string FileBytes(const std::string& path);
    // Removes the prepared default files that killed runs of the program left behind.
    void RemoveStalePreparedFiles() const;
    // Takes the outcome of the hand-over file's rename: ends the hand-over, or tells of a refusal
    // once and tries again a second later.
    void CheckHandOver();
    // Queues the hand-over file's put into place: the lines last saved written into it, the play
    // state naming it, the rename.
    void PutHandOverFile();
    // The play state to write for the line: while a hand-over is not known to be in place, with
    // its mark.
    std::string PlayStateText(const std::string& line) const;
    // The state that may go to disk for one marked with the hand-over's file: a state naming a
    // file that is not there would read as a hand-over done. Written for a deck not running, it
    // says stopped. Writer's thread only.
    static std::string StateWhileHandingOver(const std::shared_ptr<HAND_OVER_FILE>& pFile, std::string marked,
                                             bool bRunning);
    // Of the play state read at start-up: the state to restore; a hand-over it names that did not
    // come into place is finished here, its lines loaded.
    std::string SettleHandOver(const std::string& text);
    // Gives the entries held during the line's run the number of everything queued on the writer now.
    void NumberHeldJobs();
    void FillWithSkips();
    // Forgets what the Day-line memo knew from line nFrom on.
    void ShortenDayMemo(int nFrom) const;
    // Keep the list of line-number holders as a line comes in or goes out.
    void NoteLineIn(CPlaylistCommand* pLine);
    void NoteLineOut(const CPlaylistCommand* pLine);
    void KnowLineNumberHolders();
    // InsertLine's work once the line is made and the question is answered.
    void InsertMadeLine(int nPos, std::unique_ptr<CPlaylistCommand> pLine, bool bOnlyOne, bool bRenumber);

    const AUTOMATION_SERVICES& m_services;
    // Writes the play state and the hand-over's files off the deck's thread: the program's writer
    // of the decks' files, or the playlist's own when none is given. The destructor lets the lines
    // go first: their loads queue their clean-up on it.
    std::shared_ptr<CPlayStateWriter> m_pStateWriter;
    CPlayStateWriter& m_stateWriter;
    // The as-run entries of the line at work: they follow the state written once its run ends.
    std::vector<AFTER_PLAY_STATE> m_afterPlayState;
    bool m_bRunningLine = false;
    bool m_bHandedOver = false;
    // The file of a hand-over not known to be in place of the default file yet (see
    // PutPreparedDefault); null: none.
    std::shared_ptr<HAND_OVER_FILE> m_pHandOver;
    // The state the default file on disk goes with, while m_pHandOver.
    std::string m_strHandOverBefore;
    // It is the Load line: its running flag is the deck's.
    bool m_bHandOverBeforeRuns = false;
    // The lines last saved for the hand-over's file (null: those it holds).
    std::shared_ptr<const std::string> m_pHandOverBytes;
    // The tick from which a refused rename is tried again; 0: none due.
    uint64_t m_n64HandOverRetry = 0;
    bool m_bHandOverTold = false;
    // A default file written on the writer could not be written: the deck says so.
    std::shared_ptr<std::atomic<bool>> m_pDefaultSaveFailed = std::make_shared<std::atomic<bool>>(false);
    bool m_bInsideStep = false;
    std::vector<std::unique_ptr<CPlaylistCommand>> m_retired;
    // The play-state file and line this playlist wrote last.
    std::string m_strSavedPlayStatePath;
    std::string m_strSavedPlayState;
    // The line that was running when the deck went down, until it has started again or the
    // deck has left it; -1: none.
    int m_nResumeLine = -1;
    // The last Day line among lines 0 .. m_nDayMemoEnd - 1 (-1: none). Lines above a change stay
    // as they were, so a change only shortens what is known; a look-up further down walks only
    // the lines past the known ones. An import asks for each new line in turn.
    mutable int m_nDayMemoEnd = 0;
    mutable int m_nDayMemoLine = -1;
    // The lines whose OnLinesMoved does something, while m_bHoldersKnown.
    std::vector<CPlaylistCommand*> m_lineNumberHolders;
    bool m_bHoldersKnown = false;
};
