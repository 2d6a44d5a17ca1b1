/*
 * Checks how voice track lines are found in a playlist, how a Label without a play line gets one,
 * and how the deck's session passes this on to its windows. CVoiceTrackLines works directly on the
 * playlist, so a forward search can insert a line and shift what follows. Line indexes count from
 * 0, while the numbers given to the session's Run and to ItemPath count from 1. Services are
 * registered before the playlist is built and taken away after it is gone.
 */
#include "automation/AutomationServices.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/PlayCommandServices.h"
#include "recording/VoiceTrackLines.h"
#include "recording/VoiceTrackSession.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A real playlist saving into a test folder, with voice tracks named by the "VT_" prefix.
class VoiceTrackLines : public ::testing::Test
{
protected:
    VoiceTrackLines()
    {
        m_services.SysdatFolder = [this] { return m_folder.Path("sysdat/"); };
        SetPlaylistCommandServices(&m_services);
        RegisterPlayCommands(&m_playServices);
        m_pPlaylist = std::make_unique<CPlaylist>(m_services);
    }
    ~VoiceTrackLines() override
    {
        // The playlist goes first, while the services its commands were made with are still
        // registered; both registrations point at members of this fixture.
        m_pPlaylist.reset();
        RegisterPlayCommands(nullptr);
        SetPlaylistCommandServices(nullptr);
    }

    CVoiceTrackLines Lines() { return CVoiceTrackLines(*m_pPlaylist, VOICE_TRACK_NAMING{}, PlayFolder()); }
    std::string PlayFolder() { return m_folder.Path("audio/"); }

    void PutPlayWave(int nLine, const std::string& path)
    {
        m_pPlaylist->ReplaceLine(nLine, CreatePlaylistCommand(kTypePlayWave));
        m_pPlaylist->GetLine(nLine)->SetFileName(path);
    }
    void PutLabel(int nLine, const std::string& name)
    {
        auto pLabel = std::make_unique<CCommandLabel>();
        pLabel->m_strName = name;
        m_pPlaylist->ReplaceLine(nLine, std::move(pLabel));
    }
    int TypeAt(int nLine) { return m_pPlaylist->GetLine(nLine)->GetType(); }
    std::string LabelAt(int nLine)
    {
        std::string text;
        m_pPlaylist->GetLine(nLine)->GetLabelText(text);
        return text;
    }

    TestFolder m_folder;
    AUTOMATION_SERVICES m_services;
    PLAY_COMMAND_SERVICES m_playServices;
    std::unique_ptr<CPlaylist> m_pPlaylist;
};
} // namespace

TEST_F(VoiceTrackLines, ALabelWithItsPlayLineBeforeItIsFoundThere)
{
    const std::string path = PlayFolder() + "VT_9001.wav";
    TestFolder::Write(path, "RIFF");
    PutPlayWave(9, path);
    PutLabel(10, "VT_9001");
    CVoiceTrackLines lines = Lines();
    // With true, the line before the start counts as well, so starting on the Label at 10 gives
    // its play line at 9.
    EXPECT_EQ(lines.FindNextVoiceTrackLine(10, true), 9);
    // From the Label itself without accepting the line before, the search goes on past it.
    PutPlayWave(14, PlayFolder() + "vt_9003.wav");
    // Index 14 matches by its lower-case "vt_", although no such file was written.
    EXPECT_EQ(lines.FindNextVoiceTrackLine(10, false), 14);
    EXPECT_EQ(lines.FindNextVoiceTrackLine(15, false), -1);
    EXPECT_EQ(lines.FindPreviousVoiceTrackLine(13), 9);
    EXPECT_EQ(lines.FindPreviousVoiceTrackLine(8), -1);
    EXPECT_EQ(m_pPlaylist->GetLineCount(), 2400);
}

TEST_F(VoiceTrackLines, ALabelAloneGetsItsPlayLineInsertedAndThePlaylistSaved)
{
    PutPlayWave(19, PlayFolder() + "Song.wav");
    PutLabel(20, "VT_9002");
    CVoiceTrackLines lines = Lines();
    // The song at 19 is passed over. The Label at 20 has no voice track line before it, so one is
    // inserted at 20 and the Label moves to 21; the playlist keeps its 2400 lines.
    EXPECT_EQ(lines.FindNextVoiceTrackLine(0, false), 20);
    ASSERT_EQ(TypeAt(20), kTypePlayWave);
    const auto* pLine = dynamic_cast<const IFileNameLine*>(m_pPlaylist->GetLine(20));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->GetFileName(), PlayFolder() + "VT_9002.wav");
    EXPECT_EQ(LabelAt(21), "VT_9002");
    EXPECT_EQ(m_pPlaylist->GetLineCount(), 2400);
    // The save need not be finished when the search returns, so the test waits before looking for
    // the file.
    m_pPlaylist->WaitForPlayState();
    EXPECT_TRUE(std::filesystem::exists(m_pPlaylist->DefaultFileName()));
    // Found again, the Label now has its line and nothing more is inserted.
    EXPECT_EQ(lines.FindNextVoiceTrackLine(0, false), 20);
    EXPECT_EQ(TypeAt(22), kTypeSkip);
}

TEST_F(VoiceTrackLines, OtherLinesAndNamesAreNoVoiceTracks)
{
    PutPlayWave(1, PlayFolder() + "Song.wav");
    PutLabel(2, "Break");
    PutLabel(3, "VT_");
    PutPlayWave(4, PlayFolder() + "XVT_1.wav");
    // Song.wav and "Break" lack the prefix, "VT_" has nothing after it, and "XVT_1" does not begin
    // with it.
    EXPECT_EQ(Lines().FindNextVoiceTrackLine(0, true), -1);
    EXPECT_EQ(TypeAt(2), kTypeLabel);
}

TEST_F(VoiceTrackLines, TheLastTwoLinesAreNotSearched)
{
    // Of indexes 0 to 2399, the search stops after 2397: the Label at 2398 is ignored, the one at
    // 2397 gets its play line there.
    PutLabel(2398, "VT_1");
    EXPECT_EQ(Lines().FindNextVoiceTrackLine(2390, true), -1);
    PutLabel(2397, "VT_2");
    EXPECT_EQ(Lines().FindNextVoiceTrackLine(2390, true), 2397);
}

TEST_F(VoiceTrackLines, AnImportedNameIsPlacedInThePlayFolderOnlyWhenBare)
{
    struct Case
    {
        const char* name;
        bool bInserted;
    };
    // Only a plain name may be joined to the play folder. A slash, a backslash or a drive colon
    // makes it refused.
    const Case cases[] = {
        {"VT_9005", true}, {"../VT_9005", false}, {"/etc/VT_9005", false}, {"C:VT_9005", false}, {"a\\VT_9005", false},
    };
    for (const Case& c : cases)
    {
        PutLabel(30, c.name);
        std::vector<std::string> log;
        CVoiceTrackLines lines = Lines();
        EXPECT_EQ(SetImportedVoiceTrackLine(lines, 30, c.name, [&log](const std::string& line) { log.push_back(line); }),
                  c.bInserted)
            << c.name;
        EXPECT_EQ(TypeAt(30), c.bInserted ? kTypePlayWave : kTypeLabel) << c.name;
        // A refusal is reported by one log line and leaves the Label in place; an accepted name
        // logs nothing.
        EXPECT_EQ(log.size(), c.bInserted ? 0u : 1u) << c.name;
        if (c.bInserted)
        {
            const auto* pLine = dynamic_cast<const IFileNameLine*>(m_pPlaylist->GetLine(30));
            EXPECT_EQ(pLine->GetFileName(), PlayFolder() + "VT_9005.wav");
            // The insert pushed the Label to 31. Deleting the play line brings it back to 30,
            // where the next case replaces it.
            m_pPlaylist->DeleteLines(30, 1);
        }
    }
}

TEST_F(VoiceTrackLines, TheDecksSessionAcceptsTheLineBeforeALabelAndShowsTheFilesOfItsLines)
{
    const std::string path = PlayFolder() + "VT_9001.wav";
    TestFolder::Write(path, "RIFF");
    PutPlayWave(9, path);
    PutLabel(10, "VT_9001");
    VOICE_TRACK_NAMING naming;
    naming.strPrefix = "VT_";
    std::vector<std::string> asked;
    std::vector<std::string> shown;
    VOICE_TRACK_SESSION_WINDOWS windows;
    // Answers without an extension; the path read back at the end has ".wav" added.
    windows.AskFileName = [&](const VOICE_TRACK_NAMING& rule, std::string& name) {
        asked.push_back(rule.strPrefix);
        name = PlayFolder() + "VT_9005";
        return true;
    };
    windows.Run = [&](CVoiceTrackLines& lines, int nBefore, int nVoiceTrack, int nAfter) {
        for (int nNumber : {nBefore, nVoiceTrack, nAfter})
            shown.push_back(lines.ItemPath(nNumber, nNumber == nVoiceTrack));
    };
    CVoiceTrackSession session(*m_pPlaylist, naming, PlayFolder(), windows);
    EXPECT_EQ(session.FindNextVoiceTrackLine(10), 9);

    std::string name;
    ASSERT_TRUE(session.AskFileName(name));
    EXPECT_EQ(asked, std::vector<std::string>{"VT_"});
    // Inserts a play line at 4 rather than replacing what is there, so the play line at 9 moves to
    // 10 and its Label to 11.
    session.SetLineFile(4, name);
    EXPECT_EQ(TypeAt(4), kTypePlayWave);
    // Counted from 1: the play line (index 10 since the insert at 4), its Label, and the line after.
    session.Run(11, 12, 13);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], path);
    EXPECT_EQ(shown[1], "") << "a Label plays no file";
    EXPECT_EQ(shown[2], "");
    EXPECT_EQ(Lines().ItemPath(5, true), PlayFolder() + "VT_9005.wav") << "not recorded yet: the name the line keeps";
    // Numbers outside 1 to 2400 have no line and give an empty path.
    EXPECT_EQ(Lines().ItemPath(0, false), "");
    EXPECT_EQ(Lines().ItemPath(2401, false), "");
}
