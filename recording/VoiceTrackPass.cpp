/*
 * Runs a voice-track pass over three items: it plays the selections before and after, records the
 * voice between them into a temporary file, and puts that file in place of the voice track with
 * the measured overlaps in its header. Recording begins in StartRecording and ends in
 * SaveVoiceTrack, each called directly or by OnTick when an outro or intro point is reached. The
 * items' playing flags, m_bRecording and m_bAuditionAll decide what may start. m_bInTick keeps
 * ticks out during a start or save, and a stopped recorder is kept until it is idle.
 */
#include "recording/VoiceTrackPass.h"

#include "audio/CAudioObject.h"
#include "audio/CPlayEngine.h"
#include "audio/DeviceNames.h"
#include "core/settings/CIniCache.h"
#include "platform/PathMap.h"
#include "recording/SnipwellClipNames.h"
#include "recording/VoiceTrackTexts.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
constexpr int kMinOverlapMs = 10;
// A measured overlap this close to the item's own intro or outro is taken as that.
constexpr int kSnapToFadeMs = 200;
constexpr const char* kVoiceTrackCategory = "VOICETRAK";

// The fade type is the index, so the order of both tables matters. These texts are written into
// the file header, and entry 0 also stands in for a type out of range.
const char* const kIntroTypeNames[] = {"None", "Fade up", "Talk over previous cart", "EOM"};
const char* const kOutroTypeNames[] = {"None", "Fade Down", "Talk over next cart", "EOM"};

// Taking the array by reference with its length makes the compiler refuse a table of another size,
// which keeps the bound 4 true.
std::string TypeName(const char* const (&names)[4], int nType)
{
    return nType >= 0 && nType < 4 ? names[nType] : names[0];
}

// Holds the tick off while a start or a save waits in a nested message loop (the stopping wait, an
// error box), so that the tick cannot start or save the same recording again meanwhile.
class CTickHold
{
public:
    explicit CTickHold(bool& bInTick) : m_bInTick(bInTick), m_bWas(bInTick) { m_bInTick = true; }
    // Restores the former value instead of clearing it: when OnTick itself started the work the
    // flag was already true, and it must stay so until that tick ends.
    ~CTickHold() { m_bInTick = m_bWas; }
    CTickHold(const CTickHold&) = delete;
    CTickHold& operator=(const CTickHold&) = delete;

private:
    bool& m_bInTick;
    bool m_bWas;
};

std::string DateText(const CTime& time)
{
    return fmt::sprintf("%02d/%02d/%04d %02d:%02d", time.GetMonth(), time.GetDay(), time.GetYear(), time.GetHour(),
                        time.GetMinute());
}

// The measured overlap, at least kMinOverlapMs, or the item's own fade length when close to it.
int SnapOverlap(int64_t nMeasuredMs, bool bSnap, int nFadeMs)
{
    // With a fade of 1500, a measured 1350 becomes 1500 and a measured 1200 stays. A negative
    // measurement counts as 10. The minimum does not bind the snapped value: a fade of 0 turns a
    // measured 50 into 0.
    const int nOverlap = static_cast<int>(std::max<int64_t>(nMeasuredMs, kMinOverlapMs));
    if (bSnap && std::abs(nOverlap - nFadeMs) < kSnapToFadeMs)
        return nFadeMs;
    return nOverlap;
}
} // namespace

// Finds three play devices and one record device, by stored name first and by stored number where
// the name is empty. Unless bAllowSameDevice is set, a repeated play device is given up, and the
// store is changed to match.
VOICE_TRACK_DEVICES ReadVoiceTrackDevices(CIniCache& store, const std::vector<std::string>& outputDevices,
                                          const std::vector<std::string>& inputDevices, bool bAllowSameDevice)
{
    VOICE_TRACK_DEVICES devices;
    for (int nSlot = 0; nSlot < 3; ++nSlot)
    {
        // The name keys count from 1 and the number keys from 0, so slot 0 uses "Audio Device Name
        // 1" and "AudioDevice0".
        const std::string nameKey = fmt::format("Audio Device Name {}", nSlot + 1);
        std::string name = store.GetString(kVoiceTrackSection, nameKey, "", true);
        if (name.empty())
        {
            name = DeviceNameAt(outputDevices, store.GetInt(kVoiceTrackSection, fmt::format("AudioDevice{}", nSlot), 99, true));
            store.PutString(kVoiceTrackSection, nameKey, name);
        }
        devices.anPlay[static_cast<size_t>(nSlot)] = FindOutputDeviceIn(outputDevices, name);
    }
    auto& play = devices.anPlay;
    if (!bAllowSameDevice)
    {
        // Two slots without a device are not a repetition, hence the test for kNoDevice. "None" is
        // stored instead of an empty name, which would send the next reading back to the device
        // number.
        if (play[1] != CAudioObject::kNoDevice && play[1] == play[0])
        {
            play[1] = CAudioObject::kNoDevice;
            store.PutString(kVoiceTrackSection, "Audio Device Name 2", "None");
        }
        // The third slot also falls when the second has no device, so devices 3, 3, 4 end as 3,
        // none, none.
        if (play[2] != CAudioObject::kNoDevice && (play[2] == play[0] || play[2] == play[1] || play[1] == CAudioObject::kNoDevice))
        {
            play[2] = CAudioObject::kNoDevice;
            store.PutString(kVoiceTrackSection, "Audio Device Name 3", "None");
        }
    }
    std::string recordName = store.GetString(kVoiceTrackSection, "Audio Record Device Name", "", true);
    if (recordName.empty())
    {
        int nDevice = store.GetInt(kVoiceTrackSection, "RecordDeviceNew0", 99, true);
        // 99 counts as not set here, and the other key is then consulted without the create flag,
        // so it is not added to the store.
        if (nDevice == 99)
            nDevice = store.GetInt(kVoiceTrackSection, "RecordDevice0", 0, false);
        recordName = DeviceNameAt(inputDevices, nDevice);
        store.PutString(kVoiceTrackSection, "Audio Record Device Name", recordName);
    }
    devices.nRecord = FindInputDeviceIn(inputDevices, recordName);
    return devices;
}

// The default folder is joined as it is and must end with its separator. With that, a finished
// path comes out unchanged, so StartRecording can apply this again to a name already completed.
// Another extension is kept inside the name: "VT_7.mp3" becomes "VT_7.mp3.wav".
std::string VoiceTrackRecordPath(const std::string& text, const std::string& defaultPlayPath)
{
    std::string path = text;
    if (path.find_first_of("\\/") == std::string::npos)
        path = defaultPlayPath + path;
    if (!EndsWithNoCase(path, ".wav"))
        path += ".wav";
    return path;
}

// The temporary file lies in the voice track's own folder, which lets SaveVoiceTrack swap it in by
// a rename instead of a copy.
std::string VoiceTrackTempPath(const std::string& voiceTrackPath)
{
    return voiceTrackPath + "_QV_TEMP.WAV";
}

CVoiceTrackPass::CVoiceTrackPass(VOICE_TRACK_PASS_SERVICES services, VOICE_TRACK_OPTIONS options,
                                 VOICE_TRACK_PASS_SETTINGS settings, VOICE_TRACK_DEVICES devices)
    : m_options(options), m_nSecondsToPlay(settings.nSecondsToPlay), m_services(std::move(services)),
      m_settings(settings), m_devices(devices)
{
    PLAY_ENGINE_SERVICES engineServices;
    // Taken from m_services, because the parameter has already been moved from.
    engineServices.channel = m_services.channel;
    engineServices.pSettings = m_services.pEngineSettings;
    m_pEngine = std::make_unique<CPlayEngine>(engineServices);
    for (int nSlot = 0; nSlot < 3; ++nSlot)
        m_pEngine->SetDevice(nSlot, m_devices.anPlay[static_cast<size_t>(nSlot)], m_services.pOwner);
    // The end of the item before and the item after need two devices of their own.
    m_bPlaybackUsable = m_pEngine->CanOverlap();
}

// A recording still running is stopped but not saved: the voice track stays as it was. The wait
// comes before the recorder is destroyed and is a direct one, so no message loop is entered
// through m_services while this object is going away.
CVoiceTrackPass::~CVoiceTrackPass()
{
    m_pEngine->StopAll();
    if (m_pRecorder)
    {
        m_pRecorder->StopRecording();
        m_pRecorder->WaitUntilEnded(std::chrono::milliseconds(kRecorderStopWaitMs));
    }
}

// The engine was given the same channel services, so these ticks can be compared with a channel's
// start and end times.
uint64_t CVoiceTrackPass::NowTick() const
{
    return m_services.channel.TickMs();
}

CAudioFileHeaderCache::HeaderPtr CVoiceTrackPass::FetchHeader(const std::string& path) const
{
    // The cache answers for a missing file too; the pass needs a file it can play or record over.
    std::error_code error;
    // A null result covers an empty path, a pass without a cache and anything that is not a
    // regular file; with the error code, a failed lookup counts as the last.
    if (path.empty() || !m_services.channel.pHeaderCache || !std::filesystem::is_regular_file(ResolvePath(path), error))
        return nullptr;
    return m_services.channel.pHeaderCache->GetHeader(path, 0);
}

// The path is kept even when there is no header, since a voice track may not exist yet. Its intro
// and outro texts are set aside because WriteRecordingHeader needs them when an overlap is not to
// be adjusted.
void CVoiceTrackPass::SetItem(int nItem, const std::string& path)
{
    ITEM& item = Item(nItem);
    item.strPath = path;
    item.pHeader = FetchHeader(path);
    if (nItem == kVoiceTrack)
    {
        m_strVoiceIntroText = item.pHeader ? item.pHeader->IntroTime : std::string();
        m_strVoiceOutroText = item.pHeader ? item.pHeader->OutroTime : std::string();
    }
}

void CVoiceTrackPass::SetVoiceTrackName(const std::string& text)
{
    SetItem(kVoiceTrack, VoiceTrackRecordPath(text, m_services.strDefaultPlayPath));
}

bool CVoiceTrackPass::IsAnyPlaying() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const ITEM& item) { return item.bPlaying; });
}

bool CVoiceTrackPass::CanStartFirstSelection() const
{
    return m_bPlaybackUsable && Header(kFirstSelection) && !IsAnyPlaying() && !m_bRecording;
}

// The first selection may be playing: its remaining time at the start of the recording becomes the
// intro overlap.
bool CVoiceTrackPass::CanRecord() const
{
    return !m_bRecording && !m_bAuditionAll && !IsPlaying(kVoiceTrack) && !IsPlaying(kSecondSelection);
}

// The second selection starts only during a recording, since the time from its start to the stop
// becomes the outro overlap.
bool CVoiceTrackPass::CanStartSecondSelection() const
{
    return Header(kSecondSelection) && m_bRecording && !IsPlaying(kVoiceTrack) && !IsPlaying(kSecondSelection) &&
           !m_bAuditionAll;
}

bool CVoiceTrackPass::CanMoveOrEdit() const
{
    return !IsAnyPlaying() && !m_bRecording;
}

// Null can also mean that the channel has ended while the item is still flagged as playing, as the
// flag is cleared only by a later tick or by StopPlays. Callers must test the pointer.
tagPLAY_FILE* CVoiceTrackPass::Channel(int nItem)
{
    const ITEM& item = Item(nItem);
    return item.bPlaying ? m_pEngine->FindChannel(item.nPlayId) : nullptr;
}

void CVoiceTrackPass::Play(int nItem, int msBeforeEnd, bool bStartNow, bool bTalkOverPrevious)
{
    ITEM& item = Item(nItem);
    const int nPlayId = m_pEngine->Play(item.strPath, msBeforeEnd, bStartNow, bTalkOverPrevious);
    // An id of 0 means that nothing started; the flag is left alone, so a failed play does not
    // block recording.
    if (nPlayId == 0)
        return;
    item.nPlayId = nPlayId;
    item.bPlaying = true;
}

void CVoiceTrackPass::StartFirstSelection()
{
    if (!CanStartFirstSelection())
        return;
    Play(kFirstSelection, m_nSecondsToPlay * 1000, false, false);
}

void CVoiceTrackPass::PlayVoiceTrack()
{
    Play(kVoiceTrack, 0, false, false);
}

void CVoiceTrackPass::StartSecondSelection()
{
    if (!CanStartSecondSelection())
        return;
    // Started at once with its own intro: the engine's talk-over start would measure the intro
    // from the item before, and the stop at the end of the intro needs the item's own.
    Play(kSecondSelection, 0, true, false);
    // With bStopAtEndOfIntro set no intro fade is started here, and OnTick ends the recording when
    // the intro is over.
    if (!m_options.bStopAtEndOfIntro)
        if (tagPLAY_FILE* pSecond = Channel(kSecondSelection))
            m_pEngine->StartIntroFade(pSecond);
}

void CVoiceTrackPass::AuditionAll()
{
    // Set before the first play, because it bars recording and switches off both automatic steps
    // in OnTick. Otherwise the first selection would start a recording on reaching its outro.
    m_bAuditionAll = true;
    if (Header(kFirstSelection))
        Play(kFirstSelection, m_nSecondsToPlay * 1000, false, false);
    PlayVoiceTrack();
    Play(kSecondSelection, 0, false, false);
}

void CVoiceTrackPass::ShowError(const std::string& text) const
{
    if (m_services.ShowError)
        m_services.ShowError(text, "Error");
}

// A voice track without a file yet starts as a copy of the template, so that the recording
// takes the template's format and texts.
bool CVoiceTrackPass::EnsureVoiceTrackFile()
{
    ITEM& voiceTrack = Item(kVoiceTrack);
    // Read again, as the file may have come or gone since SetItem.
    voiceTrack.pHeader = FetchHeader(voiceTrack.strPath);
    if (!voiceTrack.pHeader)
    {
        std::error_code error;
        // An existing file is never overwritten, even if its header could not be read. The copy's
        // error is not looked at, because the header fetched afterwards decides whether there is a
        // usable file.
        std::filesystem::copy_file(ResolvePath(m_services.strTemplatePath), ResolvePath(voiceTrack.strPath),
                                   std::filesystem::copy_options::skip_existing, error);
        // Drops what the cache may hold for this path, so that the fetch below sees the copied
        // file.
        if (m_services.channel.pHeaderCache)
            m_services.channel.pHeaderCache->RemoveFile(voiceTrack.strPath);
        voiceTrack.pHeader = FetchHeader(voiceTrack.strPath);
    }
    if (voiceTrack.pHeader)
        return true;
    ShowError(fmt::sprintf("Failed to create Voice Track file: \n%s", voiceTrack.strPath));
    return false;
}

// Prepares the target file first, then lets go of an earlier recorder, starts the new one and
// measures the intro overlap last. m_bRecording is set only once the recorder reports that it
// runs, so every earlier return leaves the pass able to try again.
void CVoiceTrackPass::StartRecording()
{
    if (!CanRecord())
        return;
    CTickHold hold(m_bInTick);
    ITEM& voiceTrack = Item(kVoiceTrack);
    voiceTrack.strPath = VoiceTrackRecordPath(voiceTrack.strPath, m_services.strDefaultPlayPath);
    m_strTempPath = VoiceTrackTempPath(voiceTrack.strPath);
    if (!EnsureVoiceTrackFile())
        return;
    // Remembered now for WriteRecordingHeader, which keeps these types on a side that is not
    // adjusted.
    m_nRememberedIntroType = voiceTrack.pHeader->IntroType;
    m_nRememberedOutroType = voiceTrack.pHeader->OutroType;
    // An earlier recorder may still be closing down, so it is waited for and freed before a new
    // one is made.
    if (m_bReleasePending && m_pRecorder)
    {
        WaitForRecorderEnd();
        m_pRecorder.reset();
    }
    m_bReleasePending = false;

    m_pRecorder = std::make_unique<CAudioRecorder>(*m_services.channel.pDevices, m_services.recorder);
    const WAVEFORMATEX& format = voiceTrack.pHeader->Format.wfx;
    // Channels and sample rate follow the voice track's present file, so that a new recording
    // keeps its format. The limit is cut to whole seconds: 90,500 ms gives 90.
    m_pRecorder->Record(m_strTempPath, format.nChannels, static_cast<int>(format.nSamplesPerSec),
                        m_settings.nRecordingMaxMs / 1000, m_devices.nRecord);
    if (!m_pRecorder->IsRecording())
    {
        // The start may only have been slow: it is stopped, and let go once idle.
        m_pRecorder->StopRecording();
        m_bReleasePending = true;
        ShowError("Error. Failed to start recording.");
        return;
    }
    m_bRecording = true;
    const uint64_t now = NowTick();
    m_n64RecordStartTick = now;
    m_nIntroOverlapMs = 0;
    // The overlap is what the first selection still has to play. If it ends at tick 100,000 and
    // the recording starts at 97,000, that is 3000 ms; with bStartAtOutro and an outro of 2900 it
    // becomes 2900. If it is not playing, the overlap stays 0.
    if (tagPLAY_FILE* pFirst = Channel(kFirstSelection))
    {
        m_nIntroOverlapMs = SnapOverlap(pFirst->n64EndingTimeMS - static_cast<int64_t>(now), m_options.bStartAtOutro,
                                        pFirst->nOutroTime);
        // The end of the item before goes under the voice.
        m_pEngine->StartOutroFade(pFirst);
    }
}

// Needs a recorder. True means it has ended and its file may be read and moved; false means the
// time ran out. Without a supplied wait this blocks the calling thread.
bool CVoiceTrackPass::WaitForRecorderEnd()
{
    if (m_services.WaitForRecorderEnd)
        return m_services.WaitForRecorderEnd(*m_pRecorder);
    return m_pRecorder->WaitUntilEnded(std::chrono::milliseconds(kRecorderStopWaitMs));
}

// Measures the outro overlap, stops the recorder, completes the temporary file's header and
// renames it over the voice track, in that order. Until the rename succeeds the old voice track
// stays in place, so any failure before it costs no existing file.
void CVoiceTrackPass::SaveVoiceTrack()
{
    // Lets StopAll and StopVoiceTrack call this whether or not a recording is running.
    if (!m_bRecording)
        return;
    CTickHold hold(m_bInTick);
    // The time and the overlap are taken before the recorder is stopped, as the wait for its end
    // would lengthen the overlap. A second selection started at tick 50,000 and a save at 54,000
    // give 4000 ms.
    const CTime now = m_services.Now ? m_services.Now() : CTime::GetCurrentTime();
    m_nOutroOverlapMs = 0;
    if (tagPLAY_FILE* pSecond = Channel(kSecondSelection))
        m_nOutroOverlapMs = SnapOverlap(static_cast<int64_t>(NowTick()) - pSecond->n64StartTimeMS,
                                        m_options.bStopAtEndOfIntro, pSecond->nIntroTime);

    m_pRecorder->StopRecording();
    const bool bEnded = WaitForRecorderEnd();
    // Cleared after a timeout as well, so a new recording can be tried. The recorder object stays
    // until ReleaseIdleRecorder or the next start lets it go.
    m_bRecording = false;
    m_bReleasePending = true;
    if (!bEnded)
    {
        // The file is still open: it is neither read nor moved, and stays for the operator.
        ShowError(fmt::sprintf("Error. The recording did not stop in time.\nIt is kept in:\n%s", m_strTempPath));
        return;
    }

    ITEM& voiceTrack = Item(kVoiceTrack);
    CAudioFileHeader header;
    if (!std::filesystem::exists(ResolvePath(m_strTempPath)) || !header.Read(m_strTempPath, m_services.metadata))
    {
        ShowError("Error. Can't open output file.");
        return;
    }
    // The clock time is set to zero, so the start date covers the whole day of the recording.
    header.StartDate = DateText(CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0));
    // Counted in calendar days, so that a change of clock on the way does not move it off 23:59.
    header.StopDate = DateText(CTime(now.GetYear(), now.GetMonth(), now.GetDay() + m_settings.nStopDateDays, 23, 59, 59));
    if (!WriteRecordingHeader(header, *voiceTrack.pHeader))
        return;

    // One rename puts the new file in place of the old, so the voice track is never missing; the
    // target is resolved to the name on disk, so that a file named in another case is replaced.
    std::error_code error;
    std::filesystem::rename(ResolvePath(m_strTempPath), ResolvePath(voiceTrack.strPath), error);
    if (error)
    {
        ShowError(fmt::sprintf("Error. Can't replace the voice track file:\n%s\nThe recording is kept in:\n%s",
                               voiceTrack.strPath, m_strTempPath));
        return;
    }
    // Both paths now stand for other content than before, so a remembered header would describe
    // the old voice track.
    if (m_services.channel.pHeaderCache)
    {
        m_services.channel.pHeaderCache->RemoveFile(m_strTempPath);
        m_services.channel.pHeaderCache->RemoveFile(voiceTrack.strPath);
    }
    voiceTrack.pHeader = FetchHeader(voiceTrack.strPath);
    // Called after the header has been fetched again, so the receiver finds the new recording's
    // data.
    if (m_services.OnVoiceTrackSaved)
        m_services.OnVoiceTrackSaved();
    if (m_options.bStopPlayWhenRecordingStops)
        StopPlays();
    WarnWhenTooShort();
}

// Each side is decided on its own: when adjusted it gets the talk-over type with the measured
// overlap, otherwise the remembered type with the text kept earlier. The descriptive fields come
// from the old voice track, since the recorder's file is about to replace it.
bool CVoiceTrackPass::WriteRecordingHeader(CAudioFileHeader& header, const CAudioFileHeader& voiceTrack)
{
    const int nIntroType = m_options.bAdjustIntro ? kFadeTalkOver : m_nRememberedIntroType;
    const int nIntroMs = m_options.bAdjustIntro ? m_nIntroOverlapMs : ParseSecondsToMs(m_strVoiceIntroText);
    const int nOutroType = m_options.bAdjustOutro ? kFadeTalkOver : m_nRememberedOutroType;
    const int nOutroMs = m_options.bAdjustOutro ? m_nOutroOverlapMs : ParseSecondsToMs(m_strVoiceOutroText);
    header.IntroFade = TypeName(kIntroTypeNames, nIntroType);
    header.IntroTime = FormatSeconds(nIntroMs);
    header.OutroFade = TypeName(kOutroTypeNames, nOutroType);
    header.OutroTime = FormatSeconds(nOutroMs);
    // Kept for the next take: if an adjustment is then switched off, that side repeats the value
    // written here.
    m_strVoiceIntroText = header.IntroTime;
    m_strVoiceOutroText = header.OutroTime;
    header.Category = voiceTrack.Category.empty() ? kVoiceTrackCategory : voiceTrack.Category;
    header.Artist = voiceTrack.Artist;
    header.Description = voiceTrack.Description;
    header.OutCue = voiceTrack.OutCue;
    header.SavedBy = voiceTrack.SavedBy;
    header.Status = voiceTrack.Status;
    return header.Write(m_strTempPath, true, m_services.metadata);
}

void CVoiceTrackPass::WarnWhenTooShort()
{
    const auto pFirst = Header(kFirstSelection);
    const auto pVoice = Header(kVoiceTrack);
    if (!pFirst || !pVoice || !m_services.ShowWarning)
        return;
    // A voice track with an intro must be at least that long; without one it is held against the
    // first selection's outro. An intro of 3000 ms and a length of 2500 bring the warning.
    const bool bShort = pVoice->IntroMs != 0 ? pVoice->LengthInMS < pVoice->IntroMs : pVoice->LengthInMS < pFirst->OutroMs;
    if (bShort)
        m_services.ShowWarning("Note - Your voice track is not long enough\nto hit the intro of the 2nd selection.\n"
                               "You don't have to re-record but\nwe suggest you record a longer track.",
                               "Warning");
}

// Stops playback only and leaves a running recording alone. The flags are cleared here, so the Can
// methods answer correctly without waiting for a tick.
void CVoiceTrackPass::StopPlays()
{
    m_pEngine->StopAll();
    for (ITEM& item : m_items)
        item.bPlaying = false;
    m_bAuditionAll = false;
}

void CVoiceTrackPass::StopVoiceTrack()
{
    SaveVoiceTrack();
    // When the voice track itself is playing, the neighbours stop with it; after a recording they
    // play on, unless bStopPlayWhenRecordingStops ended them.
    if (IsPlaying(kVoiceTrack))
        StopAll();
}

void CVoiceTrackPass::StopAll()
{
    // Saving comes first, because it measures the outro overlap on the second selection's channel.
    // Once the plays were stopped, that overlap would be 0.
    SaveVoiceTrack();
    StopPlays();
}

void CVoiceTrackPass::EndFinishedPlays()
{
    for (int nItem = 0; nItem < kVoiceTrackItems; ++nItem)
    {
        ITEM& item = Item(nItem);
        if (!item.bPlaying || m_pEngine->GetTimeRemainingMs(item.nPlayId) != 0)
            continue;
        // Cleared before IsAnyPlaying is asked, so that the item does not count itself. An
        // audition ends with the second selection, or earlier when nothing is left playing.
        item.bPlaying = false;
        if (nItem == kSecondSelection || !IsAnyPlaying())
            m_bAuditionAll = false;
    }
}

// The recorder is freed only once it reports itself idle or ended; until then each tick asks
// again, so nothing has to block here.
void CVoiceTrackPass::ReleaseIdleRecorder()
{
    if (!m_bReleasePending || !m_pRecorder)
        return;
    const int nState = m_pRecorder->GetState();
    if (nState == CAudioRecorder::AR_STATE_IDLE || nState == CAudioRecorder::AR_STATE_ENDED)
    {
        m_pRecorder.reset();
        m_bReleasePending = false;
    }
}

void CVoiceTrackPass::OnTick()
{
    // Message boxes opened from within a tick run nested loops in which further ticks arrive.
    if (m_bInTick)
        return;
    m_bInTick = true;
    const uint64_t now = NowTick();
    // Both automatic steps run before EndFinishedPlays clears the flags. An item that ended
    // between two ticks is still flagged but has no channel, and that counts as having reached its
    // point. With an end at 100,000 and an outro of 3000, recording starts at the first tick from
    // 97,000 on.
    if (m_options.bStartAtOutro && !m_bAuditionAll && IsPlaying(kFirstSelection) && !m_bRecording)
    {
        const tagPLAY_FILE* pFirst = Channel(kFirstSelection);
        if (!pFirst || static_cast<int64_t>(now) >= pFirst->n64EndingTimeMS - pFirst->nOutroTime)
            StartRecording();
    }
    if (m_options.bStopAtEndOfIntro && !m_bAuditionAll && IsPlaying(kSecondSelection) && m_bRecording)
    {
        const tagPLAY_FILE* pSecond = Channel(kSecondSelection);
        // A second selection without an intro has nothing to talk over, so the recording is saved
        // on the first tick that finds it playing.
        if (!pSecond || pSecond->nIntroTime == 0 || static_cast<int64_t>(now) >= pSecond->n64StartTimeMS + pSecond->nIntroTime)
            SaveVoiceTrack();
    }
    EndFinishedPlays();
    // Comes after the steps above, so a recorder that is already idle when this tick saves is let
    // go in the same tick.
    ReleaseIdleRecorder();
    m_pEngine->OnTimer();
    m_bInTick = false;
}

void CVoiceTrackPass::OnFillBuffers(int nIdentifier)
{
    m_pEngine->OnFillBuffers(nIdentifier);
}

// The item's playing flag is not touched here; OnTick clears it once the engine reports no time
// remaining.
void CVoiceTrackPass::StopChannel(int nIdentifier)
{
    m_pEngine->StopChannel(nIdentifier);
}
