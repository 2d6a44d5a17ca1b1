// A notepad of the running program plays the cues of its script on the program's devices.
#include "ProgramFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "shell/app/ProgramCommands.h"
#include "news/notepad/ui/CQVNoteView.h"

#include <QTextCursor>
#include <QTextEdit>

using NotepadProgramTest = ProgramFixture;

TEST_F(NotepadProgramTest, F1PlaysTheScriptsNextCueOnTheFirstCard)
{
    const std::string cue = MakeCut("Audio/CUE.wav", 1500, 19000);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_NOTEPAD));
    const auto frames = theApp.m_pNotepadTemplate->GetFrames();
    ASSERT_EQ(frames.size(), 1u);
    auto* pView = dynamic_cast<CQVNoteView*>(ViewOfFrame(frames.front()));
    ASSERT_NE(pView, nullptr);

    // The script as the reader has it, the caret at its top; F1 plays the cue below it.
    pView->SetText("Good evening.\n[" + cue + "]\nGood night.");
    QTextCursor cursor = pView->GetEdit()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    pView->GetEdit()->setTextCursor(cursor);
    ASSERT_TRUE(Press(frames.front(), QKeySequence(Qt::Key_F1)));
    ASSERT_TRUE(pView->IsCardPlaying(1)) << "the first card did not start the cue";
    ASSERT_TRUE(AdvanceUntil([&] { return !pView->IsCardPlaying(1); }, 3000));

    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 19000, 1500));
    EXPECT_TRUE(messages.empty()) << messages.front();
}
