/*
 * Checks the audio recorder from the request to the finished WAV file, on a simulated input device
 * and with a simulated clock. A typical test sets the device's signal, calls Record, moves the
 * device clock by hand so that buffers fill, waits for the recorder's thread to end and then reads
 * the file back. Device time and wall time are separate here: AdvanceClock delivers samples, while
 * m_nNowSeconds changes only when a test changes it. The recorder works on its own thread, so file
 * contents are read only after WaitUntilEnded, and what that thread shares with the test is locked
 * or atomic.
 */
#include "audio/CAudioRecorder.h"

#include "AudioTestFiles.h"
#include "platform/CNullAudioDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr auto kEndWait = 10s; // only a hung recorder comes near it

// Collects the log so that tests can count messages. Several tests match the exact wording of the
// recorder's log lines, so rewording one there breaks them.
class TraceLines : public IAudioRecorderLogSink
{
public:
    void WriteLine(const void*, const std::string& line, int) override
    {
        // Lines can arrive from the recorder's thread while the test is counting.
        std::lock_guard guard(m_lock);
        m_lines.push_back(line);
    }

    // Lines that contain the text.
    int Count(const std::string& text) const
    {
        std::lock_guard guard(m_lock);
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
                                              [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The fields of a finished WAV file that the tests compare, plus the real size of the file, so
// that the sizes written in the header can be checked against it.
struct WAV_HEADER
{
    unsigned nChannels;
    uint32_t nRate;
    unsigned nBits;
    uint32_t nDataSize;
    uint32_t nRiffSize;
    size_t nFileSize;
};

// Reads the header at fixed offsets for a layout of 46 bytes: 12 for RIFF/WAVE, 8 + 18 for the fmt
// chunk and 8 for the data chunk's name and size. So "data" stands at 38, its size at 42, and the
// samples begin at 46.
WAV_HEADER ReadCreatedHeader(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The early return below keeps a short file from being read past its end; the caller
    // then sees zeros.
    EXPECT_GE(bytes.size(), 46u);
    if (bytes.size() < 46)
        return {};
    // Reads four bytes and keeps the low two, which come first in little-endian order. The highest
    // use, at 34, touches bytes up to 37, well inside the 46 already checked.
    auto le16 = [&](size_t at) { return static_cast<unsigned>(GetLe32At(bytes, at) & 0xFFFF); };
    EXPECT_EQ(bytes.substr(38, 4), "data");
    return {le16(22), GetLe32At(bytes, 24), le16(34), GetLe32At(bytes, 42), GetLe32At(bytes, 4), bytes.size()};
}

// A recorder on the null device, with the wall clock held still so that a recording ends by
// its length in bytes, not by the seconds that happen to pass while the test runs.
class RecorderTest : public ::testing::Test
{
protected:
    RecorderTest()
    {
        // The services are filled in before a recorder is built from them. The lambdas capture the
        // fixture, which outlives the recorders made in a test body.
        m_services.TimeSeconds = [this] { return m_nNowSeconds.load(); };
        m_services.LogAudioInDevices = [this](const void*, const std::vector<std::string>& names)
        {
            std::lock_guard guard(m_namesLock);
            m_loggedNames = names;
        };
    }

    std::unique_ptr<CAudioRecorder> MakeRecorder()
    {
        auto pRecorder = std::make_unique<CAudioRecorder>(m_devices, m_services);
        pRecorder->m_pLogSink = &m_trace;
        return pRecorder;
    }

    // Stops the recorder and waits for its thread to end.
    static void StopAndWait(CAudioRecorder& recorder)
    {
        recorder.StopRecording();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(recorder.WaitUntilEnded(kEndWait));
    }

    AudioTestFolder m_folder;
    CNullAudioDevices m_devices;
    TraceLines m_trace; // outlives the recorders that write to it
    // Atomic because the recorder may read the time on its thread while a test moves it forward.
    std::atomic<int64_t> m_nNowSeconds{1700000000};
    AUDIO_RECORDER_SERVICES m_services;
    std::mutex m_namesLock;
    std::vector<std::string> m_loggedNames;
};
} // namespace

TEST_F(RecorderTest, TenSecondRecordingEndsByItselfWithTheWholeLength)
{
    auto pRecorder = MakeRecorder();
    m_devices.SetInputSignal(NullTone(1000, 12000, 44100));
    pRecorder->Record(m_folder.Path("take"), 2, 44100, 10, 0, 0);
    ASSERT_EQ(pRecorder->GetState(), CAudioRecorder::AR_STATE_RECORDING);
    EXPECT_TRUE(pRecorder->IsRecording());

    // The planned length is reached only when the buffer that holds its end comes back full.
    m_devices.AdvanceClock(11000);
    ASSERT_TRUE(pRecorder->WaitUntilEnded(kEndWait));
    EXPECT_EQ(pRecorder->GetState(), CAudioRecorder::AR_STATE_ENDED);
    EXPECT_FALSE(pRecorder->IsRecording());
    EXPECT_FALSE(pRecorder->m_bError) << pRecorder->GetErrorText();

    EXPECT_EQ(pRecorder->GetFilePath(), m_folder.Path("take.wav"));
    const WAV_HEADER header = ReadCreatedHeader(m_folder.Path("take.wav"));
    EXPECT_EQ(header.nChannels, 2u);
    EXPECT_EQ(header.nRate, 44100u);
    EXPECT_EQ(header.nBits, 16u);
    // The data ends at the planned length although the last buffer held more: 1764000 bytes, not
    // 54 * 32768 = 1769472.
    EXPECT_EQ(header.nDataSize, 44100u * 2 * 2 * 10);
    EXPECT_EQ(header.nFileSize, 46u + header.nDataSize);
    EXPECT_EQ(header.nRiffSize, header.nFileSize - 8);
    EXPECT_EQ(m_devices.GetInputBufferLengths(), std::set<uint32_t>{32768});
    EXPECT_EQ(m_devices.GetOpenInputCount(), 0) << "the device is closed at the end";
    // A buffer of 32768 bytes lasts 185.76 ms. Adding up whole milliseconds per buffer would give
    // 53 * 185 + 154 = 9959 instead of 10000.
    EXPECT_EQ(pRecorder->m_nRecordedMs.load(), 10000) << "no part of a millisecond is lost at each buffer";
    std::lock_guard guard(m_namesLock);
    EXPECT_EQ(m_loggedNames, std::vector<std::string>{CNullAudioDevices::kDeviceName});
}

TEST_F(RecorderTest, BuffersThatPiledUpAreWrittenFrameByFrameInOrder)
{
    // A numbered ramp, different on each channel, recorded while the recorder's thread is held
    // up: the buffers the device fills meanwhile wait for it together.
    const auto sample = [](int64_t nFrame, int nChannel) { return static_cast<int16_t>((nFrame * 2 + nChannel) % 30011); };
    m_devices.SetInputSignal(sample);
    auto pRecorder = MakeRecorder();
    pRecorder->Record(m_folder.Path("ramp.wav"), 2, 44100, 10, 0);
    ASSERT_EQ(pRecorder->GetState(), CAudioRecorder::AR_STATE_RECORDING);
    {
        // The lock must be released before the wait below, or the recorder's thread could never
        // write the buffers and end.
        std::lock_guard hold(pRecorder->GetLock());
        m_devices.AdvanceClock(11000);
    }
    ASSERT_TRUE(pRecorder->WaitUntilEnded(kEndWait));

    const std::string bytes = ReadFileBytes(m_folder.Path("ramp.wav"));
    ASSERT_EQ(bytes.size(), 46u + 44100u * 2 * 2 * 10);
    size_t nWrong = 0;
    size_t nFirstWrong = 0;
    for (size_t n = 0; n < 44100u * 2 * 10; ++n)
    {
        const auto lo = static_cast<uint8_t>(bytes[46 + 2 * n]);
        const auto hi = static_cast<uint8_t>(bytes[46 + 2 * n + 1]);
        const auto value = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
        // The counter is raised only on a mismatch, and its old value is zero only the first time,
        // so nFirstWrong keeps the first bad sample.
        if (value != sample(static_cast<int64_t>(n / 2), static_cast<int>(n % 2)) && nWrong++ == 0)
            nFirstWrong = n;
    }
    EXPECT_EQ(nWrong, 0u) << "first wrong sample " << nFirstWrong;
    EXPECT_EQ(pRecorder->m_nRecordedMs.load(), 10000);
}

// Covers how a request is turned into a format. A name that already ends in .wav, in any of the
// letter cases tried, is kept, and others get .wav appended; 22 and 48 are short for 22050 and
// 48000. The buffer is one second of sound or 32768 bytes, whichever is less: 8000 Hz mono gives
// 16000, 16000 Hz stereo would need 64000 and gets 32768.
TEST_F(RecorderTest, FormatAndBufferFollowTheRequest)
{
    struct Case
    {
        const char* name;
        const char* fileName; // as written
        int nChannels;
        int nRate;
        unsigned nExpectedChannels;
        uint32_t nExpectedRate;
        uint32_t nExpectedBuffer;
    };
    const Case cases[] = {
        {"take.WAV", "take.WAV", 3, 44100, 1, 44100, 32768}, // three channels record mono
        {"b", "b.wav", 2, 11025, 2, 16000, 32768},           // an unknown rate records at 16000
        {"c.Wav", "c.Wav", 1, 22, 1, 22050, 32768},
        {"d.mp3", "d.mp3.wav", 1, 8000, 1, 8000, 16000},     // one second is less than 32768 bytes
        {"e", "e.wav", 1, 16000, 1, 16000, 32000},
        {"f", "f.wav", 2, 48, 2, 48000, 32768},
        {"g", "g.wav", 2, 8000, 2, 8000, 32000},
    };
    for (const Case& c : cases)
    {
        // A new device for each case, so that the set of buffer lengths holds this case alone.
        CNullAudioDevices devices;
        CAudioRecorder recorder(devices, m_services);
        recorder.Record(m_folder.Path(c.name), c.nChannels, c.nRate, 1, 0, 0);
        // The device clock is not advanced, so the one-second recording cannot reach its end
        // before it is stopped. The header must be right even with no sound captured.
        ASSERT_TRUE(recorder.IsRecording()) << c.name;
        StopAndWait(recorder);
        const std::string expectedPath = m_folder.Path(c.fileName);
        EXPECT_EQ(recorder.GetFilePath(), expectedPath);
        const WAV_HEADER header = ReadCreatedHeader(expectedPath);
        EXPECT_EQ(header.nChannels, c.nExpectedChannels) << c.name;
        EXPECT_EQ(header.nRate, c.nExpectedRate) << c.name;
        EXPECT_EQ(devices.GetInputBufferLengths(), std::set<uint32_t>{c.nExpectedBuffer}) << c.name;
    }
}

TEST_F(RecorderTest, RefusesAFileTooBigForAWav)
{
    auto pRecorder = MakeRecorder();
    // Four hours of 48000 Hz stereo at 4 bytes a frame are 192000 * 14400 = 2764800000 bytes. The
    // refusal comes before anything starts, so the state is still idle, not ended, and neither
    // device nor file is opened.
    pRecorder->Record(m_folder.Path("long"), 2, 48000, 4 * 3600, 0, 0);
    EXPECT_EQ(m_trace.Count("Record - ERROR the audio file is too big to create. We are aborting. Size: 2764800000"), 1);
    EXPECT_EQ(pRecorder->GetState(), CAudioRecorder::AR_STATE_IDLE);
    EXPECT_EQ(m_devices.GetOpenInputCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("long.wav")));

    // Two hours fit, with a warning.
    auto pSecond = MakeRecorder();
    pSecond->Record(m_folder.Path("two"), 2, 48000, 2 * 3600, 0, 0);
    EXPECT_EQ(m_trace.Count("Record - Warning the audio file is bigger than it should be. You may have trouble. "
                            "Size: 1382400000"),
              1);
    EXPECT_TRUE(pSecond->IsRecording());
    StopAndWait(*pSecond);
}

TEST_F(RecorderTest, StopRecordingTwicePostsOneStop)
{
    auto pRecorder = MakeRecorder();
    pRecorder->Record(m_folder.Path("stop"), 1, 8000, 30, 0, 0);
    m_devices.AdvanceClock(1500);
    pRecorder->StopRecording();
    pRecorder->StopRecording();
    ASSERT_TRUE(pRecorder->WaitUntilEnded(kEndWait));
    // Every stop message handled is either one posted from outside or one the thread repeats.
    const int nHandled = m_trace.Count("OnStopRecording - starting.");
    const int nRepeated = m_trace.Count("OnStopRecording - Posting StopRecording message.");
    // The thread's repeats are subtracted because their number depends on timing; what remains
    // must be one, although StopRecording was called twice.
    EXPECT_EQ(nHandled - nRepeated, 1);
    // 1.5 seconds at 16000 bytes a second are 24000 bytes: one full buffer and half of the next.
    // An ordinary stop keeps the half-filled buffer too.
    EXPECT_EQ(ReadCreatedHeader(m_folder.Path("stop.wav")).nDataSize, 8000u * 2 * 3 / 2)
        << "what was captured before the stop is kept";
}

TEST_F(RecorderTest, StopWhileStillStartingIsIgnored)
{
    // The first open fails; while the retry waits, a stop arrives and finds the recorder starting.
    class StopOnSoftError : public IAudioRecorderLogSink
    {
    public:
        void WriteLine(const void*, const std::string& line, int) override
        {
            // Called with no lock held: StopRecording may itself write a line, which comes back
            // into this sink, and TraceLines locks a mutex that is not recursive.
            if (line.find("Soft Error") != std::string::npos)
                m_pRecorder->StopRecording();
            m_trace.WriteLine(nullptr, line, 0);
        }
        CAudioRecorder* m_pRecorder = nullptr;
        TraceLines m_trace;
    } sink;
    m_devices.FailNextOpens(1);
    CAudioRecorder recorder(m_devices, m_services);
    sink.m_pRecorder = &recorder;
    recorder.m_pLogSink = &sink;
    recorder.Record(m_folder.Path("late"), 1, 8000, 5, 0, 0);

    EXPECT_EQ(sink.m_trace.Count(" *** OnStopRecording - m_eState != AR_STATE_RECORDING && m_eState != AR_STATE_STOPPING."), 1);
    ASSERT_EQ(recorder.GetState(), CAudioRecorder::AR_STATE_RECORDING);
    EXPECT_FALSE(recorder.m_bError) << "a soft error that was retried is no error";
    StopAndWait(recorder);
    // The sink calls back into the recorder, so it is detached before the recorder is destroyed.
    recorder.m_pLogSink = nullptr;
}

TEST_F(RecorderTest, HardStartFailureEndsTheThread)
{
    auto pRecorder = MakeRecorder();
    // Three soft errors are logged for the retries, and the fourth try is the hard error. Record
    // returns only once the start has succeeded or failed, so the state can be checked at once.
    pRecorder->Record(m_folder.Path("none"), 1, 8000, 5, 7, 0); // the null device is device 0 only
    EXPECT_EQ(pRecorder->GetState(), CAudioRecorder::AR_STATE_ENDED);
    EXPECT_TRUE(pRecorder->m_bError);
    EXPECT_EQ(pRecorder->GetErrorText(), " *** CAudioRecorder::OnStartRecording - waveInOpen - Hard Error. Try: 4");
    EXPECT_EQ(m_trace.Count("Soft Error"), 3);
    EXPECT_TRUE(pRecorder->WaitUntilEnded(kEndWait));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("none.wav")));

    // A file that cannot be created ends it too, with the device closed again.
    auto pSecond = MakeRecorder();
    pSecond->Record(m_folder.Path("missing/deeper/file"), 1, 8000, 5, 0, 0);
    EXPECT_EQ(pSecond->GetState(), CAudioRecorder::AR_STATE_ENDED);
    EXPECT_EQ(pSecond->GetErrorText(), "OnStartRecording  ****** Fatal error. Create File failed.");
    EXPECT_TRUE(pSecond->WaitUntilEnded(kEndWait));
    EXPECT_EQ(m_devices.GetOpenInputCount(), 0);
}

TEST_F(RecorderTest, DeletedWhileRecordingLeavesAWholeFile)
{
    auto pRecorder = MakeRecorder();
    pRecorder->Record(m_folder.Path("cut"), 2, 8000, 30, 0, 0);
    m_devices.AdvanceClock(1500); // one full buffer of 32000 bytes, and half of the next
    // Deleting the recorder has to end its thread, close the device and complete the header.
    // Unlike StopRecording, it drops the half-filled buffer: 32000 of the 48000 captured bytes are
    // kept.
    pRecorder.reset();
    EXPECT_EQ(m_devices.GetOpenInputCount(), 0);
    const WAV_HEADER header = ReadCreatedHeader(m_folder.Path("cut.wav"));
    EXPECT_EQ(header.nDataSize, 32000u);
    EXPECT_EQ(header.nFileSize, 46u + header.nDataSize);
    EXPECT_EQ(header.nRiffSize, header.nFileSize - 8);
}

TEST_F(RecorderTest, PlannedEndTimeStopsTheRecording)
{
    auto pRecorder = MakeRecorder();
    pRecorder->Record(m_folder.Path("timed"), 2, 44100, 60, 0, 0);
    EXPECT_EQ(pRecorder->GetTimeRemaining(), 60);
    // The sound is delivered before the wall clock jumps, so that one second, 176400 bytes, is
    // captured when the stop comes.
    m_devices.AdvanceClock(1000);
    m_nNowSeconds += 61;
    // Asking for the remaining time is what can trigger the stop: 60 - 61 = -1 means the end has
    // passed, and the call then posts a stop message.
    EXPECT_EQ(pRecorder->GetTimeRemaining(), -1);
    ASSERT_TRUE(pRecorder->WaitUntilEnded(kEndWait));
    EXPECT_GE(m_trace.Count("GetTimeRemaining - Posting StopRecording message."), 1);
    EXPECT_EQ(ReadCreatedHeader(m_folder.Path("timed.wav")).nDataSize, 44100u * 4);
}

TEST_F(RecorderTest, SoundAboveTheThresholdOnEitherChannelMovesTheLastSoundTick)
{
    struct Case
    {
        int16_t nLeft;
        int16_t nRight;
        bool bSound;
    };
    // The threshold is 40 * 655 = 26200. Two channels at 20000 must not count as sound, which
    // shows that the channels are judged one by one and not added up. The last two rows sit on
    // both sides of the limit: 26200 is silence, 26201 is sound.
    const Case cases[] = {
        {32000, 0, true},
        {0, -32000, true},
        {20000, 20000, false},
        {40 * 655, 40 * 655, false}, // at the threshold is not above it
        {40 * 655 + 1, 0, true},
    };
    // A tick that moves on whenever it is read, so a later buffer always has a later tick.
    std::atomic<uint64_t> nTick{1000};
    m_services.TickMs = [&nTick] { return nTick += 10; };
    for (const Case& c : cases)
    {
        CNullAudioDevices devices;
        devices.SetInputSignal([c](int64_t, int nChannel) { return nChannel == 0 ? c.nLeft : c.nRight; });
        CAudioRecorder recorder(devices, m_services);
        recorder.m_nSilenceThreshold = 40 * 655;
        recorder.Record(m_folder.Path("level"), 2, 8000, 1, 0, 0);
        // No buffer can arrive until the device clock moves, so this value is steady: it is the
        // tick that Record set at the start.
        const int64_t nStartTick = recorder.m_n64LastSoundTick;
        ASSERT_GT(nStartTick, 1000);
        // One second of 8000 Hz stereo is 32000 bytes, exactly one buffer, so each case is decided
        // by a single buffer.
        devices.AdvanceClock(1500);
        ASSERT_TRUE(recorder.WaitUntilEnded(kEndWait));
        EXPECT_EQ(recorder.m_n64LastSoundTick > nStartTick, c.bSound) << c.nLeft << "/" << c.nRight;
        // The signal is constant, so mean and peak of a channel are both its absolute value.
        EXPECT_EQ(recorder.m_nMeanLeft, std::abs(c.nLeft));
        EXPECT_EQ(recorder.m_nPeakRight, std::abs(c.nRight));
    }
}

// Calls ComputeLevels directly, without recording. Levels are absolute values on the 16-bit scale,
// held in something wider than 16 bits because -32768 gives 32768. Means are divided by the number
// of frames and rounded down, and mono reports its one channel on both sides.
TEST_F(RecorderTest, LevelsArePeakAndMeanOfEachChannelOverWholeFrames)
{
    auto bytesOf = [](const std::vector<int16_t>& samples)
    {
        std::vector<uint8_t> bytes;
        for (int16_t sample : samples)
        {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) & 0xFF));
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
        }
        return bytes;
    };
    // 37 frames: long enough to be summed in blocks, with a remainder summed one by one. The
    // loudest left sample is the very first, the loudest right one is in the remainder.
    std::vector<int16_t> stereo;
    for (int frame = 0; frame < 37; ++frame)
    {
        stereo.push_back(frame == 0 ? int16_t{-32768} : int16_t{1000});
        stereo.push_back(frame == 36 ? int16_t{30000} : int16_t{-10});
    }
    std::vector<int16_t> mono;
    for (size_t n = 0; n < stereo.size(); n += 2)
        mono.push_back(stereo[n]);
    // So many full-scale samples that a running total kept in 32 bits would wrap.
    const std::vector<int16_t> longFullScale(2'200'000, int16_t{-32768});
    // 8-bit samples are unsigned: 128 is silence, 0 the loudest low and 255 the loudest high.
    const std::vector<uint8_t> eightBitStereo = {128, 130, 130, 127, 0, 255};

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int nChannels;
        int nBits;
        int nPeakLeft, nMeanLeft, nPeakRight, nMeanRight;
    };
    // An odd byte at the end is half a sample and must change neither the sum nor the count.
    std::vector<uint8_t> monoWithStrayByte = bytesOf(mono);
    monoWithStrayByte.push_back(0x7F);
    const Case cases[] = {
        {"16-bit stereo", bytesOf(stereo), 2, 16, 32768, 68768 / 37, 30000, 30360 / 37},
        {"16-bit mono, right = left", bytesOf(mono), 1, 16, 32768, 68768 / 37, 32768, 68768 / 37},
        {"a stray byte is no sample", monoWithStrayByte, 1, 16, 32768, 68768 / 37, 32768, 68768 / 37},
        {"long full scale", bytesOf(longFullScale), 1, 16, 32768, 32768, 32768, 32768},
        {"8-bit stereo", eightBitStereo, 2, 8, 32768, (0 + 512 + 32768) / 3, 32512, (512 + 256 + 32512) / 3},
        {"8-bit silence", std::vector<uint8_t>(64, 128), 1, 8, 0, 0, 0, 0},
    };
    CNullAudioDevices devices;
    for (const Case& c : cases)
    {
        CAudioRecorder recorder(devices, m_services);
        recorder.ComputeLevels(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), c.nChannels, c.nBits);
        EXPECT_EQ(recorder.m_nPeakLeft, c.nPeakLeft) << c.name;
        EXPECT_EQ(recorder.m_nMeanLeft, c.nMeanLeft) << c.name;
        EXPECT_EQ(recorder.m_nPeakRight, c.nPeakRight) << c.name;
        EXPECT_EQ(recorder.m_nMeanRight, c.nMeanRight) << c.name;
    }
}
