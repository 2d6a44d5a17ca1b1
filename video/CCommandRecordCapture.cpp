// The Record line's capture-program road (the server starts a capture program that records into
// temporary files; the line watches them grow and, in HD, has the server mux them) and the
// renaming of the recording that both roads end with.
#include "video/CCommandRecord.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "video/RecordFiles.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cerrno>

namespace
{

constexpr uint64_t kSmallRecording = 1000000;
constexpr int kSilenceSeconds = 10;

bool EndsWithMpg(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".mpg";
}

} // namespace

std::string CCommandRecord::StartOptions(const std::string& title) const
{
    // The window title of the started program: input number and title without its extension.
    std::string name = title;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return fmt::sprintf("\"%0d-%s\" /MIN ", m_nInputNumber + 1, name);
}

bool CCommandRecord::SendCapture(int nLine, const CTime& now, int64_t tick)
{
    LogEvent(nLine, "Record: Starting QVCRec.exe.", 1);
    const int nAudioChannels = m_nAudioChannels == 1 ? 4 : m_nAudioChannels == 2 ? 8 : 2;
    const int64_t frames = static_cast<int64_t>(m_nLengthSec) * m_nFrameRateX1000 / 1000;
    if (!m_strRecordPath.empty() && m_strRecordPath.back() != '\\' && m_strRecordPath.back() != '/')
        m_strRecordPath += '\\';
    m_strTargetFile = m_strRecordPath + m_strTitle;
    if (!EndsWithMpg(m_strTargetFile))
        m_strTargetFile += ".mpg";
    m_strTempFile = fmt::sprintf("%s.%04d-%02d-%02d--%02d-%02d-%02d.tmp", m_strTargetFile, now.GetYear(), now.GetMonth(),
                                 now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
    m_strVidFile = m_strTempFile + ".Vid";
    m_strMuxFile = m_strTempFile + ".mpg";
    m_strFrmFile = m_strTempFile + ".FRM";
    m_strExpandedTitle.clear();

    // The program is named by the home folder and the encoder alone; only the arguments carry the
    // line's values, which the line check keeps to one line and its own items.
    PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
    fields.strStartOptions = StartOptions(m_strTitle);
    const std::string& home = m_video.Settings().strHomeFolder;
    if (m_nType == 0)
    {
        fields.strCommand = fmt::sprintf("%sQVCRec-%d.exe", home, m_nEncoder + 1);
        fields.strParameters = fmt::sprintf("-b%d -i%d -c%d -f%d %d %d %d -a%d %d %d %s -s%02d:%02d:%02d", m_nEncoder + 1,
                                            m_nInputNumber + 1, m_nCodecNumber, m_nFormatNumber, m_nIToISpacing + 1,
                                            m_nIToPSpacing + 1, m_nVbrRate, nAudioChannels, m_nAudioBitRate + 1,
                                            static_cast<int32_t>(frames), m_strTempFile, m_tStartTime.GetHour(),
                                            m_tStartTime.GetMinute(), m_tStartTime.GetSecond());
    }
    else
    {
        fields.strCommand = fmt::sprintf("%sQVCRecHD-%d.exe", home, m_nEncoder + 1);
        fields.strParameters = fmt::sprintf(
            "-b%d -i%d -c%d -o%d -f%d %d %d %d -a%d %d %d %s -s%02d:%02d:%02d", m_nEncoder + 1, m_nInputNumber + 1,
            m_nCodecNumber + 1, m_nGop + 1, m_nFormatNumber + 1, m_nIToISpacing + 1, m_nIToPSpacing + 1, m_nVbrRate,
            nAudioChannels, m_nAudioBitRate + 1, static_cast<int32_t>(frames), m_strTempFile, m_tStartTime.GetHour(),
            m_tStartTime.GetMinute(), m_tStartTime.GetSecond());
    }
    if (!Send(nLine, PLAYOUT_LINE::kSpawnMinimized, fields))
    {
        LogEvent(nLine, "Record advancing due to command transmission failure.", 1);
        Finish(nLine);
        return false;
    }
    LogEvent(nLine, "Record: Waiting for command completion.", 1);
    // Counted from the planned end, not from now: this step runs a startup delay before the
    // recording starts, and renaming early would have the capture program ended mid-show.
    const int64_t untilEnd = std::max<int64_t>(0, (m_n64EndOfRecording - tick) / 1000);
    m_tDeadline = now + untilEnd + 5;
    m_tEndMarkDeadline = now + untilEnd + kEndMarkGraceSeconds;
    m_tLastChange = now;
    m_tLastCheck = CTime();
    m_n64LastSize = 0;
    m_bSizeAlertSent = false;
    return true;
}

int CCommandRecord::WatchCapture(int nLine, const CTime& now)
{
    if (now == m_tLastCheck)
        return -1;
    m_tLastCheck = now;
    return m_nType == 0 ? WatchCaptureSd(nLine, now) : WatchCaptureHd(nLine, now);
}

int CCommandRecord::WatchCaptureSd(int nLine, const CTime& now)
{
    if (m_tLastChange + kSilenceSeconds < now)
    {
        m_tLastChange = now;
        const auto size = static_cast<int64_t>(RecordFileSize(m_strTempFile));
        if (size == m_n64LastSize)
        {
            Freeze("!!! ERROR: File is not being recorded.");
            if (!m_bSizeAlertSent)
            {
                m_bSizeAlertSent = true;
                Alert("Filesize not changing.");
            }
        }
        else
            SetStatusUnlessFrozen("Recording, but Time Left status has not update for more than 10 seconds.");
        m_n64LastSize = size;
    }
    if (now < m_tDeadline)
        return -1;
    LogEvent(nLine, "Record: Complete.", 1);
    const uint64_t size = RecordFileSize(m_strTempFile);
    if (size < kSmallRecording)
        Alert(fmt::sprintf("Recorded size is less than 1 MB. Size: %d\n", size));
    SetStatusUnlessFrozen("Waiting to rename the output file.");
    return kStatePrepareRename;
}

int CCommandRecord::WatchCaptureHd(int nLine, const CTime& now)
{
    int32_t count = static_cast<int32_t>(m_n64LastSize);
    ReadFrameCounter(m_strFrmFile, count);
    if (count != m_n64LastSize)
    {
        m_n64LastSize = count;
        const int64_t seconds = FrameToMs(count, m_nFrameRateX1000) / 1000;
        SetStatusUnlessFrozen(fmt::sprintf("Recording: %02d:%02d:%02d", static_cast<int>(seconds / 3600),
                                           static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)));
        m_tLastChange = now;
        if (count != kEndMark)
            return -1;
    }
    if (count != kEndMark)
    {
        if (now >= m_tEndMarkDeadline)
        {
            // The capture program never marked its end: what it wrote is muxed and kept all the
            // same, and someone is told.
            LogEvent(nLine, "Record: The capture program did not mark the end of the recording.", 1);
            Alert("Capture program did not mark the end of the recording.");
        }
        else
        {
            if (m_tLastChange + kSilenceSeconds < now)
            {
                Freeze("!!! ERROR: File is not being recorded.");
                if (!m_bSizeAlertSent)
                {
                    m_bSizeAlertSent = true;
                    Alert("Filesize not changing.");
                }
            }
            return -1;
        }
    }
    SetStatusUnlessFrozen("Recording Complete.");
    LogEvent(nLine, "Record: Complete.", 1);
    const uint64_t size = RecordFileSize(m_strVidFile);
    if (size < kSmallRecording)
        Alert(fmt::sprintf("Recorded size is less than 1 MB. Size: %d\n", size));
    Freeze("Waiting to start muxing the output file.");
    return kStateMuxStart;
}

bool CCommandRecord::SendMux(int nLine, const CTime& now)
{
    PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
    fields.strCommand = m_video.Settings().strHomeFolder + "CRecMuxHD.exe";
    fields.strParameters = m_strMuxFile;
    fields.strStartOptions = StartOptions(m_strExpandedTitle);
    if (!Send(nLine, PLAYOUT_LINE::kSpawnMinimized, fields))
    {
        LogEvent(nLine, "Record advancing due to command transmission failure.", 1);
        Finish(nLine);
        return false;
    }
    m_n64LastSize = 0;
    m_tLastChange = now;
    SetStatusUnlessFrozen("Waiting for muxing of output file.");
    return true;
}

int CCommandRecord::WaitForMux(const CTime& now)
{
    if (now == m_tLastCheck)
        return -1;
    m_tLastCheck = now;
    const auto size = static_cast<int64_t>(RecordFileSize(m_strMuxFile));
    if (size == 0)
        return -1;
    // The muxer is done once its file has stopped growing between two checks and no program
    // holds it any more.
    if (size != m_n64LastSize)
    {
        m_n64LastSize = size;
        m_tLastChange = now;
        return -1;
    }
    if (!IsFileFreeForExclusiveUse(m_strMuxFile))
        return -1;
    SetStatusUnlessFrozen("Waiting to rename the output file.");
    return kStatePrepareRename;
}

void CCommandRecord::RemoveSideFiles() const
{
    for (const char* pszSuffix : {".idx", ".vid", "_1.aes", "_2.aes", "_3.aes", "_4.aes", "_5.aes", "_6.aes", "_mux.dat",
                                  "_vanc.bin", ".FRM"})
        RemoveRecordFile(m_strTempFile + pszSuffix);
    // The HD video file is named with a capital V: the lower case name above reaches it only
    // through the file layer's case folding, and not when a ".vid" file sits beside it.
    if (!m_strVidFile.empty())
        RemoveRecordFile(m_strVidFile);
}

// --- Renaming ------------------------------------------------------------------------------

const std::string& CCommandRecord::RenameSource() const
{
    return Mode() == kModeCapture && m_nType != 0 ? m_strMuxFile : m_strTempFile;
}

int CCommandRecord::RenameByRoad()
{
    if (Mode() == kModeCapture)
        return RenameRecordFile(RenameSource(), m_strTargetFile);
    // The video goes first: while it cannot take its name, the older recording keeps its own
    // sidecar, and a retry finds both pairs as they were.
    int nResult = RenameRecordFile(m_strTempFile, m_strTargetFile);
    if (nResult != 0)
        return nResult;
    const bool bNewMtx = RecordFileExists(m_strTempMtx);
    if (bNewMtx)
        nResult = RenameRecordFile(m_strTempMtx, m_strTargetMtx);
    // The older recording's sidecar must not stay beside the new recording, also when the new
    // sidecar could not take its name.
    if (!bNewMtx || nResult != 0)
        RemoveRecordFile(m_strTargetMtx);
    return nResult;
}

int CCommandRecord::Rename(int nLine, const CTime& now)
{
    // Nothing recorded: the older recording of the name stays as it is.
    if (!RecordFileExists(RenameSource()))
    {
        m_nState = kStateFinished;
        return -1;
    }
    if (now < m_tNextRename)
        return -1;
    if (RecordFileSize(RenameSource()) == 0)
    {
        // A recording that produced nothing must not take the place of an older one: it keeps
        // its temporary name and someone is told.
        const std::string result = fmt::sprintf("Recorded file %s is empty and was not renamed.", RenameSource());
        LogEvent(nLine, "Record: " + result, 1);
        Alert(result);
        return kStateCleanUp;
    }
    const int nResult = RenameByRoad();
    const bool bFailed = nResult != 0 && RecordFileExists(RenameSource());
    const std::string progress = bFailed ? fmt::sprintf("Record: Rename %s Attempt#: %d", RenameSource(), m_nRenameAttempt)
                                         : fmt::sprintf("Record: Rename %s", RenameSource());
    LogEvent(nLine, progress, 1);
    SetStatusUnlessFrozen(progress);
    if (!bFailed)
    {
        const std::string result = fmt::sprintf("Recorded at %02d:%02d.\n", now.GetHour(), now.GetMinute());
        LogEvent(nLine, result, 1);
        if (m_nRenameAttempt > 4)
            SetStatusUnlessFrozen(result);
        return kStateCleanUp;
    }
    std::string result;
    switch (nResult)
    {
    case ENOENT: result = "ENOENT: File or path specified by oldname not found.\n"; break;
    case EACCES: result = "EACCES: File or directory already exists or could not be created.\n"; break;
    case EINVAL: result = "EINVAL: Name contains invalid characters.\n"; break;
    default: result = fmt::sprintf("Record: Rename Unknown Error:  %d.\n", nResult); break;
    }
    if (m_nRenameAttempt > 4)
        SetStatusUnlessFrozen(result);
    Alert(fmt::sprintf("Rename %s Attempt#: %d", result, m_nRenameAttempt));
    if (Mode() == kModeCapture && m_nType == 0)
    {
        // The capture program may still hold the file.
        PLAYOUT_LINE_FIELDS fields = LineFields(nLine);
        fields.strCommand = fmt::sprintf("QVCRec-%d.exe", m_nEncoder + 1);
        if (!Send(nLine, PLAYOUT_LINE::kKillProcess, fields))
            LogEvent(nLine, "Record advancing due to command transmission failure.", 1);
    }
    if (m_nRenameAttempt < kRenameAttempts)
    {
        m_tNextRename = now + 1;
        ++m_nRenameAttempt;
        return -1;
    }
    const std::string message = fmt::sprintf("ENCODER %d MAY BE JAMMED - PLEASE INVESTIGATE.", m_nEncoder + 1);
    if (m_video.ShowEncoderJammed)
        m_video.ShowEncoderJammed(message);
    Alert(fmt::sprintf("Encoder %d may be jammed.", m_nEncoder + 1));
    return kStateCleanUp;
}
