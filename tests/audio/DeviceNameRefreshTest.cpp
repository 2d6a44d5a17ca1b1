// A device channel's name lists are taken once; a forced refresh has the devices probed again,
// so a card plugged in while the program runs is found.
#include "audio/CAudioObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Sound cards that keep what they listed until they are told to look again, as the program's do.
class KeptListCards : public IAudioDevices
{
public:
    std::vector<std::string> plugged = {"Studio Card"};
    int nRefreshes = 0;

    void RefreshDevices() override
    {
        ++nRefreshes;
        m_listed.clear();
    }
    std::vector<std::string> GetInputDeviceNames() override { return Listed(); }
    std::unique_ptr<IAudioStream> OpenInput(int, const AUDIO_FORMAT&, AudioBufferDone, int*) override { return nullptr; }
    std::vector<std::string> GetOutputDeviceNames() override { return Listed(); }
    std::unique_ptr<IAudioOutputStream> OpenOutput(int, const AUDIO_FORMAT&, AudioBufferDone, int*) override
    {
        return nullptr;
    }
    bool GetOutputVolume(int, uint32_t*) override { return false; }

private:
    const std::vector<std::string>& Listed()
    {
        if (m_listed.empty())
            m_listed = plugged;
        return m_listed;
    }
    std::vector<std::string> m_listed;
};
} // namespace

TEST(DeviceNameRefreshTest, AForcedRefreshFindsACardPluggedInSinceTheListsWereTaken)
{
    KeptListCards cards;
    AUDIO_CHANNEL_SERVICES services;
    services.pDevices = &cards;
    CAudioObject lister(0, 0, 0, services);
    ASSERT_EQ(lister.FindOutputDevice("Studio Card"), 0);

    cards.plugged.push_back("USB Headset");
    lister.RefreshOutputDevices(false);
    lister.RefreshInputDevices(false);
    EXPECT_EQ(lister.FindOutputDevice("USB Headset"), 99) << "the lists are kept until a refresh";
    EXPECT_EQ(cards.nRefreshes, 0);

    lister.RefreshOutputDevices(true);
    EXPECT_EQ(lister.FindOutputDevice("USB Headset"), 1);
    EXPECT_EQ(lister.FindInputDevice("USB Headset"), 99) << "the input list is refreshed on its own";
    lister.RefreshInputDevices(true);
    EXPECT_EQ(lister.FindInputDevice("USB Headset"), 1);
    EXPECT_EQ(cards.nRefreshes, 2);
}
