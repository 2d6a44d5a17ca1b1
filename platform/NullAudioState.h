#pragma once

#include "platform/CNullAudioDevices.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class CNullInputStream;
class CNullOutputStream;

// What the null device's streams share with it.
struct CNullAudioDevices::State
{
    // One lock for the clock and every stream: the done callbacks run under it, so buffers come
    // back in order whichever thread moves the clock.
    mutable std::mutex lock;
    // Told whenever an input's pump ends.
    std::condition_variable pumpEnded;
    int64_t nClockMs = 0;
    // Shared, so a pump can make samples with the lock released while the source is replaced.
    std::shared_ptr<const NullAudioBlockSignal> pBlocks;
    int nFailOpens = 0;
    int nFailResult = kAudioAllocated;
    // Output buffers taken before one is refused; -1: none is.
    int nAcceptBuffers = -1;
    int nNextStreamId = 1;
    uint32_t nOutputVolume = kAudioFullVolume;
    std::set<uint32_t> bufferLengths;
    std::vector<CNullInputStream*> inputs;
    std::vector<CNullOutputStream*> outputs;
    // Kept after their streams close, until the owner clears them; with a sink, only while open.
    std::vector<std::shared_ptr<NULL_OUTPUT_RECORD>> outputRecords;
    NullPlayedSink playedSink;
    // A hung card: time passes, the outputs play nothing and hand no buffer back.
    bool bOutputsStalled = false;

    // With the lock held: true when the next open is to fail, with its result in *pResult.
    bool TakeFailedOpen(int* pResult);
};
