#include "platform/AudioLibraryErrors.h"
#include "platform/CRtAudioDevices.h"

#include "support/CapturedStderr.h"

#include <alsa/asoundlib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace
{
// Asks ALSA for a device that no configuration names, which it reports as an error.
void OpenMissingPcm()
{
    snd_pcm_t* pcm = nullptr;
    EXPECT_LT(snd_pcm_open(&pcm, "no-such-station-device", SND_PCM_STREAM_PLAYBACK, 0), 0);
}
} // namespace

TEST(AudioLibraryErrorsTest, SoundCardsKeepTheLibraryErrorsOffTheTerminal)
{
    // On a machine without a sound card the probe itself makes ALSA complain.
    CRtAudioDevices cards;
    const std::string printed = CapturedStderr([&] {
        cards.GetOutputDeviceNames();
        OpenMissingPcm();
    });
    EXPECT_THAT(printed, Not(HasSubstr("ALSA lib")));
}

// The sound systems that are not running (no sound server, no card) are probed in silence: the
// sound library's own warnings would otherwise reach the terminal at every start.
TEST(AudioLibraryErrorsTest, ProbingAndOpeningTheSoundCardsPrintNothing)
{
    CRtAudioDevices cards;
    const std::string printed = CapturedStderr([&] {
        cards.GetOutputDeviceNames();
        cards.GetInputDeviceNames();
        int nResult = 0;
        const size_t nOutputs = cards.GetOutputDeviceNames().size();
        EXPECT_EQ(cards.OpenOutput(static_cast<int>(nOutputs), AUDIO_FORMAT{}, {}, &nResult), nullptr);
        EXPECT_EQ(nResult, kAudioBadDeviceId);
    });
    EXPECT_EQ(printed, "");
}

TEST(AudioLibraryErrorsTest, ErrorsGoToTheSinkOfItsLatestOwner)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    int firstOwner = 0;
    int secondOwner = 0;
    SetAudioLibraryErrorSink(&firstOwner, [&first](const std::string& line) { first.push_back(line); });
    std::string printed = CapturedStderr(OpenMissingPcm);
    EXPECT_THAT(printed, Not(HasSubstr("ALSA lib")));
    EXPECT_THAT(first, Contains(HasSubstr("ALSA lib pcm.c:")));
    EXPECT_THAT(first, Contains(HasSubstr("Unknown PCM no-such-station-device")));

    // An owner that has been replaced cannot take the newer owner's sink away.
    SetAudioLibraryErrorSink(&secondOwner, [&second](const std::string& line) { second.push_back(line); });
    ClearAudioLibraryErrorSink(&firstOwner);
    first.clear();
    OpenMissingPcm();
    EXPECT_THAT(first, IsEmpty());
    EXPECT_THAT(second, Contains(HasSubstr("Unknown PCM no-such-station-device")));

    // Without a sink the errors are dropped, not printed.
    ClearAudioLibraryErrorSink(&secondOwner);
    second.clear();
    printed = CapturedStderr(OpenMissingPcm);
    EXPECT_THAT(printed, Not(HasSubstr("ALSA lib")));
    EXPECT_THAT(second, IsEmpty());
}
