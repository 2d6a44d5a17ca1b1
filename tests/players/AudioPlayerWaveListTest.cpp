/*
 * Checks the wave list of the audio player's model without a window: filling it from a folder,
 * moving rows, stepping the selection, showing deck times and reading a play line from the
 * clipboard. The tests call Open, then append rows or load files, and compare the rows or the
 * strings handed back. The fixture class adds the rotation engine and the play command services
 * for pasted playlist lines. Messages and the chosen folder go through fixture variables instead
 * of dialogs.
 */
#include "AudioPlayerFixture.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/commands/CPlaylistCommand.h"
#include "commands/PlayCommandServices.h"
#include "core/records/TaggedRecord.h"

#include <filesystem>

namespace
{

// The services hold plain pointers to members of this class. The base class is built first, which
// is why rig.cache can already be handed to the rotation engine.
class AudioPlayerWaveListTest : public AudioPlayerFixture
{
protected:
    AudioPlayerWaveListTest() : rotation(rig.cache, 30000)
    {
        // Pasted play lines resolve their files through the program's rotation engine.
        rotation.Now = [this] { return now; };
        rotation.TickMs = [this] { return rig.nTick; };
        automation.pRotationEngine = &rotation;
        pAutomation = &automation;
        play.pSettings = &playSettings;
        play.pHeaderCache = &rig.cache;
        RegisterPlayCommands(&play);
    }
    // This body runs before the members are destroyed, so the registered pointer is taken back
    // while play still exists. It would otherwise dangle after the test.
    ~AudioPlayerWaveListTest() override { RegisterPlayCommands(nullptr); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const WAVE_LIST_ROW& row : model->m_rows)
            names.push_back(row.columns[0]);
        return names;
    }

    // A clipboard block of playlist lines of the types given, each playing the file.
    static std::vector<uint8_t> Block(const std::vector<int>& types, const std::string& file)
    {
        RecordBuffer block;
        int position = 0;
        // The header is two numbers, the second being the first plus the line count less one: one
        // line gives 4 and 4, two lines give 4 and 5. The same position is passed on to the
        // records, which follow the header.
        WriteBufferInt(block, position, 4);
        WriteBufferInt(block, position, 4 + static_cast<int>(types.size()) - 1);
        for (int nType : types)
        {
            std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(nType);
            pLine->OnAttached();
            pLine->SetFileName(file);
            pLine->WriteTaggedRecord(block, position);
        }
        block.resize(static_cast<size_t>(position) + 16, 0);
        return block;
    }

    CPlayRotationEngine rotation;
    AUTOMATION_SERVICES automation;
    PLAY_COMMAND_SETTINGS playSettings;
    PLAY_COMMAND_SERVICES play;
};

TEST_F(AudioPlayerWaveListTest, LoadFromDirectoryAddsTheWaveFilesWithAReadableHeader)
{
    Open();
    const std::string cuts = folder.Path("home/cuts/");
    CUT a;
    a.nLengthMs = 1239; // 12.39 s would round up to .24; the list truncates
    a.description = "First";
    a.artist = "Band";
    a.outCue = "cold";
    WriteCut(cuts + "a.wav", a);
    CUT b;
    b.description = "Second";
    WriteCut(cuts + "B.WAV", b);
    // Sample bytes without a RIFF header give the metadata cache nothing to read.
    TestFolder::Write(cuts + "c.wav", SampleBytes(PatternSamples(800)));
    TestFolder::Write(cuts + "x.txt", "text");
    // A folder whose name ends in .wav has the right extension but is no file, so it must not
    // become a row.
    std::filesystem::create_directories(cuts + "folder.wav");
    model->m_strCurrentDir = "/start/";
    chosenFolder = cuts;

    model->LoadFromDirectory();

    EXPECT_EQ(chooserStarts, std::vector<std::string>{"/start/"});
    EXPECT_EQ(model->m_strCurrentDir, cuts);
    // Of the five entries only a.wav and B.WAV remain. The capital comes first, as in byte order,
    // and the extension is dropped from the name.
    ASSERT_EQ(Names(), (std::vector<std::string>{"B", "a"}));
    const std::array<std::string, 6> rowA = {"a", "First", "cold", cuts, "Band", "00:00:01.23"};
    EXPECT_EQ(model->m_rows[1].columns, rowA);
    EXPECT_EQ(model->m_rows[0].columns[1], "Second");
    EXPECT_TRUE(model->m_rows[0].bFound);
    // The row's path ends in ".wav"; the file on disk in ".WAV" still loads.
    model->SelectItem(0);
    model->OnLoadDeck(1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(model->DeckView(1).strText.starts_with("NAME:B\r\nLENGTH:00:00:01.00"));

    // The search appends; a folder of header-less waves adds nothing.
    const std::string bare = folder.Path("home/bare/");
    TestFolder::Write(bare + "d.wav", SampleBytes(PatternSamples(800)));
    TestFolder::Write(bare + "e.WAV", SampleBytes(PatternSamples(400)));
    model->SearchWaveFiles(bare);
    EXPECT_EQ(model->m_rows.size(), 2u);
}

TEST_F(AudioPlayerWaveListTest, ADroppedRowLandsAboveTheRowHit)
{
    // nDrop is an index in the order before the move, and -1 stands for no row hit. Dragging 0
    // onto 2 puts A above C, giving B, A, C; dragging 1 onto 2 puts B above C, where it already
    // was.
    struct CASE
    {
        int nDrag;
        int nDrop;
        std::vector<std::string> expected;
    };
    const CASE cases[] = {
        {0, 2, {"B", "A", "C"}},  // onto C
        {0, -1, {"B", "C", "A"}}, // below the last row
        {1, 1, {"A", "B", "C"}},  // onto itself
        {1, 2, {"A", "B", "C"}},  // onto the row below it
        {2, 0, {"C", "A", "B"}},
    };
    for (const CASE& test : cases)
    {
        Open();
        for (const char* name : {"A", "B", "C"})
        {
            WAVE_LIST_ROW row;
            row.columns[0] = name;
            model->AppendRow(row);
        }
        model->SelectItem(test.nDrag);
        model->MoveDraggedItem(test.nDrag, test.nDrop);
        EXPECT_EQ(Names(), test.expected) << test.nDrag << " onto " << test.nDrop;
        ASSERT_GE(model->m_nSelected, 0);
        // The check goes by the row's text, because its index can change: for 0 onto 2 the name is
        // 'A' + 0, now found at index 1.
        EXPECT_EQ(model->m_rows[static_cast<size_t>(model->m_nSelected)].columns[0],
                  std::string(1, static_cast<char>('A' + test.nDrag)))
            << "the selection moves with the row";
    }
}

TEST_F(AudioPlayerWaveListTest, AMovedRowKeepsItsWholeTextAndItsFoundMark)
{
    Open();
    WAVE_LIST_ROW first;
    first.columns = {"A", std::string(300, 'd'), "out", "/p/", "artist", "00:00:01.00"};
    first.bFound = false;
    model->AppendRow(first);
    // The second row has the opposite found mark, so a mark that stayed with the position and not
    // with the row would show up. Columns not given are empty strings.
    model->AppendRow(WAVE_LIST_ROW{{"B"}, true, ""});
    model->MoveDraggedItem(0, -1);
    EXPECT_EQ(model->m_rows[1].columns, first.columns);
    EXPECT_FALSE(model->m_rows[1].bFound);
}

TEST_F(AudioPlayerWaveListTest, AdvanceSelectionWrapsOnceAndThenReportsTheEnd)
{
    Open();
    model->AppendRow(WAVE_LIST_ROW{{"One", "", "", "/Audio/Mixed/"}, true, ""});
    model->AppendRow(WAVE_LIST_ROW{{"Two", "", "", "/Audio/Mixed/"}, true, ""});
    std::string path;
    EXPECT_TRUE(model->AdvanceSelection(path));
    EXPECT_EQ(path, ".wav") << "no row was selected";
    EXPECT_EQ(model->m_nSelected, 0);
    // The path handed out is that of the row selected before the step. From the last row that is
    // Two, while the selection goes back to row 0 and the end mark is set; the call after it
    // returns false.
    model->SelectItem(1);
    EXPECT_TRUE(model->AdvanceSelection(path));
    EXPECT_EQ(path, "/Audio/Mixed/Two.wav") << "the letter case stays";
    EXPECT_EQ(model->m_nSelected, 0);
    EXPECT_TRUE(model->m_bEndOfList);
    // Cleared first, so the check after the failing call proves that no path was written.
    path.clear();
    EXPECT_FALSE(model->AdvanceSelection(path));
    EXPECT_EQ(path, "");

    std::string selected;
    EXPECT_EQ(model->GetSelectedItem(&selected), 0);
    EXPECT_EQ(selected, "/Audio/Mixed/One.wav");
}

TEST_F(AudioPlayerWaveListTest, DeckTimeDigitsTakeTheFirstTwoCharactersOfEachValue)
{
    struct CASE
    {
        int h, m, s;
        const char* digits;
    };
    // Values are padded to two digits and cut after two: 125 hours give "12", 3 minutes "03" and 4
    // seconds "04", hence 120304.
    const CASE cases[] = {{125, 3, 4, "120304"}, {7, 59, 0, "075900"}, {0, 0, 9, "000009"}};
    Open();
    for (const CASE& test : cases)
    {
        model->ShowDeckTime(2, test.h, test.m, test.s);
        EXPECT_EQ(model->DeckView(2).digits, test.digits) << test.h;
    }
    EXPECT_EQ(model->DeckView(1).digits, "000000");
}

TEST_F(AudioPlayerWaveListTest, TheClipboardGivesOnlyASinglePlayLine)
{
    const std::string cut = Cut("song.wav");
    const std::vector<uint8_t> good = Block({36}, cut);
    std::vector<uint8_t> longBody = good;
    longBody.resize(12); // the record's body lies past the end

    struct CASE
    {
        const char* name;
        std::vector<uint8_t> block;
        const char* message;
    };
    const CASE cases[] = {
        {"empty", {}, "Clipboard not available."},
        {"short", std::vector<uint8_t>(10, 0), "Clipboard not available."},
        {"cut body", longBody, "Clipboard not available."},
        {"two play lines", Block({36, 36}, cut), "The clipboard musy contain only a single Play command."},
        {"a custom line", Block({29}, cut), "The clipboard musy contain only a single Play command."},
    };
    Open();
    for (const CASE& test : cases)
    {
        messages.clear();
        clipboard = test.block;
        // The marker shows that a refused clipboard leaves the caller's string alone. The
        // description is optional: null is passed here, a string below.
        std::string path = "<unchanged>";
        EXPECT_FALSE(model->ReadPlayCommandFromClipboard(path, nullptr)) << test.name << " " << path;
        ASSERT_EQ(messages.size(), 1u) << test.name;
        EXPECT_EQ(messages[0].text, test.message) << test.name;
        EXPECT_EQ(messages[0].caption, "Clipboard Failure");
        EXPECT_EQ(path, "<unchanged>");
    }

    messages.clear();
    clipboard = good;
    std::string path;
    std::string description;
    EXPECT_TRUE(model->ReadPlayCommandFromClipboard(path, &description));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(path, cut);
    EXPECT_EQ(description, "song.wav desc");
}

} // namespace
