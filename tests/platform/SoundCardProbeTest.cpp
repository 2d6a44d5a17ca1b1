// The sound cards are probed once and again only on an explicit refresh: a probe starts every
// sound system (JACK, PulseAudio, ALSA) and runs on the user-interface thread, so an open of a
// device, or a listing of the names, must not repeat it.
#include "platform/CAudioDeviceList.h"
#include "platform/CNullAudioDevices.h"
#include "platform/CRtAudioDevices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
// The sound cards of a machine as the probe finds them, counting the probes.
struct ProbedCards
{
    std::vector<CRtAudioDevices::DEVICE> devices = {
        {0, 0, "Studio Card", 2, 2},
        {0, 1, "Phone Hybrid In", 1, 0},
    };
    int nProbes = 0;

    std::unique_ptr<CRtAudioDevices> MakeBackend()
    {
        return std::make_unique<CRtAudioDevices>([this] {
            ++nProbes;
            return devices;
        });
    }
};

constexpr AUDIO_FORMAT kProbeTestFormat{1, 8000, 16};
} // namespace

TEST(SoundCardProbeTest, ListingsAndOpensUseTheCardsProbedOnceUntilARefresh)
{
    ProbedCards cards;
    std::vector<std::unique_ptr<IAudioDevices>> backends;
    backends.push_back(cards.MakeBackend());
    backends.push_back(std::make_unique<CNullAudioDevices>());
    CAudioDeviceList list(std::move(backends));

    EXPECT_THAT(list.GetOutputDeviceNames(), ElementsAre("Studio Card", CNullAudioDevices::kDeviceName));
    EXPECT_THAT(list.GetInputDeviceNames(),
                ElementsAre("Studio Card", "Phone Hybrid In", CNullAudioDevices::kDeviceName));
    // The null device (output 1, input 2) opened again and again, as decks and players do.
    for (int n = 0; n < 5; ++n)
    {
        int nResult = kAudioBadDeviceId;
        EXPECT_TRUE(list.OpenOutput(1, kProbeTestFormat, {}, &nResult));
        EXPECT_EQ(nResult, kAudioNoError);
        EXPECT_TRUE(list.OpenInput(2, kProbeTestFormat, {}, &nResult));
        uint32_t nVolume = 0;
        EXPECT_TRUE(list.GetOutputVolume(1, &nVolume));
    }
    list.GetOutputDeviceNames();
    EXPECT_EQ(cards.nProbes, 1);

    // A card plugged in is seen after a refresh, once more probed.
    cards.devices.push_back({0, 2, "USB Headset", 0, 2});
    EXPECT_THAT(list.GetOutputDeviceNames(), ElementsAre("Studio Card", CNullAudioDevices::kDeviceName));
    list.RefreshDevices();
    EXPECT_THAT(list.GetOutputDeviceNames(), ElementsAre("Studio Card", "USB Headset", CNullAudioDevices::kDeviceName));
    int nResult = kAudioBadDeviceId;
    EXPECT_TRUE(list.OpenOutput(2, kProbeTestFormat, {}, &nResult)) << "the null device moved on by one";
    EXPECT_THAT(list.GetInputDeviceNames(),
                ElementsAre("Studio Card", "Phone Hybrid In", CNullAudioDevices::kDeviceName));
    EXPECT_EQ(cards.nProbes, 2);
}

TEST(SoundCardProbeTest, AMachineWithoutCardsIsProbedOnceToo)
{
    ProbedCards cards;
    cards.devices.clear();
    std::unique_ptr<CRtAudioDevices> pCards = cards.MakeBackend();
    for (int n = 0; n < 3; ++n)
    {
        EXPECT_TRUE(pCards->GetOutputDeviceNames().empty());
        EXPECT_TRUE(pCards->GetInputDeviceNames().empty());
        int nResult = kAudioNoError;
        EXPECT_FALSE(pCards->OpenOutput(0, kProbeTestFormat, {}, &nResult));
        EXPECT_EQ(nResult, kAudioBadDeviceId);
        EXPECT_FALSE(pCards->OpenInput(0, kProbeTestFormat, {}, &nResult));
        EXPECT_FALSE(pCards->GetOutputVolume(0, nullptr));
    }
    EXPECT_EQ(cards.nProbes, 1);
}
