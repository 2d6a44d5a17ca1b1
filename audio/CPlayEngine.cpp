// The play engine's slots and what owners read of it.

#include "audio/CPlayEngine.h"

#include "audio/CAudioObject.h"
#include "audio/IAudioObjectOwner.h"
#include "core/TickCount.h"

#include <algorithm>
#include <climits>

namespace
{
// Keeps the table of device slots and answers the owner's questions about it: what plays, how long
// it still runs, how loud it is and which slot comes next. Slots fill from 0 up without gaps, so
// m_nDeviceCount is both their number and the index of the next new one. A slot is busy while its
// nPlayId is not 0, and that id leads through FindChannel to the item's record in m_files. Methods
// that change or delete channels give up a readied file first, while the channel holding it still
// exists.
constexpr int kFreshVolume = 99999;
// Device numbers from 0 to this can overlap.
constexpr int kLastOverlapDevice = 89;
} // namespace

// m_services is declared before m_pSettings, so it is already filled when the pointer is chosen.
// Without settings from the caller the pointer refers to a member of this same object.
CPlayEngine::CPlayEngine(PLAY_ENGINE_SERVICES services)
    : m_services(std::move(services)),
      m_pSettings(m_services.pSettings ? m_services.pSettings : &m_defaultSettings)
{
    // Now calls the clock without checking it, so one has to be in place before any other method
    // runs.
    if (!m_services.channel.TickMs)
        m_services.channel.TickMs = [] { return GetTickCount64Ms(); };
}

CPlayEngine::~CPlayEngine() = default;

// Signed, so that times can be subtracted from each other and give a negative difference.
int64_t CPlayEngine::Now() const
{
    return static_cast<int64_t>(m_services.channel.TickMs());
}

// Drops the line when the slot has no channel, so Play can trace to slot 0 even before any slot
// exists.
void CPlayEngine::Trace(int nSlot, const std::string& text)
{
    if (IsOwnSlot(nSlot) && m_devices[static_cast<size_t>(nSlot)].pAudio)
        m_devices[static_cast<size_t>(nSlot)].pAudio->WriteTrace(text);
}

// Asking for the index just past the last slot creates that slot, so a caller that only wants to
// look must stay below m_nDeviceCount. With all three slots made, index 3 gives null.
tagPLAY_DEVICE* CPlayEngine::GetAudioObject(int nSlot)
{
    if (nSlot == m_nDeviceCount && m_nDeviceCount < kMaxDevices)
    {
        tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(nSlot)];
        // The channel's identifier is the base plus the slot; OnFillBuffers subtracts the base
        // again, so the base must not change once a slot exists.
        device.pAudio = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF,
                                                       m_nChannelIdBase + nSlot, m_services.channel);
        if (m_services.pTrace)
            device.pAudio->SetTrace(m_services.pTrace);
        device.nLastVolume = kFreshVolume;
        device.nRepeatCount = kFreshVolume;
        ++m_nDeviceCount;
    }
    return IsOwnSlot(nSlot) ? &m_devices[static_cast<size_t>(nSlot)] : nullptr;
}

// Adds the next slot or gives an existing one another device. kNoDevice is accepted too: the slot
// then exists but IsFreeSlot refuses it. Bad numbers and a slot beyond the next one are ignored
// silently.
void CPlayEngine::SetDevice(int nSlot, int nDeviceNumber, IAudioObjectOwner* pOwner)
{
    CUseGuard guard(UseCount);
    if (nDeviceNumber < 0 || nDeviceNumber > CAudioObject::kNoDevice || nSlot < 0 || nSlot > m_nDeviceCount)
        return;
    // Checked before GetAudioObject, which would already have added the slot. It applies only to a
    // slot being added.
    if (nSlot == m_nDeviceCount && !Settings().bAllowSameAudioDevice)
        for (int slot = 0; slot < m_nDeviceCount; ++slot)
            if (m_devices[static_cast<size_t>(slot)].nDeviceNumber == nDeviceNumber)
                return;
    tagPLAY_DEVICE* pDevice = GetAudioObject(nSlot);
    if (!pDevice)
        return;
    DropPrepared();
    pDevice->nDeviceNumber = nDeviceNumber;
    if (CAudioObject* pAudio = pDevice->pAudio.get())
    {
        pAudio->SetOwnerWindow(pOwner);
        pAudio->SetDevice(nDeviceNumber);
        pAudio->SetBufferCount(Settings().nAudioBuffers);
        pAudio->SetRequiredSampleRate(Settings().bCheckSampleRate, Settings().nSampleRateAllowed);
        // ReadyBuffers may have run before this slot had a device, in which case its ring is made
        // here.
        if (m_bBuffersReady && nDeviceNumber < CAudioObject::kNoDevice)
            pAudio->ReadyBuffers();
    }
}

void CPlayEngine::ReadyBuffers()
{
    CUseGuard guard(UseCount);
    m_bBuffersReady = true;
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
    {
        const tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(slot)];
        if (device.pAudio && device.nDeviceNumber < CAudioObject::kNoDevice)
            device.pAudio->ReadyBuffers();
    }
}

// Works from the last slot down to keep the table without gaps. With three slots and nSlot 1, slot
// 2 goes and then slot 1; if slot 1 is playing, the count stays at 2. A negative nSlot counts as
// 0.
void CPlayEngine::DropDevicesFrom(int nSlot)
{
    CUseGuard guard(UseCount);
    DropPrepared();
    while (m_nDeviceCount > std::max(nSlot, 0))
    {
        tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(m_nDeviceCount - 1)];
        if (device.nPlayId != 0)
            return;
        // Overwriting the record also destroys the channel it owns and clears the device number
        // for a later slot at this index.
        device = tagPLAY_DEVICE{};
        --m_nDeviceCount;
    }
}

// Deletes the channels only; the count, device numbers and play ids stay. This is why other
// methods test pAudio even for a slot within the count.
void CPlayEngine::DeleteAudioObjects()
{
    CUseGuard guard(UseCount);
    DropPrepared();
    for (int slot = m_nDeviceCount - 1; slot >= 0; --slot)
        m_devices[static_cast<size_t>(slot)].pAudio.reset();
}

// With base 10, identifier 12 is slot 2. An identifier outside this engine's slots is ignored.
void CPlayEngine::OnFillBuffers(int nIdentifier)
{
    CUseGuard guard(UseCount);
    const int nSlot = nIdentifier - m_nChannelIdBase;
    if (IsOwnSlot(nSlot) && m_devices[static_cast<size_t>(nSlot)].pAudio)
        m_devices[static_cast<size_t>(nSlot)].pAudio->AudioOutFillBuffers(CAudioObject::kRequestRefill);
}

// Looks at the slots only, so an item still waiting for its start does not count as playing.
bool CPlayEngine::IsPlaying() const
{
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
        if (m_devices[static_cast<size_t>(slot)].nPlayId != 0)
            return true;
    return false;
}

tagPLAY_FILE* CPlayEngine::FindChannel(int nPlayId)
{
    // A free record carries id 0, so without this test a search for 0 would return an unused
    // record.
    if (nPlayId == 0)
        return nullptr;
    for (tagPLAY_FILE& file : m_files)
        if (file.nPlayId == nPlayId)
            return &file;
    return nullptr;
}

// An item on a slot is timed by its channel, others by their schedule: an ending time of 5000 at
// clock 2000 gives 3000. Once that ending time has passed, the full length is returned.
int CPlayEngine::GetTimeRemainingMs(int nPlayId)
{
    const tagPLAY_FILE* pFile = FindChannel(nPlayId);
    if (!pFile)
        return 0;
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
    {
        const tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(slot)];
        if (device.nPlayId == nPlayId && device.pAudio)
            return device.pAudio->GetRemainingMs();
    }
    const int64_t now = Now();
    return now >= pFile->n64EndingTimeMS ? pFile->nLengthMS : static_cast<int>(pFile->n64EndingTimeMS - now);
}

// Ids are handed out in rising order, so the smallest on a slot is the oldest. The result is
// INT_MAX, not 0, when nothing plays.
int CPlayEngine::GetOldestPlayingId() const
{
    int nOldest = INT_MAX;
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
    {
        const int nPlayId = m_devices[static_cast<size_t>(slot)].nPlayId;
        if (nPlayId != 0)
            nOldest = std::min(nOldest, nPlayId);
    }
    return nOldest;
}

bool CPlayEngine::IsFreeSlot(int nSlot) const
{
    if (!IsOwnSlot(nSlot))
        return false;
    const tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(nSlot)];
    return device.nPlayId == 0 && device.nDeviceNumber < CAudioObject::kNoDevice;
}

// Gives 0 when there are no slots at all, so callers must still check the index, as
// GetFreeDeviceNumber does. It gives -1 when all slots are busy and none has a channel to ask.
int CPlayEngine::GetFreeDevice()
{
    if (m_nDeviceCount == 0)
        return 0;
    // The forced slot only when the next start will really take it.
    if (IsFreeSlot(m_nForcedNextSlot))
        return m_nForcedNextSlot;
    // The search goes round from the slot after the last one used: with three slots and slot 1
    // used last, the order is 2, 0, 1.
    const int nFirst = m_nLastDeviceUsed + 1 >= m_nDeviceCount ? 0 : m_nLastDeviceUsed + 1;
    for (int n = 0; n < m_nDeviceCount; ++n)
    {
        const int slot = (nFirst + n) % m_nDeviceCount;
        if (m_devices[static_cast<size_t>(slot)].nPlayId == 0)
            return slot;
    }
    // All busy: the one that frees first.
    int nBest = -1;
    int nBestRemaining = 0;
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
    {
        tagPLAY_DEVICE& device = m_devices[static_cast<size_t>(slot)];
        if (device.nDeviceNumber < 0 || !device.pAudio)
            continue;
        const int nRemaining = device.pAudio->GetRemainingMs();
        // On equal times the lower slot stays chosen.
        if (nBest < 0 || nRemaining < nBestRemaining)
        {
            nBest = slot;
            nBestRemaining = nRemaining;
        }
    }
    return nBest;
}

// One more than the device number, which leaves 0 to mean no slot.
int CPlayEngine::GetFreeDeviceNumber()
{
    const int nSlot = GetFreeDevice();
    return IsOwnSlot(nSlot) ? m_devices[static_cast<size_t>(nSlot)].nDeviceNumber + 1 : 0;
}

// Judged by the first two slots alone; a third one does not change the answer.
bool CPlayEngine::CanOverlap() const
{
    if (m_nDeviceCount < 2)
        return false;
    const int first = m_devices[0].nDeviceNumber;
    const int second = m_devices[1].nDeviceNumber;
    const auto inRange = [](int n) { return n >= 0 && n <= kLastOverlapDevice; };
    return inRange(first) && inRange(second) && (first != second || Settings().bAllowSameAudioDevice);
}

// Slot -1 asks for the highest level among the playing slots, and the call to itself goes one
// level deep. A slot asked for by index is read even when idle.
int CPlayEngine::GetLeftLevel(int nSlot)
{
    if (nSlot == -1)
    {
        int nHighest = 0;
        for (int slot = 0; slot < m_nDeviceCount; ++slot)
            if (m_devices[static_cast<size_t>(slot)].nPlayId != 0)
                nHighest = std::max(nHighest, GetLeftLevel(slot));
        return nHighest;
    }
    if (!IsOwnSlot(nSlot) || !m_devices[static_cast<size_t>(nSlot)].pAudio)
        return 0;
    return m_devices[static_cast<size_t>(nSlot)].pAudio->GetLeftLevel();
}

int CPlayEngine::GetRightLevel(int nSlot)
{
    if (nSlot == -1)
    {
        int nHighest = 0;
        for (int slot = 0; slot < m_nDeviceCount; ++slot)
            if (m_devices[static_cast<size_t>(slot)].nPlayId != 0)
                nHighest = std::max(nHighest, GetRightLevel(slot));
        return nHighest;
    }
    if (!IsOwnSlot(nSlot) || !m_devices[static_cast<size_t>(nSlot)].pAudio)
        return 0;
    return m_devices[static_cast<size_t>(nSlot)].pAudio->GetRightLevel();
}

int CPlayEngine::GetFirstEndingId()
{
    int nFirst = 0;
    int nLeast = INT_MAX;
    for (int slot = 0; slot < m_nDeviceCount; ++slot)
    {
        const int nPlayId = m_devices[static_cast<size_t>(slot)].nPlayId;
        if (nPlayId == 0)
            continue;
        const int nRemaining = GetTimeRemainingMs(nPlayId);
        // Play ids start at 1, so 0 here means that none is chosen yet and the first playing item
        // is taken whatever its time.
        if (nFirst == 0 || nRemaining < nLeast)
        {
            nFirst = nPlayId;
            nLeast = nRemaining;
        }
    }
    return nFirst;
}

// The engine keeps ownership; the pointer dies with DropDevicesFrom or DeleteAudioObjects.
CAudioObject* CPlayEngine::GetSlotAudio(int nSlot) const
{
    return IsOwnSlot(nSlot) ? m_devices[static_cast<size_t>(nSlot)].pAudio.get() : nullptr;
}
