#pragma once

#include "video/CVideoCommand.h"

// "RecordVideo" (type 64): has the deck's playout server record a file into a folder at once,
// with the ingest engine's channel, preset, lengths and descriptive items when that is used.
// It then follows the server's replies and stops the recording after the maximum length, at an
// end time of day, when a stop channel goes Hi, or when the server falls silent for 10 seconds.
class CCommandRecordVideoFile : public CVideoCommand
{
public:
    static constexpr int kType = 64;
    // A stop channel of this value, or a negative one, stops on no channel.
    static constexpr int32_t kNoStopChannel = 255;
    static constexpr int kReplySilenceSeconds = 10;

    explicit CCommandRecordVideoFile(const VIDEO_SERVICES& video);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "RecordVideo"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int nLine, std::string& text) override;
    void OnServerReply(const std::string& lineText, const std::string& replyText, int nDeck, int nLine, int64_t n64Id,
                       int nValue) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // What the editor's OK does to the values it copied back: they become those of the next new
    // line.
    void ApplyEditedValues() const;
    // Whether the stop channel names a channel to watch.
    bool HasStopChannel() const;

    // Stored values.
    std::string m_strFileName;
    std::string m_strStartDate; // MM/DD/YYYY
    std::string m_strStartTime; // HH:MM:SS
    std::string m_strStopDate;
    std::string m_strStopTime;
    int32_t m_nMinLengthSec = 0;
    int32_t m_nMaxLengthSec = 0;
    bool m_bUseEndTime = false;
    CTime m_tEndTime;
    int32_t m_nStopChannel = kNoStopChannel;
    std::string m_strDescription;
    std::string m_strMarexChannel;
    std::string m_strMarexPreset;
    std::string m_strFolder;
    bool m_bUseIngestEngine = true;
    int32_t m_nSplitLengthSec = 0;
    // Lines saved before the ingest-engine flag and split length were stored used 0 for "no
    // stop channel"; in those channel 0 is never watched.
    bool m_bZeroChannelIsNone = false;

    // Run state.
    int64_t m_n64CommandStartedMS = 0;
    std::string m_strStatusText;
    bool m_bReplyTaken = true;

    struct DEFAULTS
    {
        std::string strFileName, strStartDate, strStartTime, strStopDate, strStopTime;
        int32_t nMinLengthSec = 0;
        int32_t nMaxLengthSec = 0;
        bool bUseEndTime = false;
        CTime endTime;
        int32_t nStopChannel = kNoStopChannel;
        std::string strDescription, strMarexChannel, strMarexPreset, strFolder;
        bool bUseIngestEngine = true;
        int32_t nSplitLengthSec = 0;
    };
    static DEFAULTS s_defaults;

private:
    void SetStatusFromReply(const std::string& reply);
    int Finish(int nLine);
    // Sends RecordStop (its result does not matter) and finishes.
    int StopRecording(int nLine);
    std::string TargetPath() const { return m_strFolder + m_strFileName; }
    void Alert(const std::string& text) const;
};
