// AutoRecord and Run start real programs: stub scripts in the home folder that write their
// arguments to a file, and programs that do not exist.

#include "RecordCommandsTest.h"

#include "commands/CCommandRecordWav.h"
#include "commands/CCommandRun.h"
#include "core/records/TaggedRecord.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// Runs the AutoRecord and Run lines against real child processes and checks what the programs
// receive, what is logged and where the deck goes next. A test writes a stub script, calls
// Process() on a line and then waits for the script's argument file, since the child runs on its
// own time. Where the program is missing or the file cannot be had, Process() still returns 1 and
// the deck moves on. The plain tests further down need no process: they cover path and time
// naming, card codes, the editor's checks, command splitting and the stored records.
class OutsideProgramTest : public RecordDeckFixture
{
protected:
    OutsideProgramTest()
    {
        home = folder.Path("home/");
        std::filesystem::create_directories(home);
        // The time of day is what the file names show: 14:05:09 becomes "140509".
        wallClock = CTime(2019, 3, 7, 14, 5, 9);
    }

    // A script that writes each of its arguments on a line of the file.
    void WriteStub(const std::string& path, const std::string& output)
    {
        // The script writes to a ".part" file and renames it when done. The waiting side looks
        // only for the final name, so it can never read a half-written list. Each argument gets
        // its own line, which shows where one argument ends and the next begins.
        TestFolder::Write(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output +
                                    ".part'\nmv '" + output + ".part' '" + output + "'\n");
        ::chmod(path.c_str(), 0755);
    }

    // The lines the stub wrote, once it has written them.
    static std::vector<std::string> WaitForLines(const std::string& output)
    {
        // Polls for at most 10 seconds on a clock that does not jump when the system time is set.
        // If the file never comes, the result is an empty list and the caller's check fails
        // instead of the test hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::vector<std::string> lines;
        std::string text = std::filesystem::exists(output) ? TestFolder::Read(output) : std::string();
        for (size_t at = 0; at < text.size();)
        {
            // For a last line without a newline, end is npos: substr then takes the rest of the
            // text, and the next statement moves at to the end of the text.
            const size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    std::string home;
};

TEST_F(OutsideProgramTest, AutoRecordStartsTheRecorderWithPathLengthAndCard)
{
    WriteStub(home + "record", home + "record.args");
    auto& line = PutLine<CCommandRecordWav>(0);
    line.m_strPath = folder.Path("NEWSAUTO!!.wav");
    line.m_strLength = "2";
    // Card codes are zero-based and the recorder's argument is one-based: 'z' is index 35, so the
    // recorder gets "36".
    line.m_cCard = 'z';
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);
    EXPECT_EQ(WaitForLines(home + "record.args"),
              (std::vector<std::string>{folder.Path("NEWS140509.wav"), "000003", "36"}));
    EXPECT_EQ(line.m_strLength, "000003") << "a length below 3 is raised and kept";
    EXPECT_FALSE(std::filesystem::exists(folder.Path("NEWS140509.wav"))) << "the check leaves no file";
    EXPECT_EQ(line.m_bDone, 1);

    std::string parameters;
    // The parameter text keeps the AUTO!! macro as entered, because only the file name for the
    // recorder has the time put in. The raised length, however, has replaced the entered one.
    line.GetParameters(parameters, 0);
    EXPECT_EQ(parameters, folder.Path("NEWSAUTO!!.wav") + " 000003 36");
    RecordBuffer old;
    int end = 0;
    line.WriteOldRecord(old, end);
    EXPECT_EQ(old[48], 'Z') << "card 36 is written as Z";
}

TEST_F(OutsideProgramTest, AMissingRecorderIsLoggedAndShownAndTheDeckGoesOn)
{
    // No stub is written in this test, so there is no recorder to start in the home folder.
    auto& line = PutLine<CCommandRecordWav>(0);
    line.m_strPath = folder.Path("take.wav");
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_TRUE(line.Logged("Could not spawn the recorder."));
    EXPECT_EQ(messages, (std::vector<std::string>{": AutoRec Error:\nFile or path is not found"}));
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);
}

TEST_F(OutsideProgramTest, AutoRecordChecksAndPassesTheFileInTheFolderTheRecorderStartsIn)
{
    WriteStub(home + "record", home + "record.args");
    auto& line = PutLine<CCommandRecordWav>(0);
    // A leading backslash does not make the path absolute: the file is expected directly in the
    // home folder, which is also where the time macro is filled in.
    line.m_strPath = "\\NEWSAUTO!!.wav";
    line.m_strLength = "000010";
    EXPECT_EQ(line.Process(0), 1);
    const std::vector<std::string> args = WaitForLines(home + "record.args");
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], home + "NEWS140509.wav");
    EXPECT_FALSE(std::filesystem::exists(home + "NEWS140509.wav")) << "the check leaves no file";

    // A folder that does not exist: the first name is the one logged.
    auto& missing = PutLine<CCommandRecordWav>(1);
    // The folder "gone" is never created, so the file cannot be opened there. The log shows the
    // full path with its backslash turned into a slash.
    missing.m_strPath = "gone\\take.wav";
    EXPECT_EQ(missing.Process(1), 1);
    EXPECT_TRUE(missing.Logged("Could not open " + home + "gone/take.wav"));
    EXPECT_FALSE(missing.Logged("Starting recording"));
}

TEST_F(OutsideProgramTest, AutoRecordTakesTheSecondNameOfAnOpenCutAndStartsNothingWhenBothAreOpen)
{
    // The outside recorder needs the file to itself: a cut anyone has open, a player say, is
    // locked for it.
    WriteStub(home + "record", home + "record.args");
    TestFolder::Write(folder.Path("take.wav"), "old cut");
    TestFolder::Write(folder.Path("take_1.wav"), "older cut");
    // These handles allow all sharing, so it is their being open at all that makes the cut
    // unusable for the recorder. They stay open across Process().
    const int first = OpenShared(folder.Path("take.wav"), O_RDONLY, FileShare::DenyNone);
    const int second = OpenShared(folder.Path("take_1.wav"), O_RDONLY, FileShare::DenyNone);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    auto& locked = PutLine<CCommandRecordWav>(0);
    locked.m_strPath = folder.Path("take.wav");
    locked.m_strLength = "000010";
    EXPECT_EQ(locked.Process(0), 1);
    EXPECT_TRUE(locked.Logged("Could not open " + folder.Path("take.wav"))) << "the first name is the one logged";
    EXPECT_FALSE(locked.Logged("Starting recording")) << "no recorder is started";
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1) << "the deck goes on";
    EXPECT_EQ(locked.m_bDone, 1);
    EXPECT_TRUE(messages.empty());

    ::close(second);
    // Now only take.wav is still held, so the line falls back to take_1.wav. The argument file
    // read below must come from this line, as the one before started nothing.
    auto& freed = PutLine<CCommandRecordWav>(1);
    freed.m_strPath = folder.Path("take.wav");
    freed.m_strLength = "000010";
    EXPECT_EQ(freed.Process(1), 1);
    const std::vector<std::string> args = WaitForLines(home + "record.args");
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], folder.Path("take_1.wav")) << "the second name, its cut no longer open";
    EXPECT_EQ(args[1], "000010");
    ::close(first);
    // Trying a name must neither empty nor delete a cut that was there before; the stub itself
    // never writes to it.
    EXPECT_EQ(TestFolder::Read(folder.Path("take.wav")), "old cut");
    EXPECT_EQ(TestFolder::Read(folder.Path("take_1.wav")), "older cut") << "the check keeps an existing cut";
}

TEST_F(OutsideProgramTest, AutoRecordsEditorOpensAgainWithTheEnteredValuesUntilTheyPass)
{
    auto& line = PutLine<CCommandRecordWav>(0);
    line.m_strPath = "C:\\Audio\\take.wav";
    line.m_strLength = "000010";
    line.m_cCard = 'Z';
    // Each opening: what the editor showed, then what the user enters before OK.
    std::vector<std::string> shown;
    // The entries lead through each refusal in turn: card 0 is out of range, a name of 40
    // characters is too long with its folder, and length "2" is below 3. The fourth passes, so
    // there are four openings and three messages.
    const std::vector<std::function<void(CCommandRecordWaveDlg&)>> entries = {
        [](CCommandRecordWaveDlg& dialog) {
            dialog.m_strCard = "0";
            dialog.m_strLength = "000020";
        },
        [](CCommandRecordWaveDlg& dialog) { dialog.m_strName = std::string(40, 'n'); },
        [](CCommandRecordWaveDlg& dialog) {
            dialog.m_strName = "news";
            dialog.m_strLength = "2";
        },
        [](CCommandRecordWaveDlg& dialog) {
            dialog.m_strName = "news.wav";
            dialog.m_strLength = "000030";
        },
    };
    services.RunEditor = [&](CCommandDlg& editor) {
        auto& dialog = dynamic_cast<CCommandRecordWaveDlg&>(editor);
        // Cancels if the editor opens more often than there are entries, which ends the loop and
        // keeps the index below in range.
        if (shown.size() >= entries.size())
            return false;
        // The picture is taken before the entry changes anything, so each one shows what the
        // previous round left. Eight characters of the name are enough to recognise the 40 n's.
        shown.push_back(dialog.m_strName.substr(0, 8) + " " + dialog.m_strLength + " " + dialog.m_strCard);
        entries[shown.size() - 1](dialog);
        return true;
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"take.wav 000010 36", "take.wav 000020 1", "nnnnnnnn 000020 1",
                                               "news 2 1"}))
        << "a refused card is reset to 1; everything else comes back as entered";
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Audio Card Number Bad: The audio card number must be between 1-36.",
                            "Name Too Long: The wave file's folder and name combined must be less than 40 "
                            "characters long.",
                            "Bad Length: The length must be atleast 3 seconds.",
                        }));
    std::string parameters;
    line.GetParameters(parameters, 0);
    EXPECT_EQ(parameters, "C:\\Audio\\news.wav 000030 1");

    // Cancelling a re-opened editor leaves the line as it was.
    shown.clear();
    // The first opening is confirmed with the bad length "1", which makes the editor open again;
    // the second is cancelled. Edit() must then return 0, and the "1" seen in the second opening
    // must not reach the line.
    services.RunEditor = [&](CCommandDlg& editor) {
        auto& dialog = dynamic_cast<CCommandRecordWaveDlg&>(editor);
        shown.push_back(dialog.m_strLength);
        dialog.m_strLength = "1";
        return shown.size() == 1;
    };
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"000030", "1"}));
    line.GetParameters(parameters, 0);
    EXPECT_EQ(parameters, "C:\\Audio\\news.wav 000030 1");
}

TEST(AutoRecordNameTest, RecordedPathsLieInTheHomeFolderUnlessAbsolute)
{
    const std::string home = "/station/home/";
    struct Case
    {
        const char* name;
        std::string expected;
    };
    // Names with a leading backslash or a subfolder still go under home, with backslashes turned
    // into slashes. Only a path from the root or one with a drive letter stands by itself.
    const std::vector<Case> cases = {
        {"take.wav", home + "take.wav"},
        {"\\take.wav", home + "take.wav"},
        {"sub\\take.wav", home + "sub/take.wav"},
        {"/srv/cuts/take.wav", "/srv/cuts/take.wav"},
        {"W:\\Tarn\\take.wav", MapPath("W:\\Tarn\\take.wav")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCommandRecordWav::RecordedPath(c.name, home), c.expected) << c.name;
    // The drive case above takes its expected value from MapPath itself, so this checks separately
    // that no backslash is left in the result.
    EXPECT_EQ(CCommandRecordWav::RecordedPath("W:\\Tarn\\take.wav", home).find('\\'), std::string::npos);
}

TEST(AutoRecordNameTest, OnlyANameEndingInTheTimeMacroGetsTheTime)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // The macro counts only at the end of the name, with something before it and an extension
    // after it; otherwise the path comes back unchanged. Hours, minutes and seconds are padded to
    // two digits each, so 14, 5, 9 gives "140509". The dot in the folder "x.y" must not be taken
    // for the extension.
    for (const Case& c : {Case{"NEWSAUTO!!.wav", "NEWS140509.wav"}, Case{"AUTO!!.wav", "AUTO!!.wav"},
                          Case{"AUTO!!X.wav", "AUTO!!X.wav"}, Case{"NEWSAUTO!!", "NEWSAUTO!!"},
                          Case{"d/x.y/NEWSAUTO!!.mp2", "d/x.y/NEWS140509.mp2"}})
        EXPECT_EQ(CCommandRecordWav::TimedName(c.path, 14, 5, 9), c.expected) << c.path;
    // Ten digits and then 26 letters give the indexes 0 to 35, with Z last and either case
    // accepted. Characters outside that set decode to 0, and a negative index is encoded as '0'.
    EXPECT_EQ(CCommandRecordWav::DecodeCardIndex('z'), 35);
    EXPECT_EQ(CCommandRecordWav::DecodeCardIndex('Z'), 35);
    EXPECT_EQ(CCommandRecordWav::DecodeCardIndex('?'), 0);
    EXPECT_EQ(CCommandRecordWav::EncodeCardIndex(35), 'Z');
    EXPECT_EQ(CCommandRecordWav::EncodeCardIndex(-3), '0');
}

TEST(AutoRecordEditorTest, ChecksAfterCloseAndOldRecord)
{
    std::vector<std::string> shown;
    CCommandRecordWaveDlg dialog;
    dialog.MessageBox = [&](const std::string& text, const std::string& caption) { shown.push_back(caption + ": " + text); };
    // The path is split after its last separator, whichever of the two kinds it is, and the folder
    // part keeps that separator.
    dialog.SetPath("C:\\Audio/take.wav");
    EXPECT_EQ(dialog.m_strFolder, "C:\\Audio/");
    EXPECT_EQ(dialog.m_strName, "take.wav");
    dialog.m_strLength = "000003";
    // OnOK() judges the card number, here just above and then exactly at the upper limit. Name and
    // length are judged by CheckAfterClose().
    dialog.m_strCard = "37";
    EXPECT_FALSE(dialog.OnOK());
    dialog.m_strCard = "36";
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_TRUE(dialog.CheckAfterClose());

    dialog.m_strFolder = "C:\\Audio";
    dialog.m_strName = std::string(30, 'n');
    // A folder without a closing separator gets one, and a name without an extension gets ".wav":
    // 8 + 1 + 30 + 4 = 43 characters, too many for the limit.
    EXPECT_EQ(dialog.FullName(), "C:\\Audio\\" + std::string(30, 'n') + ".wav");
    EXPECT_FALSE(dialog.CheckAfterClose()) << "43 characters";
    // The name has to fit this time, so that the check gets as far as the length.
    dialog.m_strName = "short";
    dialog.m_strLength = "2";
    EXPECT_FALSE(dialog.CheckAfterClose());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Error: Please enter an Audio Card be between 1 and 36");
    EXPECT_EQ(shown[1],
              "Name Too Long: The wave file's folder and name combined must be less than 40 characters long.");
    EXPECT_EQ(shown[2], "Bad Length: The length must be atleast 3 seconds.");

    CCommandRecordWav line;
    // Path and length are both longer than the old record can hold, and the card is in lower case.
    // Reading back gives 39 characters of path, 7 of the length and a capital letter.
    line.m_strPath = std::string(45, 'p');
    line.m_strLength = "123456789";
    line.m_cCard = 'b';
    RecordBuffer old;
    int end = 0;
    line.WriteOldRecord(old, end);
    CCommandRecordWav back;
    int at = 0;
    back.ReadOldRecord(old, at);
    EXPECT_EQ(back.m_strPath, std::string(39, 'p'));
    EXPECT_EQ(back.m_strLength, "1234567");
    EXPECT_EQ(back.m_cCard, 'B');
    RecordBuffer tagged;
    int taggedEnd = 0;
    line.WriteTaggedRecord(tagged, taggedEnd);
    // The tagged read begins at offset 4, with the type passed in beside it. It goes into the same
    // object as the old read, so the full 45 characters must replace the shortened path.
    int from = 4;
    back.ReadTaggedRecord(tagged, from, CCommandRecordWav::kType, taggedEnd);
    EXPECT_EQ(back.m_strPath, line.m_strPath);
    EXPECT_EQ(back.m_cCard, 'B');
}

// The result is the index just past the program: "C:\Tools\App.EXE" has 16 characters, in either
// letter case. The first program extension wins, so "C:\x.exe dir\run.bat" gives 8. Without one,
// "D:\Docs\notes.txt" gives 7, the place of its last backslash, and a bare name gives -1. An
// extension with no name before it does not count, but empty text gives 0.
TEST(RunCommandTest, FindCommandEndKeepsTheExtensionRule)
{
    struct Case
    {
        const char* text;
        int nEnd;
    };
    for (const Case& c : {Case{"C:\\Tools\\App.EXE /a /b", 16}, Case{"D:\\Batch\\night.bat", 18},
                          Case{"D:\\Docs\\notes.txt", 7}, Case{"notepad", -1}, Case{"", 0},
                          Case{"C:\\x.exe dir\\run.bat", 8}, Case{".exe x", -1}})
        EXPECT_EQ(FindCommandEnd(c.text), c.nEnd) << c.text;
}

TEST_F(OutsideProgramTest, RunStartsTheProgramWithItsParameterText)
{
    WriteStub(home + "run.sh", home + "run.args");
    auto& line = PutLine<CCommandRun>(0);
    // All that follows the program and one space is handed over as a single argument. The double
    // space and the quotes are there to show that nothing splits or tidies it.
    line.m_strCommand = home + "run.sh /a  \"b c\"";
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_EQ(WaitForLines(home + "run.args"), (std::vector<std::string>{"/a  \"b c\""}));
    EXPECT_TRUE(line.Logged("Run: Success."));
    EXPECT_TRUE(line.Logged("Run: Spawning Command=\"" + home + "run.sh\", Parameters=\"/a  \"b c\"\""));
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);
}

TEST_F(OutsideProgramTest, AMissingProgramIsLoggedAndTheDeckGoesOn)
{
    auto& line = PutLine<CCommandRun>(0);
    // The folder does not exist, so starting the program must fail.
    const std::string program = folder.Path("nowhere/App.exe");
    line.m_strCommand = program + " /x";
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_TRUE(line.Logged("Run Error:\nFile or path is not found.\n\n" + program));
    // The stored error text is a one-line form of the logged one, with spaces in place of the line
    // breaks.
    EXPECT_EQ(line.m_strErrorText, "Run Error: File or path is not found.  " + program);
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 1);

    auto& empty = PutLine<CCommandRun>(1);
    // An empty command is only logged; it does not hold the deck either, as Process() returns 1.
    empty.m_strCommand.clear();
    EXPECT_EQ(empty.Process(1), 1);
    EXPECT_TRUE(empty.Logged("Run: No command to spawn."));
}

TEST(RunRecordTest, LegacyRecordKeeps39Characters)
{
    CCommandRun line;
    line.m_strCommand = "C:\\Programs\\Station\\Tools\\Nightly.exe /quiets";
    ASSERT_EQ(line.m_strCommand.size(), 45u);
    // The command is 45 characters long and the old record keeps 39, so the line has to report
    // that it does not fit before anything is cut off.
    EXPECT_FALSE(line.FitsOldRecord());
    RecordBuffer old;
    int end = 0;
    line.WriteOldRecord(old, end);
    CCommandRun back;
    int at = 0;
    back.ReadOldRecord(old, at);
    EXPECT_EQ(back.m_strCommand, line.m_strCommand.substr(0, 39));

    RecordBuffer tagged;
    int taggedEnd = 0;
    line.WriteTaggedRecord(tagged, taggedEnd);
    int from = 4;
    // The tagged record has no such limit here: the same object that held the shortened command
    // gets all 45 characters back.
    back.ReadTaggedRecord(tagged, from, CCommandRun::kType, taggedEnd);
    EXPECT_EQ(back.m_strCommand, line.m_strCommand);
}

} // namespace
