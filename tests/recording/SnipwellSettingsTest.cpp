/*
 * Checks how the clip recorder's settings pass between the stored ini keys and the running dialog.
 * Open() reads the keys and writes back what it defaulted or resolved; the Apply calls change the
 * running settings and the store together, and a further Open() shows what survives. Stored units
 * differ from running ones: minutes against seconds for the master, and a device number counted
 * from 1 against an index counted from 0.
 */
#include "SnipwellFixture.h"

namespace
{
using SnipwellSettings = SnipwellFixture;
} // namespace

TEST_F(SnipwellSettings, ANewUserGetsEveryKeyWrittenWithItsDefault)
{
    Open();
    const std::string archive = m_folder.Path("archive/");
    const std::tuple<const char*, const char*, std::string> keys[] = {
        {"Snipwell", "MasterLengthInMinutes", "120"},
        {"Snipwell", "Audio Device Name", CNullAudioDevices::kDeviceName},
        {"Snipwell", "AudioDevice", "1"},
        {"Snipwell", "FilenameOfMasterFile", m_folder.Path("user/") + "Files/SnipwellMasterFile.wav"},
        {"Snipwell", "WriteRecordSavePathToIni", "No"},
        {"Snipwell", "WriteSnipwellSavePathsToIni", "No"},
        {"Snipwell", "AutoLoadSnipwellFiles", "No"},
        {"Snipwell", "AutoLaunchClipsIntoEditor", "No"},
        {"Snipwell", "Title", "Snipwell / ZararErer"},
        {"Snipwell", "VUMultiplierX10", "10"},
        {"Snipwell", "Enable Preset Buttons", "Yes"},
        {"ClipButtonAll", "LengthInSeconds", "9999999"},
        {"ClipButton1", "LengthInSeconds", "5"},
        {"ClipButton2", "LengthInSeconds", "30"},
        {"ClipButton3", "LengthInSeconds", "60"},
        {"ClipButton4", "LengthInSeconds", "120"},
        {"ClipButtonAll", "OutputFilename", archive + "ClipAll.wav"},
        {"ClipButton1", "OutputFilename", archive + "Clip1.wav"},
        {"ClipButton4", "OutputFilename", archive + "Clip4.wav"},
    };
    // The fallback matches no expected value, so a key that was not written fails here instead of
    // passing by accident.
    for (const auto& [section, key, value] : keys)
        EXPECT_EQ(m_store.GetString(section, key, "<missing>", false), value) << section << " " << key;
}

TEST_F(SnipwellSettings, TheDeviceNameComesFromTheDeviceNumberOnlyWhenEmpty)
{
    struct Case
    {
        const char* name;
        const char* storedName;
        int nStoredNumber;
        std::string expectedName;
        int nDevice;
    };
    // A stored name wins over the number even when that device is not present, and the index is
    // then 99. With an empty name the number decides, counted from 1: 1 gives index 0, while 5 is
    // past the list and gives "None" and 99.
    const Case cases[] = {
        {"number 1", "", 1, CNullAudioDevices::kDeviceName, 0},
        {"number past the list", "", 5, "None", 99},
        {"a name not present", "Studio Mic", 1, "Studio Mic", 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both keys are put back for each case, since Open() writes the resolved name into the
        // store and the next case would otherwise start with that name instead of its own.
        m_store.PutString("Snipwell", "Audio Device Name", c.storedName);
        m_store.PutInt("Snipwell", "AudioDevice", c.nStoredNumber);
        CSnipwellDlg& dlg = Open();
        EXPECT_EQ(dlg.Settings().strDeviceName, c.expectedName);
        EXPECT_EQ(dlg.Settings().nDevice, c.nDevice);
        EXPECT_EQ(m_store.GetString("Snipwell", "Audio Device Name", "", false), c.expectedName);
    }
}

TEST_F(SnipwellSettings, AChosenDeviceIsStoredByNameAndNumber)
{
    // The number stored is the index plus one, so the first device goes in as 1 and a choice of
    // none, index 99, as 100.
    const std::pair<std::string, int> cases[] = {{CNullAudioDevices::kDeviceName, 1}, {"none", 100}};
    CSnipwellDlg& dlg = Open();
    for (const auto& [name, nStored] : cases)
    {
        SCOPED_TRACE(name);
        dlg.ApplyDevice(name);
        EXPECT_EQ(m_store.GetString("Snipwell", "Audio Device Name", "", false), name);
        EXPECT_EQ(m_store.GetInt("Snipwell", "AudioDevice", 0, false), nStored);
    }
}

TEST_F(SnipwellSettings, MasterLengthIsStoredInWholeMinutesOfAtLeastOne)
{
    // Entered milliseconds, seconds kept while running, minutes stored. 5459000 ms is 5459 s, and
    // 5459 / 60 drops the remainder to 90. 45 s would give 0 minutes and is raised to 1; an entry
    // of 0 first becomes 1 s.
    const std::tuple<int64_t, int, int> cases[] = {
        {(3600 + 30 * 60 + 59) * 1000, 5459, 90},
        {45000, 45, 1},
        {0, 1, 1},
    };
    for (const auto& [nEnteredMs, nSeconds, nStoredMinutes] : cases)
    {
        CSnipwellDlg& dlg = Open();
        dlg.ApplyMasterConfig("/m.wav", nEnteredMs, true, false, true);
        EXPECT_EQ(dlg.Settings().nMasterSeconds, nSeconds);
        EXPECT_EQ(m_store.GetInt("Snipwell", "MasterLengthInMinutes", 0, false), nStoredMinutes);
        EXPECT_EQ(m_store.GetString("Snipwell", "FilenameOfMasterFile", "", false), "/m.wav");
        EXPECT_EQ(m_store.GetString("Snipwell", "WriteRecordSavePathToIni", "", false), "Yes");
        EXPECT_EQ(m_store.GetString("Snipwell", "AutoLoadSnipwellFiles", "", false), "Yes");
        // Reopening knows only the minutes, so 5459 s comes back as 5400 and 45 s as 60.
        EXPECT_EQ(Open().Settings().nMasterSeconds, nStoredMinutes * 60) << "read back at the next opening";
    }
}

TEST_F(SnipwellSettings, ClipButtonsStoreTheirLengthExceptTheAllButton)
{
    CSnipwellDlg& dlg = Open();
    dlg.ApplyClipConfig(2, "C:\\Clips\\Goal.wav", 60000);
    EXPECT_EQ(m_store.GetInt("ClipButton2", "LengthInSeconds", 0, false), 60);
    EXPECT_EQ(m_store.GetString("ClipButton2", "OutputFilename", "", false), "C:\\Clips\\Goal.wav");
    EXPECT_EQ(dlg.Settings().anClipSeconds[2], 60) << "clips use the new length at once";

    // Button 0 takes the new file name but not the length: the 5000 ms are ignored and the default
    // written at opening stays.
    dlg.ApplyClipConfig(0, "/all/Everything.wav", 5000);
    EXPECT_EQ(m_store.GetInt("ClipButtonAll", "LengthInSeconds", 0, false), 9999999);
    EXPECT_EQ(m_store.GetString("ClipButtonAll", "OutputFilename", "", false), "/all/Everything.wav");
}

TEST_F(SnipwellSettings, TitleIsNotStoredAndEarlyMovesAreNotEither)
{
    CSnipwellDlg& dlg = Open();
    dlg.SetTitle("Studio B");
    dlg.Step(m_nTick);
    EXPECT_EQ(dlg.Display().strTitle, "Studio B");
    dlg.OnMoved(10, 20);
    dlg.OnSized(600, 300);
    EXPECT_EQ(m_store.GetString("Snipwell", "Left", "<missing>", false), "<missing>");
    EXPECT_EQ(m_store.GetString("Snipwell", "Width", "<missing>", false), "<missing>");
    // Moves and sizes are not stored until this many steps have passed, so the same calls that
    // left no keys above are stored after the loop.
    for (int n = 0; n < CSnipwellDlg::kPlacementHoldTicks; ++n)
        dlg.Step(m_nTick += 50);
    dlg.OnMoved(10, 20);
    dlg.OnSized(600, 300);
    // A height of 10000 is refused; the checks below still find the 300 of the call before.
    dlg.OnSized(600, 10000);
    EXPECT_EQ(m_store.GetInt("Snipwell", "Left", 0, false), 10);
    EXPECT_EQ(m_store.GetInt("Snipwell", "Top", 0, false), 20);
    EXPECT_EQ(m_store.GetInt("Snipwell", "Width", 0, false), 600);
    EXPECT_EQ(m_store.GetInt("Snipwell", "Height", 0, false), 300);

    EXPECT_EQ(Open().Display().strTitle, "Snipwell / ZararErer");
}
