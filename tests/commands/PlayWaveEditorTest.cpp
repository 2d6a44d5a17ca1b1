// The Play Wave editor over the common audio-file chooser, answered by the test.
#include "PlayWaveTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "commands/ui/PlayWaveChooser.h"
#include "core/RotationList.h"
#include "library/ui/CFileSelectDlg.h"

#include <QPushButton>

namespace
{

// The tests put a Play Wave line on the fixture's deck, script the file chooser's answer and call
// Edit, then compare the line's file, the recorded messages and the rotation file on disk. An edit
// goes from play.ChooseAudioFile through RunPlayWaveChooser to the scripted RunChooser, which
// notes what the chooser opened with before writing the answer into it. Answers, settings and
// messages are members that last for the whole test, so a second edit sees what the first one left
// unless the test resets it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class PlayWaveEditorTest : public PlayWaveFixture
{
protected:
    PlayWaveEditorTest()
    {
        chooserHooks.ui.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        // The shown folder and name are copied before the answer overwrites the same chooser
        // members. An empty answerName stands for Cancel: it returns 2 and leaves the chooser
        // untouched, while 1 accepts.
        chooserHooks.RunChooser = [this](CFileSelectDlg& chooser) {
            prompts.push_back(chooser.m_strPrompt);
            shownFolder = chooser.m_strFolder;
            shownName = chooser.m_strFileName;
            // The click comes before the answer, so the macros text is shown while the chooser is
            // still open.
            if (bPressMacros)
                chooser.ButtonOfEntry(11)->click();
            if (answerName.empty())
                return 2;
            chooser.m_strFolder = answerFolder;
            chooser.m_strFileName = answerName;
            return 1;
        };
        play.ChooseAudioFile = [this](PLAY_FILE_CHOICE& choice) {
            return RunPlayWaveChooser(choice, chooserHooks, nullptr);
        };
    }

    // Edit gets the address of this by-value copy, so a caller never sees a change made to nLine.
    // The tests expect 1 when a file was placed and 0 when the line was left alone.
    int Edit(CCommandPlayWave& line, int nLine = 0) { return line.Edit(&nLine); }

    PLAY_WAVE_CHOOSER_HOOKS chooserHooks;
    std::vector<std::string> prompts;
    std::string shownFolder;
    std::string shownName;
    std::string answerFolder;
    std::string answerName;
    bool bPressMacros = false;
};

} // namespace

TEST_F(PlayWaveEditorTest, ARotationStoresItsNextCutAndMovesItsMarker)
{
    Cut("A.wav");
    Cut("B.wav");
    // The marker stands before B, which makes B the next cut. Once B, the last entry, is taken,
    // the file is expected to hold no marker at all.
    const std::string list = "[A.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[B.wav]\r\n";
    TestFolder::Write(audio + "30.rpl", list);
    RecordingPlayWave& line = PutPlay(0, "");
    answerFolder = audio;
    answerName = "30.rpl";
    bPressMacros = true;
    EXPECT_EQ(Edit(line), 1);
    EXPECT_EQ(line.m_strFileName, audio + "B.wav");
    EXPECT_EQ(TestFolder::Read(audio + "30.rpl"), "[A.wav]\r\n[B.wav]\r\n");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Please select the sound file to play:");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::string("Information: ") + CCommandPlayWave::kDisplayMacrosText);
}

TEST_F(PlayWaveEditorTest, AnEmptyRotationIsRefusedAndTheLineKeepsItsFile)
{
    // gone.wav is never created, so the rotation has an entry but nothing that can play.
    TestFolder::Write(audio + "empty.rpl", "[gone.wav]\r\n");
    const std::string before = Cut("kept.wav");
    RecordingPlayWave& line = PutPlay(0, before);
    answerFolder = audio;
    answerName = "empty.rpl";
    EXPECT_EQ(Edit(line), 0);
    EXPECT_EQ(line.m_strFileName, before);
    EXPECT_EQ(shownFolder, audio) << "the chooser opens on the line's folder";
    EXPECT_EQ(shownName, "kept.wav");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: There is no currently valid cart available in this rotation.\nNothing will be saved.");
}

TEST_F(PlayWaveEditorTest, AnotherFileDropsTheImportedTextsTheSameFileKeepsThem)
{
    // The first edit picks the file the line already has, and the second one a different file in
    // the same folder.
    const std::string first = Cut("first.wav");
    Cut("second.wav");
    RecordingPlayWave& line = PutPlay(0, first);
    line.m_strImportLogLine = "0600 CUT 123";
    line.m_strImportLogFile = "log0310.txt";
    answerFolder = audio;
    answerName = "first.wav";
    EXPECT_EQ(Edit(line), 1);
    EXPECT_EQ(line.m_strImportLogLine, "0600 CUT 123");
    EXPECT_EQ(line.m_strImportLogFile, "log0310.txt");

    answerName = "second.wav";
    EXPECT_EQ(Edit(line), 1);
    EXPECT_EQ(line.m_strFileName, audio + "second.wav");
    EXPECT_EQ(line.m_strImportLogLine, "");
    EXPECT_EQ(line.m_strImportLogFile, "");

    // A file not there yet is placed, with a warning; Cancel changes nothing.
    answerName = "later.wav";
    EXPECT_EQ(Edit(line), 1);
    EXPECT_EQ(line.m_strFileName, audio + "later.wav");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind("Error: This file doesn't exist.", 0), 0u);
    answerName.clear();
    EXPECT_EQ(Edit(line), 0);
    EXPECT_EQ(line.m_strFileName, audio + "later.wav");
}

TEST_F(PlayWaveEditorTest, AnOutOfDateCutIsPlacedWithAWarningAndARotationCanBeStoredItself)
{
    // Both dates lie in the past, so with the dates obeyed the cut is out of date, yet Edit still
    // returns 1.
    TEST_CUT old;
    old.strStartDate = "01/01/2019 00:00:00";
    old.strStopDate = "01/01/2020 00:00:00";
    Cut("old.wav", old);
    settings.bObeyStartAndStopDates = true;
    RecordingPlayWave& line = PutPlay(0, "");
    answerFolder = audio;
    answerName = "old.wav";
    EXPECT_EQ(Edit(line), 1);
    EXPECT_EQ(line.m_strFileName, audio + "old.wav");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Warning: Warning - This cut has an invalid start and/or stop date", 0), 0u)
        << messages[0];
    EXPECT_NE(messages[0].find("\nStop date: "), std::string::npos) << messages[0];

    // With rotations allowed on the line, the rotation itself is stored and keeps its marker.
    Cut("A.wav");
    Cut("B.wav");
    const std::string list = "[A.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[B.wav]\r\n";
    TestFolder::Write(audio + "40.rpl", list);
    settings.bPlayWaveNameCodeCanStoreRotations = true;
    messages.clear();
    answerName = "40.rpl";
    EXPECT_EQ(Edit(line), 1);
    EXPECT_EQ(line.m_strFileName, audio + "40.rpl");
    // Comparing with the full original list proves that choosing the rotation did not use up a
    // turn.
    EXPECT_EQ(TestFolder::Read(audio + "40.rpl"), list);
    EXPECT_TRUE(messages.empty());
}
