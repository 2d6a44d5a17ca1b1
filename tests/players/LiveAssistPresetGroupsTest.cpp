/*
 * Checks how the console moves between preset groups, renames them and switches to another user's
 * preset file. Navigation tests work on the in-memory groups table and fake dialog answers, while
 * the login, rename and copy tests also look at ini files under a temporary home folder. A group
 * counts as defined when it has a name, and both the next/previous keys and the group list depend
 * on that rule. Changing group is refused while any preset is flagged as playing, whereas renaming
 * is still allowed.
 */
#include "LiveAssistFixture.h"

#include "players/CMallowby2UserSetup.h"

#include <fstream>
#include <iterator>

namespace
{

class LiveAssistPresetGroupsTest : public LiveAssistFixture
{
protected:
    LiveAssistPresetGroupsTest() { AttachedConsole(); }

    // Giving a group a name is all it takes to define it; no buttons are needed.
    void Define(std::initializer_list<int> list)
    {
        for (int nGroup : list)
            groups[nGroup].strName = fmt::sprintf("G%d", nGroup);
    }
};

constexpr const char* kPlayingRefusal =
    "Error: You can't to a different Preset group while a Preset is playing.\nPlease stop the Preset first.";

TEST_F(LiveAssistPresetGroupsTest, NextAndPrevStopAtDefinedGroupsOrTheEnds)
{
    // Groups run from 0 to 999. From 5 the next defined group is 40; from 40 there is none, so the
    // move ends at 999. Going back from 5 ends at 0, and a move that starts at an end stays there.
    struct CASE
    {
        std::vector<int> defined;
        int nFrom;
        bool bNext;
        int nTo;
    } cases[] = {
        {{5, 40}, 5, true, 40},  {{5, 40}, 40, true, 999}, {{}, 999, true, 999},
        {{5, 40}, 40, false, 5}, {{5, 40}, 5, false, 0},   {{7}, 0, false, 0},
    };
    for (const CASE& c : cases)
    {
        groups.clear();
        // Define takes an initializer list, which cannot be made from a vector, so the groups are
        // passed one at a time.
        for (int nGroup : c.defined)
            Define({nGroup});
        console->m_nPresetGroup = c.nFrom;
        reloadedGroups.clear();
        c.bNext ? console->OnNextGroup() : console->OnPreviousGroup();
        EXPECT_EQ(console->m_nPresetGroup, c.nTo) << c.nFrom << (c.bNext ? " next" : " prev");
        // One reload is expected even when the group number does not change, as with 999 to 999.
        EXPECT_EQ(reloadedGroups, std::vector<int>{c.nTo}) << "the group is read again from the file";
    }
}

TEST_F(LiveAssistPresetGroupsTest, ShowKeysSelectWithoutCtrlAndRenameWithIt)
{
    // Show key n selects group n * 100, so key 2 leads to 200.
    console->OnShowButton(2);
    EXPECT_EQ(console->m_nPresetGroup, 200);

    // Setting the flag directly is enough to trigger the refusal; no audio has to run.
    console->m_bPresetPlaying[4] = true;
    console->OnShowButton(3);
    EXPECT_EQ(console->m_nPresetGroup, 200);
    EXPECT_EQ(boxes, std::vector<std::string>{kPlayingRefusal});

    groups[200].strName = "Morning";
    // With Ctrl held the key asks for a name instead of selecting, and answerName is the reply the
    // fake dialog gives.
    bCtrlDown = true;
    answerName = "Drive";
    console->OnShowButton(2);
    EXPECT_EQ(askedNames, std::vector<std::string>{"Morning"}) << "renamed while a preset plays";
    EXPECT_EQ(groups[200].strName, "Drive");
    EXPECT_EQ(presetSaves, 1);
}

TEST_F(LiveAssistPresetGroupsTest, EveryGroupChangeIsRefusedWhileAPresetPlays)
{
    console->m_nPresetGroup = 50;
    console->m_bPresetPlaying[14] = true;
    nChosenGroup = 7;
    // Defined groups on both sides of 50 give next and previous somewhere to go, so staying at 50
    // is due to the refusal.
    Define({60, 10});
    const std::function<void(CMallowby2Model&)> changes[] = {[](CMallowby2Model& m) { m.OnNextGroup(); },
                                                             [](CMallowby2Model& m) { m.OnPreviousGroup(); },
                                                             [](CMallowby2Model& m) { m.OnGotoGroup(); },
                                                             [](CMallowby2Model& m) { m.SelectShow(1); }};
    for (const auto& change : changes)
    {
        boxes.clear();
        change(*console);
        EXPECT_EQ(console->m_nPresetGroup, 50);
        EXPECT_EQ(boxes, std::vector<std::string>{kPlayingRefusal});
    }
    // The same command succeeds once the flag is cleared, which shows that 7 was a valid choice
    // all along.
    console->m_bPresetPlaying[14] = false;
    console->OnGotoGroup();
    EXPECT_EQ(console->m_nPresetGroup, 7);
}

TEST_F(LiveAssistPresetGroupsTest, EmptyingAShowNameKeepsItFromComingBack)
{
    bPresetsOnFile = true;
    presetFile = folder.Path("home/") + "LiveAssist/ALICE/ALICE.ini";
    std::filesystem::create_directories(folder.Path("home/") + "LiveAssist/ALICE");
    groups[300].strName = "Evening";
    // The old name has to be in the file first, otherwise there would be nothing that could come
    // back on reload.
    SavePresetTable();
    bCtrlDown = true;
    answerName = "";
    console->SelectShow(3);
    std::ifstream file(presetFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t section = text.find("[10Deck Preset300]");
    ASSERT_NE(section, std::string::npos);
    EXPECT_EQ(text.find("PresetName=Evening"), std::string::npos);
    // The search starts at the section header, so keys of earlier groups are passed over.
    const size_t key = text.find("PresetName=", section);
    ASSERT_NE(key, std::string::npos) << text;
    // "PresetName=" is 11 characters long, so key + 11 is the first character after the equals
    // sign; a line end there means the key is present without a value.
    EXPECT_TRUE(text[key + 11] == '\r' || text[key + 11] == '\n') << "an empty name is written";
    LoadPresetTable();
    EXPECT_EQ(groups[300].strName, "") << "the group is out of the list";
}

TEST_F(LiveAssistPresetGroupsTest, AFirstLoginMakesTheUsersFileAndLogoutReturns)
{
    bPresetsOnFile = true;
    std::string user = "bob";
    services.HomeFolder = [this] { return folder.Path("home/"); };
    auto loginServices = ConsoleServices();
    bool bLoginOk = true;
    // The lambda captures the locals by reference, so changing bLoginOk later alters the answer to
    // the next OnLogin without building a new console.
    loginServices.Login = [&](LIVEASSIST_LOGIN& login) {
        EXPECT_EQ(login.strFolder, folder.Path("home/") + "MESSAGE/");
        EXPECT_EQ(login.strCancelCaption, "Log&out");
        login.strUser = user;
        return bLoginOk;
    };
    console = std::make_unique<CMallowby2Model>(loginServices);
    console->SetForm(&form);
    console->AttachToDeck(0);
    console->OnLogin();
    const std::string file = folder.Path("home/") + "LiveAssist/bob/bob.ini";
    ASSERT_TRUE(std::filesystem::exists(file));
    // Each name is a section and a key joined by a slash. Group 0 starts out as "Preset1", while
    // the other show groups are named after their own number.
    const std::pair<std::string, std::string> written[] = {
        {"Paths/Songs", "D:\\Station\\Songs"}, {"Paths/Spots", "D:\\Station\\Spots"},
        {"Paths/News", "D:\\Station\\News"},   {"10Deck Preset0/PresetName", "Preset1"},
        {"10Deck Preset100/PresetName", "Preset100"}, {"10Deck Preset700/PresetName", "Preset700"},
        {"10Deck/DefaultPresetGroup", "0"},
    };
    for (const auto& [where, value] : written)
    {
        // Splits at the first slash: "10Deck Preset0/PresetName" becomes section "10Deck Preset0"
        // and key "PresetName".
        const size_t slash = where.find('/');
        EXPECT_EQ(FileSetting(file, where.substr(0, slash), where.substr(slash + 1)), value) << where;
    }
    EXPECT_EQ(presetFile, file);
    EXPECT_EQ(console->m_strUserName, "bob");
    EXPECT_EQ(form.texts[LiveAssistIds::kUserName], "bob");
    EXPECT_EQ(groups[500].strName, "Preset500") << "the groups were loaded from bob's file";

    // A login that returns false works as a logout: the user and the preset file both go back to
    // ALICE.
    bLoginOk = false;
    console->OnLogin();
    EXPECT_EQ(console->m_strUserName, "ALICE");
    EXPECT_EQ(presetFile, folder.Path("home/") + "LiveAssist/ALICE/ALICE.ini");
}

TEST_F(LiveAssistPresetGroupsTest, CancelInTheSetupDialogLeavesEverythingAsItWas)
{
    auto loginServices = ConsoleServices();
    loginServices.Login = [](LIVEASSIST_LOGIN& login) {
        login.strUser = "carol";
        login.bShowSetup = true;
        return true;
    };
    // Returning false stands for Cancel. The login itself succeeded, so the console must hold back
    // the switch to carol, and her folder, until the setup is accepted.
    loginServices.RunUserSetup = [](CMallowby2UserSetup&) { return false; };
    console = std::make_unique<CMallowby2Model>(loginServices);
    const std::string before = presetFile;
    console->OnLogin();
    EXPECT_EQ(console->m_strUserName, "ALICE");
    EXPECT_EQ(presetFile, before);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("home/") + "LiveAssist/carol"));
}

TEST_F(LiveAssistPresetGroupsTest, CopyReadsOnlyAnExistingUsersFile)
{
    const std::string home = folder.Path("home/");
    const std::string dave = CMallowby2UserSetup::UserFile(home, "dave");
    std::filesystem::create_directories(home + "LiveAssist/dave");
    ini.PutStringFromFile("Paths", "Songs", "/music/", dave);
    ini.PutIntFromFile("10Deck", "DefaultPresetGroup", 300, dave);
    // The file has to be on disk before its bytes are read for the later comparison.
    ini.FlushFile(dave, true);
    const auto ReadAll = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const std::string daveBefore = ReadAll(dave);
    // Only "dave" has a file and a plain name. "nobody" has no file, the next three contain path
    // characters, "toolong12" has nine characters and the last is empty; all of these must be
    // refused.
    struct CASE
    {
        const char* pszName;
        bool bCopied;
    } cases[] = {{"dave", true},   {"nobody", false},    {"../dave", false}, {"a/b", false},
                 {"c:x", false},   {"toolong12", false}, {"", false}};
    for (const CASE& c : cases)
    {
        // A fresh setup for each case keeps values copied from dave out of the next one. When the
        // copy is refused, the defaults loaded for erin must remain.
        CMallowby2UserSetup setup(ini, home, defaultPlayPath);
        setup.m_strUser = "erin";
        setup.LoadUser("erin");
        EXPECT_EQ(setup.CopyFrom(c.pszName), c.bCopied) << c.pszName;
        EXPECT_EQ(setup.m_strSongsPath, c.bCopied ? "/music/" : "D:\\Station\\Songs") << c.pszName;
        EXPECT_EQ(setup.m_nDefaultPresetGroup, c.bCopied ? 300 : 0) << c.pszName;
    }
    // Writes out anything still held in memory, so an accidental change to dave's file would show
    // up in the comparison.
    ini.FlushAll();
    EXPECT_EQ(ReadAll(dave), daveBefore) << "the other user's file is only read";
    EXPECT_FALSE(std::filesystem::exists(home + "LiveAssist/nobody"));
    EXPECT_FALSE(std::filesystem::exists(home + "LiveAssist/erin")) << "written only once the login is confirmed";
}

} // namespace

#include "players/PresetGroupList.h"

namespace
{

TEST(PresetGroupListTest, DefinedGroupsAreListedInOrderOrPreset1StandsForGroup1)
{
    std::map<int, std::string> names;
    // Checking count first avoids inserting empty names through operator[]. The map is captured by
    // reference, so the new names assigned below are seen by the same lookup.
    const auto nameOf = [&names](int nGroup) { return names.count(nGroup) ? names[nGroup] : std::string(); };
    auto entries = PresetGroupEntries(nameOf);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strText, "001 Preset1");
    EXPECT_EQ(entries[0].nGroup, 1);

    // Given out of order on purpose: the list comes back ascending, with numbers padded to three
    // digits, so 7 becomes "007".
    names = {{250, "Drive"}, {7, "News"}};
    entries = PresetGroupEntries(nameOf);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].strText, "007 News");
    EXPECT_EQ(entries[1].strText, "250 Drive");
    // The result is a position in the list, not a group number: 250 is the second entry, hence 1,
    // and an absent group gives -1.
    EXPECT_EQ(FindPresetGroupEntry(entries, 250), 1);
    EXPECT_EQ(FindPresetGroupEntry(entries, 8), -1);
}

} // namespace
