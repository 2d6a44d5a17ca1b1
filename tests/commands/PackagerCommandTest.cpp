// The Packager line: its scan of the folder of the Change Path line above, one entry a tick, its
// filters, its list file, its records and its editor's Change Path line.
#include "MessageCommandTestSupport.h"
#include "automation/DeckTestSupport.h"

#include "automation/commands/CCommandChangePath.h"
#include "commands/CCommandPackager.h"
#include "core/records/TaggedRecord.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{

using LoggedPackager = LoggedMessageLine<CCommandPackager>;

class PackagerCommandTest : public MessageCommandFixture
{
protected:
    PackagerCommandTest()
    {
        // The trailing slash matters, since file names are appended to scan directly throughout
        // the tests.
        scan = folder.Path("scan/");
        for (const char* name : {"a.wav", "b.wav", "c.wav", "notes.txt"})
            TestFolder::Write(scan + name, name);
    }

    // A Change Path line to the scan folder at line 0 and the Packager below it.
    LoggedPackager& PutPackager(const std::string& spec, int32_t nOptions, int nForm = 0)
    {
        playlist->InsertLine(0, kTypeChangePath, true, true);
        static_cast<CCommandChangePath*>(playlist->GetLine(0))->m_strPath = scan;
        LoggedPackager& line = PutLine<CCommandPackager>(1);
        line.m_strFileSpec = spec;
        line.m_strOutputName = "list";
        line.m_nOptions = nOptions;
        // The output form sits from bit 4 upward and the package kind in the lowest bits, so form
        // 1 gives 16 with kind 0, the kind that scans.
        line.m_nKindAndForm = nForm << 4;
        return line;
    }

    // Runs the line from the deck's current line until it moves on; the ticks it took.
    int RunToEnd(LoggedPackager& line)
    {
        // Setting the current line back to 1 lets a test run the same Packager again after an
        // earlier run has moved the deck on. The limit of 100 ticks turns a line that doesn't
        // finish into a wrong count instead of a hang.
        playlist->m_nCurrentCommand = 1;
        int nTicks = 0;
        while (playlist->m_nCurrentCommand == 1 && nTicks < 100)
        {
            line.Process(1);
            ++nTicks;
        }
        return nTicks;
    }

    // Splits the list at its CRLF ends and sorts the result, because a folder scan promises no
    // order of names. A closing CRLF adds no empty entry, as the loop stops once the position
    // reaches the size of the text.
    std::vector<std::string> ListedLines() const
    {
        std::vector<std::string> lines;
        const std::string text = TestFolder::Read(scan + "list.txt");
        for (size_t at = 0; at < text.size();)
        {
            const size_t end = text.find("\r\n", at);
            // Without a final CRLF, end is npos and the count is far too large, but substr cuts it
            // to what is left, so the last line is still taken whole.
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Ages a file against the fixture's clock, now, rather than the system's, setting both access
    // and modification time. The ASSERT inside leaves only this helper on failure, not the calling
    // test.
    void SetModified(const std::string& path, int64_t nSecondsBeforeNow) const
    {
        const timespec times[2] = {{now.GetTime() - nSecondsBeforeNow, 0}, {now.GetTime() - nSecondsBeforeNow, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    std::string scan;
};

// Three matches take five ticks and no match takes two, so a run costs two ticks beyond its
// matching entries; notes.txt costs none. The list must not exist before the last tick.
TEST_F(PackagerCommandTest, ThreeMatchingFilesAreListedInBracketsAfterFiveTicks)
{
    LoggedPackager& line = PutPackager("*.wav", 0);
    playlist->m_nCurrentCommand = 1;
    for (int nTick = 1; nTick <= 4; ++nTick)
    {
        line.Process(1);
        EXPECT_EQ(playlist->m_nCurrentCommand, 1) << "tick " << nTick;
        EXPECT_EQ(line.m_bDone, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(scan + "list.txt"));
    line.Process(1);
    EXPECT_EQ(playlist->m_nCurrentCommand, 2);
    EXPECT_EQ(line.m_bDone, 1);
    EXPECT_EQ(ListedLines(), (std::vector<std::string>{"[" + scan + "a.wav]", "[" + scan + "b.wav]",
                                                        "[" + scan + "c.wav]"}));
    const std::string text = TestFolder::Read(scan + "list.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    // Plain lines, and a scan that finds nothing removes the old list and writes none.
    line.m_nKindAndForm = 1 << 4;
    // The line still has m_bDone at 1 from the run before, yet takes the full five ticks again: a
    // finished line starts a new scan when the deck returns to it.
    EXPECT_EQ(RunToEnd(line), 5);
    EXPECT_EQ(ListedLines(), (std::vector<std::string>{scan + "a.wav", scan + "b.wav", scan + "c.wav"}));
    line.m_strFileSpec = "*.mp3";
    EXPECT_EQ(RunToEnd(line), 2);
    EXPECT_FALSE(std::filesystem::exists(scan + "list.txt"));
}

// The first run lists all three files and marks them as seen. The second still spends five ticks
// walking them but lists nothing, which also removes the first run's list. Touching b.wav then
// brings back that file alone.
TEST_F(PackagerCommandTest, TheArchiveAttributeListsOnlyFilesChangedSinceTheLastRun)
{
    LoggedPackager& line = PutPackager("*.wav", CCommandPackager::kUseArchiveBit);
    EXPECT_EQ(RunToEnd(line), 5);
    // An ASSERT, because the later steps mean nothing if the first run did not list everything.
    ASSERT_EQ(ListedLines().size(), 3u) << "the file system must keep extended attributes";
    EXPECT_EQ(RunToEnd(line), 5);
    EXPECT_FALSE(std::filesystem::exists(scan + "list.txt")) << "nothing changed since";

    SetModified(scan + "b.wav", 5);
    EXPECT_EQ(RunToEnd(line), 5);
    EXPECT_EQ(ListedLines(), (std::vector<std::string>{"[" + scan + "b.wav]"}));
}

TEST_F(PackagerCommandTest, TheTimeFiltersAndTheWritableProbeChooseTheFiles)
{
    SetModified(scan + "a.wav", 10);       // under a minute old
    SetModified(scan + "b.wav", 30 * 60);  // half an hour
    SetModified(scan + "c.wav", 120 * 60); // two hours
    // The ages are 10 seconds, 30 minutes and 120 minutes. Newer than 0 minutes still admits the
    // 10 second file, while a limit of 90 divides b.wav at 30 from c.wav at 120. With no option
    // set, the minutes are ignored.
    const struct
    {
        int32_t nOptions;
        int nMinutes;
        std::vector<std::string> listed;
    } cases[] = {
        {CCommandPackager::kNewerThan, 0, {"a.wav"}},
        {CCommandPackager::kNewerThan, 90, {"a.wav", "b.wav"}},
        {CCommandPackager::kOlderThan, 90, {"c.wav"}},
        {0, 0, {"a.wav", "b.wav", "c.wav"}},
    };
    // Form 1 writes bare paths, so the expected entries need no brackets.
    LoggedPackager& line = PutPackager("*.wav", 0, 1);
    for (const auto& c : cases)
    {
        line.m_nOptions = c.nOptions;
        line.m_nMinutes = c.nMinutes;
        RunToEnd(line);
        std::vector<std::string> expected;
        for (const std::string& name : c.listed)
            expected.push_back(scan + name);
        EXPECT_EQ(ListedLines(), expected) << c.nOptions << " " << c.nMinutes;
    }

    // A file someone holds open for writing is left out while it is held.
    line.m_nOptions = CCommandPackager::kWritable;
    {
        // Opened for appending, so the file's contents survive. The inner block ends the hold: the
        // stream closes at its brace, and the run after it must list b.wav again.
        std::ofstream held(scan + "b.wav", std::ios::app);
        ASSERT_TRUE(held.is_open());
        RunToEnd(line);
        EXPECT_EQ(ListedLines(), (std::vector<std::string>{scan + "a.wav", scan + "c.wav"}));
    }
    RunToEnd(line);
    EXPECT_EQ(ListedLines().size(), 3u);
}

TEST_F(PackagerCommandTest, ParametersShowTheScanAndOtherKindsFinishAtOnce)
{
    LoggedPackager& line = PutPackager("*.wav", CCommandPackager::kNewerThan);
    line.m_nMinutes = 90;
    std::string text;
    line.GetParameters(text, 1);
    // The 90 minutes are shown as hours and minutes, 01:30. Form 0 reads as attached files and
    // form 1, below, as text.
    EXPECT_EQ(text, "File scan *.wav to list in " + scan + " as attached files newer than 01:30.");
    line.m_nKindAndForm = 1 << 4;
    line.m_nOptions = 0;
    line.GetParameters(text, 1);
    EXPECT_EQ(text, "File scan *.wav to list in " + scan + " as text.");
    bool bHide = true;
    // The services keep the address of the flag, so changing bHide later takes effect without
    // setting the pointer again.
    services.pHideLogicParameters = &bHide;
    line.GetParameters(text, 1);
    EXPECT_EQ(text, "");
    // Shown again, so that the empty text below comes from the package kind and not from hiding.
    bHide = false;

    // Kind 2 sits in the lowest bits with form 0. Such a line gives up in its first tick, logs why
    // and lets the deck move on, leaving no list.
    line.m_nKindAndForm = 2;
    line.GetParameters(text, 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(RunToEnd(line), 1);
    EXPECT_TRUE(line.LogHas("Packager: package kind 2 makes no scan."));
    EXPECT_FALSE(std::filesystem::exists(scan + "list.txt"));
}

// The old record has a fixed size of 52 bytes and cuts long strings: the reserved text and output
// name come back with 9 characters, the file specification with 11. The tagged record brings back
// the longer strings whole.
TEST_F(PackagerCommandTest, RecordsKeepEveryFieldInBothLayouts)
{
    CCommandPackager line;
    // Gives 24, with bits set in two separate parts of the word, so a layout that kept only the
    // form would be noticed.
    line.m_nKindAndForm = (1 << 4) | (2 << 2);
    line.m_strReserved = "reserved12345";
    line.m_strOutputName = "outputname";
    line.m_strFileSpec = "*.wavfilespec";
    line.m_nOptions = CCommandPackager::kUseArchiveBit | CCommandPackager::kWritable;
    line.m_nMinutes = 95;
    line.m_nSpare = 7;
    RecordBuffer old;
    int position = 0;
    line.WriteOldRecord(old, position);
    ASSERT_EQ(position, 52);
    CCommandPackager fromOld;
    int at = 0;
    fromOld.ReadOldRecord(old, at);
    EXPECT_EQ(fromOld.m_nKindAndForm, line.m_nKindAndForm);
    EXPECT_EQ(fromOld.m_strReserved, "reserved1");
    EXPECT_EQ(fromOld.m_strOutputName, "outputnam");
    EXPECT_EQ(fromOld.m_strFileSpec, "*.wavfilesp");
    EXPECT_EQ(fromOld.m_nOptions, line.m_nOptions);
    EXPECT_EQ(fromOld.m_nMinutes, 95);
    EXPECT_EQ(fromOld.m_nSpare, 7);

    RecordBuffer tagged;
    position = 0;
    line.WriteTaggedRecord(tagged, position);
    CCommandPackager fromTagged;
    // Reading starts four bytes into the record, with the type handed over as an argument, and
    // position still holds where writing ended.
    at = 4;
    fromTagged.ReadTaggedRecord(tagged, at, CCommandPackager::kType, position);
    EXPECT_EQ(fromTagged.m_nKindAndForm, line.m_nKindAndForm);
    EXPECT_EQ(fromTagged.m_strReserved, line.m_strReserved);
    EXPECT_EQ(fromTagged.m_strOutputName, line.m_strOutputName);
    EXPECT_EQ(fromTagged.m_nOptions, line.m_nOptions);
    EXPECT_EQ(fromTagged.m_nMinutes, 95);
    EXPECT_EQ(fromTagged.m_nSpare, 0) << "the spare word lives in the old record only";
}

TEST_F(PackagerCommandTest, EditingPutsAChangePathLineAboveOnceAndRefusesPathsInNames)
{
    LoggedPackager& line = PutLine<CCommandPackager>(0);
    std::vector<std::string> refusals;
    // OnOK is tried three times on one dialog: an empty path and a name with a slash are refused
    // with a message, and the corrected values pass. A refusal leaves the dialog usable.
    editor = [&](CCommandDlg& dialog) {
        auto& packager = static_cast<CCommandPackagerDlg&>(dialog);
        packager.MessageBox = [&](const std::string& text, const std::string& caption) {
            refusals.push_back(caption + ": " + text);
        };
        packager.m_strPath = "";
        EXPECT_FALSE(packager.OnOK());
        packager.m_strPath = scan;
        packager.m_strOutputName = "sub/list";
        EXPECT_FALSE(packager.OnOK());
        packager.m_strOutputName = "list";
        packager.m_strFileSpec = "*.wav";
        packager.m_bAddBrackets = false;
        packager.m_nHours = 1;
        packager.m_nMinutes = 30;
        return packager.OnOK();
    };
    int nLine = 0;
    EXPECT_EQ(line.Edit(&nLine), 1);
    EXPECT_EQ(refusals, (std::vector<std::string>{"ERROR: You must specify a path.",
                                                  "ERROR: No paths are allowed in the filenames."}));
    // Edit reports the Packager's new place through nLine, so the caller must use that value
    // afterwards and not the index it passed in.
    EXPECT_EQ(nLine, 1);
    ASSERT_EQ(playlist->GetLine(0)->GetType(), kTypeChangePath);
    EXPECT_EQ(playlist->GetLine(1), &line);
    EXPECT_EQ(static_cast<CCommandChangePath*>(playlist->GetLine(0))->GetPath(), scan);
    // One hour and 30 minutes are stored as 90 minutes; the second editor below sees them split
    // again into 1 and 30.
    EXPECT_EQ(line.m_nMinutes, 90);
    EXPECT_EQ(line.OutputForm(), 1);

    editor = [this](CCommandDlg& dialog) {
        auto& packager = static_cast<CCommandPackagerDlg&>(dialog);
        EXPECT_EQ(packager.m_strPath, scan);
        EXPECT_EQ(packager.m_nHours, 1);
        EXPECT_EQ(packager.m_nMinutes, 30);
        packager.m_strPath = folder.Path("other/");
        return true;
    };
    EXPECT_EQ(line.Edit(&nLine), 1);
    EXPECT_EQ(nLine, 1) << "the Change Path line above is used again";
    EXPECT_EQ(playlist->GetLine(1), &line);
    EXPECT_NE(playlist->GetLine(2)->GetType(), kTypeChangePath);
    EXPECT_EQ(static_cast<CCommandChangePath*>(playlist->GetLine(0))->GetPath(), folder.Path("other/"));

    // Confirmed values outlast the edit and seed later default-constructed lines, so a test that
    // needs particular fields should set them itself.
    CCommandPackager fresh;
    EXPECT_EQ(fresh.m_strOutputName, "list") << "a new line starts with the confirmed values";
    EXPECT_EQ(fresh.m_nMinutes, 90);
}

// The Packager placed and edited through the deck's own Command menu and Edit Line, where the
// editor works on a copy of the line while the deck keeps its own.
class PackagerDeckTest : public DeckFixture
{
protected:
    // RunEditor looks up editor at each call, so a test can replace it between edits. With none
    // set it returns false, as if the dialog were cancelled.
    PackagerDeckTest()
    {
        scan = folder.Path("scan/");
        services.RunEditor = [this](CCommandDlg& dialog) { return editor && editor(dialog); };
        RegisterMessageCommands(&message);
    }
    ~PackagerDeckTest() override
    {
        // The deck goes first, while the services it was given are still registered. Left to the
        // base class, it would outlive message and editor, which are members of this class and are
        // destroyed earlier.
        pDeck.reset();
        RegisterMessageCommands(nullptr);
    }

    int Type(int nLine) { return Deck().Playlist().GetLine(nLine)->GetType(); }
    std::string PathAt(int nLine)
    {
        // A line of another type gives a readable text instead of a null pointer, so a misplaced
        // line shows up as a failed comparison.
        const auto* pChangePath = dynamic_cast<const CCommandChangePath*>(Deck().Playlist().GetLine(nLine));
        return pChangePath ? pChangePath->GetPath() : "(no Change Path)";
    }
    // An editor answering OK with the folder and the scan of the test.
    std::function<bool(CCommandDlg&)> Confirm(const std::string& path)
    {
        // The path is captured by value because the returned function is stored in editor and runs
        // after the argument is gone. The path shown is noted before it is overwritten.
        return [this, path](CCommandDlg& dialog) {
            auto& packager = static_cast<CCommandPackagerDlg&>(dialog);
            shownPaths.push_back(packager.m_strPath);
            packager.m_strPath = path;
            packager.m_strOutputName = "list";
            packager.m_strFileSpec = "*.wav";
            return packager.OnOK();
        };
    }

    MESSAGE_COMMAND_SERVICES message;
    std::function<bool(CCommandDlg&)> editor;
    std::vector<std::string> shownPaths;
    std::string scan;
};

TEST_F(PackagerDeckTest, TheCommandMenuPutsTheChangePathAboveAndEditLineShowsAndKeepsItsFolder)
{
    Put(0, kTypeLabel);
    display.nSelected = 0;
    editor = Confirm(scan);
    Deck().PutCommandOnSelectedLine(CCommandPackager::kType);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(Type(0), kTypeChangePath);
    EXPECT_EQ(PathAt(0), scan);
    ASSERT_EQ(Type(1), CCommandPackager::kType);
    EXPECT_EQ(static_cast<CCommandPackager*>(Deck().Playlist().GetLine(1))->m_strFileSpec, "*.wav");
    EXPECT_EQ(Type(2), kTypeSkip) << "the new command took the selected line's place";
    // The whole playlist is redrawn, since the inserted Change Path line can shift everything
    // below it.
    EXPECT_EQ(display.redraws.back(), std::make_pair(0, kPlaylistLines - 1));

    // Edit Line on the Packager: the editor shows the folder of the line above and a new folder
    // goes there, with no second Change Path line.
    display.nSelected = 1;
    editor = Confirm(folder.Path("other/"));
    Deck().OnEditLine();
    // The first dialog opened with no Change Path line above and showed an empty path; the second
    // showed the folder the first had stored.
    EXPECT_EQ(shownPaths, (std::vector<std::string>{"", scan}));
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(PathAt(0), folder.Path("other/"));
    EXPECT_EQ(Type(1), CCommandPackager::kType);
    EXPECT_EQ(Type(2), kTypeSkip);
    std::string parameters;
    Deck().Playlist().GetLine(1)->GetParameters(parameters, 1);
    // rfind from position 0 tests for a prefix. The words after the folder depend on form and
    // options, which this test does not set.
    EXPECT_EQ(parameters.rfind("File scan *.wav to list in " + folder.Path("other/"), 0), 0u) << parameters;
}

TEST_F(PackagerDeckTest, AnEditTheChangedPlaylistRefusesLeavesNoChangePathBehind)
{
    Put(0, kTypeLabel);
    display.nSelected = 0;
    editor = [this](CCommandDlg& dialog) {
        // The deck moves on while the editor is open: the line it started from is gone.
        Put(0, kTypeStop);
        return Confirm(scan)(dialog);
    };
    Deck().PutCommandOnSelectedLine(CCommandPackager::kType);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The playlist changed while the line was being edited."), std::string::npos);
    EXPECT_EQ(Type(0), kTypeStop);
    EXPECT_EQ(Type(1), kTypeSkip);
}

} // namespace
