/*
 * Tests how a cut is found before it reaches a deck: through the chooser, through a rotation list,
 * or from the entries of a script file. The fixture's chosen is the path the chooser returns, and
 * chooserRequests records how it was opened. ChooseCut reports through its return value and its
 * reference and pointer arguments, so the tests fill these with old values to see them replaced.
 */
#include "TenDeckFixture.h"

namespace
{

using TenDeckCutLookupTest = TenDeckFixture;

TEST_F(TenDeckCutLookupTest, TheChooserStartsWhereTheCallerWasAndCancelEmptiesTheResult)
{
    auto model = Open();
    std::string file = "news01";
    std::string rotation;
    // No choice is set, which counts as Cancel. The found count and the header are optional and
    // passed as null here.
    EXPECT_EQ(model->ChooseCut(file, rotation, nullptr, nullptr, 1), 0);
    ASSERT_EQ(chooserRequests.size(), 1u);
    EXPECT_EQ(chooserRequests[0].strFolder, dir);
    // The bare name "news01" is completed with the extension and looked up in the cut folder.
    EXPECT_EQ(chooserRequests[0].strName, "news01.wav");
    EXPECT_EQ(chooserRequests[0].strSettingsName, "10DeckLoadDlg");
    EXPECT_EQ(chooserRequests[0].strPrompt, "Please select the sound file to load:");
    EXPECT_EQ(file, "");
    EXPECT_EQ(rotation, "");
}

TEST_F(TenDeckCutLookupTest, AListChoiceGivesItsNextCutAndTheListAsRotation)
{
    // Each lookup moves the list on: the first gives B.wav, the next C.wav. The plain cut chosen
    // in between leaves it alone, so the order of the calls matters.
    const std::string list = HitsList();
    auto model = Open();

    struct CASE
    {
        std::string choice;
        std::string file;
        std::string rotation;
    };
    const std::vector<CASE> cases = {
        {list, dir + "B.wav", list},
        {dir + "A.wav", dir + "A.wav", ""},
    };
    for (const CASE& c : cases)
    {
        chosen = c.choice;
        std::string file, rotation;
        int nFound = 0;
        C10DeckModel::HeaderPtr header;
        EXPECT_EQ(model->ChooseCut(file, rotation, &nFound, &header, 1), 1) << c.choice;
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(rotation, c.rotation);
        EXPECT_EQ(nFound, 1);
        EXPECT_NE(header, nullptr);
    }
    EXPECT_TRUE(messages.empty());

    // The chooser's Load on a deck loads what it gave.
    chosen = list;
    model->ChooseAndLoadDeck(5, true);
    EXPECT_EQ(model->m_aDecks[5].strFile, dir + "C.wav");
    // The chooser has already turned the list into a cut, so the deck has no rotation file and
    // remembers the list only as its source.
    EXPECT_EQ(model->m_aDecks[5].strRotationFile, "");
    EXPECT_EQ(model->m_aDecks[5].strSource, list);
    EXPECT_EQ(model->m_nSelectedDeck, 5);
}

// Only two of the first five lines count. "[ news01 ] {spot}" gives "news01 .wav": the leading
// space goes, the trailing one stays, and .wav is added where no extension is given.
TEST_F(TenDeckCutLookupTest, ScriptEntriesComeFromTheFirstBracketPairOfEachLine)
{
    std::string script = "Intro\r\n[ news01 ] {spot}\r\n] backwards [\r\n{  }\r\n[weather.mp3]\r\n";
    for (int i = 1; i <= 25; ++i)
        script += "{cut" + std::to_string(i) + "}\r\n";
    TestFolder::Write(dir + "script.txt", script);
    auto model = Open();

    std::vector<std::string> entries;
    model->ReadScriptEntries(dir + "script.txt", 1, 2, entries);
    EXPECT_EQ(entries, (std::vector<std::string>{"news01 .wav", "weather.mp3"}));

    // The range counts from 1 and includes both ends. Two entries precede cut1, so entry 11 is
    // cut9 and entry 20 is cut18.
    model->ReadScriptEntries(dir + "script.txt", 11, 20, entries);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front(), "cut9.wav");
    EXPECT_EQ(entries.back(), "cut18.wav");

    model->ReadScriptEntries(dir + "script.txt", 20, 40, entries);
    // There are 27 entries in all, and 20 to 27 makes 8.
    EXPECT_EQ(entries.size(), 8u) << "fewer when the file has fewer";

    model->ReadScriptEntries(dir + "missing.txt", 1, 10, entries);
    // The entries of the previous call must not survive a file that can't be read.
    EXPECT_TRUE(entries.empty());
}

TEST_F(TenDeckCutLookupTest, AnOutOfDateChoiceWarnsAndIsTakenAndNothingPlayableEmptiesTheRotation)
{
    TEST_CUT expired;
    expired.strStopDate = "01/01/2020 00:00:00";
    Cut("Old.wav", expired);
    List("Empty.rpl", "");
    bObeyDates = true;
    auto model = Open();

    chosen = dir + "Old.wav";
    std::string file, rotation = "stale";
    int nFound = 0;
    C10DeckModel::HeaderPtr header;
    EXPECT_EQ(model->ChooseCut(file, rotation, &nFound, &header, 1), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_NE(messages[0].text.find("\nStop date: 01/01/2020"), std::string::npos);
    EXPECT_EQ(nFound, 1);
    EXPECT_EQ(file, dir + "Old.wav");
    EXPECT_EQ(rotation, "");
    EXPECT_NE(header, nullptr);

    messages.clear();
    // file, header and nFound still hold the first call's results, so the null header below shows
    // that a failure clears it.
    chosen = dir + "Empty.rpl";
    rotation = "stale";
    EXPECT_EQ(model->ChooseCut(file, rotation, &nFound, &header, 1), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't find a playable file.\nNothing will be loaded.");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(rotation, "");
    EXPECT_EQ(header, nullptr);
}

} // namespace
