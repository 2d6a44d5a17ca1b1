/*
 * Checks a capture send from its parts up to the whole command. The first tests cover file naming,
 * the counter file that hands out four-digit cut ids, and the lines of a record file. The fixture
 * then selects rows in a wave log view and runs its Send command, with program hooks answering the
 * two dialogs, and compares the files left in the in folder. The counter is shared between
 * processes, so one test forks two senders against a single file.
 */
#include "LibraryTestFiles.h"
#include "WaveLogWindowTestSupport.h"

#include "library/CaptureSend.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using namespace CaptureSend;

namespace
{
// Takes the calendar month and the full year. The -1 lets mktime work out daylight saving, so the
// expected clock times hold in any time zone.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The 14 bytes of a counter file.
std::string Counter(const std::string& id, std::time_t last)
{
    // Four digits, two zero bytes and an eight-byte time make up the 14 bytes, so the id must be
    // exactly four characters long.
    std::string bytes = id + std::string(2, '\0');
    // Lowest byte first whatever the host's byte order: 1557150309 is hex 5CD03A65 and is written
    // as 65 3A D0 5C followed by four zero bytes.
    for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>(static_cast<uint64_t>(last) >> (8 * i));
    return bytes;
}
} // namespace

TEST(CaptureSend, WorkNamesAndBaseNames)
{
    // Each refused character becomes its own underscore, so a colon followed by a space gives two.
    EXPECT_EQ(WorkName("Morning Show: Part 1"), "Morning_Show__Part_1");
    EXPECT_EQ(WorkName("a,b/c\\d\"e*f?g|h.i%j;k"), "a_b_c_d_e_f_g_h_i_j_k");
    const std::time_t at = LocalTime(2019, 5, 6, 14, 5, 9);
    // This format puts the local send time, to the second, between the id and the name. The next
    // two use the id alone, or nothing but the name.
    EXPECT_EQ(BasePath(IdFormat::WW1, "/in/", "0007", "Spot", at), "/in/0007_WW1-0005-06-2019-14-05-09-Spot");
    EXPECT_EQ(BasePath(IdFormat::CutID, "/in/", "0041", "Spot", at), "/in/0041_Spot");
    EXPECT_EQ(BasePath(IdFormat::None, "/in/", "", "Spot", at), "/in/Spot");
}

TEST(CaptureSend, TheCounterCountsWithinADayRestartsOnANewOneAndWraps)
{
    LibraryFolder folder;
    const std::time_t today = LocalTime(2019, 5, 6, 14, 5, 9);
    // The file holds the id to hand out next and the time of the last send. Taking an id returns
    // the stored one and writes back its successor with the new time, so 0041 leaves 0042.
    const std::string path = folder.File("PrependedCutID.dat", Counter("0041", today - 60));
    EXPECT_EQ(TakeCutId(path, today).strCutId, "0041");
    EXPECT_EQ(TakeCutId(path, today).strCutId, "0042");
    EXPECT_EQ(TestFolder::Read(path), Counter("0043", today));

    // The last send was on the day before, so the stored 0041 is ignored, 0001 is handed out and
    // 0002 is left.
    folder.File("PrependedCutID.dat", Counter("0041", today - 24 * 3600));
    EXPECT_EQ(TakeCutId(path, today).strCutId, "0001");
    EXPECT_EQ(TestFolder::Read(path).substr(0, 4), "0002");

    // 9999 is still a usable id. Its successor is 0001, so 0000 is skipped.
    folder.File("PrependedCutID.dat", Counter("9999", today));
    EXPECT_EQ(TakeCutId(path, today).strCutId, "9999");
    EXPECT_EQ(TakeCutId(path, today).strCutId, "0001");

    // Four bytes only: the file's own time stands for the last send.
    folder.File("PrependedCutID.dat", "0300");
    // Ten seconds earlier is the same day, so the stored 0300 is used and not restarted at 0001.
    LibraryFolder::SetModified(path, today - 10);
    EXPECT_EQ(TakeCutId(path, today).strCutId, "0300");

    // Empty, too short, and of full length but without four digits at the front: each must give an
    // error and no id.
    for (const char* bytes : {"", "12", "ab12xxxxxxxxxx"})
    {
        folder.File("PrependedCutID.dat", bytes);
        const COUNTER_RESULT result = TakeCutId(path, today);
        EXPECT_FALSE(result.bOk) << bytes;
        EXPECT_EQ(result.strError, "We can't read the PrependCutID file: \n" + path +
                                       "\nPlease have the administrator fix this problem.\n\nPress OK to abort the send.");
    }
}

// Two processes take ids from one counter at once: each id is handed out once.
TEST(CaptureSend, TwoSendersAtOnceNeverShareAnId)
{
    LibraryFolder folder;
    // Taken once before the fork, so both senders work on the same day and midnight can't restart
    // the counter during the run.
    const std::time_t now = std::time(nullptr);
    const std::string path = folder.File("PrependedCutID.dat", Counter("0001", now));
    const std::string results = folder.Path("ids");
    constexpr int kEach = 40;
    std::vector<pid_t> children;
    for (int nChild = 0; nChild < 2; ++nChild)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            std::string ids;
            for (int n = 0; n < kEach; ++n)
                ids += TakeCutId(path, now).strCutId + "\n";
            // The children don't share memory with the parent, so each returns its ids in a file
            // of its own. _exit then ends the child without running destructors, which would
            // otherwise act on the parent's folder.
            TestFolder::Write(results + std::to_string(nChild), ids);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    // Both children must have ended before their files are read, and a crashed child would
    // otherwise show up only as missing ids.
    for (pid_t pid : children)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> ids;
    for (int nChild = 0; nChild < 2; ++nChild)
    {
        std::istringstream lines(TestFolder::Read(results + std::to_string(nChild)));
        for (std::string id; std::getline(lines, id);)
            EXPECT_TRUE(ids.insert(id).second) << id;
    }
    EXPECT_EQ(ids.size(), 2u * kEach);
    // Two times 40 ids use up 0001 to 0080, so 0081 is next. A lost update would leave a lower
    // number.
    EXPECT_EQ(TestFolder::Read(path).substr(0, 4), "0081");
}

TEST(CaptureSend, RecordLinesTakeTheDestinationFields)
{
    CTextFileHeader header;
    header.Slug = "Spot";
    header.User[0] = "u1";
    header.User[8] = "2019";
    SEND_CONTEXT context;
    context.strUserName = "ann";
    context.nUserNumber = 7;
    context.sendTime = 1557150309;
    context.strCommand = "Replace Text Only";
    context.strDestinationLine = "Site A;News;X";
    std::vector<std::string> lines = RecordLines(context, header);
    ASSERT_EQ(lines.size(), 23u);
    // The destination line is split at its semicolons, and the second field comes before the first
    // in the record.
    EXPECT_EQ(lines[4], "News");
    EXPECT_EQ(lines[5], "Site A");
    EXPECT_EQ(lines[8], "7");
    EXPECT_EQ(lines[9], "1557150309");
    EXPECT_EQ(lines[13], "Replace Text Only");
    EXPECT_EQ(lines[14], "u1");
    EXPECT_EQ(lines[22], "2019");
    // A line without a semicolon gives neither field, not a lone first one.
    context.strDestinationLine = "Alone";
    lines = RecordLines(context, header);
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "");
}

namespace
{
// Sends through the real view command. The members below are initialised before the constructor
// body runs, so the counter file exists by the time its path is given to the program.
class WaveLogSendTest : public WaveLogWindowTest
{
protected:
    WaveLogSendTest()
    {
        theApp.m_strPrependedCutIdFile = counter;
        theApp.m_nPrependedCutIdFormat = static_cast<int>(IdFormat::CutID);
        theApp.m_strUserName = "ann";
        WAVE_LOG_VIEW_HOOKS& hooks = CWaveLogView::ProgramHooks();
        // The hooks capture the fixture and read its members when they are called, so a test can
        // change slug up to the moment it sends.
        hooks.ChooseCaptureAlias = [this](std::string& in, std::string& line) {
            in = inPath;
            line = "Site A;News;X";
            return true;
        };
        hooks.EditStoryHeader = [this](const std::string&, CTextFileHeader& header, std::string& command,
                                       bool& bArchive, std::time_t& publish) {
            header.Slug = slug;
            command = "Replace Text Only";
            bArchive = false;
            publish = publishTime;
            return true;
        };
    }
    // These settings belong to the global program object, so they go back to no id and no link for
    // the tests that follow.
    ~WaveLogSendTest() override
    {
        theApp.m_nPrependedCutIdFormat = 0;
        theApp.m_bMedialogSendLinksOriginalPath = false;
    }
    std::vector<std::string> InNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(inPath))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string counter = folder.File("PrependedCutID.dat", Counter("0041", std::time(nullptr)));
    std::string inPath = folder.Path("capture/in/");
    std::string slug = "Morning Show: Part 1";
    std::time_t publishTime = 1557150309;
};
} // namespace

TEST_F(WaveLogSendTest, TwoRowsGetTheirCutIdsAndWorkFiles)
{
    CWaveLogView& view = Open();
    Select(view, {1, 2}); // a1.wav, c1.wav
    view.OnCommand(CWaveLogView::ID_SEND);

    EXPECT_TRUE(messages.empty());
    // The edited slug names the files of the first row alone. The second row uses its cut's name,
    // c1, although its text and record still carry the slug.
    EXPECT_EQ(InNames(), (std::vector<std::string>{"0041_Morning_Show__Part_1.dat", "0041_Morning_Show__Part_1.txt",
                                                   "0041_Morning_Show__Part_1.wav", "0042_c1.dat", "0042_c1.txt",
                                                   "0042_c1.wav"}));
    EXPECT_EQ(TestFolder::Read(counter).substr(0, 4), "0043");
    EXPECT_EQ(TestFolder::Read(inPath + "0042_c1.wav"), TestFolder::Read(cuts + "c1.wav"));
    const std::string text = TestFolder::Read(inPath + "0042_c1.txt");
    EXPECT_EQ(text.rfind("KT32_SCRIPT1\n", 0), 0u);
    EXPECT_NE(text.find("Morning Show: Part 1"), std::string::npos);
    // The work file ends by naming the copy in the in folder, not the original cut.
    EXPECT_TRUE(text.ends_with("[" + inPath + "0042_c1.wav]\n")) << text;
    const std::string record = TestFolder::Read(inPath + "0042_c1.dat");
    EXPECT_NE(record.find("\r\nann\r\nMorning Show: Part 1\r\nTEXT_PLACEHOLDER\r\nNews\r\nSite A\r\n"), std::string::npos)
        << record;
    // The record file's modification time is set to the chosen publish time, not the time of
    // writing.
    EXPECT_EQ(LibraryFolder::Modified(inPath + "0042_c1.dat"), publishTime);
}

TEST_F(WaveLogSendTest, WithTheLinkSettingNoAudioIsWrittenAndTheWorkFileNamesTheSource)
{
    theApp.m_bMedialogSendLinksOriginalPath = true;
    theApp.m_nPrependedCutIdFormat = 0;
    slug = "b1";
    CWaveLogView& view = Open();
    Select(view, {3}); // b1.wav
    view.OnCommand(CWaveLogView::ID_SEND);
    EXPECT_EQ(InNames(), (std::vector<std::string>{"b1.dat", "b1.txt"}));
    // No copy was made, so the last line has to name the original cut.
    EXPECT_TRUE(TestFolder::Read(inPath + "b1.txt").ends_with("[" + cuts + "b1.wav]\n"));
}

TEST_F(WaveLogSendTest, AFailedAudioCopySkipsTheRowsWorkFilesAndIsReported)
{
    theApp.m_nPrependedCutIdFormat = 0;
    slug = "a1";
    // Takes up the name the first row would use. The send must leave this file as it is, write no
    // .dat or .txt for that row, and still go on to c1.
    folder.File("capture/in/a1.wav", "someone else's");
    CWaveLogView& view = Open();
    Select(view, {1, 2});
    view.OnCommand(CWaveLogView::ID_SEND);
    EXPECT_EQ(InNames(), (std::vector<std::string>{"a1.wav", "c1.dat", "c1.txt", "c1.wav"}));
    EXPECT_EQ(TestFolder::Read(inPath + "a1.wav"), "someone else's");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(inPath + "a1.wav already exists."), std::string::npos) << messages[0];
}
