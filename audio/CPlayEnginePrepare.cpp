// The play engine's next cut readied ahead of its start.

#include "audio/CPlayEngine.h"

#include "audio/CAudioObject.h"
#include "audio/MetadataFiles.h"

#include <fmt/printf.h>

#include <utility>

// Opens the next file and fills its first buffers before its start, a small step a call. The first
// call that finds the playing cuts read out holds the file on the slot NextStartSlot names; later
// calls add one buffer each. TakePrepared hands the held channel to Start, and DropPrepared ejects
// it when the plan changes. m_nPreparedSlot is -1 whenever nothing is held, and the path and file
// status kept beside it decide whether the channel still fits.
void CPlayEngine::PrepareNext(const std::string& path)
{
    CUseGuard guard(UseCount);
    // A different name forgets the failure, so the failed file gets another try if it comes up
    // again later.
    if (path != m_strPrepareFailed)
        m_strPrepareFailed.clear();
    if (m_nPreparedSlot >= 0 && (path != m_strPreparedPath || m_bPaused))
        DropPrepared();
    if (path.empty() || m_bPaused || path == m_strPrepareFailed)
        return;
    // A buffer of the prefill or an open a call, as far as the program's share of the tick goes.
    READY_AHEAD_SHARE& share = ReadyAheadShare();
    if (m_nPreparedSlot >= 0)
    {
        CAudioObject* pAudio = m_devices[static_cast<size_t>(m_nPreparedSlot)].pAudio.get();
        if (!pAudio || !pAudio->IsHeld())
        {
            // Given up to another owner's start on its card: not readied again while it is next.
            m_strPrepareFailed = path;
            m_nPreparedSlot = -1;
            m_strPreparedPath.clear();
            return;
        }
        if (!pAudio->IsPrefillPending() || share.nBuffers >= READY_AHEAD_SHARE::kBuffersATick)
            return;
        ++share.nBuffers;
        if (!pAudio->ContinuePrefill(1))
        {
            m_strPrepareFailed = path;
            DropPrepared();
        }
        return;
    }
    // The cuts on air read their own files first.
    if (share.nOpens >= READY_AHEAD_SHARE::kOpensATick || !PlayingHaveReadAll())
        return;
    const int nSlot = NextStartSlot();
    if (nSlot < 0)
        return;
    // Counted before the attempt, so a file that fails to open uses up its share of the tick as
    // well.
    ++share.nOpens;
    // Read before the file is opened, so that a change made during the opening still shows up as
    // another version in TakePrepared.
    const META_FILE_STATUS status = QueryFileStatus(path);
    CAudioObject* pAudio = m_devices[static_cast<size_t>(nSlot)].pAudio.get();
    if (!status.bFound || !pAudio || !pAudio->PrepareHeld(path))
    {
        m_strPrepareFailed = path;
        return;
    }
    Trace(nSlot, fmt::sprintf("CPlayEngine::PrepareNext %s", path));
    m_nPreparedSlot = nSlot;
    m_strPreparedPath = path;
    m_preparedStatus = status;
}

READY_AHEAD_SHARE& CPlayEngine::ReadyAheadShare()
{
    READY_AHEAD_SHARE& share = m_services.pReadyAhead ? *m_services.pReadyAhead : m_ownReadyAhead;
    const int64_t now = Now();
    // A clock behind the recorded tick start also begins a new tick; otherwise the counts would
    // stay used up until it caught up.
    if (now - share.n64TickStart >= READY_AHEAD_SHARE::kTickMs || now < share.n64TickStart)
    {
        share.n64TickStart = now;
        share.nOpens = 0;
        share.nBuffers = 0;
    }
    return share;
}

// Must follow the same order as StartChannel. If the two differ, the file is held on a slot the
// start does not try first, and TakePrepared throws the work away.
int CPlayEngine::NextStartSlot() const
{
    if (IsFreeSlot(m_nForcedNextSlot))
        return m_nForcedNextSlot;
    const int nFirst = m_nLastDeviceUsed + 1 >= m_nDeviceCount ? 0 : m_nLastDeviceUsed + 1;
    for (int n = 0; n < m_nDeviceCount; ++n)
        if (const int slot = (nFirst + n) % m_nDeviceCount; IsFreeSlot(slot))
            return slot;
    return -1;
}

// False as well when nothing plays, so readying only ever happens behind a playing cut.
bool CPlayEngine::PlayingHaveReadAll() const
{
    bool bPlaying = false;
    for (const tagPLAY_FILE& file : m_files)
    {
        if (file.nPlayId == 0)
            continue;
        // An item waiting for its time takes the next slot itself.
        if (!IsOwnSlot(file.nDeviceSlot))
            return false;
        const CAudioObject* pAudio = m_devices[static_cast<size_t>(file.nDeviceSlot)].pAudio.get();
        if (!pAudio || !pAudio->HasReadAll())
            return false;
        bPlaying = true;
    }
    return bPlaying;
}

// Start calls this for each slot it tries, so an attempt on another slot already gives up the held
// file.
bool CPlayEngine::TakePrepared(int nSlot, const std::string& path, int msBeforeEnd)
{
    if (m_nPreparedSlot < 0)
        return false;
    if (nSlot == m_nPreparedSlot && msBeforeEnd == 0 && path == m_strPreparedPath)
    {
        CAudioObject* pAudio = m_devices[static_cast<size_t>(nSlot)].pAudio.get();
        if (pAudio && pAudio->IsHeld() && IsSameFileVersion(QueryFileStatus(path), m_preparedStatus) &&
            pAudio->IsHeldReadAsNow())
        {
            // Forgotten without an eject, since the channel now belongs to the start and a later
            // DropPrepared must not close it.
            m_nPreparedSlot = -1;
            m_strPreparedPath.clear();
            return true;
        }
    }
    DropPrepared();
    return false;
}

void CPlayEngine::DropPrepared()
{
    if (m_nPreparedSlot < 0)
        return;
    const int nSlot = std::exchange(m_nPreparedSlot, -1);
    m_strPreparedPath.clear();
    if (!IsOwnSlot(nSlot))
        return;
    // Ejects only while the channel is still held; after losing its hold it no longer carries the
    // readied file.
    if (CAudioObject* pAudio = m_devices[static_cast<size_t>(nSlot)].pAudio.get(); pAudio && pAudio->IsHeld())
    {
        Trace(nSlot, "CPlayEngine::PrepareNext given up");
        pAudio->Eject();
    }
}
