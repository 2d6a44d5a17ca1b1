#pragma once

#include "audio/CAudioRecorder.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/playlist/IPlaylistView.h"
#include "commands/RecordNames.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct PLAY_COMMAND_SERVICES;

// Lists the input devices in the deck's log when the program logs its devices.
void LogAudioInDevices(CPlaylistCommand& line, int nLine, const PLAY_COMMAND_SERVICES* pServices);

// The common part of the lines that record the deck's input into a named WAV file (Record By
// Name/Code, Silence Sense): the name and its macros, the checks before a start, the recorder on
// its own thread, its stop and the header written afterwards. The recorder's trace lines are
// queued and written to the deck's log by the line's own steps, on the user-interface thread.
class CRecordingLine : public CPlaylistCommand
{
public:
    // End-time recordings are limited to this span, and to this many bytes of PCM.
    static constexpr int64_t kMaxEndTimeSpanSeconds = 21600;
    static constexpr int64_t kMaxEndTimeBytes = 1300000000;
    // Device numbers from here on stand for no recording device.
    static constexpr int kNoRecordingDevice = 90;

    // bFullHeader: the header of a finished recording carries the start and stop dates with the
    // description, not the description only.
    CRecordingLine(const PLAY_COMMAND_SERVICES* pServices, bool bFullHeader);
    // A line deleted while it records finishes the recording first.
    ~CRecordingLine() override;

    // The file name/code resolved into a full path at now, kept as the resolved file name.
    std::string BuildFileName(int nLine);
    std::string BuildDisplayName() const;
    void GetStatusText(int nLine, std::string& text) override;
    int GetTimeRemainingMS() override;

    std::string m_strDescription;
    std::string m_strFileName;
    std::string m_strQuality;
    int m_nMaxLength = 1;
    bool m_bUseEndOfRecordingTime = false;
    CTime m_tEndOfRecordingTime;

    // The start date and time, stop date and time (year, month, day, hour, minute, second) of the
    // header; Silence Sense writes only the description.
    std::array<int, 6> m_start{1980, 1, 1, 0, 0, 0};
    std::array<int, 6> m_stop{0, 0, 0, 0, 0, 0};

    // While the line runs.
    std::unique_ptr<CAudioRecorder> m_pcRecorder;
    std::string m_strResolvedName;
    CTime m_tMinStopTime;
    uint64_t m_n64StoppedTick = 0;
    uint64_t m_n64DelayMessageTick = 0;
    int m_nChannels = 1;
    int m_nSamplesPerSec = 16000;
    int m_nMaxSeconds = 0;
    int64_t m_nSpanSeconds = 0;
    // The line's error text ("ERROR - ..."); empty while all is well.
    std::string m_strErrorText;

protected:
    // The steps of a start, each false (after its log line) when the start ends there.
    bool CheckCanStart(int nLine);
    bool PlanLength(int nLine);
    bool PrepareFile(int nLine);
    // A line that gives up after a failed start is not retrying: the next run logs its reason again.
    void ForgetRetry() { m_strLastRetry.clear(); }
    // Makes the recorder and starts it; bRouteLog sends its trace lines to the deck's log.
    void StartRecorder(int nLine, bool bRouteLog, int nSilenceThreshold);

    // What a step finds of the started recorder; the failed start, the start that takes too long
    // and the end time that has passed are logged under the class name.
    enum class RecorderWatch
    {
        Failed,        // it never began: finish
        Waiting,       // still starting
        EndTimePassed, // recording, past the end time: stop
        Recording,
        Stopping,
        Stopped,
        Other,
    };
    RecorderWatch WatchRecorderState(int nLine, const char* pszClass);
    // The stopped recorder as the line waits for it to be done, logging a delay under the class
    // name; false while it is not done yet.
    bool RecorderDone(int nLine, const char* pszClass);
    // Stops the recorder (bounded wait), writes the header and deletes it; sets the done flag.
    void FinishRecording(int nLine);
    void WriteFileHeader();
    void DeleteRecorder();
    // Writes the recorder's queued trace lines to the deck's log.
    void DrainRecorderLog(int nLine);
    // The text of the end of a run, with the same values the exception text carries.
    std::string RunValues(bool bWithChannel, int nChannelID) const;

    DECK_RECORDING_SETTINGS DeckRecording() const;
    // The program's audio-file chooser for WAV files under the settings name; none without one.
    RecordFileChooser RecordFileChooserFor(const char* pszSettingsName) const;
    const PLAY_COMMAND_SERVICES* m_pPlayServices;

private:
    // A retry's reason is logged when it first happens, then at most once a second.
    void LogRetry(int nLine, const std::string& text);

    class CLogQueue : public IAudioRecorderLogSink
    {
    public:
        void WriteLine(const void*, const std::string& line, int) override;
        std::vector<std::string> Take();

    private:
        std::mutex m_lock;
        std::vector<std::string> m_lines;
    };
    CLogQueue m_logQueue;
    const bool m_bFullHeader;
    std::string m_strLastRetry;
    uint64_t m_n64LastRetryTick = 0;
};
