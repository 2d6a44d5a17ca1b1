#include "LibraryTestFiles.h"
#include "WaveLogWindowTestSupport.h"

#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// What one chooser of the command shows, and the choice the test makes in it.
struct CHOOSER_STEP
{
    std::string strPromptStart;
    std::string strFolder;
    std::string strFileName;
    bool bReview = false;
};

class WaveLogViewAddReplaceTest : public WaveLogWindowTest
{
protected:
    // The choosers of the next command answer from the steps in order.
    void AnswerChoosers(std::vector<CHOOSER_STEP> steps)
    {
        CWaveLogView::ProgramHooks().RunChooser = [this, steps](CFileSelectDlg& chooser) {
            if (nChooser >= steps.size())
                return static_cast<int>(IDCANCEL);
            const CHOOSER_STEP& step = steps[nChooser++];
            prompts.push_back(chooser.m_strPrompt);
            checkShown.push_back({chooser.m_bShowCheck1, chooser.m_bShowCheck2, chooser.m_bShowCheck3});
            EXPECT_EQ(chooser.m_strPrompt.rfind(step.strPromptStart, 0), 0u) << chooser.m_strPrompt;
            chooser.m_strFolder = step.strFolder;
            chooser.m_strFileName = step.strFileName;
            chooser.m_bCheck3 = step.bReview;
            return static_cast<int>(IDOK);
        };
    }

    size_t nChooser = 0;
    std::vector<std::string> prompts;
    std::vector<std::array<bool, 3>> checkShown;
    std::string incoming = folder.Path("incoming/");
};

// F11 in the window: the source chooser (asked again after a file that is not there), the
// destination chooser, the editor reviewing the metadata in mode 2, then the copy, which the
// window shows once it is in place.
TEST_F(WaveLogViewAddReplaceTest, AddFromTheWindowCopiesTheReviewedCutIntoTheFolder)
{
    folder.Wave("incoming/news.wav", "News", "");
    AnswerChoosers({{"ADD:  SOURCE SELECTION", incoming, "gone.wav"},
                    {"ADD:  SOURCE SELECTION", incoming, "news.wav", true},
                    {"DESTINATION FOLDER", cuts, "intro.mp3"}});
    CWaveLogView& view = Open();
    // The review editor opens inside the command; the test edits it when it shows.
    bool bReviewed = false;
    QTimer::singleShot(0, [&] {
        auto* pEditor = qobject_cast<CWavelogEditorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(pEditor, nullptr);
        EXPECT_EQ(pEditor->m_nMode, CWavelogEditor::kModeReview);
        EXPECT_EQ(pEditor->m_strSourcePath, incoming + "news.wav");
        EXPECT_EQ(pEditor->m_strDescription, "news");
        static_cast<QLineEdit*>(pEditor->Controls(kRowDescription)[0])->setText("Morning news");
        bReviewed = true;
        pEditor->OnSave();
    });
    view.OnCommand(CWaveLogView::ID_ADD);

    EXPECT_TRUE(bReviewed);
    ASSERT_EQ(nChooser, 3u);
    EXPECT_EQ(checkShown[0], (std::array<bool, 3>{false, true, true}));
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0].second, "The source file\n" + incoming + "gone.wav\ndoes not exist.\nPlease select a file "
                                   "that exists.");
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> names = Names(view);
        return std::find(names.begin(), names.end(), "intro.wav") != names.end() && !view.IsRefreshing();
    }));
    CAudioFileHeader written;
    written.Read(cuts + "intro.wav", AUDIO_METADATA_SETTINGS{});
    EXPECT_EQ(written.Description, "Morning news");
    EXPECT_TRUE(std::filesystem::exists(incoming + "news.wav"));
    EXPECT_EQ(theApp.m_iniCache.GetString("MediaLog", "Add/Replace - Source Path", "", false), incoming + "news.wav");
    EXPECT_EQ(theApp.m_iniCache.GetString("MediaLog", "Add/Replace - Destination Path", "", false),
              cuts + "intro.mp3");
    EXPECT_TRUE(theApp.m_iniCache.GetBool("MediaLog", "Add/Replace - Review Metadata", false, false));
}

TEST_F(WaveLogViewAddReplaceTest, ReplaceFromTheWindowAsksAndCancelChangesNothing)
{
    folder.Wave("incoming/better.wav", "News", "Better");
    AnswerChoosers({{"REPLACE:  SOURCE SELECTION", incoming, "better.wav"},
                    {"Please select the file that you wish to replace:", cuts, "a1.wav"}});
    CWaveLogView::ProgramHooks().ui.AskYesNo = [this](const std::string& text) {
        prompts.push_back(text);
        return false;
    };
    CWaveLogView& view = Open();
    view.OnCommand(CWaveLogView::ID_REPLACE);
    ASSERT_EQ(nChooser, 2u);
    EXPECT_EQ(checkShown[0], (std::array<bool, 3>{true, true, true}));
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[2].rfind("Warning.  The filename you selected from the source", 0), 0u);
    CAudioFileHeader kept;
    kept.Read(cuts + "a1.wav", AUDIO_METADATA_SETTINGS{});
    EXPECT_EQ(kept.Description, "01");

    // Cancel in the first chooser ends the command before anything is asked.
    nChooser = 99;
    view.OnCommand(CWaveLogView::ID_ADD);
    EXPECT_EQ(prompts.size(), 3u);
}
} // namespace
