// The play engine's Play: the item's metadata, its schedule against the item before it, the
// overlap rules, and the start on a device slot.

#include "audio/CPlayEngine.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "audio/IPlayRotationEngine.h"

#include <fmt/printf.h>

#include <algorithm>
#include <utility>

namespace
{
// Turns a file name into a scheduled item and brings it onto a device slot. Play fills a free
// record from the file's header, Schedule places it against the item before it with
// CalcSegueOverlap and PairTalkOver, and an item already due goes on to StartChannel, which picks
// the slot, and Start, which runs the channel. An item not yet due, or finding no free slot, stays
// in its record. Scheduled times are provisional: Start replaces them with times measured from the
// real start. Scheduling can also change the outro of the item before.
constexpr int kStartFailuresPerSecond = 20; // at the 50 ms tick of the decks
constexpr int kRepeatAfterFirstStart = 99999999;
} // namespace

// Returns 0 when all records are taken, when neither the path nor a rotation yields audio, when
// the sample rate is not allowed or when the start is given up. An id means the item was accepted,
// not that it is already sounding.
int CPlayEngine::Play(const std::string& path, int msBeforeEnd, bool bStartNow, bool bTalkOverPrevious)
{
    CUseGuard guard(UseCount);
    const auto freeRecord = std::find_if(m_files.begin(), m_files.end(), [](const tagPLAY_FILE& file) { return file.nPlayId == 0; });
    if (freeRecord == m_files.end())
        return 0;

    std::string strFile = path;
    std::shared_ptr<CAudioFileHeader> pHeader;
    if (CAudioFileHeaderCache* pCache = m_services.channel.pHeaderCache)
        pHeader = pCache->GetHeader(path, std::max(1, Settings().nInfoCachePlayAgeMs));
    // The cache keeps an entry without audio for a path it cannot read: such a path is taken
    // to name a rotation, as a path without an entry is.
    if (!pHeader || pHeader->LengthInMS == 0)
    {
        pHeader.reset();
        if (!m_services.pRotations ||
            !m_services.pRotations->GetNextFile(path, static_cast<uint64_t>(Now()), strFile, pHeader) || !pHeader)
            return 0;
    }
    if (pHeader->LengthInMS == 0)
        return 0;
    const auto nLength = static_cast<int32_t>(pHeader->LengthInMS);
    // 0 stands for playing from the beginning, so asking for the last 5000 ms of a 3000 ms file
    // plays all of it.
    if (msBeforeEnd >= nLength)
        msBeforeEnd = 0;
    if (Settings().bCheckSampleRate && pHeader->SampleRate != Settings().nSampleRateAllowed)
        return 0;

    tagPLAY_FILE& file = *freeRecord;
    file = tagPLAY_FILE{};
    file.strFilename = strFile;
    file.nLengthMS = nLength;
    file.nSampleRate = pHeader->SampleRate;
    file.nIntroType = pHeader->IntroType;
    file.nIntroTime = pHeader->IntroMs;
    file.nOutroType = pHeader->OutroType;
    file.nOutroTime = pHeader->OutroMs;
    // Taken only after the refusals above, so ids run on without gaps and the id below belongs to
    // the item accepted just before.
    file.nPlayId = m_nNextPlayId++;
    file.bIntroFade = file.nIntroType == kFadeFade;
    file.bOutroFade = file.nOutroType == kFadeFade;
    tagPLAY_FILE* pPrev = freeRecord != m_files.begin() ? FindChannel(file.nPlayId - 1) : nullptr;

    const int64_t now = Now();
    Schedule(file, pPrev, bStartNow, bTalkOverPrevious, now);

    const int nPlayId = file.nPlayId;
    // While paused, or before its time, the item just stays in its record and its id is returned.
    if (!m_bPaused && file.n64StartTimeMS <= now)
    {
        Trace(0, fmt::sprintf("CPlayEngine::Play Start UseCount: %d", UseCount));
        // A start given up has dropped the item, so there is nothing to hand back.
        if (StartChannel(file, msBeforeEnd) == kStartGivenUp)
        {
            Trace(0, fmt::sprintf("CPlayEngine::Play End UseCount: %d", UseCount));
            return 0;
        }
    }
    Trace(0, fmt::sprintf("CPlayEngine::Play End UseCount: %d", UseCount));
    return nPlayId;
}

// Sets the start in one of two ways: at once, or so that the item overlaps the end of the one
// before. With the previous ending at 100000 and an overlap of 4000, a 30000 ms item starts at
// 96000 and ends at 126000. Without a previous item it starts now.
void CPlayEngine::Schedule(tagPLAY_FILE& file, tagPLAY_FILE* pPrev, bool bStartNow, bool bTalkOverPrevious,
                           int64_t now)
{
    int64_t start = now;
    if (bStartNow)
    {
        if (bTalkOverPrevious)
        {
            // The new item talks over the rest of the one before.
            file.bIntroFade = 0;
            file.bIntroTalkOver = 1;
            // The talk-over lasts as long as the previous item still has to run: ending at 100000
            // with the clock at 92000 gives 8000.
            if (pPrev)
                file.nIntroTime = static_cast<int32_t>(pPrev->n64EndingTimeMS - now);
        }
    }
    else if (pPrev)
    {
        // Worked out before PairTalkOver, which overwrites the intro and outro times used here.
        const int overlap = CalcSegueOverlap(pPrev->nOutroType, pPrev->nOutroTime, pPrev->nLengthMS, file.nIntroType,
                                             file.nIntroTime, file.nLengthMS);
        start = pPrev->n64EndingTimeMS - overlap;
        PairTalkOver(file, *pPrev, start);
    }
    // A ramp is either a fade or a talk-over, and the talk-over wins on both sides of the join.
    if (file.bIntroTalkOver)
        file.bIntroFade = 0;
    if (pPrev && pPrev->bOutroTalkOver)
        pPrev->bOutroFade = 0;

    file.n64StartTimeMS = start;
    file.n64EndingTimeMS = start + file.nLengthMS;
    file.n64OutroFadeStartTime = start + file.nLengthMS - file.nOutroTime;
    file.n64IntroFadeStartTime = (file.bIntroFade || file.bIntroTalkOver) ? start : kPlayTimeDone;
}

// Acts only when exactly one side of the join is a talk-over; with both or neither, the two flags
// are cleared. The side that is not the talk-over takes over the other's time, so both cover the
// same stretch.
void CPlayEngine::PairTalkOver(tagPLAY_FILE& file, tagPLAY_FILE& prev, int64_t start)
{
    if (prev.nOutroType == kFadeTalkOver && file.nIntroType != kFadeTalkOver)
    {
        // The new item starts under the talk-over outro of the one before.
        file.bIntroTalkOver = 1;
        prev.bOutroTalkOver = 0;
        file.n64IntroFadeStartTime = start;
        // A talk-over outro of 6000 replaces an intro time of 2000. An outro time of 0 leaves the
        // intro's own time in force.
        if (prev.nOutroTime != 0)
            file.nIntroTime = prev.nOutroTime;
        file.nIntroTime = std::min(file.nIntroTime, prev.nLengthMS);
        if (m_nDeviceCount < kMaxDevices)
            file.nIntroTime = std::min(file.nIntroTime, file.nLengthMS);
    }
    else if (file.nIntroType == kFadeTalkOver && prev.nOutroType != kFadeTalkOver)
    {
        // The one before goes under the talk-over intro of the new item.
        file.bIntroTalkOver = 0;
        prev.bOutroTalkOver = 1;
        if (file.nIntroTime != 0)
            prev.nOutroTime = file.nIntroTime;
        // The previous item was scheduled earlier with its old outro time, so its ramp start is
        // moved to match: ending at 100000 with 5000 taken from the intro gives 95000.
        prev.n64OutroFadeStartTime = prev.n64EndingTimeMS - prev.nOutroTime;
    }
    else
    {
        file.bIntroTalkOver = 0;
        prev.bOutroTalkOver = 0;
    }
}

// Gives how many ms before the previous item's end the next one starts. With no talk-over or end
// of music involved, the shorter time counts: outro 3000 and intro 2000 give 2000. In a talk-over
// the talking side's time counts, or the other side's when that is 0.
int CPlayEngine::CalcSegueOverlap(int prevOutroType, int prevOutroTime, int prevLength, int nextIntroType,
                                  int nextIntroTime, int nextLength) const
{
    int a = prevOutroTime;
    int d = nextIntroTime;
    if (m_nDeviceCount < kMaxDevices)
    {
        a = std::min(a, prevLength);
        d = std::min(d, nextLength);
    }
    // A single slot cannot play two items at once, so not even the minimum overlap applies.
    if (m_nDeviceCount <= 1)
        return 0;
    int overlap = 0;
    // The setting matters only when an end-of-music outro meets a talk-over intro. With an outro
    // of 1000 and an intro of 5000 the overlap is 1000 when it is set and 5000 when it is not.
    if (Settings().bEomBeatsTalkover && prevOutroType == kFadeEndOfMusic)
        overlap = a;
    else if (prevOutroType == kFadeTalkOver)
        overlap = a != 0 ? a : d;
    else if (nextIntroType == kFadeTalkOver)
        overlap = d != 0 ? d : a;
    else if (prevOutroType == kFadeEndOfMusic)
        overlap = a;
    else
        overlap = std::min(a, d);
    overlap = std::min(overlap, prevLength);
    if (m_nDeviceCount < kMaxDevices)
        overlap = std::min(overlap, nextLength);
    // Applied last, so the minimum also lifts a result that the length limits above have cut down.
    return std::max(overlap, Settings().nMinOverlapTimeMs);
}

// Tries the forced slot, then each free slot in turn. After kStartGivenUp the item has been
// removed and the reference must not be used again; after kStartLater it stays in its record for
// another try.
int CPlayEngine::StartChannel(tagPLAY_FILE& file, int msBeforeEnd)
{
    if (m_nDeviceCount == 0)
        return kStartLater;
    // Cleared as it is read, so the choice is spent by this one attempt even if the slot is busy
    // or refuses. The item then takes its turn among the slots below.
    const int nForced = std::exchange(m_nForcedNextSlot, -1);
    if (IsFreeSlot(nForced) && Start(file, nForced, msBeforeEnd) == kStarted)
    {
        m_nLastDeviceUsed = nForced;
        return kStarted;
    }
    const int nFirst = m_nLastDeviceUsed + 1 >= m_nDeviceCount ? 0 : m_nLastDeviceUsed + 1;
    bool bCandidate = false;
    bool bAnyDevice = false;
    for (int n = 0; n < m_nDeviceCount; ++n)
    {
        const int slot = (nFirst + n) % m_nDeviceCount;
        const tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(slot)];
        // Counts busy slots too, since a busy slot with a device will free again and is worth
        // waiting for.
        bAnyDevice = bAnyDevice || device.nDeviceNumber < CAudioObject::kNoDevice;
        if (device.nPlayId != 0 || device.nDeviceNumber >= CAudioObject::kNoDevice)
            continue;
        bCandidate = true;
        if (Start(file, slot, msBeforeEnd) == kStarted)
        {
            m_nLastDeviceUsed = slot;
            return kStarted;
        }
    }
    // Without any device (none chosen, or its name not found) no slot ever frees for the item:
    // it fails at once, as a start every device refused does, instead of waiting for ever.
    if (!bAnyDevice)
    {
        RemoveChannel(file.nPlayId);
        return kStartGivenUp;
    }
    // Every slot with a device is busy, so nothing refused the item and no failure is counted.
    if (!bCandidate)
        return kStartLater;
    ++m_nStartFailures;
    // Whole-number division: with a setting of 3, the counts up to 59 give at most 2 and the item
    // waits, while the 60th gives 3 and it is given up. A setting of 0 gives up at the first
    // failure.
    if (m_nStartFailures / kStartFailuresPerSecond < Settings().nSecondsToRetryOnAudioCardFailure)
        return kStartLater;
    RemoveChannel(file.nPlayId);
    return kStartGivenUp;
}

// Tries one slot. A failure here leaves the item's record and the slot's play id untouched, so
// StartChannel can go on to the next slot or try again later.
int CPlayEngine::Start(tagPLAY_FILE& file, int nSlot, int msBeforeEnd)
{
    tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(nSlot)];
    CAudioObject* pAudio = device.pAudio.get();
    if (!pAudio)
        return kStartGivenUp;
    Trace(nSlot, fmt::sprintf("CPlayEngine::Start Begin UseCount: %d", UseCount));
    if (!device.bInitialised)
    {
        device.bHasVolume = pAudio->SupportsVolume();
        device.nRepeatCount = kRepeatAfterFirstStart;
        device.bInitialised = 1;
    }
    if (device.bHasVolume)
    {
        // The base volume is read before the channel is silenced for a ramp, so that the silence
        // cannot be read back as the base.
        device.bBaseKnown = 0;
        ReadBaseVolume(device);
        // An item that ramps in starts silent.
        if (file.bIntroFade || file.bIntroTalkOver)
            SetVolume(device, 0);
    }
    const auto fail = [&](bool bEject)
    {
        if (bEject)
            pAudio->Eject();
        Trace(nSlot, fmt::sprintf("CPlayEngine::Start End UseCount: %d", UseCount));
        return kStartGivenUp;
    };
    // A channel readied ahead has the file open and its prefill (or most of it) on the device.
    const bool bPrepared = TakePrepared(nSlot, file.strFilename, msBeforeEnd);
    // TakePrepared comes first because it also ejects a readied file that does not fit this start,
    // before Open loads the right one.
    if (!bPrepared && !pAudio->Open(file.strFilename))
        return fail(false);
    if ((!bPrepared && !pAudio->PrepareToPlay(msBeforeEnd)) || !pAudio->Play())
        return fail(true);

    const int64_t now = Now();
    // Set back when only the end is played: 30000 ms of a 180000 ms file put the start 150000 ms
    // before now, so the ending comes out 30000 ms ahead.
    file.n64StartTimeMS = now - (msBeforeEnd != 0 ? std::max(0, file.nLengthMS - msBeforeEnd) : 0);
    file.n64EndingTimeMS = file.n64StartTimeMS + file.nLengthMS;
    file.n64IntroFadeStartTime = (file.bIntroFade || file.bIntroTalkOver) ? file.n64StartTimeMS : kPlayTimeNever;
    file.n64OutroFadeStartTime =
        (file.bOutroFade || file.bOutroTalkOver) ? file.n64EndingTimeMS - file.nOutroTime : kPlayTimeNever;
    // Clears a stop fade left on the slot by an earlier item, which would otherwise apply to this
    // one.
    device.n64FadeToStopStartTime = kPlayTimeNever;
    // From here the slot counts as busy; set only once the channel plays, so a failed start never
    // blocks it.
    device.nPlayId = file.nPlayId;
    file.nDeviceSlot = nSlot;
    Trace(nSlot, fmt::sprintf("CPlayEngine::Start End UseCount: %d", UseCount));
    return kStarted;
}
