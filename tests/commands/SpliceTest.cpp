/*
 * Checks the playlist line that joins two audio files with a stretch of silence between them and
 * writes the result over the first. The tests build small WAV files byte by byte in a temporary
 * folder, run the line below a Change Path line that names the folder, and compare the resulting
 * file with bytes worked out by hand. Failed joins must leave the first file untouched and still
 * move the playlist on. Name resolution, the editor's limits and both record formats are checked
 * without any audio.
 */
#include "audio/CAudioFileHeaderCache.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandChangePath.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandSplice.h"
#include "commands/PlayCommandServices.h"
#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace
{

// Returns the low n bytes of the value, least significant first: Le(22050, 4) gives 22 56 00 00 in
// hex. n must not exceed 4, as a larger shift of a 32-bit value is undefined.
std::string Le(uint32_t value, int n)
{
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A 16-bit PCM file of the samples, with chunks after its audio when given.
std::string Wave(int nChannels, const std::string& samples, const std::string& trailing = "")
{
    // The 16 bytes of a plain PCM format chunk: format tag, channels, sample rate, bytes per
    // second, bytes per frame, bits per sample. Mono comes to 44100 bytes per second and 2 per
    // frame.
    const std::string format =
        Le(1, 2) + Le(static_cast<uint32_t>(nChannels), 2) + Le(22050, 4) +
        Le(22050u * 2 * static_cast<uint32_t>(nChannels), 4) + Le(2 * static_cast<uint32_t>(nChannels), 2) + Le(16, 2);
    const std::string body = "WAVEfmt " + Le(16, 4) + format + "data" + Le(static_cast<uint32_t>(samples.size()), 4) +
                             samples + trailing;
    // The RIFF size leaves out its own eight leading bytes, which is why the body is built first.
    // No padding is added, so the samples must have an even byte count.
    return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

// Keeps the event texts in order, so that tests can compare them.
class Logged : public CCommandSplice
{
public:
    using CCommandSplice::CCommandSplice;
    void LogEvent(int, const std::string& text, int) override { log.push_back(text); }
    std::vector<std::string> log;
};

class SpliceTest : public ::testing::Test
{
protected:
    SpliceTest() : engine(cache, 30000)
    {
        dir = folder.Path("audio/");
        std::filesystem::create_directories(dir);
        // The same folder serves as default play path and as the place where the tests put their
        // files.
        engine.m_settings.strDefaultPlayPath = dir;
        ini.m_strDefaultFile = folder.Path("user.ini");
        services.pSettings = &ini;
        services.pRotationEngine = &engine;
        services.Now = [] { return CTime(2024, 3, 5, 10, 0, 0); };
        play.pSettings = &settings;
        play.pHeaderCache = &cache;
        // Registers a pointer to a member of this fixture. The destructor has to withdraw it, or
        // the pointer would dangle after the test.
        SetPlaylistCommandServices(&services);
    }
    ~SpliceTest() override { SetPlaylistCommandServices(nullptr); }

    // A playlist of a Change Path line naming the folder and the Splice line below it.
    Logged& AddSplice(CPlaylist& playlist, const std::string& changePath, const std::string& name1,
                      const std::string& name2, int nSilenceMs)
    {
        auto pPath = std::make_unique<CCommandChangePath>();
        pPath->m_strPath = changePath;
        playlist.ReplaceLine(0, std::move(pPath));
        auto pLine = std::make_unique<Logged>(&play);
        pLine->m_strName1 = name1;
        pLine->m_strName2 = name2;
        pLine->m_nSilenceMs = nSilenceMs;
        // The reference is taken before the move; the playlist then owns the line, so it is valid
        // only as long as the playlist keeps that line.
        Logged& line = *pLine;
        playlist.ReplaceLine(1, std::move(pLine));
        // The Splice line at index 1 is made the current one, so a test finds 2 here once the line
        // has moved on.
        playlist.m_nCurrentCommand = 1;
        line.m_bDone = 1;
        return line;
    }

    TestFolder folder;
    std::string dir;
    // Must stay above the engine: members are built in declaration order, and the engine's
    // constructor is given this cache.
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine;
    CIniCache ini;
    AUTOMATION_SERVICES services;
    PLAY_COMMAND_SETTINGS settings;
    PLAY_COMMAND_SERVICES play;
};

TEST_F(SpliceTest, JoinsFirstSilenceAndSecondInPlaceOfTheFirst)
{
    // A tenth of a second of each, so that both have a length.
    std::string a, b;
    for (int n = 0; n < 2205; ++n)
    {
        // First-file samples run from 1 to 2205 and second-file samples from 16384 up. None is
        // zero, so swapped files or misplaced silence would show in the comparison.
        a += Le(static_cast<uint32_t>(n + 1), 2);
        b += Le(static_cast<uint32_t>(0x4000 + n), 2);
    }
    const std::string trailing = "LIST" + Le(4, 4) + "INFO";
    // This file has a chunk after its audio too. The joined file is expected to end with the
    // second file's chunk alone, so this one is dropped.
    TestFolder::Write(dir + "A.wav", Wave(1, a, "junk" + Le(2, 4) + "xx"));
    TestFolder::Write(dir + "B.wav", Wave(1, b, trailing));
    CPlaylist playlist(services);
    // The Change Path folder has no separator at its end: one is put in between.
    Logged& line = AddSplice(playlist, dir.substr(0, dir.size() - 1), "A", "B", 100);

    EXPECT_EQ(line.Process(1), 1);
    EXPECT_EQ(playlist.m_nCurrentCommand, 2);
    const std::string joined = TestFolder::Read(dir + "A.wav");
    // The joined header takes 46 bytes: 12 for RIFF and WAVE, 8 + 18 for the format chunk and 8
    // for the data chunk's head. The format chunk is 18 bytes long here, against 16 in the
    // sources.
    ASSERT_GE(joined.size(), 46u);
    EXPECT_EQ(joined.substr(0, 4), "RIFF");
    EXPECT_EQ(joined.substr(4, 4), Le(static_cast<uint32_t>(joined.size() - 8), 4));
    EXPECT_EQ(joined.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(joined.substr(16, 4), Le(18, 4));
    // 100 ms at 22050 samples a second is 2205 samples, or 4410 zero bytes.
    const std::string audio = a + std::string(2205 * 2, '\0') + b;
    EXPECT_EQ(joined.substr(38, 8), "data" + Le(static_cast<uint32_t>(audio.size()), 4));
    EXPECT_EQ(joined.substr(46), audio + trailing) << "the second file's trailing chunks follow";
    EXPECT_EQ(line.log, (std::vector<std::string>{"Splice: Prepending " + dir + "A.wav to " + dir +
                                                      "B.wav, MS Silence=100",
                                                  "Splice: Finished."}));
    EXPECT_FALSE(std::filesystem::exists(dir + "A.wav.tmp"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << "no temporary file is left";
}

TEST_F(SpliceTest, AFailedJoinLeavesTheFirstFileByteForByte)
{
    const std::string first = Wave(1, std::string(4410, '\x01'));
    TestFolder::Write(dir + "A.wav", first);
    // Same rate, sample size and duration as the first file (8820 bytes in stereo, 4410 in mono),
    // so the channel count is the one format difference that can make the join fail.
    TestFolder::Write(dir + "S.wav", Wave(2, std::string(8820, '\x02')));
    CPlaylist playlist(services);
    Logged& mixed = AddSplice(playlist, dir, "A.wav", "S", 0);
    EXPECT_EQ(mixed.Process(1), 1);
    EXPECT_EQ(mixed.log.back(), "***** ERROR: Splice: Prepend failed.");
    EXPECT_EQ(TestFolder::Read(dir + "A.wav"), first);
    EXPECT_EQ(playlist.m_nCurrentCommand, 2);

    // The second failure comes earlier: no file is found for the second name, and the first must
    // again keep its bytes.
    CPlaylist other(services);
    Logged& missing = AddSplice(other, dir, "A", "NOTHERE", 0);
    EXPECT_EQ(missing.Process(1), 1);
    EXPECT_EQ(missing.log.back(), "***** ERROR: Splice: No audio file found.");
    EXPECT_EQ(TestFolder::Read(dir + "A.wav"), first);
    EXPECT_EQ(other.m_nCurrentCommand, 2);
}

TEST_F(SpliceTest, FirstNameResolvesAgainstTheFolderAndEditorKeepsItsLimits)
{
    // Only the text of the path is compared, so these folders need not exist.
    engine.m_settings.strDefaultPlayPath = "W:\\Tarn\\Audio\\";
    struct CASE
    {
        const char* pszName;
        const char* pszPath;
    };
    // A name without an extension gets ".wav", and an existing extension keeps its case. A name
    // with a drive or a leading backslash is not put below the folder.
    const CASE cases[] = {
        {"CART1", "W:\\Tarn\\Audio\\CART1.wav"},
        {"CART1.WAV", "W:\\Tarn\\Audio\\CART1.WAV"},
        {"X:\\Other\\CART2", "X:\\Other\\CART2.wav"},
        {"\\Other\\CART3.wav", "\\Other\\CART3.wav"},
    };
    for (const CASE& c : cases)
    {
        CCommandSplice line(&play);
        line.SetServices(&services);
        line.m_strName1 = c.pszName;
        EXPECT_EQ(line.FirstPath(0), c.pszPath);
    }

    struct EDIT
    {
        const char* pszName1;
        const char* pszSilence;
        bool bAccepted;
    };
    // Silence is accepted from 0 to 250 and must be a number. The last name has 21 letters, one
    // more than fits a 21-byte record field with its closing zero.
    const EDIT edits[] = {
        {"CART1", "0", true},
        {"CART1", "250", true},
        {"CART1", "251", false},
        {"CART1", "-1", false},
        {"CART1", "ten", false},
        {"ABCDEFGHIJKLMNOPQRSTU", "100", false},
    };
    for (const EDIT& e : edits)
    {
        CCommandSpliceDlg dialog;
        int nMessages = 0;
        dialog.MessageBox = [&](const std::string&, const std::string&) { ++nMessages; };
        dialog.m_strName1 = e.pszName1;
        dialog.m_strSilence = e.pszSilence;
        EXPECT_EQ(dialog.OnOK(), e.bAccepted) << e.pszName1 << " " << e.pszSilence;
        EXPECT_EQ(nMessages, e.bAccepted ? 0 : 1);
    }
}

TEST_F(SpliceTest, RecordsKeepTheNamesAndTheSilence)
{
    CCommandSplice line(&play);
    line.m_strName1 = "CART1";
    line.m_strName2 = "ROTATION";
    line.m_nSilenceMs = 250;
    std::string text;
    line.GetParameters(text, 0);
    EXPECT_EQ(text, "CART1  ROTATION  MS:250");

    RecordBuffer buffer;
    int position = 0;
    ASSERT_EQ(line.WriteOldRecord(buffer, position), 1);
    ASSERT_EQ(position, CPlaylistCommand::kOldRecordSize);
    // The legacy layout is two name fields of 21 bytes padded with zeros, one byte of silence (250
    // is FA in hex) and nine zero bytes: 21 + 21 + 1 + 9 = 52.
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 52),
              std::string("CART1", 5) + std::string(16, '\0') + "ROTATION" + std::string(13, '\0') + "\xFA" +
                  std::string(9, '\0'));
    CCommandSplice copy(&play);
    int at = 0;
    ASSERT_EQ(copy.ReadOldRecord(std::span<const uint8_t>(buffer.data(), buffer.size()), at), 1);
    EXPECT_EQ(copy.m_strName1, "CART1");
    EXPECT_EQ(copy.m_strName2, "ROTATION");
    EXPECT_EQ(copy.m_nSilenceMs, 250);

    buffer.clear();
    // The position is the write offset and still stands at 52 from the legacy record, so it is
    // reset along with the buffer.
    position = 0;
    ASSERT_EQ(line.WriteTaggedRecord(buffer, position), 1);
    CCommandSplice tagged(&play);
    // Reading starts behind the four leading bytes of the record and is bounded by the position
    // where writing ended.
    at = 4;
    tagged.ReadTaggedRecord(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(position)), at,
                            CCommandSplice::kType, position);
    EXPECT_EQ(tagged.m_strName1, "CART1");
    EXPECT_EQ(tagged.m_strName2, "ROTATION");
    EXPECT_EQ(tagged.m_nSilenceMs, 250);
}

} // namespace
