#pragma once

#include "video/CVideoCommand.h"

// Prepares the playout servers for the Play Video lines ahead: copies of the next breaks' files
// or of a range of lines, a buffer of the next play, or a stop, queue clear or cache purge. Its
// first step does all and finishes.
class CCommandGetMedia : public CVideoCommand
{
public:
    enum
    {
        kCopyNextBreaks = 0,
        kBufferNextPlay = 1,
        kCopyLines = 2,
        kStopAllPlaying = 3,
        kClearQueue = 4,
        kPurgeCache = 5,
    };

    explicit CCommandGetMedia(const VIDEO_SERVICES& video);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int) override { m_bDone = 1; }
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override;
    void GetName(std::string& text) const override { text = "GetMedia"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The values an edit confirmed: from line 1 at least, to line and breaks 2400 at most. They
    // become the defaults of new lines.
    void SetValues(int nAction, int nFromLine, int nToLine, int nBreaks);

    CTime m_Start;
    int32_t m_nAction = 0;
    int32_t m_nFromLine = 0;
    int32_t m_nToLine = 0;
    int32_t m_nBreaks = 0;

    static int32_t s_nDefaultAction;
    static int32_t s_nDefaultFromLine;
    static int32_t s_nDefaultToLine;
    static int32_t s_nDefaultBreaks;
};
