#pragma once

#include "video/CVideoCommand.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAudioFileHeader;

// Plays a video file on the deck's playout servers and follows their replies: one class for
// "Play Video Low Level" (mode 0, type 63), "Play Video" (mode 1, type 59) and "Play Video
// Segment" (mode 2, type 65). A run sends its request (state 0), waits for replies with a
// communication time-out of its own (state 1), and after a server that fell silent to everyone
// waits 20 steps before sending again (state 2). A retry request ("R4") stops the server and
// sends again once 200 ms have passed (state 3).
class CCommandPlayVideoFile : public CVideoCommand
{
public:
    enum
    {
        kModeLowLevel = 0,
        kModePlayVideo = 1,
        kModeSegment = 2,
    };
    enum
    {
        kActionCopy = 0,
        kActionBuffer = 1,
        kActionPlay = 2,
        kActionStopAll = 3,
        kActionClearQueue = 4,
        kActionClearLastFrame = 5,
    };
    enum
    {
        kStateSend = 0,
        kStateWait = 1,
        kStateWaitBeforeResend = 2,
        kStateRetryPause = 3,
    };
    static constexpr int64_t kNoTimeLeft = 999999999;

    explicit CCommandPlayVideoFile(const VIDEO_SERVICES& video);

    void SetMode(int nMode);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override;
    int64_t CalculateEndTime(int nLine) override;
    void Refresh(int nLine) override;
    void SetStartOffset(int nMs) override { m_nStartOffset = nMs; }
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
    void GetStatusText(int nLine, std::string& text) override;
    int GetTimeRemainingMS() override;
    int QueueCopy(int nLine, int nDeckless) override;
    int QueueBuffer(int nLine) override;
    int QueuePlay(int nLine) override;
    void OnServerReply(const std::string& wholeLine, const std::string& text, int nDeck, int nLine, int64_t n64Id,
                       int nValue) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;
    bool SetFileName(const std::string& path) override;

    // Completes the file name (default folder, ".avi") and fetches its media header; true when
    // it has one.
    virtual bool LookUpHeader(std::shared_ptr<CAudioFileHeader>* pHeader, std::string* pPath, int nLine);

    // The common chooser for a video file, started at the path; on OK the path is the full name
    // chosen.
    bool ChooseFile(const std::string& settingsName,
                    std::vector<std::pair<std::string, std::function<void()>>> buttons, std::string& path);
    // The display text (SKU) editor; true when it was confirmed.
    bool EditDisplayData();

    int32_t m_nLength = 0;
    int32_t m_nAction = kActionPlay;
    std::string m_strFileName;
    CTime m_NotBefore;
    int32_t m_nExpires = 0;
    bool m_bFixedLength = false;
    bool m_bEndAtOffset = false;
    bool m_bStartFromBeginning = false;
    bool m_bStartFromEnd = false;
    int64_t m_n64CustomStart = 0;
    int64_t m_n64CustomEnd = 0;
    int32_t m_nSegment = 0;
    std::string m_strDisplayData;
    int32_t m_nMode = kModePlayVideo;

    // Run state.
    std::string m_strStatusText;
    CTime m_PlayStart;
    int64_t m_n64AdvanceAt = 0;
    int64_t m_n64TimeLeft = kNoTimeLeft;
    int32_t m_nStartOffset = 0;
    int32_t m_nRetriesLeft = 0;
    int32_t m_nWaitSteps = 0;
    int32_t m_nState = kStateSend;
    int32_t m_nZeroCount = 0;
    bool m_bReplyHandled = true;
    uint64_t m_n64ResendTick = 0;

    // The values of the last confirmed edit: the defaults of new lines.
    struct DEFAULTS
    {
        int32_t nAction = 0;
        std::string strFileName;
        CTime notBefore;
        int32_t nExpires = 0;
        bool bFixedLength = false;
        bool bEndAtOffset = false;
        bool bStartFromBeginning = false;
        bool bStartFromEnd = false;
        int32_t nCustomStart = 0;
        int32_t nCustomEnd = 0;
        int32_t nSegment = 0;
    };
    static DEFAULTS s_defaults;

private:
    bool CustomStartUsed() const { return m_bStartFromBeginning || m_bStartFromEnd; }
    bool CustomEndUsed() const { return m_bFixedLength || m_bEndAtOffset; }
    int FrameRate() const;
    std::string NotBeforeText() const;
    std::string PlayToItem() const;
    std::string PlayFromItem() const;
    // The request of the line's action in its first form, or in the retry form.
    bool SendRequest(int nLine, bool bRetryForm);
    int NextLineIndex() const;
    void LookAhead(int nLine);
    // Reads a reply not handled yet; returns 1 when the line finished.
    int HandleReply(int nLine, bool& bFinished);
    int Finish(int nLine);
    int EndOfStep(int nLine);
    void RememberDefaults() const;
    void ReplyStatus(const std::string& lineText);
    // A text of the media header for the deck's extra columns; empty unless they are on.
    std::string HeaderColumn(std::string CAudioFileHeader::*field, int nLine);

    std::shared_ptr<CAudioFileHeader> m_pHeader;
};
