#pragma once

#include "core/records/TaggedRecord.h"
#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct AUTOMATION_SERVICES;
class CAudioFileHeader;
struct PLAYOUT_SERVERS;
class CPlaylist;

// One line of a playlist: the base of every command. The playlist calls Process while the line
// is current; the done flag tells a first entry (1) from a line at work (0), and a finished line
// sets it back to 1 and moves the playlist on with Advance or AdvanceToLine. The base also caches
// the line's end time for the deck's columns, writes the deck's tech log, frames the line's
// records (a 52-byte legacy record and a tagged record whose unknown items are kept), and runs
// the six secondary events a line can carry.
class CPlaylistCommand
{
public:
    static constexpr int kOldRecordSize = 52;
    static constexpr int kSecondaryEvents = 6;
    // Timings of a secondary event.
    enum
    {
        kEventAfterStart = 0,
        kEventBeforeEnd = 1,
        kEventAbsolute = 2,
    };
    // Run states of a secondary event.
    enum
    {
        kEventPending = 0,
        kEventRunning = 1,
        kEventDone = 2,
    };

    CPlaylistCommand();
    virtual ~CPlaylistCommand();
    CPlaylistCommand(const CPlaylistCommand&) = delete;
    CPlaylistCommand& operator=(const CPlaylistCommand&) = delete;

    // Runs one step of the line; 1 lets the deck run another line in the same tick.
    virtual int Process(int nLine) = 0;
    // The line's editor; 1 on OK.
    virtual int Edit(int* pLine) = 0;
    virtual void Stop(int nLine);
    virtual void OnLinesMoved(int nFromLine, int nDelta);
    // True for the lines that store line numbers, so that the playlist moves only those.
    virtual bool HoldsLineNumbers() const { return false; }
    virtual void ShiftHours(int nHours);
    virtual void LogStart(int nLine);
    virtual void LogEvent(int nLine, const std::string& text, int nFlag);
    virtual void PrepareDeadline(int nLine);
    // Both add 52 to the position and return 1 when the class has a legacy record.
    virtual int ReadOldRecord(std::span<const uint8_t> data, int& position);
    virtual int WriteOldRecord(RecordBuffer& buffer, int& position);
    // False when the 52-byte record would cut one of the line's fields.
    virtual bool FitsOldRecord() const { return true; }
    virtual int GetType() const = 0;
    virtual int64_t GetEndTime(int nLine);
    virtual int64_t CalculateEndTime(int nLine);
    virtual int64_t RecalculateEndTime(int nLine);
    virtual int ResetTimes();
    // Set by the playlist's reset pass, forgotten once the end time is worked out again.
    void MarkTimesClearedByPass() { m_bTimesClearedByPass = true; }
    bool TimesClearedByPass() const { return m_bTimesClearedByPass && m_n64CachedEndTime == 0; }
    virtual void Refresh(int nLine);
    virtual void SetStartOffset(int nMs);
    virtual void GetName(std::string& text) const = 0;
    virtual void GetParameters(std::string& text, int nLine);
    virtual void GetDescription(std::string& text, int nLine);
    virtual void GetOutcue(std::string& text, int nLine);
    virtual void GetArtist(std::string& text, int nLine);
    virtual void GetStartDate(std::string& text, int nLine);
    virtual void GetStopDate(std::string& text, int nLine);
    virtual void GetIntro(std::string& text, int nLine);
    virtual void GetIntroType(std::string& text, int nLine);
    virtual void GetOutro(std::string& text, int nLine);
    virtual void GetOutroType(std::string& text, int nLine);
    virtual int64_t GetLengthMs(int nLine);
    virtual void FormatLength(std::string& text, int nLine, bool bMinutesOnly);
    virtual int64_t GetStartTime(int nLine);
    virtual void FormatStartTime(std::string& text, int nLine, bool bForce);
    virtual void FormatEndTime(std::string& text, int nLine, bool bForce);
    virtual void GetStatusText(int nLine, std::string& text);
    // Forgets what the line shows of an earlier run: a new start has not reached it yet.
    virtual void ForgetRun() { m_bRan = 0; }
    virtual int GetTimeRemainingMS();
    // Day of week (0 = Sunday) and hour in force at the line; either pointer may be null.
    virtual void GetDayAndHour(int* pDay, int* pHour, int nLine);
    virtual int QueueCopy(int nLine, int nFlag);
    virtual int QueueBuffer(int nLine);
    virtual int QueuePlay(int nLine);
    virtual int64_t GetCommandId() const { return m_n64CommandId; }
    // A playout-server reply for this line: the whole reply line first, then its text part; nLine
    // counts from 0.
    virtual void OnServerReply(const std::string& lineText, const std::string& replyText, int nDeck, int nLine,
                               int64_t n64Id, int nValue);
    virtual void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix);
    virtual void OnAttached();
    // Reads items from position up to end; the base keeps every item as unknown and returns 0.
    virtual int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end);
    // Writes the whole record, type and length words included; the base writes nothing.
    virtual int WriteTaggedRecord(RecordBuffer& buffer, int& position);
    // The label text of a Label line; false for any other line.
    virtual bool GetLabelText(std::string& text) const;
    // A play line's file (a path or a cut name); false for a line that keeps no file.
    virtual bool SetFileName(const std::string& path);
    // The file the line will play from its start when the deck comes to it, as far as that is
    // certain now: a plain file whose header is known; empty for any other line.
    virtual std::string PlainFileAhead(int /*nLine*/) { return {}; }
    // The metadata header of a play line's cut; null for a line without one.
    virtual std::shared_ptr<CAudioFileHeader> GetAudioInfo(int nLine);
    // A play line's file as it would play it (date macros, rotation and play folder applied) and
    // its header; returns 1 when the file was found. A line without a file empties the name,
    // clears the header and returns 0.
    virtual int LookForFileHeader(std::shared_ptr<CAudioFileHeader>* pHeader, std::string* pName, int nLine,
                                  bool bUsePlayAge, bool bMoveMarker, bool bEndFromOperation);

    void Advance();
    void AdvanceToLine(int nLine);
    void ClearUnknownItems() { m_unknownItems.clear(); }
    const CChunkList& UnknownItems() const { return m_unknownItems; }
    // Secondary events: Begin at the line's first entry, Run while it works and when it ends.
    // The six secondary events edited in their dialog; copied back only on OK (true).
    bool EditSecondaryEvents();
    void BeginEvents();
    void RunEvents(int nLine, bool bFinishing);
    // Sends "C <deck> <line> <id> <text>" to the servers; false when none is configured.
    bool SendPlayoutServerLine(const PLAYOUT_SERVERS& servers, int nLine, const std::string& text);

    // The services in force: the owner playlist's, else those the factory gave.
    const AUTOMATION_SERVICES& Services() const;
    void SetServices(const AUTOMATION_SERVICES* pServices) { m_pServices = pServices; }

    int m_bDone = 1;
    CPlaylist* m_pPlaylist = nullptr;
    int64_t m_n64CachedEndTime = 0;
    bool m_bTimesClearedByPass = false;
    int m_bHasTimes = 0;
    uint8_t m_bRan = 0;
    std::string m_strServerResult;
    int64_t m_n64CommandId = 0;
    CTime m_LineStartTime;
    std::array<int, kSecondaryEvents> m_nEventCommand{};
    std::array<int, kSecondaryEvents> m_nEventTiming{};
    std::array<CTime, kSecondaryEvents> m_EventTime;
    std::array<int, kSecondaryEvents> m_nEventState{};
    // The custom-command entry (0 to 99) of a fired event; -1 for none.
    std::array<int, kSecondaryEvents> m_nEventEntry;
    std::array<std::unique_ptr<CPlaylistCommand>, kSecondaryEvents> m_pEventLine;
    std::string m_strServerReply;
    CTime m_ServerReplyTime;
    int64_t m_n64ServerValue = 0;
    int m_nServerValue = 0;
    uint8_t m_bAwaitingReply = 1;
    uint8_t m_bRunningAsEvent = 0;
    int64_t m_n64LastRefresh = 0;

protected:
    // A tagged record's head (type and a length placeholder); returns where the head begins.
    int BeginTaggedRecord(RecordBuffer& buffer, int& position) const;
    // The kept unknown items in the order read, then the body length patched into the head.
    void EndTaggedRecord(RecordBuffer& buffer, int& position, int nHead) const;
    // Reads items, handing known tags to readKnown and keeping the others.
    void ReadTaggedItems(std::span<const uint8_t> data, int& position, int end, const TaggedFieldReader& readKnown);
    // The 52 zero bytes of a legacy record, advancing the position; returns where they begin.
    static int ReserveOldRecord(RecordBuffer& buffer, int& position);
    // A legacy record holding one text at its start, cut to nMaxLength bytes.
    static void WriteOldTextRecord(RecordBuffer& buffer, int& position, const std::string& text, size_t nMaxLength);
    // A tagged record of one text item under the tag; other items are kept as unknown.
    void ReadTextTaggedRecord(std::span<const uint8_t> data, int& position, int end, uint16_t nTag, std::string& text);
    void WriteTextTaggedRecord(RecordBuffer& buffer, int& position, uint16_t nTag, const std::string& text) const;
    // The start entry in the deck's tech log with that text in place of the name and parameters.
    void LogStartAs(int nLine, const std::string& text);
    // The line before this one in the owner playlist; null for line 0 or a detached line.
    CPlaylistCommand* PreviousLine(int nLine) const;
    // Time of day in whole seconds, as milliseconds since midnight.
    int64_t NowMsOfDay() const;

    CChunkList m_unknownItems;

private:
    void RunEvent(size_t nEvent, int nLine);
    bool EventIsDue(size_t nEvent, bool bFinishing);
    void WriteLogHeader(int nLine);

    const AUTOMATION_SERVICES* m_pServices = nullptr;
};

// Column texts of times and lengths (milliseconds).
std::string FormatColumnTime(int64_t ms);
std::string FormatColumnLength(int64_t ms, bool bMinutesOnly);
