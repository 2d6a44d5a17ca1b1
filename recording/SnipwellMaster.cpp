#include "audio/CAudioRecorder.h"
#include "audio/DeviceNames.h"
#include "audio/RiffSharedFile.h"
#include "core/settings/CIniCache.h"
#include "core/files/CFTPFile.h"
#include "recording/CSnipwellClipWriter.h"
#include "recording/CSnipwellDlg.h"
#include "recording/SnipwellClipNames.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <fmt/printf.h>

namespace
{
constexpr const char* kOverwriteQuestion = "The file %s already exists.\nDo you want to overwrite it?";

std::string FormatHms(int64_t nMs)
{
    return fmt::sprintf("%02d:%02d:%02d", nMs / 3600000, (nMs / 60000) % 60, (nMs / 1000) % 60);
}
} // namespace

CSnipwellDlg::CSnipwellDlg(SNIPWELL_SERVICES services)
    : m_services(std::move(services)), m_settings(ReadSnipwellSettings(*m_services.pStore, m_services.paths))
{
    m_display.strTitle = m_settings.strTitle;
}

CSnipwellDlg::~CSnipwellDlg()
{
    // A recording still running (the program is ending) is stopped and its file closed first,
    // so its header sizes are right before anything reads it.
    if (m_pRecorder)
    {
        m_pRecorder->StopRecording();
        m_pRecorder->WaitUntilEnded(kRecorderEndWait);
        m_pRecorder.reset();
    }
    // A clip asked for just before the window closed is still written: its writer stops waiting
    // for the master to settle (the recording has ended) and copies it now. What it reports has
    // no window left to show it.
    m_clock.Set(std::numeric_limits<int64_t>::max());
    m_clipWriters.clear();
}

void CSnipwellDlg::Trace(const std::string& line)
{
    if (m_services.Trace)
        m_services.Trace(line);
}

void CSnipwellDlg::TraceWithStatus(const std::string& line, const std::string& status)
{
    Trace(line);
    m_display.strStatus = status;
}

void CSnipwellDlg::Message(const std::string& text, const std::string& caption)
{
    if (m_services.Message)
        m_services.Message(text, caption);
}

bool CSnipwellDlg::IsRecording() const
{
    // A recorder whose start was reported as failed is never shown as recording, even when its
    // late start gets through before the stop it was given.
    return m_pRecorder && !m_bStartFailed && m_pRecorder->IsRecording();
}

bool CSnipwellDlg::CanRecord() const
{
    // Never two recorders writing: a running or releasing recorder keeps Record off.
    return !m_pRecorder || (!m_pRecorder->IsRecording() && m_nReleaseCountdown == 0 &&
                            m_pRecorder->GetState() != CAudioRecorder::AR_STATE_STARTING);
}

bool CSnipwellDlg::ChooseMasterFile()
{
    for (;;)
    {
        SNIPWELL_SAVE_AS request;
        request.strDefaultExtension = "wav";
        request.bOverwritePrompt = true;
        request.strFolder = FolderOf(m_settings.strMasterFile);
        if (!request.strFolder.empty())
            request.strFolder.pop_back();
        request.strName = FileNameOf(m_settings.strMasterFile);
        const std::optional<std::string> chosen = m_services.SaveAs(request);
        if (!chosen)
            return false;
        m_settings.strMasterFile = *chosen;
        if (EndsWithNoCase(m_settings.strMasterFile, ".wav"))
            return true;
        m_settings.strMasterFile += ".wav";
        if (!std::filesystem::exists(m_settings.strMasterFile))
            return true;
        const SnipwellAnswer answer = m_services.AskYesNoCancel(fmt::sprintf(kOverwriteQuestion, m_settings.strMasterFile),
                                                                "File Already Exists");
        if (answer == SnipwellAnswer::Cancel)
            return false;
        if (answer == SnipwellAnswer::Yes)
            return true;
    }
}

void CSnipwellDlg::RecoverLingeringRecorder()
{
    if (!m_pRecorder)
        return;
    TraceWithStatus(fmt::sprintf("Snipwell: Starting Recording. ERROR! Starting recording when previous recording has "
                                 "not yet finished. m_nBuffersAllocated: %d. Trying to recover.",
                                 m_pRecorder->GetBuffersAllocated()),
                    "ERROR! Trying to recover from non-terminated recording.");
    // The window's steps go on during the wait and release the recorder once its buffers are back.
    m_nReleaseCountdown = kReleaseWaitTicks;
    m_services.RunStoppingWait([this] { return m_pRecorder == nullptr; });
    m_pRecorder.reset();
    m_nReleaseCountdown = 0;
}

bool CSnipwellDlg::ReadTemplateFormat()
{
    const std::string& path = m_services.strTemplatePath;
    auto fail = [&](const char* message) {
        Message(fmt::sprintf(message, path), "Fatal Error");
        return false;
    };
    CFTPFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return fail("Can't open file %s.");
    uint8_t header[20];
    if (file.Read(header, sizeof header) < sizeof header)
        return fail("Can't read file %s.");
    if (std::memcmp(header, "RIFF", 4) || std::memcmp(header + 8, "WAVE", 4) || std::memcmp(header + 12, "fmt ", 4))
        return fail("File is not the correct format: %s.");
    uint8_t format[18] = {};
    const unsigned nWanted = std::min<unsigned>(GetLe32(header + 16), sizeof format);
    if (file.Read(format, nWanted) < nWanted)
        return fail("Can't read format of file %s.");
    m_wfxMaster = WaveFormatFromBytes(format, nWanted);
    if (m_wfxMaster.wFormatTag != 1)
        return fail("File not uncompressed wave file %s.");
    return true;
}

void CSnipwellDlg::OnRecord()
{
    if (!CanRecord() || !ChooseMasterFile())
        return;
    if (m_settings.bWriteRecordPath)
        m_services.pStore->PutString(kSnipwellSection, "FilenameOfMasterFile", m_settings.strMasterFile);
    RecoverLingeringRecorder();
    m_pRecorder = std::make_unique<CAudioRecorder>(*m_services.pDevices, m_services.recorderServices);
    m_bStartFailed = false;
    if (!ReadTemplateFormat())
    {
        m_pRecorder.reset();
        return;
    }
    StartRecorder();
}

void CSnipwellDlg::StartRecorder()
{
    const auto line = [&](const char* verb) {
        return fmt::sprintf("Snipwell: %s Recording. Master Filename: %s, Channels: %d, SamplesPerSec: %d, Length In "
                            "Seconds: %d, Audio Device: %d",
                            verb, m_settings.strMasterFile, m_wfxMaster.nChannels, m_wfxMaster.nSamplesPerSec,
                            m_settings.nMasterSeconds, m_settings.nDevice + 1);
    };
    TraceWithStatus(line("Starting"), "Starting Recording.");
    m_pRecorder->Record(m_settings.strMasterFile, m_wfxMaster.nChannels, static_cast<int>(m_wfxMaster.nSamplesPerSec),
                        m_settings.nMasterSeconds, m_settings.nDevice);
    if (!m_pRecorder->IsRecording())
    {
        // The recorder stays attached until it is idle; the steps then let it go.
        TraceWithStatus(fmt::sprintf("Snipwell: Starting Recording. ERROR! Unable to start recording. Master Filename: "
                                     "%s, Error: %s",
                                     m_settings.strMasterFile, m_pRecorder->GetErrorText()),
                        "");
        Message("Unable to start recording", "Error");
        // The start may only have been slow: stop it, so it never records unseen.
        m_bStartFailed = true;
        m_pRecorder->StopRecording();
        return;
    }
    TraceWithStatus(line("Started"), "");
    m_nRecordStartMs = m_services.TickMs();
}

void CSnipwellDlg::OnStop()
{
    if (!m_bRecordingShown)
        return;
    TraceWithStatus("Snipwell: Stop request, asking user if they are sure.", "Stop request, asking user if they are sure.");
    // The question is asked without the recorder's lock, so the recording thread never waits on it.
    if (!m_services.AskOkCancel("Are you sure that you want to stop master recording?", "Are you sure?"))
    {
        TraceWithStatus("Snipwell: User cancelled Stop request.", "");
        return;
    }
    TraceWithStatus("Snipwell: Stopping Master File recording.", "Stopping Master File recording.");
    if (m_pRecorder)
    {
        std::lock_guard guard(m_pRecorder->GetLock());
        m_pRecorder->StopRecording();
    }
    m_strLastMasterFile = m_settings.strMasterFile;
    TraceWithStatus("Snipwell: Stopped Master File recording.", "");
    if (m_pRecorder)
        m_nReleaseCountdown = kReleaseWaitTicks;
}

bool CSnipwellDlg::RequestClose()
{
    if (!m_pRecorder)
        return true;
    Message("There is a recording currently in progress.\nPlease stop that recording before closing this window.",
            "Error");
    return false;
}

void CSnipwellDlg::ReleaseRecorder()
{
    m_pRecorder.reset();
    m_nReleaseCountdown = 0;
}

void CSnipwellDlg::Step(int64_t nNowMs)
{
    m_clock.Set(nNowMs);
    m_mailbox.RunPosted();
    if (m_nPlacementHold > 0)
        --m_nPlacementHold;
    const bool bRecording = IsRecording();
    StepDisplay(nNowMs, bRecording);
    StepPresets();
    StepRecorder(bRecording);
}

void CSnipwellDlg::StepDisplay(int64_t nNowMs, bool bRecording)
{
    const int64_t nElapsed = bRecording ? nNowMs - m_nRecordStartMs : 0;
    m_display.bRecording = bRecording;
    m_display.nVuLeft = bRecording ? m_pRecorder->m_nPeakLeft * m_settings.nVUMultiplierX10 / 10 : 0;
    m_display.nVuRight = bRecording ? m_pRecorder->m_nPeakRight * m_settings.nVUMultiplierX10 / 10 : 0;
    m_display.strRecordTime = FormatHms(nElapsed);
    m_display.strTitle = m_settings.strTitle;
    if (nElapsed != 0)
        m_display.strTitle += fmt::sprintf(" - Recording %d-%s - %s", m_settings.nDevice + 1,
                                           DeviceNameAt(m_services.paths.inputDevices, m_settings.nDevice),
                                           m_settings.strMasterFile);
}

void CSnipwellDlg::StepRecorder(bool bRecording)
{
    if (bRecording != m_bRecordingShown)
    {
        m_bRecordingShown = bRecording;
        if (!bRecording && m_pRecorder)
            m_nReleaseCountdown = kReleaseWaitTicks;
    }
    if (!m_pRecorder || bRecording || m_pRecorder->GetState() == CAudioRecorder::AR_STATE_STARTING)
        return;
    if (m_nReleaseCountdown > 0 && --m_nReleaseCountdown > 0)
        return;
    // Checked on every step once the wait is over, so a recorder whose buffers came back late,
    // or that never started, is let go as soon as it is idle.
    if (m_pRecorder->GetBuffersAllocated() == 0)
        ReleaseRecorder();
}
