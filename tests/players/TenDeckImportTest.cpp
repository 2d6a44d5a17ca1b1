/*
 * Writes playlist and script files to a test folder, loads them through the screen's model and
 * checks the import list, the decks and the messages. Playlists are built from real command
 * objects, so the play commands have to be registered before a list is written or read. A loaded
 * playlist sits in parallel arrays with one position, which the load commands move forward as they
 * fill decks. Scripts take another path: the names found in brackets or braces go into the decks
 * in batches of ten.
 */
#include "TenDeckFixture.h"

#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/PlayCommandServices.h"

#include <filesystem>

namespace
{

// Import lists written by the playlist's own record writers, and scripts.
class TenDeckImportTest : public TenDeckFixture
{
protected:
    // One line of a playlist to be written; with an empty file the command keeps the name it was
    // created with.
    struct LINE
    {
        int nType;
        std::string file; // the play line's file, or the rotation
    };

    // The settings pointer is filled in before the services are registered, and both objects are
    // members, so they live as long as the registration.
    TenDeckImportTest()
    {
        play.pSettings = &playSettings;
        RegisterPlayCommands(&play);
    }
    // Takes the registration back before the services it points to are destroyed with this object.
    ~TenDeckImportTest() override { RegisterPlayCommands(nullptr); }

    // Appends the low 16 bits, low byte first: 2500 is 0x09C4 and goes out as C4 09.
    static void Word(std::string& bytes, unsigned value)
    {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    }

    // A playlist file of the lines, in the tagged layout or the legacy one.
    std::string WriteList(const std::string& name, const std::vector<LINE>& lines, bool bTagged, size_t nCut = 0)
    {
        std::string bytes = bTagged ? "1niW" : "";
        // The count covers all the lines even when nCut shortens the file, so a reader of a cut
        // list finds fewer bytes than the count promises.
        Word(bytes, static_cast<unsigned>(lines.size()));
        for (const LINE& line : lines)
        {
            std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(line.nType);
            if (!line.file.empty())
                pLine->SetFileName(line.file);
            RecordBuffer record;
            int position = 0;
            if (bTagged)
                pLine->WriteTaggedRecord(record, position);
            else
            {
                // A legacy line is its type word followed by a record of fixed size. The resize
                // pads or trims the record so that the next line starts where a reader expects it.
                Word(bytes, static_cast<unsigned>(line.nType));
                pLine->WriteOldRecord(record, position);
                record.resize(CPlaylistCommand::kOldRecordSize);
            }
            bytes.append(record.begin(), record.end());
        }
        // nCut must not exceed the size, as the unsigned subtraction would wrap around.
        bytes.resize(bytes.size() - nCut);
        const std::string path = folder.Path(name);
        TestFolder::Write(path, bytes);
        return path;
    }

    std::vector<LINE> BreakList()
    {
        for (const char* name : {"One.wav", "Two.wav", "Three.wav"})
            Cut(name);
        // Bare cut names: the legacy record keeps only 50 characters of a name.
        return {{kTypeLabel, ""},
                {kTypePlayWave, "One.wav"},
                {kTypePlayWave, "Two.wav"},
                {kTypeScheduledBreak, ""},
                {kTypePlayWave, "Three.wav"}};
    }

    PLAY_COMMAND_SETTINGS playSettings;
    PLAY_COMMAND_SERVICES play;
};

TEST_F(TenDeckImportTest, LoadFromImportTakesTheNextPlayLineAndRestsOnTheOneAfter)
{
    auto model = Open();
    model->LoadImportList(WriteList("break.ply", BreakList(), true));
    ASSERT_EQ(model->m_nImportCount, 5);
    EXPECT_EQ(model->m_nImportPos, 0);
    // The last type is the end marker, which the count of 5 leaves out.
    EXPECT_EQ(model->m_anImportTypes.back(), kTypeSkip);
    model->OnLoadFromImport();
    EXPECT_EQ(model->m_aDecks[0].strFile, "One.wav");
    EXPECT_EQ(model->m_nImportPos, 2);
    EXPECT_EQ(Get("10Deck AllDecks", "ImportFilename"), folder.Path("break.ply"));
}

TEST_F(TenDeckImportTest, AChosenListNameGetsThePlyExtensionUnlessItEndsInIt)
{
    struct CASE
    {
        const char* chosen;
        const char* loaded;
    };
    const CASE cases[] = {
        {"break", "break.ply"},
        {"break.ply", "break.ply"},
        {"UPPER.PLY", "UPPER.PLY"},
        {"named.txt", "named.txt.ply"},
    };
    for (const CASE& c : cases)
    {
        // A new model for each case, because a failed load keeps the old list and its count of 5
        // would hide the failure. The file exists only under the expected name.
        auto model = Open();
        WriteList(c.loaded, BreakList(), true);
        model->LoadChosenImportList(folder.Path(c.chosen));
        EXPECT_EQ(model->m_strImportFile, folder.Path(c.loaded)) << c.chosen;
        EXPECT_EQ(model->m_nImportCount, 5) << c.chosen;
    }
}

TEST_F(TenDeckImportTest, LoadNextBreakFillsConsecutiveDecksUpToTheLineThatPlaysNothing)
{
    auto model = Open();
    model->LoadImportList(WriteList("break.ply", BreakList(), true));
    model->OnLoadNextBreak();
    EXPECT_EQ(model->m_nImportPos, 1) << "the label ends the first break";
    for (const tagDECK& deck : model->m_aDecks)
        EXPECT_EQ(deck.nState, DECK_EJECTED);

    model->OnLoadNextBreak();
    EXPECT_EQ(model->m_aDecks[0].strFile, "One.wav");
    EXPECT_EQ(model->m_aDecks[1].strFile, "Two.wav");
    EXPECT_EQ(model->m_aDecks[2].nState, DECK_EJECTED);
    EXPECT_EQ(model->m_nImportPos, 4);
    EXPECT_EQ(model->m_nSelectedDeck, 2);

    // Into a deck that is stacked: refused, and the line is passed all the same.
    model->LoadImportList(WriteList("break.ply", BreakList(), true));
    model->m_nImportPos = 1;
    model->StackDeck(0);
    model->m_nSelectedDeck = 0;
    messages.clear();
    model->OnLoadNextBreak();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't load a deck that is already active.");
    EXPECT_EQ(model->m_nImportPos, 2);
}

TEST_F(TenDeckImportTest, BothLayoutsReadAndOnlyTheListedKindsOfLineEnterTheList)
{
    const std::string list = HitsList();
    const std::vector<LINE> lines = {{kTypeComment, ""},
                                     {kTypePlayWaveRotation, "Hits.rpl"},
                                     {kTypeLabel, ""},
                                     {kTypePlayWave, "A.wav"}};
    for (const bool bTagged : {true, false})
    {
        auto model = Open();
        std::vector<LINE> written = lines;
        if (!bTagged)
            written.erase(written.begin()); // a Comment has no legacy record
        model->LoadImportList(WriteList("mixed.ply", written, bTagged));
        // Four tagged lines or three legacy ones give the same three entries, so the checks below
        // serve both layouts.
        ASSERT_EQ(model->m_nImportCount, 3) << bTagged;
        EXPECT_EQ(model->m_anImportTypes[0], kTypePlayWaveRotation) << "no Comment line";
        EXPECT_EQ(model->m_astrImportNames[0], "Play Wave Rotation");
        EXPECT_EQ(model->m_astrImportFiles[1], "");
        EXPECT_EQ(model->m_astrImportFiles[0], "Hits.rpl");
        EXPECT_EQ(model->m_astrImportFiles[2], "A.wav");

        // A rotation line loads the list's own path, unresolved and without metadata.
        const std::string listBefore = TestFolder::Read(list);
        model->OnLoadFromImport();
        EXPECT_EQ(model->m_aDecks[0].strFile, "Hits.rpl");
        EXPECT_EQ(model->m_aDecks[0].strLengthText, "00:00:00");
        // The unchanged text shows that the rotation was not advanced: its marker still stands
        // before B.wav.
        EXPECT_EQ(TestFolder::Read(list), listBefore);
        EXPECT_EQ(model->m_nImportPos, 2);
    }
}

TEST_F(TenDeckImportTest, AListCutShortKeepsItsWholeLinesAndAnUnreadableOneKeepsTheOldList)
{
    auto model = Open();
    for (const bool bTagged : {true, false})
    {
        // Three bytes less damage only the last record, so four of the five lines remain and
        // Three.wav is lost.
        model->LoadImportList(WriteList("cut.ply", BreakList(), bTagged, 3));
        EXPECT_EQ(model->m_nImportCount, 4) << bTagged;
        EXPECT_EQ(model->m_astrImportFiles[2], "Two.wav") << bTagged;
    }
    messages.clear();
    // No such file was written, so opening fails and the path and four lines of the previous load
    // must survive.
    model->LoadImportList(folder.Path("none.ply"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't open the playlist file\n" + folder.Path("none.ply"));
    EXPECT_EQ(messages[0].caption, "Can't Open File");
    EXPECT_EQ(model->m_strImportFile, folder.Path("cut.ply"));
    EXPECT_EQ(model->m_nImportCount, 4);
}

TEST_F(TenDeckImportTest, AnOverlongListStopsBeforeTheEndMarkersEntry)
{
    Cut("One.wav");
    std::vector<LINE> lines(2500, LINE{kTypePlayWave, dir + "One.wav"});
    auto model = Open();
    model->LoadImportList(WriteList("long.ply", lines, true));
    // The list holds 2400 entries at most, one of them the end marker, so 101 of the 2500 lines
    // are dropped.
    EXPECT_EQ(model->m_nImportCount, 2399);
    EXPECT_EQ(model->m_anImportTypes.size(), 2400u);
}

TEST_F(TenDeckImportTest, ScriptsLoadTenEntriesABatchAndEjectAsTheSettingSays)
{
    // Braces name a cut as brackets do. The second line, with a closing bracket ahead of its
    // opening one, gives no entry. That leaves News Open, x.mp3 and Cut3 to Cut12, twelve in all:
    // ten for the first batch and two for the second.
    std::string text = "{News Open}\r\n] stray [x]\r\n[x.mp3]\r\n";
    for (int i = 3; i <= 12; ++i)
        text += "Read this [Cut" + std::to_string(i) + "] now\r\n";
    TestFolder::Write(folder.Path("script.txt"), text);
    for (const bool bClearAll : {true, false})
    {
        // Decks saved by the previous pass would otherwise be read back when the next model opens.
        // Removing a file that is not there is no error, so the first pass is fine.
        std::filesystem::remove(ini);
        Put("10Deck AllDecks", "Load Script Clear All Decks", bClearAll ? "Yes" : "No");
        auto model = Open();
        chosen = folder.Path("script");
        model->OnLoadScript();
        EXPECT_EQ(model->m_strScriptFile, folder.Path("script.txt"));
        ASSERT_EQ(model->m_astrScriptFiles.size(), 10u);
        EXPECT_EQ(model->m_aDecks[0].strFile, "News Open.wav");
        EXPECT_EQ(model->m_aDecks[1].strFile, "x.mp3");
        EXPECT_EQ(model->m_aDecks[9].strFile, "Cut10.wav");

        model->OnLoadNextScripts();
        EXPECT_EQ(model->m_aDecks[0].strFile, "Cut11.wav");
        EXPECT_EQ(model->m_aDecks[1].strFile, "Cut12.wav");
        // The second batch fills only decks 0 and 1. The rest are ejected with the setting on, and
        // keep the first batch's cuts with it off: Cut3 in deck 2 up to Cut10 in deck 9.
        EXPECT_EQ(model->m_aDecks[2].strFile, bClearAll ? "" : "Cut3.wav") << bClearAll;
        EXPECT_EQ(model->m_aDecks[9].strFile, bClearAll ? "" : "Cut10.wav") << bClearAll;
        ASSERT_FALSE(chooserRequests.empty());
        EXPECT_EQ(chooserRequests.back().strSettingsName, "10DeckTextFileLoadDlg");
        EXPECT_EQ(chooserRequests.back().strPrompt, "Please select the text file to load:");
        chooserRequests.clear();
    }
}

TEST_F(TenDeckImportTest, AScriptEntryForTheDeckOnAirIsReportedAndTheOthersLoad)
{
    TestFolder::Write(folder.Path("script.txt"), "[First]\r\n[Second]\r\n[Third]\r\n");
    Put("10Deck AllDecks", "Load Script Clear All Decks", "No");
    auto model = Open();
    ASSERT_EQ(model->LoadDeck(1, "On Air.wav", "", 0, 1), 1);
    // The state is set by hand, as only the refusal matters here and no audio has to run.
    model->m_aDecks[1].nState = DECK_PLAYING;
    chosen = folder.Path("script.txt");
    messages.clear();
    model->OnLoadScript();
    ASSERT_FALSE(messages.empty());
    // Deck index 1 is shown to the user as Deck 2. Other messages may come before this one, so the
    // last is compared.
    EXPECT_EQ(messages.back().text, "Can't load file into Deck 2.\nFile: Second.wav");
    EXPECT_EQ(messages.back().caption, "Error");
    EXPECT_EQ(model->m_aDecks[1].strFile, "On Air.wav");
    EXPECT_EQ(model->m_aDecks[0].strFile, "First.wav");
    EXPECT_EQ(model->m_aDecks[2].strFile, "Third.wav");
}

TEST_F(TenDeckImportTest, EachScriptBatchCopiesItsCutsAndDeletesThePreviousBatchsCopies)
{
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += "[Cut" + std::to_string(i) + "]\r\n";
    TestFolder::Write(folder.Path("script.txt"), text);
    const std::string temp = folder.Path("temp/");
    std::filesystem::create_directories(temp);
    std::vector<std::vector<std::pair<std::string, std::string>>> batches;
    // The services are changed before the model gets them, so the model is built here and not by
    // Open(), which makes its own set.
    TENDECK_SERVICES services = Services();
    services.bPlayFromTempPathOnAir = true;
    services.strAudioTempPathOnAir = temp;
    // Stands in for the real copy: it records the pairs and writes each source name as the file's
    // content, so no audio is needed. The batches are declared before the model and so outlive
    // this lambda's use of them.
    services.CopyFilesWithProgress = [&](const std::vector<std::pair<std::string, std::string>>& copies) {
        batches.push_back(copies);
        for (const auto& [source, destination] : copies)
            TestFolder::Write(destination, source);
    };
    store.RemoveAll();
    C10DeckModel model(services);
    model.Construct();
    chosen = folder.Path("script.txt");
    model.OnLoadScript();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 10u);
    EXPECT_EQ(batches[0][0], std::make_pair(std::string("Cut1.wav"), temp + "Cut1.wav"));
    EXPECT_TRUE(std::filesystem::exists(temp + "Cut10.wav"));

    model.OnLoadNextScripts();
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(batches[1].size(), 2u);
    EXPECT_EQ(batches[1][1], std::make_pair(std::string("Cut12.wav"), temp + "Cut12.wav"));
    // The second batch removes all ten copies of the first, while its own two, Cut11 and Cut12,
    // stay.
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(std::filesystem::exists(temp + "Cut" + std::to_string(i) + ".wav")) << i;
    EXPECT_TRUE(std::filesystem::exists(temp + "Cut11.wav"));
    EXPECT_TRUE(std::filesystem::exists(temp + "Cut12.wav"));
}

} // namespace
