/*
 * Checks how the application compares the sound cards named in its settings with the cards that
 * exist, and how long its lister keeps the lists it has read. Every test starts from a settings
 * file in a temporary home and a fake with two outputs and one input.
 */
#include "AppTestSupport.h"
#include "FakeSoundCards.h"

#include "audio/CAudioObject.h"

namespace
{

class AppDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestHome::Write(home.Path("user.ini"), "[Audio]\r\n"
                                               "Out A=Card 1\r\n"
                                               "Out B=  Card 2  \r\n"
                                               "Out Gone=Card 9\r\n"
                                               "Out Gone Again=Card 9\r\n"
                                               "Out None=None\r\n"
                                               "Out Empty=\r\n"
                                               "In A=Mic 1\r\n"
                                               "In Gone=Card 1\r\n");
        test.app->m_iniCache.m_strDefaultFile = home.Path("user.ini");
        test.soundCards->outputs = {"Card 1", "Card 2"};
        test.soundCards->inputs = {"Mic 1"};
    }

    TestHome home;
    // Built after home and destroyed before it, because the initializer calls home.Path() and
    // members follow their declaration order.
    TestApp test{home.Path()};
};

TEST_F(AppDevicesTest, MissingDeviceNamesAreCollectedOnceAndInOrder)
{
    std::vector<std::string> missing;
    for (const char* key : {"Out A", "Out B", "Out Gone", "Out Gone Again", "Out None", "Out Empty", "Out Unset"})
        test.app->CheckAudioDeviceName("Audio", key, true, missing);
    test.app->CheckAudioDeviceName("Audio", "In A", false, missing);
    // An output's name among the inputs is missing there.
    test.app->CheckAudioDeviceName("Audio", "In Gone", false, missing);
    // Two keys name Card 9 but it is listed once. None, an empty value and an unset key add
    // nothing, and the padded Card 2 is matched without its spaces.
    EXPECT_EQ(missing, (std::vector<std::string>{"Card 9", "Card 1"}));
}

TEST_F(AppDevicesTest, TheListerKeepsItsListsUntilRebuilt)
{
    CAudioObject& lister = test.app->DeviceLister();
    EXPECT_EQ(&lister, &test.app->DeviceLister());
    EXPECT_EQ(test.app->m_listOutputDevices(), (std::vector<std::string>{"Card 1", "Card 2"}));
    test.soundCards->outputs = {"Card 3"};
    // The fake now has one card, but the lister still answers with the two it read before.
    EXPECT_EQ(test.app->m_listOutputDevices().size(), 2u);
    lister.RefreshOutputDevices(true);
    EXPECT_EQ(test.app->m_listOutputDevices(), (std::vector<std::string>{"Card 3"}));
}

} // namespace
