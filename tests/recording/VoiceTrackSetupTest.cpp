/*
 * Checks how the voice-track settings are read, corrected and written back in an ini store that
 * keeps its file in a test folder. Most tests put raw strings into the voice-track section, open a
 * setup object on it, and then compare both the object's members and the strings left in the
 * store. Opening already writes: defaults, a repaired range and device names reach the store
 * before anything is saved. Later tests also use the free read and store functions, which work on
 * the store without a setup object.
 */
#include "core/settings/CIniCache.h"
#include "recording/VoiceTrackSetup.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The order matters, because devices are found by position. A play index counts from 1, with 0 for
// no device, while a stored number counts from 0: "Desk B" is index 2 and number 1.
const std::vector<std::string> kOutputs{"Desk A", "Desk B", "Desk C"};
const std::vector<std::string> kInputs{"Mic A", "Mic B"};

class VoiceTrackSetup : public ::testing::Test
{
protected:
    // The store needs its file name before the first key is read or written, so the constructor
    // sets it and no test body has to.
    VoiceTrackSetup() { m_store.m_strDefaultFile = m_folder.Path("user.ini"); }

    CVoiceTrackSetup Open() { return CVoiceTrackSetup(m_store, kOutputs, kInputs); }
    // The fallback text tells a key that was never written from one that holds an empty string,
    // which several tests store on purpose.
    std::string Stored(const std::string& key) { return m_store.GetString(kVoiceTrackSection, key, "<missing>", false); }
    void Store(const std::string& key, const std::string& value) { m_store.PutString(kVoiceTrackSection, key, value); }

    // Declared before the store so that the folder is built first and destroyed last.
    TestFolder m_folder;
    CIniCache m_store;
};
} // namespace

// The store starts empty and the setup object is const, so whatever the table finds was written by
// opening alone, without a save.
TEST_F(VoiceTrackSetup, ANewUserGetsEveryKeyWrittenWithItsDefault)
{
    const CVoiceTrackSetup setup = Open();
    const std::pair<const char*, const char*> keys[] = {
        {"UsePrefix", "Yes"},
        {"Prefix", "VT_"},
        {"UseNumericRange", "No"},
        {"VTMin", "9000"},
        {"VTMax", "9999"},
        {"Auto Adjust Voice Track Intro", "No"},
        {"Auto Adjust Voice Track Outro", "No"},
        {"Auto Start At Outro", "Yes"},
        {"Auto Start Same Time", "No"},
        {"Auto Stop At End Of Intro", "Yes"},
        {"AutoStopPlayWhenRecordingStops", "Yes"},
        {"Allow Same Audio Device", "No"},
        {"AudioDevice0", "99"},
        {"Audio Device Name 1", "None"},
        {"Audio Device Name 2", "None"},
        {"Audio Device Name 3", "None"},
        {"RecordDeviceNew0", "99"},
        {"Audio Record Device Name", "Mic A"}, // from the oldest key's default, device 0
        {"RecordDevice0", "<missing>"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(Stored(key), value) << key;
    // Index 0 has two meanings here: for a play slot it is the "--" row, so no device, but the
    // record list has no such row and 0 is already "Mic A".
    EXPECT_EQ(setup.m_anPlayIndex, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(setup.m_nRecordIndex, 0);
    EXPECT_EQ(setup.PlayDeviceList(), (std::vector<std::string>{"--", "1 Desk A", "2 Desk B", "3 Desk C"}));
    EXPECT_EQ(setup.RecordDeviceList(), (std::vector<std::string>{"1 Mic A", "2 Mic B"}));
}

// One bad end is enough to replace both. The minimum of -5 is not usable, so 100 is dropped with
// it and the pair becomes 9000 to 9999, in the object and in the store.
TEST_F(VoiceTrackSetup, OpeningWritesBackTheRangeItUses)
{
    m_store.PutInt(kVoiceTrackSection, "VTMin", -5);
    m_store.PutInt(kVoiceTrackSection, "VTMax", 100);
    const CVoiceTrackSetup setup = Open();
    EXPECT_EQ(setup.m_naming.nVTMin, 9000);
    EXPECT_EQ(setup.m_naming.nVTMax, 9999);
    EXPECT_EQ(Stored("VTMin"), "9000");
    EXPECT_EQ(Stored("VTMax"), "9999");
}

// The rows share one store, so each row writes the seven keys it depends on before opening;
// otherwise values written back for the row before would leak in.
TEST_F(VoiceTrackSetup, OpeningPlacesStoredDevicesAndClearsRepeatsUnlessAllowed)
{
    struct Case
    {
        const char* name;
        const char* allowSame;
        std::array<const char*, 3> storedNames;
        std::array<const char*, 3> storedNumbers;
        // Rows of the play list, where 0 is "--" and 1 is the first output.
        std::array<int, 3> indexes;
        std::array<const char*, 3> namesAfter;
    };
    // A stored name wins over the number, which counts when the name is empty: number "2" becomes
    // index 3 and writes back "Desk C". An unknown name gives index 0 even though number "0" would
    // find "Desk A", and the name stays stored. When slot 1 repeats slot 0, slot 2 is emptied as
    // well, although its "Desk B" was free.
    const Case cases[] = {
        {"names", "No", {"Desk A", "Desk B", "Desk C"}, {"99", "99", "99"}, {1, 2, 3}, {"Desk A", "Desk B", "Desk C"}},
        {"numbers when names are empty", "No", {"", "", ""}, {"2", "0", "1"}, {3, 1, 2}, {"Desk C", "Desk A", "Desk B"}},
        {"unknown name", "No", {"Gone", "Desk B", "Desk C"}, {"0", "0", "0"}, {0, 2, 3}, {"Gone", "Desk B", "Desk C"}},
        {"repeat of slot 0", "No", {"Desk A", "Desk A", "Desk B"}, {"", "", ""}, {1, 0, 0}, {"Desk A", "None", "None"}},
        {"slot 2 repeats slot 1", "No", {"Desk A", "Desk B", "Desk B"}, {"", "", ""}, {1, 2, 0}, {"Desk A", "Desk B", "None"}},
        {"repeats allowed", "Yes", {"Desk A", "Desk A", "Desk A"}, {"", "", ""}, {1, 1, 1}, {"Desk A", "Desk A", "Desk A"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Store("Allow Same Audio Device", c.allowSame);
        for (int i = 0; i < 3; ++i)
        {
            // The two key families count differently: slot 0 is "Audio Device Name 1" but
            // "AudioDevice0".
            Store("Audio Device Name " + std::to_string(i + 1), c.storedNames[i]);
            Store("AudioDevice" + std::to_string(i), c.storedNumbers[i]);
        }
        const CVoiceTrackSetup setup = Open();
        EXPECT_EQ(setup.m_anPlayIndex, c.indexes);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Stored("Audio Device Name " + std::to_string(i + 1)), c.namesAfter[i]) << i;
    }
}

// The keys are tried in the order name, "RecordDeviceNew0", "RecordDevice0", and the device found
// is written back under the name key.
TEST_F(VoiceTrackSetup, TheRecordDeviceComesFromTheNewestKeyThatIsSet)
{
    struct Case
    {
        const char* storedName;
        const char* newNumber;
        const char* oldNumber;
        int nIndex;
        const char* nameAfter;
    };
    // 99 in the newer number counts as not set, so the third row falls through to the old number 1
    // and ends at "Mic B". An unknown name does not fall through: "Gone" gives device 0 although
    // both numbers say 1, and the name is kept.
    const Case cases[] = {
        {"Mic B", "0", "0", 1, "Mic B"},
        {"", "1", "0", 1, "Mic B"},
        {"", "99", "1", 1, "Mic B"},
        {"Gone", "1", "1", 0, "Gone"},
    };
    for (const Case& c : cases)
    {
        Store("Audio Record Device Name", c.storedName);
        Store("RecordDeviceNew0", c.newNumber);
        Store("RecordDevice0", c.oldNumber);
        const CVoiceTrackSetup setup = Open();
        EXPECT_EQ(setup.m_nRecordIndex, c.nIndex) << c.storedName << c.newNumber << c.oldNumber;
        EXPECT_EQ(Stored("Audio Record Device Name"), c.nameAfter);
    }
}

TEST_F(VoiceTrackSetup, SavingStoresDevicesAndRefusesRepeatsUnlessAllowed)
{
    struct Case
    {
        const char* name;
        const char* allowSame;
        std::array<int, 3> indexes;
        std::array<const char*, 3> names;
        std::array<const char*, 3> numbers;
    };
    // Index 1 is stored as number 0. An emptied slot gets "None" and 99, but a slot chosen as "--"
    // gets 0 - 1 = -1. Once slot 1 is empty or a repeat, slot 2 is emptied too: {1, 0, 2} loses
    // "Desk B" although nothing repeats it.
    const Case cases[] = {
        {"three devices", "No", {1, 2, 3}, {"Desk A", "Desk B", "Desk C"}, {"0", "1", "2"}},
        {"slot 1 repeats slot 0", "No", {1, 1, 2}, {"Desk A", "None", "None"}, {"0", "99", "99"}},
        {"slot 1 without device", "No", {1, 0, 2}, {"Desk A", "None", "None"}, {"0", "-1", "99"}},
        {"slot 2 repeats slot 1", "No", {1, 2, 2}, {"Desk A", "Desk B", "None"}, {"0", "1", "99"}},
        {"repeats allowed", "Yes", {1, 1, 1}, {"Desk A", "Desk A", "Desk A"}, {"0", "0", "0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVoiceTrackSetup setup = Open();
        Store("Allow Same Audio Device", c.allowSame); // read again when saving
        // Set after opening, which has just placed the devices that the previous row left in the
        // store.
        setup.m_anPlayIndex = c.indexes;
        setup.m_nRecordIndex = 1;
        // An empty result means the setup was stored; a refusal comes back as the text to show.
        ASSERT_FALSE(setup.Save().has_value());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Stored("Audio Device Name " + std::to_string(i + 1)), c.names[i]) << i;
            EXPECT_EQ(Stored("AudioDevice" + std::to_string(i)), c.numbers[i]) << i;
        }
        // The record index is stored unchanged, 1 as "1", because its list has no "--" row to
        // subtract.
        EXPECT_EQ(Stored("Audio Record Device Name"), "Mic B");
        EXPECT_EQ(Stored("RecordDeviceNew0"), "1");
    }
}

TEST_F(VoiceTrackSetup, AnUnusableRangeIsRefusedAndNothingStored)
{
    struct Case
    {
        int nMin;
        int nMax;
        const char* error;
    };
    // Equal ends are refused like reversed ones. Both negative rows are in ascending order, so
    // they reach the sign message, and no row breaks both rules at once.
    const Case cases[] = {
        {5000, 5000, "When using a numeric range, \nthe min value must be less than the max value."},
        {6000, 5000, "When using a numeric range, \nthe min value must be less than the max value."},
        {-10, -5, "When using a numeric range, \nthe min and max values must be positive values."},
        {-10, 0, "When using a numeric range, \nthe min and max values must be positive values."},
    };
    for (const Case& c : cases)
    {
        CVoiceTrackSetup setup = Open();
        setup.ChooseNumericRange();
        setup.m_naming.nVTMin = c.nMin;
        setup.m_naming.nVTMax = c.nMax;
        // A valid change made next to the bad range: it must not be stored either, which shows
        // that the range is checked before the first key is written.
        setup.m_options.bAdjustIntro = true;
        // An unexpected success turns into an empty text and fails the comparison instead of
        // throwing.
        EXPECT_EQ(setup.Save().value_or(""), c.error) << c.nMin << ".." << c.nMax;
        EXPECT_EQ(Stored("UseNumericRange"), "No");
        EXPECT_EQ(Stored("Auto Adjust Voice Track Intro"), "No");
    }
}

TEST_F(VoiceTrackSetup, TheNamingChoiceAndOptionsAreStored)
{
    CVoiceTrackSetup setup = Open();
    setup.ChooseNumericRange();
    EXPECT_FALSE(setup.m_naming.bUsePrefix);
    setup.m_naming.nVTMin = 100;
    setup.m_naming.nVTMax = 200;
    setup.m_naming.strPrefix = "Z_";
    // Filled by position, so the order of the members matters. Each of the six values is the
    // opposite of its default, so a key that was not saved would show up when read back.
    setup.m_options = {true, true, false, true, false, false};
    ASSERT_FALSE(setup.Save().has_value());
    const VOICE_TRACK_NAMING naming = ReadVoiceTrackNaming(m_store);
    EXPECT_FALSE(naming.bUsePrefix);
    EXPECT_TRUE(naming.bUseNumericRange);
    EXPECT_EQ(naming.nVTMin, 100);
    EXPECT_EQ(naming.nVTMax, 200);
    EXPECT_EQ(naming.strPrefix, "Z_");
    const VOICE_TRACK_OPTIONS options = ReadVoiceTrackOptions(m_store);
    EXPECT_TRUE(options.bAdjustIntro && options.bAdjustOutro && options.bStartSameTime);
    EXPECT_FALSE(options.bStartAtOutro || options.bStopAtEndOfIntro || options.bStopPlayWhenRecordingStops);

    // The same object is saved a second time, to show that the choice can be turned back and that
    // each choice clears the other.
    setup.ChooseUsePrefix();
    EXPECT_FALSE(setup.m_naming.bUseNumericRange);
    ASSERT_FALSE(setup.Save().has_value());
    EXPECT_TRUE(ReadVoiceTrackNaming(m_store).bUsePrefix);
    EXPECT_FALSE(ReadVoiceTrackNaming(m_store).bUseNumericRange);
}

TEST_F(VoiceTrackSetup, PassSettingsTakeTheSecondsFromTheNewerKeyOverTheOlder)
{
    struct Case
    {
        const char* older;   // nullptr: not stored
        const char* current; // nullptr: not stored
        int nSeconds;
    };
    // With neither key stored the result is 10. The older key alone supplies its 7, and once the
    // newer one exists its 12 wins over that 7.
    for (const Case& c : {Case{nullptr, nullptr, 10}, Case{"7", nullptr, 7}, Case{"7", "12", 12}, Case{nullptr, "3", 3}})
    {
        // Each row gets its own store, because reading writes the keys back and would leave the
        // next row no absent key.
        TestFolder folder;
        CIniCache store;
        store.m_strDefaultFile = folder.Path("user.ini");
        if (c.older)
            store.PutString(kVoiceTrackSection, "Previous Seconds To Play", c.older);
        if (c.current)
            store.PutString(kVoiceTrackSection, "PrevSecondsToPlay", c.current);
        const VOICE_TRACK_PASS_SETTINGS settings = ReadVoiceTrackPassSettings(store);
        EXPECT_EQ(settings.nSecondsToPlay, c.nSeconds) << (c.older ? c.older : "-") << (c.current ? c.current : "-");
        EXPECT_EQ(settings.nRecordingMaxMs, 60000);
        EXPECT_EQ(settings.nStopDateDays, 6);
        for (const char* key : {"Previous Seconds To Play", "PrevSecondsToPlay", "RecordingMaxMS", "StopDateInDays"})
            EXPECT_NE(store.GetString(kVoiceTrackSection, key, "<missing>", false), "<missing>") << key;
    }
}

TEST_F(VoiceTrackSetup, DoneStoresTheOptionsAndTheSecondsUnderBothKeys)
{
    // Members not set here keep their defaults, which is where the "No" for the outro and the
    // "Yes" for the end of the intro come from.
    VOICE_TRACK_OPTIONS options;
    options.bAdjustIntro = true;
    options.bStartAtOutro = false;
    options.bStartSameTime = true;
    // No setup was opened on this store, so a key that this call does not write is still missing
    // afterwards.
    StoreVoiceTrackDone(m_store, options, 25);
    EXPECT_EQ(Stored("Auto Adjust Voice Track Intro"), "Yes");
    EXPECT_EQ(Stored("Auto Adjust Voice Track Outro"), "No");
    EXPECT_EQ(Stored("Auto Start Same Time"), "Yes");
    EXPECT_EQ(Stored("Auto Start At Outro"), "No");
    EXPECT_EQ(Stored("Auto Stop At End Of Intro"), "Yes");
    EXPECT_EQ(Stored("AutoStopPlayWhenRecordingStops"), "<missing>") << "the screen does not show it";
    EXPECT_EQ(Stored("Previous Seconds To Play"), "25");
    EXPECT_EQ(Stored("PrevSecondsToPlay"), "25");
    EXPECT_EQ(ReadVoiceTrackPassSettings(m_store).nSecondsToPlay, 25);
}
