// The common chooser's resolving commands in the running program: a rotation list or a bare cut
// name gives way to the cut it stands for, through the program's own rotation engine, in the
// chooser the on-air Load opens.
#include "OnAirChooserFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "audio/CAudioObject.h"
#include "library/ui/CFileSelectDlg.h"
#include "players/TenDeck.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fstream>

namespace chooser_resolve_program
{

class ChooserResolveProgramTest : public OnAirChooserFixture
{
protected:
    // A cut in its own folder and a rotation list in the audio folder that plays it.
    void SetUp() override
    {
        m_strSpot = MakeCut("Spots/SPOT1.wav", 500, 100);
        std::ofstream(Home("Audio/PROMOS.rpl"), std::ios::binary) << "[" << m_strSpot << "]\r\n";
    }
    // The on-air screen from the Programs menu, with deck 1 selected for a load.
    C10DeckFrame* OpenOnAir()
    {
        if (!Start())
            return nullptr;
        AnswerWindowMessageBoxes();
        return OpenOnAirDeck1();
    }
    // The folder typed into the chooser's Folder field with Enter, as a person goes there, and
    // the name typed into its name field.
    static void GoTo(CFileSelectDlg& chooser, const std::string& folder, const std::string& name)
    {
        QLineEdit& edit = *chooser.FolderEdit();
        Type(edit, folder);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        chooser.FileNameEdit()->setText(QString::fromStdString(name));
    }

    std::string m_strSpot;
};

// The rotation list in the audio folder, and the cut's bare name in its own folder.
struct NAME_CASE
{
    const char* pszFolder;
    const char* pszName;
};
constexpr NAME_CASE kNames[] = {{"Audio/", "PROMOS.rpl"}, {"Spots/", "SPOT1"}};


// "OK resolved": the deck loads the cut a rotation list or a bare cut name stands for, as the cut
// itself (no rotation behind it), the chooser having moved to the cut's own folder.
TEST_F(ChooserResolveProgramTest, OkResolvedLoadsTheCutARotationOrBareNameStandsFor)
{
    C10DeckFrame* pFrame = OpenOnAir();
    ASSERT_NE(pFrame, nullptr);
    int nDeck = 0;
    for (const NAME_CASE& c : kNames)
    {
        ++nDeck;
        ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::CTRL | (Qt::Key_0 + nDeck))));
        std::string folder, name;
        const auto pShown = WhenModal<CFileSelectDlg>([&](CFileSelectDlg& chooser) {
            GoTo(chooser, Home(c.pszFolder), c.pszName);
            chooser.RunCommand(CFileSelectDlg::kCmdOkResolved);
            folder = chooser.m_strFolder;
            name = chooser.m_strFileName;
        });
        ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::ALT | Qt::Key_F8)));
        ASSERT_TRUE(*pShown) << c.pszName;
        EXPECT_EQ(folder, Home("Spots/")) << c.pszName;
        EXPECT_EQ(name, "SPOT1.wav") << c.pszName;
        const auto& deck = Model(*pFrame).m_aDecks[static_cast<size_t>(nDeck - 1)];
        EXPECT_EQ(deck.nState, DECK_LOADED) << c.pszName;
        EXPECT_EQ(deck.strFile, m_strSpot) << c.pszName;
        EXPECT_EQ(deck.strRotationFile, "") << c.pszName << ": the deck holds the cut, not the rotation";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// "Preview resolved" auditions the cut a rotation list or a bare cut name stands for on the
// preview device, to its end, and leaves it chosen.
TEST_F(ChooserResolveProgramTest, PreviewResolvedPlaysTheCutARotationOrBareNameStandsFor)
{
    PutUserSetting("CommonAudioLog", "Preview Audio Device Name", kNullDevice);
    C10DeckFrame* pFrame = OpenOnAir();
    ASSERT_NE(pFrame, nullptr);
    size_t nPlayedBefore = 0;
    for (const NAME_CASE& c : kNames)
    {
        std::string previewed, folder, name;
        bool bStarted = false, bEnded = false;
        const auto pShown = WhenModal<CFileSelectDlg>([&, this](CFileSelectDlg& chooser) {
            GoTo(chooser, Home(c.pszFolder), c.pszName);
            chooser.RunCommand(CFileSelectDlg::kCmdPreviewResolved);
            bStarted = chooser.IsPreviewing();
            previewed = chooser.GetPreviewChannel() ? chooser.GetPreviewChannel()->GetFile() : "";
            folder = chooser.m_strFolder;
            name = chooser.m_strFileName;
            bEnded = AdvanceUntil([&chooser] { return !chooser.IsPreviewing(); }, 2000);
            chooser.reject();
        });
        ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::ALT | Qt::Key_F8)));
        ASSERT_TRUE(*pShown) << c.pszName;
        EXPECT_TRUE(bStarted) << c.pszName;
        EXPECT_TRUE(bEnded) << c.pszName;
        EXPECT_EQ(previewed, m_strSpot) << c.pszName;
        EXPECT_EQ(folder, Home("Spots/")) << c.pszName;
        EXPECT_EQ(name, "SPOT1.wav") << c.pszName;
        const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
        ASSERT_EQ(outputs.size(), nPlayedBefore + 1) << c.pszName;
        EXPECT_TRUE(PlayedWholeCut(outputs.back(), 100, 500)) << c.pszName;
        nPlayedBefore = outputs.size();
    }
    EXPECT_EQ(Model(*pFrame).m_aDecks[0].nState, DECK_EJECTED) << "a cancelled chooser loads nothing";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// "Resolve" shows the cut a rotation list stands for, in its own folder, and leaves the chooser
// open for the person's choice.
TEST_F(ChooserResolveProgramTest, ResolveShowsTheCutARotationStandsForAndStaysOpen)
{
    C10DeckFrame* pFrame = OpenOnAir();
    ASSERT_NE(pFrame, nullptr);
    std::string folderShown, nameShown;
    std::vector<std::string> rows;
    bool bOpen = false;
    const auto pShown = WhenModal<CFileSelectDlg>([&, this](CFileSelectDlg& chooser) {
        GoTo(chooser, Home("Audio/"), "PROMOS.rpl");
        chooser.RunCommand(CFileSelectDlg::kCmdResolve);
        Advance(kStepMs);
        bOpen = chooser.isVisible();
        folderShown = chooser.FolderEdit()->text().toStdString();
        nameShown = chooser.FileNameEdit()->text().toStdString();
        AdvanceUntil([&chooser] { chooser.Worker().Wait(); return chooser.RowNames() == std::vector<std::string>{"SPOT1.wav"}; }, 5000);
        rows = chooser.RowNames();
        chooser.reject();
    });
    ASSERT_TRUE(Press(pFrame, QKeySequence(Qt::ALT | Qt::Key_F8)));
    ASSERT_TRUE(*pShown);
    EXPECT_TRUE(bOpen);
    EXPECT_EQ(folderShown, Home("Spots/"));
    EXPECT_EQ(nameShown, "SPOT1.wav");
    EXPECT_EQ(rows, std::vector<std::string>{"SPOT1.wav"}) << "the list shows the cut's folder";
    EXPECT_EQ(Model(*pFrame).m_aDecks[0].nState, DECK_EJECTED);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

} // namespace chooser_resolve_program
