#pragma once

#include "audio/PlayEngineRecords.h"
#include "audio/MetadataFiles.h"
#include "audio/PlayEngineSettings.h"

#include <array>
#include <cstdint>
#include <string>

class IAudioObjectOwner;

// The play engine of one automation deck or player: up to three device slots, each a device
// channel on one output device, and six item records. An item handed to Play is scheduled
// against the one before it (overlap, segue, talk-over), started on a free slot when its time
// comes, ramped in and out and ended. The engine owns no timer: its owner calls OnTimer from
// its own timer and OnFillBuffers for every WM_AUDIO_FILL_OUT_BUF of the engine's channels, all
// on the user-interface thread (a CPumpedAudioQueue as the owner keeps the refills going while
// that thread waits on a socket or a port). The owner window, the devices, the trace and the
// rotation engine given to it must outlive it.
class CPlayEngine
{
public:
    static constexpr int kMaxDevices = 3;
    static constexpr int kMaxChannels = 6;
    // Start results: started, keep pending, given up.
    static constexpr int kStarted = 0;
    static constexpr int kStartLater = 1;
    static constexpr int kStartGivenUp = 2;

    explicit CPlayEngine(PLAY_ENGINE_SERVICES services);
    // Deletes whatever device channels DeleteAudioObjects left.
    ~CPlayEngine();
    CPlayEngine(const CPlayEngine&) = delete;
    CPlayEngine& operator=(const CPlayEngine&) = delete;

    // Slots: set the base first, then each slot from 0 up.
    void SetChannelIdBase(int nBase) { m_nChannelIdBase = nBase; }
    void SetDevice(int nSlot, int nDeviceNumber, IAudioObjectOwner* pOwner);
    // The slot's record, creating the slot (and its channel) when it is the next one; null
    // beyond that.
    tagPLAY_DEVICE* GetAudioObject(int nSlot);
    int GetDeviceCount() const { return m_nDeviceCount; }
    // Gives up the slots from nSlot up, the last first; a slot still playing stays, and so do
    // the slots below it.
    void DropDevicesFrom(int nSlot);
    void DeleteAudioObjects();
    // Makes and writes the ring of buffers of every slot with a device, and of each slot given
    // one from now on, so that no cut's start faults its pages in. Owners call it when they
    // start playing (a deck's start), not when they open: a ring is 1 to 4 MB a slot.
    void ReadyBuffers();

    // Plays the file, or only its last msBeforeEnd ms; the item's play id, 0 when refused.
    int Play(const std::string& path, int msBeforeEnd, bool bStartNow, bool bTalkOverPrevious);
    // The owner names, on each of its ticks, the file its next Play will name (empty: none
    // known). Once the cuts playing have read their files to the end, the file is readied on
    // the slot its start would take, a little a tick (see CAudioObject::PrepareHeld), so that
    // a start of many channels at once does not open and prefill them all on one tick. A Play
    // of that file from its start on that slot, the file unchanged meanwhile, starts what is
    // ready; any other start, another name, a stop, fade, pause or device change gives it up.
    void PrepareNext(const std::string& path);
    // The slot holding a readied file; -1: none.
    int GetPreparedSlot() const { return m_nPreparedSlot; }
    void OnTimer(int nTimerId = 0);
    void OnFillBuffers(int nIdentifier);
    void FadeToStop(int ms);
    void StopChannel(int nIdentifier, int nIgnored = 0);
    void StopAll();
    int TogglePause();
    int IsPaused() const { return m_bPaused; }

    bool IsPlaying() const;
    // The item's record, valid until the next engine call; null for 0 or an unknown id.
    tagPLAY_FILE* FindChannel(int nPlayId);
    int GetTimeRemainingMs(int nPlayId);
    int GetOldestPlayingId() const;
    // The playing item with the least time left; 0 when nothing plays.
    int GetFirstEndingId();
    // The device channel of a slot the engine has; null beyond them.
    CAudioObject* GetSlotAudio(int nSlot) const;
    int GetFreeDevice();
    int GetFreeDeviceNumber();
    int CalcSegueOverlap(int prevOutroType, int prevOutroTime, int prevLength, int nextIntroType, int nextIntroTime,
                         int nextLength) const;
    bool CanOverlap() const;
    int GetLeftLevel(int nSlot);
    int GetRightLevel(int nSlot);

    // Ramps and volumes.
    int CalcTalkOverVolume(bool bRising, int nWindowStart, unsigned nWindowLength, int nTalkOverVolume);
    void SetVolume(tagPLAY_DEVICE& device, int nPercent);
    void ReadBaseVolume(tagPLAY_DEVICE& device);
    void StartIntroFade(tagPLAY_FILE* pFile);
    void StartOutroFade(tagPLAY_FILE* pFile);

    int UseCount = 0; // engine operations under way; keeps the timer step out of them
    // The slot the next play takes, once, when it is free; -1 chooses the next free slot in turn.
    int m_nForcedNextSlot = -1;

private:
    // Counts one engine operation for as long as it lives.
    class CUseGuard
    {
    public:
        explicit CUseGuard(int& nCount) : m_nCount(++nCount) {}
        ~CUseGuard() { --m_nCount; }
        CUseGuard(const CUseGuard&) = delete;
        CUseGuard& operator=(const CUseGuard&) = delete;

    private:
        int& m_nCount;
    };

    // CPlayEnginePlay.cpp
    void Schedule(tagPLAY_FILE& file, tagPLAY_FILE* pPrev, bool bStartNow, bool bTalkOverPrevious, int64_t now);
    void PairTalkOver(tagPLAY_FILE& file, tagPLAY_FILE& prev, int64_t start);
    int StartChannel(tagPLAY_FILE& file, int msBeforeEnd);
    int Start(tagPLAY_FILE& file, int nSlot, int msBeforeEnd);
    // CPlayEnginePrepare.cpp
    // The slot StartChannel would try first now; -1: none free.
    int NextStartSlot() const;
    bool PlayingHaveReadAll() const;
    // The share of this tick's readying left to the engine, counted afresh on a new tick.
    READY_AHEAD_SHARE& ReadyAheadShare();
    // Whether the start of the file on the slot takes the readied channel; anything readied
    // that it cannot take is given up.
    bool TakePrepared(int nSlot, const std::string& path, int msBeforeEnd);
    void DropPrepared();
    // CPlayEngineStop.cpp
    void RemoveChannel(int nPlayId);
    void RemovePending();
    // CPlayEngineTimer.cpp
    void ShiftForPause(int64_t elapsed);
    void StartDueItems(int64_t now);
    void StepSlot(int nSlot, int64_t now, int64_t elapsed);
    int RampVolume(tagPLAY_DEVICE& device, int nSlot, tagPLAY_FILE& file, int64_t now);
    int OutroVolume(tagPLAY_FILE& file, int64_t now);
    int IntroVolume(tagPLAY_DEVICE& device, tagPLAY_FILE& file, int64_t now);
    void SendVolume(tagPLAY_DEVICE& device, int nPercent);

    int64_t Now() const;
    PLAY_ENGINE_SETTINGS& Settings() const { return *m_pSettings; }
    bool IsOwnSlot(int nSlot) const { return nSlot >= 0 && nSlot < m_nDeviceCount; }
    // A slot of this engine that is idle and has a device to play on.
    bool IsFreeSlot(int nSlot) const;
    // A line of the slot's channel trace.
    void Trace(int nSlot, const std::string& text);

    PLAY_ENGINE_SERVICES m_services;
    PLAY_ENGINE_SETTINGS m_defaultSettings;
    PLAY_ENGINE_SETTINGS* m_pSettings;
    std::array<tagPLAY_DEVICE, kMaxDevices> m_devices;
    int m_nDeviceCount = 0;
    int m_nChannelIdBase = 0;
    bool m_bBuffersReady = false; // ReadyBuffers ran: slots given a device ready theirs at once
    int m_nNextPlayId = 1;
    std::array<tagPLAY_FILE, kMaxChannels> m_files;
    int m_bPaused = 0;
    int64_t m_n64LastTick = 0;
    bool m_bLastTickKnown = false; // no step yet: the first one measures from itself
    int m_nStartFailures = 0;
    int m_nLastDeviceUsed = -1;
    // The file readied on a slot (see PrepareNext), with its status then.
    int m_nPreparedSlot = -1;
    std::string m_strPreparedPath;
    META_FILE_STATUS m_preparedStatus;
    // A file that could not be readied is not tried again while it stays the next one.
    std::string m_strPrepareFailed;
    READY_AHEAD_SHARE m_ownReadyAhead; // when the services name none
};
