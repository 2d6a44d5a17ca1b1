/*
 * Checks the command that turns a text, a text file or the time of day into a spoken WAV file,
 * from the wording of the time to the bytes on disk. The fixture registers its services globally
 * for the length of a test and fixes the clock at 21:05:00. Tests that run the command hand a line
 * to a playlist, call Process once and look at both the destination file and the playlist's
 * current command, which must move on even after a failure. The remaining tests cover the editor's
 * checks and the records in which a line is stored.
 */
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandTextToWave.h"
#include "commands/PlayCommandServices.h"
#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/resource.h>


namespace
{

// Builds the number from the highest byte down, since the lowest byte comes first in the file: 10
// 00 gives 16. The caller makes sure that n is at most 4 and that the bytes lie inside the string.
uint32_t Le(const std::string& bytes, size_t at, int n)
{
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

class TextToWaveTest : public ::testing::Test
{
protected:
    TextToWaveTest()
    {
        ini.m_strDefaultFile = folder.Path("user.ini");
        services.pSettings = &ini;
        services.Now = [this] { return now; };
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        SetPlaylistCommandServices(&services);
        RegisterPlayCommands(&play);
    }
    ~TextToWaveTest() override
    {
        // Both registrations are global and point into this fixture, so they are undone, in
        // reverse order, before its members are destroyed.
        RegisterPlayCommands(nullptr);
        SetPlaylistCommandServices(nullptr);
    }

    TestFolder folder;
    CIniCache ini;
    AUTOMATION_SERVICES services;
    PLAY_COMMAND_SERVICES play;
    CTime now{2024, 3, 5, 21, 5, 0};
    std::vector<std::string> messages;
};

TEST_F(TextToWaveTest, TimeFormsPadWithBlanksAndAnnounceTheComingMinute)
{
    struct CASE
    {
        int h, m, s, nSource;
        const char* pszText;
    };
    // The hour and minute are padded to two places with a blank, so 12:00 reads "12: 0". At
    // 11:59:57 the coming minute is announced, while at second 54 it is still the current one.
    // Hour 0 is spoken as 12 and hour 13 as 1.
    const CASE cases[] = {
        {11, 59, 57, CCommandTextToWave::kSourceTimeHhMm, "12: 0 PM"},
        {0, 30, 0, CCommandTextToWave::kSourceTimeOClock, "12 O'Clock"},
        {0, 30, 0, CCommandTextToWave::kSourceTimeHhMm, "12:30 AM"},
        {21, 5, 0, CCommandTextToWave::kSourceTimeHhMm, " 9: 5 PM"},
        {21, 5, 54, CCommandTextToWave::kSourceTimeMinutes, " 5 minutes past the hour"},
        {13, 0, 10, CCommandTextToWave::kSourceTimeOClock, " 1 O'Clock"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(CCommandTextToWave::TimeText(c.nSource, CTime(2024, 3, 5, c.h, c.m, c.s)), c.pszText)
            << c.h << ":" << c.m << ":" << c.s;
}

TEST_F(TextToWaveTest, RunSpeaksTheTimeIntoAWaveAndMovesOn)
{
    const std::string destination = folder.Path("time.wav");
    TestFolder::Write(destination, "stale");
    CPlaylist playlist(services);
    auto pLine = std::make_unique<CCommandTextToWave>();
    pLine->m_nSource = CCommandTextToWave::kSourceTimeHhMm;
    pLine->m_nDestination = CCommandTextToWave::kDestinationFile;
    pLine->m_strDestinationFile = destination;
    pLine->m_nSpeaker = -2;
    // The playlist takes over the object in the next statement; the reference stays usable because
    // the line itself does not move, just its owner changes.
    CCommandTextToWave& line = *pLine;
    playlist.ReplaceLine(0, std::move(pLine));
    line.m_bDone = 1;

    std::string text;
    line.GetParameters(text, 0);
    EXPECT_EQ(text, "Time: HH:MM AM/PM To File: " + destination + "  Speaker: Default");

    EXPECT_EQ(line.Process(0), 1);
    EXPECT_EQ(line.m_bDone, 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    const std::string wave = TestFolder::Read(destination);
    ASSERT_GE(wave.size(), 44u);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8 header bytes. With the data tag at 36 and its length at
    // 40, samples begin at 44, so both lengths can be checked against the file size.
    EXPECT_EQ(Le(wave, 4, 4), wave.size() - 8);
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(wave, 20, 2), 1u) << "PCM";
    EXPECT_EQ(Le(wave, 34, 2), 16u) << "16-bit";
    EXPECT_EQ(wave.substr(36, 4), "data");
    const uint32_t dataBytes = Le(wave, 40, 4);
    EXPECT_EQ(dataBytes, wave.size() - 44);
    bool bSound = false;
    // Takes one 16-bit sample at a time and stops at the first that is not silent; at + 1 keeps
    // the read inside a file of odd length.
    for (size_t at = 44; at + 1 < wave.size() && !bSound; at += 2)
        bSound = Le(wave, at, 2) != 0;
    EXPECT_TRUE(bSound) << "the time was spoken";

    // sox reads the file as valid PCM.
    const std::string command = "soxi -e '" + destination + "' 2>/dev/null";
    FILE* pPipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pPipe, nullptr);
    char buffer[128] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pPipe);
    ::pclose(pPipe);
    EXPECT_EQ(std::string(buffer, n), "Signed Integer PCM\n");
}

// A write that fails part way (here the process may write no file larger than 4 KiB) leaves
// neither a cut-off WAV at the destination nor a half-written copy beside it.
TEST_F(TextToWaveTest, FailedWriteLeavesNoWaveBehind)
{
    const std::string destination = folder.Path("cut/") + "off.wav";
    TestFolder::Write(destination, "stale");
    CPlaylist playlist(services);
    auto pLine = std::make_unique<CCommandTextToWave>();
    pLine->m_nSource = CCommandTextToWave::kSourceString;
    pLine->m_strText = "This is a sentence long enough to need more than four kilobytes of samples.";
    pLine->m_strDestinationFile = destination;
    pLine->m_nSpeaker = -1;
    CCommandTextToWave& line = *pLine;
    playlist.ReplaceLine(0, std::move(pLine));
    line.m_bDone = 1;
    {
        // The limit holds for the whole process, not just for this file, so it is tied to a small
        // scope and lifted again before the checks on the folder.
        struct FileSizeLimit
        {
            FileSizeLimit()
            {
                ::getrlimit(RLIMIT_FSIZE, &saved);
                struct rlimit limit = saved;
                // The soft limit alone goes down. With the hard limit left as it was, the
                // destructor can raise the soft one again without special rights.
                limit.rlim_cur = 4096;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                // By default SIGXFSZ ends the process. Ignored, it lets the write that goes past
                // the limit return an error, which is the failure the command has to handle.
                previous = std::signal(SIGXFSZ, SIG_IGN);
            }
            // The limit is lifted before the signal handler comes back; in the other order a write
            // in between could still kill the process.
            ~FileSizeLimit()
            {
                ::setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, previous);
            }
            struct rlimit saved{};
            void (*previous)(int) = nullptr;
        } limit;
        EXPECT_EQ(line.Process(0), 1);
    }
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    // The stale file is gone as well: a write that fails part way leaves no destination at all,
    // whereas an unreadable source leaves the old one in place.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path("cut/")));

    line.m_bDone = 1;
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_GT(std::filesystem::file_size(destination), 4096u) << "the same text fits without the limit";
}

TEST_F(TextToWaveTest, UnreadableSourceLeavesTheDestinationAndStillMovesOn)
{
    const std::string destination = folder.Path("kept.wav");
    TestFolder::Write(destination, "old announcement");
    CPlaylist playlist(services);
    auto pLine = std::make_unique<CCommandTextToWave>();
    pLine->m_nSource = CCommandTextToWave::kSourceFile;
    pLine->m_strText = folder.Path("missing.txt");
    pLine->m_strDestinationFile = destination;
    CCommandTextToWave& line = *pLine;
    playlist.ReplaceLine(0, std::move(pLine));
    line.m_bDone = 1;
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 1);
    EXPECT_EQ(TestFolder::Read(destination), "old announcement");

    // A readable text file is spoken.
    TestFolder::Write(folder.Path("news.txt"), "Good evening.");
    line.m_strText = folder.Path("news.txt");
    line.m_nSpeaker = 1;
    line.m_bDone = 1;
    EXPECT_EQ(line.Process(0), 1);
    EXPECT_EQ(TestFolder::Read(destination).substr(0, 4), "RIFF");
}

TEST_F(TextToWaveTest, EditorChecksTheSourceAndBecomesTheDefault)
{
    struct CASE
    {
        int nSource;
        const char* pszText;
        const char* pszMessage; // null: accepted
    };
    // A file name without a folder is refused just like an empty one. The unknown source 7 is
    // checked as if it were a string, and a time source accepts leftover text but clears it.
    const CASE cases[] = {
        {CCommandTextToWave::kSourceFile, "notes.txt",
         "Bad Parameter: You must specify the filename that you wish to have read spoken."},
        {CCommandTextToWave::kSourceFile, "", "Bad Parameter: You must specify the filename that you wish to have read spoken."},
        {CCommandTextToWave::kSourceString, "", "Bad Parameter: You must specify the text that you wish to be spoken."},
        {7, "", "Bad Parameter: You must specify the text that you wish to be spoken."},
        {CCommandTextToWave::kSourceFile, "W:\\News\\notes.txt", nullptr},
        {CCommandTextToWave::kSourceTimeOClock, "left over", nullptr},
    };
    for (const CASE& c : cases)
    {
        messages.clear();
        CCommandTextToWaveDlg dialog;
        dialog.MessageBox = services.ShowMessage;
        dialog.m_nSource = c.nSource;
        dialog.m_strText = c.pszText;
        EXPECT_EQ(dialog.OnOK(), c.pszMessage == nullptr) << c.pszText;
        EXPECT_EQ(messages, c.pszMessage ? std::vector<std::string>{c.pszMessage} : std::vector<std::string>{});
        if (c.nSource == CCommandTextToWave::kSourceTimeOClock)
        {
            EXPECT_EQ(dialog.m_strText, "") << "a time source keeps no text";
        }
    }

    CCommandTextToWave line;
    line.SetServices(&services);
    // Stands in for the user: it fills the dialog that Edit built and passes on the answer of
    // OnOK, so the normal checks still run.
    services.RunEditor = [](CCommandDlg& shown) {
        auto& dialog = dynamic_cast<CCommandTextToWaveDlg&>(shown);
        EXPECT_EQ(dialog.m_nIDD, 552);
        dialog.m_nSource = CCommandTextToWave::kSourceString;
        dialog.m_strText = "Station identification";
        dialog.m_strDestinationFile = "W:\\Tarn\\id.wav";
        dialog.m_nSpeaker = 1;
        return dialog.OnOK();
    };
    ASSERT_EQ(line.Edit(nullptr), 1);
    // This line has no link to the edited one, so its values show that an accepted edit is also
    // kept outside the line, as the default for new ones.
    CCommandTextToWave next;
    std::string text;
    next.GetParameters(text, 0);
    EXPECT_EQ(text, "String: Station identification  To File: W:\\Tarn\\id.wav  Speaker: Paul");
}

TEST_F(TextToWaveTest, SavedPlaylistKeepsAllButTheSpeakerAndTheOldRecordIsASkip)
{
    CPlaylist playlist(services);
    auto pLine = std::make_unique<CCommandTextToWave>();
    pLine->m_nSource = CCommandTextToWave::kSourceFile;
    pLine->m_strText = "W:\\News\\top.txt";
    pLine->m_nDestination = CCommandTextToWave::kDestinationFile;
    pLine->m_strDestinationFile = "W:\\Tarn\\top.wav";
    pLine->m_nSpeaker = -1;
    playlist.ReplaceLine(0, std::move(pLine));

    // Saved with the settings as they come (the old format): the line has no old record of its
    // own, so the playlist is saved tagged and the line comes back whole.
    const std::string file = folder.Path("saved.ply");
    ASSERT_EQ(playlist.Save(file), 1);
    CPlaylist reloaded(services);
    ASSERT_EQ(reloaded.Load(file, false, nullptr), 1);
    auto* pLoaded = dynamic_cast<CCommandTextToWave*>(reloaded.GetLine(0));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_nSource, CCommandTextToWave::kSourceFile);
    EXPECT_EQ(pLoaded->m_strText, "W:\\News\\top.txt");
    EXPECT_EQ(pLoaded->m_strDestinationFile, "W:\\Tarn\\top.wav");

    // The old record alone stands in as a Skip line.
    RecordBuffer oldRecord;
    int oldPosition = 0;
    const uint8_t type[2] = {CCommandTextToWave::kType, 0};
    WriteBufferBytes(oldRecord, oldPosition, type, 2);
    // The caller writes the 2-byte type first and WriteOldRecord completes the record to its fixed
    // 54 bytes.
    ASSERT_EQ(playlist.GetLine(0)->WriteOldRecord(oldRecord, oldPosition), 1);
    ASSERT_EQ(oldPosition, 54);
    // The explicit length 2 is needed: built from the bare literal, the string would end at the
    // zero byte. What is expected is the word 10 followed by 52 zeros.
    EXPECT_EQ(std::string(oldRecord.begin(), oldRecord.begin() + 54), std::string("\x0a\x00", 2) + std::string(52, '\0'));

    RecordBuffer buffer;
    int position = 0;
    auto* pSource = dynamic_cast<CCommandTextToWave*>(playlist.GetLine(0));
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(pSource->WriteTaggedRecord(buffer, position), 1);
    CCommandTextToWave copy;
    // Differs from the -1 of the source line, so a speaker read from the record would show up.
    copy.m_nSpeaker = 0;
    // Reading starts 4 bytes into the record; the type is passed as an argument and position marks
    // the end.
    int at = 4;
    copy.ReadTaggedRecord(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(position)), at,
                          CCommandTextToWave::kType, position);
    EXPECT_EQ(copy.m_nSource, CCommandTextToWave::kSourceFile);
    EXPECT_EQ(copy.m_strText, "W:\\News\\top.txt");
    EXPECT_EQ(copy.m_nDestination, CCommandTextToWave::kDestinationFile);
    EXPECT_EQ(copy.m_strDestinationFile, "W:\\Tarn\\top.wav");
    EXPECT_EQ(copy.m_nSpeaker, 0) << "the speaker is not stored";

    // The prefix matches without regard to case. The text lies under another folder and has to
    // stay as it is.
    copy.ReplacePathPrefix("w:\\tarn", "X:\\Other");
    EXPECT_EQ(copy.m_strDestinationFile, "X:\\Other\\top.wav");
    EXPECT_EQ(copy.m_strText, "W:\\News\\top.txt");
}

} // namespace
