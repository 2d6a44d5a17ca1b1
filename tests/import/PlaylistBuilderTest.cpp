// The playlist builder: a scheduler's text log turned into a deck's playlist of labels, macro
// playlists, Play Wave or Play Video lines and comments, with the missing-file rules and the
// result log.
#include "ImportTestSupport.h"

#include "audio/CAudioFileHeader.h"
#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CCommandWaitForHotKey.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "commands/CCommandRecordName.h"
#include "commands/CCommandWaitForChannel.h"
#include "commands/CCommandWaitForClosure.h"
#include "commands/ChannelCommandServices.h"
#include "import/CBuildPlaylistDlg.h"
#include "import/ui/BuildPlaylistWindows.h"
#include "import/ui/CLogImportRunner.h"
#include "support/QApplicationEnvironment.h"

#include <QLabel>
#include "video/CCommandPlayVideoFile.h"
#include "video/VideoServices.h"

#include <chrono>
#include <filesystem>

namespace
{

// The status window test builds a QDialog, which needs a running QApplication. Initialising this
// namespace constant registers the environment before RUN_ALL_TESTS starts, which googletest
// requires, and googletest then owns and deletes the object.
const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// The settings of deck 1. Tests put their values here before the deck is bound with SetDeck, and
// each Build makes a new builder, so a value changed between two builds takes effect in the
// second.
constexpr const char* kSection = "PlaylistBuilderDeck1";

// Holds what a build needs around the deck: macro files on disk, a log file, service tables and a
// builder. A test puts its settings, writes its macros, calls Build and then reads the deck line
// by line. Macros must come before the build because both use the deck's playlist.
class PlaylistBuilderTest : public ImportFixture
{
protected:
    // Registers the addresses of this fixture's own service tables, so they have to be withdrawn
    // before the members go away.
    PlaylistBuilderTest()
    {
        RegisterVideoCommands(&video);
        RegisterChannelCommands(&channels);
        // Macro files are saved here and the builder finds them by bare name, so the folder has to
        // exist before the first call of Macro.
        macros = folder.Path("home/USERS/PUBLIC/FILES/");
        std::filesystem::create_directories(macros);
        std::filesystem::create_directories(audio);
        // The flag is read at each call, so a test can switch from radio to TV mode between two
        // builds.
        services.IsVideoMode = [this] { return bVideoMode; };
    }
    // The body of a destructor runs before the members are destroyed, so no registered pointer
    // outlives its table. The base destructor then withdraws the play commands.
    ~PlaylistBuilderTest() override
    {
        RegisterChannelCommands(nullptr);
        RegisterVideoCommands(nullptr);
    }

    // Writes the lines as the macro playlist "<name>.ply" through the playlist's own writer.
    void Macro(const std::string& name, const std::function<void(CPlaylist& playlist)>& fill)
    {
        // The deck's own playlist serves as scratch space, because Put writes to the deck.
        // Whatever the deck held is lost, and the second Clear keeps the macro's lines from
        // passing for lines of the build that follows.
        CPlaylist& playlist = Deck().Playlist();
        playlist.Clear();
        fill(playlist);
        // A failed save ends this helper but not the calling test, which goes on without the
        // macro.
        ASSERT_NE(playlist.Save(macros + name + ".ply"), 0);
        playlist.Clear();
    }

    // Builds the deck's playlist from the log lines for the date, run to its end.
    CBuildPlaylistDlg& Build(const std::vector<std::string>& lines, int nYear = 2030, int nMonth = 12, int nDay = 31)
    {
        // Each build writes the same file name again, so the log of the build before is gone by
        // the time this one runs.
        logPath = WriteLog("day.log", lines);
        BUILD_PLAYLIST_HOOKS hooks;
        hooks.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        hooks.CustomFolders = [this] { return customFolders; };
        // The previous builder is destroyed here, so a reference returned by an earlier Build is
        // no longer valid.
        pBuild = std::make_unique<CBuildPlaylistDlg>(services, hooks);
        pBuild->SetDeck(Deck());
        pBuild->m_strLogPath = logPath;
        pBuild->m_nYear = nYear;
        pBuild->m_nMonth = nMonth;
        pBuild->m_nDay = nDay;
        // The fixture's clock does not move while the builder works, so the time budget of a tick
        // is never spent and a single Step runs from the start to the result log. Tests of the
        // budget replace services.TickMs and make their own builder.
        EXPECT_TRUE(pBuild->Step(services.GetTick()));
        return *pBuild;
    }

    // A cut with a header of the category in the folder.
    std::string Tagged(const std::string& folderPath, const std::string& name, const std::string& category)
    {
        // The folder may be new, as with the extra search folder, and create_directories accepts
        // one that is already there.
        std::filesystem::create_directories(folderPath);
        const std::string path = folderPath + name;
        WriteTestCut(path, TEST_CUT());
        CAudioFileHeader header;
        // The header is read back before the category is set, so writing it keeps the other fields
        // the cut was made with.
        EXPECT_TRUE(header.Read(path, AUDIO_METADATA_SETTINGS()));
        header.Category = category;
        EXPECT_TRUE(header.Write(path, false, AUDIO_METADATA_SETTINGS()));
        return path;
    }
    // The artist and description the file's header holds now.
    static std::pair<std::string, std::string> TextsOf(const std::string& path)
    {
        CAudioFileHeader header;
        EXPECT_TRUE(header.Read(path, AUDIO_METADATA_SETTINGS()));
        return {header.Artist, header.Description};
    }
    std::string ResultLog()
    {
        // The builder extends the configured base name, here "result", with an underscore and more
        // text, so the log is found by its prefix. Directory order is unspecified: a test that
        // builds more than once with result logs on must delete the earlier ones before asking for
        // the last.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
            if (entry.path().filename().string().rfind("result_", 0) == 0)
                return ReadAll(entry.path().string());
        return "<no result log>";
    }

    std::string CommentAt(int nLine)
    {
        // The cast gives null for another type of line as well, so a wrong line shows up in the
        // failure text as the marker instead of ending the test with a crash.
        auto* pComment = dynamic_cast<CCommandComment*>(Deck().Playlist().GetLine(nLine));
        return pComment ? pComment->m_strText : "<not a comment>";
    }
    std::string LabelAt(int nLine)
    {
        auto* pLabel = dynamic_cast<CCommandLabel*>(Deck().Playlist().GetLine(nLine));
        return pLabel ? pLabel->m_strName : "<not a label>";
    }

    VIDEO_SERVICES video;
    CHANNEL_COMMAND_SERVICES channels;
    bool bVideoMode = false;
    std::string macros;
    std::string logPath;
    std::unique_ptr<CBuildPlaylistDlg> pBuild;
};

TEST_F(PlaylistBuilderTest, AnEmptyLogClearsThePlaylistAndNamesItByTheDate)
{
    // A line well below the top shows that the whole playlist is cleared, not just the lines a
    // build would fill.
    Put(5, kTypeComment);
    Build({});
    // The name is month, day and year without separators: 12, 31 and 2030 give "12312030".
    EXPECT_EQ(Deck().Playlist().m_strName, "12312030");
    for (int nLine = 0; nLine < kPlaylistLines; ++nLine)
        ASSERT_EQ(Type(nLine), kTypeSkip) << nLine;
    // The builder stores the path of the log it used in the deck's settings.
    EXPECT_EQ(ini.GetString(kSection, "InputLogPath", "", false), logPath);
    // The deck's settings were written with their defaults.
    EXPECT_EQ(ini.GetString(kSection, "MacroPrefix", "", false), "zz");
    EXPECT_EQ(ini.GetString(kSection, "Video File Extenstion List", "", false), ".avi,.mpg,.mov,.mp4,.mxf");

    // Start and end macros, when switched on, are all an empty log leaves.
    Macro("zzStart", [this](CPlaylist&) { Put(0, kTypeStop); });
    Macro("zzEnd", [this](CPlaylist&) { Put(0, kTypeLabel); });
    ini.PutBool(kSection, "IncludeStartMacro", true);
    ini.PutBool(kSection, "IncludeEndMacro", true);
    Build({});
    EXPECT_EQ(Type(0), kTypeStop);
    EXPECT_EQ(Type(1), kTypeLabel);
    EXPECT_EQ(Type(2), kTypeSkip);
}

TEST_F(PlaylistBuilderTest, MacrosAreInsertedWithTheirTargetsDatesAndTimesAdjusted)
{
    Macro("zzEF", [this](CPlaylist&) {
        // The wait is set just before midnight so that the shift below has to carry through
        // seconds, minutes and hours and wrap the day.
        auto& wait = dynamic_cast<CCommandWaitUntil&>(Put(0, kTypeWaitUntil));
        wait.m_nHour = 23;
        wait.m_nMinute = 59;
        wait.m_nSecond = 50;
        PutBreak(1, kTypeScheduledBreak, 1, 0, 0, 60, "");
        dynamic_cast<CCommandLoad&>(Put(2, kTypeLoad)).m_strName = "!DATE.ply";
        // The target points at the Goto's own line within the macro, so after insertion it must
        // equal the line where the Goto landed.
        dynamic_cast<CCommandGoto&>(Put(3, kTypeGoto)).m_nTarget = 3;
    });
    // 100 missing names become comments, so the macro lands at line 100 and after; the "ef"
    // line with a time there asks for the break macro with its time as the offset.
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    std::vector<std::string> lines;
    for (int n = 0; n < 98; ++n)
        lines.push_back("MISSING" + std::to_string(n));
    // Here the fields sit at fixed positions: the label text from index 14 and the two-letter code
    // at index 129. Upper-case "EF" gives a Label, while lower-case "ef" further down calls for
    // the break macro.
    std::string label(140, ' ');
    label.replace(14, 7, "Morning");
    label.replace(129, 2, "EF");
    lines.push_back(label);
    std::string breakLine(140, ' ');
    breakLine.replace(69, 9, "01:00:20X");
    breakLine.replace(129, 2, "ef");
    lines.push_back("SPACER");
    lines.push_back(breakLine);
    Build(lines);

    EXPECT_EQ(CommentAt(0), "MISSING0->");
    EXPECT_EQ(LabelAt(98), "Morning");
    EXPECT_EQ(CommentAt(99), "SPACER->");
    // 23:59:50 plus 1:00:20 makes 70 seconds, which leaves 10 and carries a minute; 60 minutes
    // leave 0 and carry an hour; 25 hours wrap to 1. The result is 01:00:10.
    auto& wait = dynamic_cast<CCommandWaitUntil&>(*Deck().Playlist().GetLine(100));
    EXPECT_EQ(std::vector<int>({wait.m_nHour, wait.m_nMinute, wait.m_nSecond}), (std::vector<int>{1, 0, 10}));
    auto& slot = dynamic_cast<CScheduledSlotCommand&>(*Deck().Playlist().GetLine(101));
    EXPECT_EQ(std::vector<int>({slot.m_slot.nHour, slot.m_slot.nMinute, slot.m_slot.nSecond}),
              (std::vector<int>{2, 0, 20}));
    EXPECT_EQ(slot.m_slot.strDescription, "Morning");
    // !DATE is replaced by the day after the build's date, so a build for 12/31/2030 also has to
    // roll over the month and the year.
    EXPECT_EQ(dynamic_cast<CCommandLoad&>(*Deck().Playlist().GetLine(102)).m_strName, "01012031.ply");
    // Targets move by the line where the macro starts: 3 + 100 = 103.
    EXPECT_EQ(dynamic_cast<CCommandGoto&>(*Deck().Playlist().GetLine(103)).m_nTarget, 103);
}

// A macro's recordings and waits run at the break's time, and their time-outs go to the macro's
// own lines where it landed in the built playlist.
TEST_F(PlaylistBuilderTest, MacroRecordingsAndWaitsAreShiftedAndTheirTimeOutsFollowTheMacro)
{
    // The end-of-recording time is kept by the tagged file format only.
    const bool bTagged = true;
    // The service holds a pointer to this local, which is why it is set back to null at the end of
    // the test. It has to be set before Macro, since the macro is saved in the format it selects.
    services.pUseNewPlaylistFileFormat = &bTagged;
    Macro("zzEF", [this](CPlaylist&) {
        auto& record = dynamic_cast<CCommandRecordName&>(Put(0, CCommandRecordName::kType));
        // The six values are year, month, day, hour, minute and second. Start and stop lie on
        // different days so that the test can show that the shift changes the time of day and
        // leaves the date alone.
        record.m_start = {1980, 1, 1, 10, 0, 0};
        record.m_stop = {1980, 1, 2, 11, 30, 0};
        record.m_bUseEndOfRecordingTime = true;
        record.m_tEndOfRecordingTime = CTime(2000, 1, 1, 12, 0, 0);
        auto& key = dynamic_cast<CCommandWaitForHotKey&>(Put(1, kTypeWaitForHotKey));
        key.m_settings.bObeyWindow = 1;
        key.m_settings.nNotBeforeHour = 9;
        key.m_settings.nIfAfterHour = 9;
        key.m_settings.nIfAfterMinute = 59;
        key.m_settings.nIfAfterSecond = 50;
        key.m_settings.nGotoLine = 3;
        auto& closure = dynamic_cast<CCommandWaitForClosure&>(Put(2, CCommandWaitForClosure::kType));
        closure.m_window.bWindowOn = 1;
        closure.m_window.nNotBefore[0] = 8;
        closure.m_window.nIfAfter[0] = 8;
        closure.m_window.nIfAfter[1] = 30;
        closure.m_window.nGotoLine = 0;
        // Without its time-out the times stay; the target still follows the macro.
        auto& channel = dynamic_cast<CCommandWaitForChannel&>(Put(3, CCommandWaitForChannel::kType));
        channel.m_window.bWindowOn = 0;
        channel.m_window.nNotBefore[0] = 7;
        channel.m_window.nIfAfter[0] = 7;
        channel.m_window.nIfAfter[1] = 30;
        channel.m_window.nGotoLine = 1;
    });
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    std::string breakLine(140, ' ');
    breakLine.replace(69, 9, "01:00:20X");
    breakLine.replace(129, 2, "ef");
    Build({"SPACER", breakLine});

    CPlaylist& playlist = Deck().Playlist();
    auto& record = dynamic_cast<CCommandRecordName&>(*playlist.GetLine(1));
    // The break's 1:00:20 is added to each time: 10:00:00 becomes 11:00:20, 11:30:00 becomes
    // 12:30:20, and the end-of-recording time 12:00:00 becomes 13:00:20.
    EXPECT_EQ(record.m_start, (std::array<int, 6>{1980, 1, 1, 11, 0, 20}));
    EXPECT_EQ(record.m_stop, (std::array<int, 6>{1980, 1, 2, 12, 30, 20}));
    EXPECT_EQ(record.m_tEndOfRecordingTime, CTime(2000, 1, 1, 13, 0, 20));
    const CCommandWaitForHotKey::SETTINGS& key = dynamic_cast<CCommandWaitForHotKey&>(*playlist.GetLine(2)).m_settings;
    EXPECT_EQ(std::vector<int>({key.nNotBeforeHour, key.nNotBeforeMinute, key.nNotBeforeSecond}),
              (std::vector<int>{10, 0, 20}));
    // 9:59:50 plus 1:00:20 carries twice, from 70 seconds and then from 60 minutes, and gives
    // 11:00:10.
    EXPECT_EQ(std::vector<int>({key.nIfAfterHour, key.nIfAfterMinute, key.nIfAfterSecond}),
              (std::vector<int>{11, 0, 10}));
    EXPECT_EQ(key.nGotoLine, 4);
    const CInputWaitCommand::WINDOW& closure = dynamic_cast<CCommandWaitForClosure&>(*playlist.GetLine(3)).m_window;
    EXPECT_EQ(std::vector<int>(closure.nNotBefore, closure.nNotBefore + 3), (std::vector<int>{9, 0, 20}));
    EXPECT_EQ(std::vector<int>(closure.nIfAfter, closure.nIfAfter + 3), (std::vector<int>{9, 30, 20}));
    EXPECT_EQ(closure.nGotoLine, 1);
    const CInputWaitCommand::WINDOW& channel = dynamic_cast<CCommandWaitForChannel&>(*playlist.GetLine(4)).m_window;
    // The window is off, so 7:00:00 and 7:30:00 stay as they were, while the target still moves
    // from 1 to 2.
    EXPECT_EQ(std::vector<int>(channel.nNotBefore, channel.nNotBefore + 3), (std::vector<int>{7, 0, 0}));
    EXPECT_EQ(std::vector<int>(channel.nIfAfter, channel.nIfAfter + 3), (std::vector<int>{7, 30, 0}));
    EXPECT_EQ(channel.nGotoLine, 2);
    services.pUseNewPlaylistFileFormat = nullptr;
}

TEST_F(PlaylistBuilderTest, AFullPlaylistStopsTheBuildWithAMessage)
{
    // A playlist whose last line is not a Skip takes no more lines.
    Macro("zzEnd", [this](CPlaylist&) { Put(0, kTypeLabel); });
    ini.PutBool(kSection, "IncludeEndMacro", true);
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    ini.PutString(kSection, "Result Log Filename", folder.Path("result"));
    std::vector<std::string> lines;
    // Five names more than the playlist has lines: MISSING2399 fills the last one and the next
    // name finds no room.
    for (int n = 0; n < kPlaylistLines + 5; ++n)
        lines.push_back("MISSING" + std::to_string(n));
    Build(lines);
    EXPECT_EQ(CommentAt(kPlaylistLines - 1), "MISSING2399->");
    // Just one message is expected although the end macro is switched on and would not fit either.
    EXPECT_EQ(messages, (std::vector<std::string>{"Playlist Too Full: There is not enough room in the playlist for "
                                                  "the requested cuts."}));
    // The rest of the log is left unread, and the result log is still written.
    EXPECT_LT(pBuild->LogLineCount(), kPlaylistLines + 5);
    bool bResult = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
        bResult = bResult || entry.path().filename().string().rfind("result_", 0) == 0;
    EXPECT_TRUE(bResult);
}

// A line with the break indicator gives a Label of its description and the break macro at its
// own time; a macro line after it keeps that offset.
TEST_F(PlaylistBuilderTest, IndicatorBreaksLabelTheBreakAndSetTheMacrosOffset)
{
    Macro("zzEF", [this](CPlaylist&) {
        auto& wait = dynamic_cast<CCommandWaitUntil&>(Put(0, kTypeWaitUntil));
        wait.m_nHour = 10;
        PutBreak(1, kTypeScheduledBreak, 10, 30, 0, 60, "");
    });
    ini.PutBool(kSection, "EnableManualBreakOffsets", true);
    // Columns count from 1. In the log line below, "Noon News" starts at column 4, and the field
    // of ten takes in one blank that the label drops; the hour stands at column 15, the minute at
    // 18 and the second at 21.
    ini.PutInt(kSection, "BreakDescriptionOffset", 4);
    ini.PutInt(kSection, "BreakDescriptionLength", 10);
    ini.PutInt(kSection, "BreakHourOffset", 15);
    ini.PutInt(kSection, "BreakHourLength", 2);
    ini.PutInt(kSection, "BreakMinuteOffset", 18);
    ini.PutInt(kSection, "BreakMinuteLength", 2);
    ini.PutInt(kSection, "BreakSecondOffset", 21);
    ini.PutInt(kSection, "BreakSecondLength", 2);
    Build({"01 Noon News  01:02:03", "zzEF"});

    EXPECT_EQ(LabelAt(0), "Noon News");
    for (const int nLine : {1, 3})
    {
        SCOPED_TRACE(nLine);
        auto& wait = dynamic_cast<CCommandWaitUntil&>(*Deck().Playlist().GetLine(nLine));
        EXPECT_EQ(std::vector<int>({wait.m_nHour, wait.m_nMinute, wait.m_nSecond}), (std::vector<int>{11, 2, 3}));
        auto& slot = dynamic_cast<CScheduledSlotCommand&>(*Deck().Playlist().GetLine(nLine + 1));
        EXPECT_EQ(std::vector<int>({slot.m_slot.nHour, slot.m_slot.nMinute, slot.m_slot.nSecond}),
                  (std::vector<int>{11, 32, 3}));
        EXPECT_EQ(slot.m_slot.strDescription, "Noon News");
    }
    EXPECT_EQ(Type(5), kTypeSkip);

    // In TV mode a macro line of another deck's channel is a file line; its Comment names the macro.
    bVideoMode = true;
    // Four letters and seven blanks put the channel letter at column 12 in both log lines.
    ini.PutInt(kSection, "ChannelOffset", 12);
    ini.PutInt(kSection, "ChannelLength", 2);
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    Build({"zzEF       X", "zzEF       A"});
    // The text is the macro's name followed directly by the compressed log line "zzEF->X->".
    // Channel A is one of the deck's own, so the second line still inserts its macro.
    EXPECT_EQ(CommentAt(0), "zzEFzzEF->X->");
    EXPECT_EQ(Type(1), kTypeWaitUntil);
}

TEST_F(PlaylistBuilderTest, AMacroThatCannotBeReadLeavesACommentInItsPlace)
{
    // This macro is built at the end to show that a good name works in the same set-up. The names
    // tried first all start with the prefix, so they are treated as macros even where they contain
    // path parts.
    Macro("zzOK", [this](CPlaylist&) { Put(0, kTypeStop); });
    for (const char* name : {"zzMISSING", "zz../zzOK", "zz/x/zzOK"})
    {
        SCOPED_TRACE(name);
        Build({name});
        // The comment holds the name as the log gives it and then the log line in its compressed
        // form, which for a lone name is the name with an arrow.
        const std::string expected = std::string("Macro file could not be read. Macro Filename: ") + name +
                                     " Input Line: " + name + "->";
        EXPECT_EQ(CommentAt(0), expected);
        EXPECT_EQ(Type(1), kTypeSkip);
    }
    Build({"zzOK"});
    EXPECT_EQ(Type(0), kTypeStop);
}

TEST_F(PlaylistBuilderTest, MissingNamesFollowTheScheduleRules)
{
    Cut("FOUND.wav", 1000);
    ini.PutBool(kSection, "Schedule-Missing-Files-Enable", true);
    ini.PutBool(kSection, "Schedule-Numeric-Range-Enable", true);
    struct CASE
    {
        const char* name;
        const char* forced; // "ForceSchedulePrefixes"
        bool bPlaced;
        const char* file;   // the Play Wave line's file, under the audio folder
    };
    // With the range left at its defaults, 9500 is scheduled while 9000 and 9999 are not. A forced
    // prefix counts only when a comma follows it: "VT" has no effect and "VT," lets VT100 through.
    // FOUND is on disk and needs no rule, so its empty file entry just skips the path check.
    const CASE cases[] = {
        {"9500", "", true, "9500.wav"},
        {"9000", "", false, ""},
        {"9999", "", false, ""},
        {"VT100", "VT", false, ""},
        {"VT100", "VT,", true, "VT100.wav"},
        {"FOUND", "", true, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name + std::string(" forced ") + c.forced);
        ini.PutString(kSection, "ForceSchedulePrefixes", c.forced);
        Build({c.name});
        EXPECT_EQ(Type(0), c.bPlaced ? kTypePlayWave : kTypeSkip);
        if (c.bPlaced && *c.file)
        {
            EXPECT_EQ(FileAt(0), audio + c.file);
        }
    }
    ini.PutString(kSection, "Result Log Filename", folder.Path("result"));
    Build({"9500", "9000", "FOUND", "9500", "ABC"});
    // A file that exists is placed under the bare name from the log, whereas a missing one that is
    // scheduled gets the audio folder and ".wav" added, as the table above shows.
    EXPECT_EQ(FileAt(1), "FOUND");
    EXPECT_EQ(PlayAt(1)->m_strImportLogLine.substr(0, 6), "FOUND ");
    EXPECT_EQ(PlayAt(1)->m_strImportLogFile, "/day.log");

    // The result log lists each name once.
    std::string result;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
        if (entry.path().filename().string().rfind("result_", 0) == 0)
            result = ReadAll(entry.path().string());
    // An rfind from position 0 tests for a prefix, so the build time that follows is not compared.
    EXPECT_EQ(result.rfind("Playlist Builder Result Log for Input Log: " + logPath + "\r\nPlaylist Built At: ", 0), 0u)
        << result;
    // 9500 stands twice in the log but once in its list, and FOUND is in neither list.
    EXPECT_NE(result.find("\r\n\r\nMissing Files That Were Scheduled:\r\n9500\r\n\r\n"
                          "Missing Files That Were Not Scheduled:\r\n9000\r\nABC\r\n\r\n"),
              std::string::npos)
        << result;
}

// Radio mode writes the log's artist and title into the file the lookup found, also in a
// further search folder, and lists the placed files of the category without their ".rtf".
TEST_F(PlaylistBuilderTest, RadioFilesGetTheLogsTextsAndTheirRtfCompanionsAreChecked)
{
    // The four cuts cover the companion check: SONG has the category and no .rtf, TALK has both,
    // MUSIC has another category, and EXTRA has the category but lies in another folder. The
    // categories differ in letter case from the setting "News", so the match must ignore case.
    Tagged(audio, "SONG.wav", "NEWS");
    Tagged(audio, "TALK.wav", "news");
    WriteFile("audio/TALK.rtf", "{\\rtf1}");
    Tagged(audio, "MUSIC.wav", "MUSIC");
    const std::string extra = Tagged(folder.Path("extra/"), "EXTRA.wav", "NEWS");
    customFolders = {folder.Path("extra")};
    ini.PutBool(kSection, "UpdateArtist", true);
    ini.PutInt(kSection, "ArtistOffset", 12);
    ini.PutInt(kSection, "ArtistLength", 10);
    ini.PutBool(kSection, "UpdateDescription", true);
    ini.PutInt(kSection, "DescriptionOffset", 23);
    ini.PutInt(kSection, "DescriptionLength", 10);
    ini.PutBool(kSection, "Check-for-RTF-File", true);
    ini.PutString(kSection, "Check-for-RTF-Category", "News");
    ini.PutString(kSection, "Result Log Filename", folder.Path("result"));
    // The artist takes columns 12 to 21 and the title starts at 23. TALK and MUSIC end before
    // either field, so there is nothing to write into their headers.
    const std::vector<std::string> log = {"SONG       Artist One Title One", "TALK", "MUSIC",
                                          "EXTRA      Far Artist"};

    // Without "CheckMultiplePaths" the name in the further folder is not found.
    Build(log);
    EXPECT_EQ(Type(3), kTypeSkip);
    EXPECT_NE(TextsOf(extra).first, "Far Artist");
    // Kept for comparison after the second build, which must leave this header as it is.
    const std::string talkArtist = TextsOf(audio + "TALK.wav").first;
    // The first build wrote a result log too. It has to go, or ResultLog could return it in place
    // of the second one.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
        if (entry.path().filename().string().rfind("result_", 0) == 0)
            std::filesystem::remove(entry.path());

    ini.PutBool("Automation Import", "CheckMultiplePaths", true);
    Build(log);
    for (int nLine = 0; nLine < 4; ++nLine)
        EXPECT_EQ(Type(nLine), kTypePlayWave) << nLine;
    EXPECT_EQ(TextsOf(audio + "SONG.wav"), std::make_pair(std::string("Artist One"), std::string("Title One")));
    EXPECT_EQ(TextsOf(audio + "TALK.wav").first, talkArtist); // blank fields leave the header alone
    EXPECT_EQ(TextsOf(extra).first, "Far Artist");
    const std::string result = Lower(ResultLog());
    // Companions are listed by full path in the folder where the cut was found. Dropping the last
    // four characters of the extra path removes ".wav". The text is compared in lower case because
    // the lookup may answer in another case than the disk.
    EXPECT_NE(result.find("\r\n\r\nmissing rtf files:\r\n" + Lower(audio) + "song.rtf\r\n" + Lower(extra.substr(0, extra.size() - 4)) +
                          ".rtf\r\n\r\n"),
              std::string::npos)
        << result;
    EXPECT_EQ(result.find("talk.rtf"), std::string::npos);
    EXPECT_EQ(result.find("music.rtf"), std::string::npos);
}

TEST_F(PlaylistBuilderTest, MissingFilesBecomeCompressedComments)
{
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    // Runs of two or more blanks turn into an arrow, a single blank would stay, and the text ends
    // with an arrow as well. Commas and semicolons are kept as they are.
    Build({"1234    Title   Artist", "a,b;c  d"});
    EXPECT_EQ(CommentAt(0), "1234->Title->Artist->");
    EXPECT_EQ(CommentAt(1), "a,b;c->d->");

    ini.PutBool(kSection, "TreatMissingFilesAsComments", false);
    Build({"1234    Title   Artist"});
    EXPECT_EQ(Type(0), kTypeSkip);
}

TEST_F(PlaylistBuilderTest, TvModeFindsVideoFilesAndTheirSegments)
{
    bVideoMode = true;
    // The list is given without dots and with a blank after the comma, and must still match
    // ABCDE.mpg.
    ini.PutString(kSection, "Video File Extenstion List", "mov, mpg");
    // The clip's segment table lives in its metadata sidecar.
    const std::string clip = WriteFile("audio/ABCDE.mpg", std::string(4096, '\0'));
    // The segment number is part of the key, so 07 here belongs to the "07" at the end of the log
    // name SG_ABCDE07. The clip itself is just zero bytes, so the times can come from nowhere
    // else.
    WriteFile("audio/ABCDE.mtx", "Description=Clip\r\nSegmentStartInMS07=12000\r\nSegmentEndInMS07=34000\r\n");
    ini.PutInt(kSection, "SKUOffset", 12);
    ini.PutInt(kSection, "SKULength", 6);
    // "SG_" and the last two digits enclose the clip's name, so this line plays segment 7 of
    // ABCDE. With ten letters and one blank, the SKU starts at column 12.
    Build({"SG_ABCDE07 SKU123", "ABCDE", "NOCLIP"});

    auto* pVideo = dynamic_cast<CCommandPlayVideoFile*>(Deck().Playlist().GetLine(0));
    ASSERT_NE(pVideo, nullptr);
    EXPECT_EQ(Lower(pVideo->m_strFileName), Lower(clip));
    EXPECT_EQ(pVideo->m_nAction, CCommandPlayVideoFile::kActionPlay);
    EXPECT_EQ(pVideo->m_nMode, CCommandPlayVideoFile::kModeSegment);
    EXPECT_EQ(pVideo->m_nSegment, 7);
    EXPECT_TRUE(pVideo->m_bStartFromBeginning);
    EXPECT_TRUE(pVideo->m_bEndAtOffset);
    EXPECT_EQ(pVideo->m_n64CustomStart, 12000);
    EXPECT_EQ(pVideo->m_n64CustomEnd, 34000);
    EXPECT_EQ(pVideo->m_strDisplayData, "SKU123");

    auto* pWhole = dynamic_cast<CCommandPlayVideoFile*>(Deck().Playlist().GetLine(1));
    ASSERT_NE(pWhole, nullptr);
    EXPECT_EQ(pWhole->m_nMode, CCommandPlayVideoFile::kModePlayVideo);
    // A plain name plays the whole clip: no segment is chosen and no custom start is switched on.
    EXPECT_EQ(pWhole->m_nSegment, 0);
    EXPECT_FALSE(pWhole->m_bStartFromBeginning);
    EXPECT_EQ(Type(2), kTypeSkip); // missing and not scheduled
}

TEST_F(PlaylistBuilderTest, ChannelsComeFromTheFilterGivenBeforeTheDeckIsBound)
{
    struct CASE
    {
        const char* override;
        const char* setting;
        std::vector<std::string> first; // the first four slots
    };
    // The override wins whenever it is not empty. An empty entry in the middle keeps its slot, so
    // Y stays third, but the one after a trailing comma gives no channel. Slots left over, out of
    // ten, read "NOT USED".
    const CASE cases[] = {
        {"", "A,B,C", {"A", "B", "C", "NOT USED"}},
        {"X,,Y", "A,B,C", {"X", "", "Y", "NOT USED"}},
        {"", "A,B,", {"A", "B", "NOT USED", "NOT USED"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.override);
        ini.PutString(kSection, "ChannelsToUseForBuildPlaylist", c.setting);
        CBuildPlaylistDlg build(services, BUILD_PLAYLIST_HOOKS());
        build.m_strChannelOverride = c.override;
        // Binding the deck is enough to fill the channels; no tick is run in this test.
        build.SetDeck(Deck());
        ASSERT_EQ(build.Channels().size(), 10u);
        EXPECT_EQ(std::vector<std::string>(build.Channels().begin(), build.Channels().begin() + 4), c.first);
        EXPECT_EQ(build.StatusText(), "Build Playlist status for Deck 1");
    }
}

TEST_F(PlaylistBuilderTest, AChannelFilterGivenAfterTheDeckIsBoundStillApplies)
{
    bVideoMode = true;
    ini.PutInt(kSection, "ChannelOffset", 12);
    ini.PutInt(kSection, "ChannelLength", 2);
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    // With ".wav" as a video extension, the fixture's ordinary cuts can stand in for clips.
    ini.PutString(kSection, "Video File Extenstion List", ".wav");
    Cut("KEEP.wav", 1000);
    Cut("DROP.wav", 1000); // on channel A, which the deck's own setting takes
    CBuildPlaylistDlg build(services, BUILD_PLAYLIST_HOOKS());
    build.SetDeck(Deck());
    // Set after SetDeck has already taken the deck's own channels, so the builder has to apply it
    // when the first tick starts the build.
    build.m_strChannelOverride = "X,Y";
    build.m_strLogPath = WriteLog("late.log", {"KEEP       X", "DROP       A"});
    build.m_nYear = 2031;
    build.m_nMonth = 2;
    build.m_nDay = 3;
    EXPECT_TRUE(build.Step(services.GetTick()));
    EXPECT_EQ(build.Channels()[0], "X");
    EXPECT_EQ(Type(0), kTypePlayVideo);
    // DROP.wav is on disk, so the comment can only come from the channel filter: A is not in
    // "X,Y".
    EXPECT_EQ(CommentAt(1), "DROP->A->");
}

TEST_F(PlaylistBuilderTest, AControlDeckRequestGivesTheLogTheDateAndTheChannels)
{
    bVideoMode = true;
    ini.PutInt(kSection, "ChannelOffset", 12);
    ini.PutInt(kSection, "ChannelLength", 2);
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    ini.PutString(kSection, "Video File Extenstion List", ".wav");
    Cut("KEEP.wav", 1000);
    Cut("DROP.wav", 1000); // on channel A, which the deck's own setting would take
    CLogImportRunner runner(services, LOG_IMPORT_UI());
    BUILD_PLAYLIST_REQUEST request;
    request.nYear = 2031;
    request.nMonth = 2;
    request.nDay = 3;
    request.strLogPath = WriteLog("control.log", {"KEEP       X", "DROP       A"});
    request.strChannelFilter = "X,Y";
    const std::unique_ptr<CBuildPlaylistDlg> pControl = runner.PrepareBuild(Deck(), request);
    // Checked before the first tick: the runner must hand over a builder that already has the
    // request's channels.
    EXPECT_EQ(pControl->Channels()[0], "X");
    EXPECT_TRUE(pControl->Step(services.GetTick()));
    EXPECT_EQ(Deck().Playlist().m_strName, "02032031");
    EXPECT_EQ(Type(0), kTypePlayVideo);
    // The line of another channel loses its name: a comment of the whole line.
    EXPECT_EQ(CommentAt(1), "DROP->A->");
}

TEST_F(PlaylistBuilderTest, TheStatusWindowStepsTheBuildAndClosesAtItsEnd)
{
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    CBuildPlaylistDlg build(services, BUILD_PLAYLIST_HOOKS());
    build.SetDeck(Deck());
    build.m_strLogPath = WriteLog("window.log", {"ONE", "TWO", "THREE"});
    build.m_nYear = 2030;
    build.m_nMonth = 1;
    build.m_nDay = 2;
    // The window gets its time through this callback and steps a builder that it does not own, so
    // the builder can still be examined after the window has closed.
    CBuildPlaylistWindow window(build, [this] { return services.GetTick(); });
    EXPECT_EQ(window.windowTitle(), "Build PlayList Status");
    // The clock stands still, so one timer event is enough for the whole log.
    window.OnTimer();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(build.LogLineCount(), 3);
    // Texts are collected from all labels in the window, which keeps the test independent of their
    // names and layout. The "3" looked for is the count of log lines read.
    QStringList texts;
    for (const QLabel* pLabel : window.findChildren<QLabel*>())
        texts << pLabel->text();
    EXPECT_TRUE(texts.contains("Build Playlist status for Deck 1")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("3")) << texts.join('|').toStdString();
    EXPECT_EQ(CommentAt(2), "THREE->");
}

// A tick works through whole lines until its budget is spent and the next one carries on; the
// clock here moves on a set step each time it is read, so nothing is timed.
TEST_F(PlaylistBuilderTest, EachTickWorksWithinItsBudgetAndTheLastOneWritesTheResultLog)
{
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    ini.PutString(kSection, "Result Log Filename", folder.Path("result"));
    uint64_t nClock = rig.nTick;
    uint64_t nStep = 15;
    // Captures locals by reference, so the fixture's clock is put back before the test ends.
    // Changing nStep later changes the pace for the second builder as well.
    services.TickMs = [&] { return nClock += nStep; };
    CBuildPlaylistDlg build(services, BUILD_PLAYLIST_HOOKS());
    build.SetDeck(Deck());
    build.m_strLogPath = WriteLog("ticks.log", {"ONE", "TWO", "THREE", "FOUR", "FIVE"});
    build.m_nYear = 2030;
    build.m_nMonth = 1;
    build.m_nDay = 2;
    // Passes the clock as it stands without reading it through TickMs, so a tick starts exactly at
    // the last reading and its budget is not shortened by an extra step.
    const auto tick = [&] { return build.Step(nClock); };
    // 15 ms a unit: three units a tick (the start, then two lines).
    EXPECT_FALSE(tick());
    EXPECT_EQ(build.LogLineCount(), 2);
    // The second tick has no start to do, so its three units are three lines, and the count goes
    // from 2 to 5.
    EXPECT_FALSE(tick());
    EXPECT_EQ(build.LogLineCount(), 5);
    EXPECT_EQ(ResultLog(), "<no result log>");
    // The tick that reads the end of the log also writes the result log and closes.
    EXPECT_TRUE(tick());
    EXPECT_EQ(ResultLog().rfind("Playlist Builder Result Log for Input Log: ", 0), 0u);
    EXPECT_EQ(CommentAt(4), "FIVE->");

    // A tick that is over budget after its first unit still does that one.
    nStep = 100;
    CBuildPlaylistDlg slow(services, BUILD_PLAYLIST_HOOKS());
    slow.SetDeck(Deck());
    slow.m_strLogPath = build.m_strLogPath;
    slow.m_nYear = 2030;
    // At 100 ms a unit, the three ticks do the start, the first line and the second line, one
    // each.
    for (int nTick = 0; nTick < 3; ++nTick)
        EXPECT_FALSE(slow.Step(nClock));
    EXPECT_EQ(slow.LogLineCount(), 2);
    services.TickMs = [this] { return rig.nTick; };
}

// The file and date dialogs run their own event loops while the timer fires: a tick started from
// inside one does nothing.
TEST_F(PlaylistBuilderTest, ATickFromInsideTheLogChoiceDoesNothing)
{
    // The builder gets no log path here, so its first tick has to ask for one through the hook.
    // The date is given, so that is not asked for.
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    const std::string logPath = WriteLog("nested.log", {"ONE"});
    BUILD_PLAYLIST_HOOKS hooks;
    CBuildPlaylistDlg* pBuild = nullptr;
    // Starts as true so that the false expected below proves both that the hook ran and that the
    // inner tick did not report the build as closed.
    bool bInnerClosed = true;
    hooks.ChooseLogFile = [&](const std::string&, const std::string&, const std::string&, std::string& path) {
        // The outer Step is still on the stack at this point. If the inner one did any work, it
        // would start the build a second time with no log chosen.
        bInnerClosed = pBuild->Step(services.GetTick());
        path = logPath;
        return true;
    };
    CBuildPlaylistDlg build(services, hooks);
    pBuild = &build;
    build.SetDeck(Deck());
    build.m_nYear = 2030;
    build.m_nMonth = 1;
    build.m_nDay = 2;
    EXPECT_TRUE(build.Step(services.GetTick()));
    EXPECT_FALSE(bInnerClosed);
    EXPECT_EQ(build.LogLineCount(), 1);
    // The log's one line is placed once and nothing follows it, so the inner tick left no trace in
    // the playlist.
    EXPECT_EQ(CommentAt(0), "ONE->");
    EXPECT_EQ(Type(1), kTypeSkip);
}

// A day's audio folder, last changed a while before the build, is listed once for the log's many
// names that have no file. What it holds is still found under any letter case, as a second take,
// as a rotation and in a sub-folder, and a file that comes in during the build is found by the
// lines after it, whether the folder's time shows the change at once or (on a coarse file system)
// seems older.
TEST_F(PlaylistBuilderTest, NamesAreFoundAsTheFolderHoldsThemWhileTheBuildRuns)
{
    // Each file is for one kind of lookup: Mixed.WAV for letter case, ALT_1.wav for a take found
    // as "alt", ROT.rpl for a rotation that names SONG.wav, and Sub/Deep.wav for a sub-folder
    // written with a backslash.
    std::filesystem::create_directories(audio + "Sub");
    Cut("Mixed.WAV", 1000);
    Cut("ALT_1.wav", 1000);
    Cut("SONG.wav", 1000);
    WriteFile("audio/ROT.rpl", "[" + audio + "SONG.wav]\r\n");
    Cut("Sub/Deep.wav", 1000);
    // Sets a folder's change time back, because creating the files has just brought it up to now.
    const auto settle = [](const std::string& dir, int nSecondsAgo) {
        std::filesystem::last_write_time(dir, std::filesystem::file_time_type::clock::now() -
                                                  std::chrono::seconds(nSecondsAgo));
    };
    ini.PutBool(kSection, "TreatMissingFilesAsComments", true);
    uint64_t nClock = rig.nTick;
    services.TickMs = [&] { return nClock += 100; }; // one unit a tick
    const std::vector<std::string> log = {"NEW", "MIXED", "alt", "rot", "sub\\DEEP", "NEW", "new", "GONE"};
    for (const bool bSeemsOlder : {false, true})
    {
        SCOPED_TRACE(bSeemsOlder ? "folder time set back" : "folder time as changed");
        // Takes away the file left by the first pass; when there is none, remove simply returns
        // false. It has to come before settle, since deleting a file updates the folder's time
        // again.
        std::filesystem::remove(audio + "NEW.wav");
        settle(audio, 120);
        settle(audio + "Sub", 120);
        CBuildPlaylistDlg build(services, BUILD_PLAYLIST_HOOKS());
        build.SetDeck(Deck());
        build.m_strLogPath = WriteLog("late.log", log);
        build.m_nYear = 2030;
        build.m_nMonth = 1;
        build.m_nDay = 2;
        EXPECT_FALSE(build.Step(nClock)); // the start
        EXPECT_FALSE(build.Step(nClock)); // NEW, not there yet
        ASSERT_EQ(build.LogLineCount(), 1);
        // Arrives after the first NEW has failed and before the later NEW and new lines are read,
        // so a listing kept from the start would miss it.
        Cut("NEW.wav", 1000);
        // 60 seconds ago is earlier than the start of the build but still differs from the 120 set
        // before. The builder therefore has to notice that the time is different, not that it is
        // newer than its listing.
        if (bSeemsOlder)
            settle(audio, 60);
        // Seven lines and the end of the log remain, at one unit a tick. The limit of 20 just
        // keeps a builder that never finishes from hanging the test, and the state is checked
        // afterwards for that reason.
        for (int nTick = 0; nTick < 20 && !build.Step(nClock); ++nTick)
        {
        }
        EXPECT_EQ(build.State(), CBuildPlaylistDlg::kStateFinished);
        EXPECT_EQ(CommentAt(0), "NEW->");
        const std::vector<std::string> placed = {"MIXED", "alt", "rot", "sub\\DEEP", "NEW", "new"};
        for (size_t n = 0; n < placed.size(); ++n)
            EXPECT_EQ(FileAt(static_cast<int>(n) + 1), placed[n]) << n;
        EXPECT_EQ(CommentAt(7), "GONE->");
    }
    services.TickMs = [this] { return rig.nTick; };
}

TEST_F(PlaylistBuilderTest, AnUnreadableLogLeavesThePlaylistAsItWas)
{
    Put(0, kTypeStop);
    // This builder is never given a deck and is used at the end of the test.
    CBuildPlaylistDlg build(services, BUILD_PLAYLIST_HOOKS());
    BUILD_PLAYLIST_HOOKS hooks;
    hooks.ShowMessage = [this](const std::string& text, const std::string& caption) {
        messages.push_back(caption + ": " + text);
    };
    CBuildPlaylistDlg unreadable(services, hooks);
    unreadable.SetDeck(Deck());
    unreadable.m_strLogPath = folder.Path("none.log");
    unreadable.m_nYear = 2030;
    // A log that cannot be opened also ends the build, so Step returns true. The Stop line
    // surviving means that the playlist must not be cleared until the log is open.
    EXPECT_TRUE(unreadable.Step(services.GetTick()));
    EXPECT_EQ(messages, (std::vector<std::string>{"File Open Error: Can't open the selected Import file."}));
    EXPECT_EQ(Type(0), kTypeStop);

    // Without a deck the builder closes on its first tick.
    EXPECT_TRUE(build.Step(services.GetTick()));
    EXPECT_EQ(Type(0), kTypeStop);
}

TEST(PlaylistBuilderTextTest, ShiftingATimeCarriesOncePerUnit)
{
    struct CASE
    {
        int offset[3];
        int time[3];
        int expected[3];
    };
    // In the first row, 50 + 20 = 70 seconds leave 10, then 60 minutes leave 0 and the hour
    // becomes 11. In the second, 40 + 30 = 70 minutes leave 10, and 23 + 1 + 1 = 25 hours wrap to
    // 1. One carry per unit is enough because two values of at most 59 and a carry make at most
    // 119.
    const CASE cases[] = {
        {{0, 0, 20}, {10, 59, 50}, {11, 0, 10}},
        {{1, 30, 0}, {23, 40, 0}, {1, 10, 0}},
        {{0, 0, 0}, {5, 6, 7}, {5, 6, 7}},
    };
    for (const CASE& c : cases)
    {
        int h = c.time[0], m = c.time[1], s = c.time[2];
        // The offset goes in first; the time is passed by reference and changed in place.
        CBuildPlaylistDlg::ShiftTime(c.offset[0], c.offset[1], c.offset[2], h, m, s);
        EXPECT_EQ(std::vector<int>({h, m, s}), std::vector<int>(c.expected, c.expected + 3));
    }
    // The leading and trailing runs become arrows too, while the single blank between a and b
    // stays.
    EXPECT_EQ(CBuildPlaylistDlg::CompressSpaces("  a b  c   "), "->a b->c->");
}

} // namespace
