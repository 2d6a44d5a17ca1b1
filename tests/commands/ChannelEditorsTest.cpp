// The editors of the channel lines: their checks, what they store and remember, and their windows.
#include "ChannelCommandsTestSupport.h"
#include "automation/DeckTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "commands/CCommandLatchChannel.h"
#include "commands/CCommandNetworkChannel.h"
#include "commands/CCommandPulseAndWait.h"
#include "commands/CCommandWaitForChannel.h"
#include "commands/ChannelCommandDlgs.h"
#include "commands/ui/ChannelCommandDlgWindows.h"
#include "ui/controls/CTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Registered during static initialisation, so the environment is in place before the first test
// runs. googletest takes ownership of the pointer and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class ChannelEditorsTest : public ChannelCommandsFixture
{
protected:
    // What the editors remember is held in statics that outlive the fixture. Without this reset, a
    // line made in a later test would start from the channel, state or time window confirmed here.
    ~ChannelEditorsTest() override
    {
        CCommandLatchChannel::s_nLastState = 0;
        CCommandLatchChannel::s_strLastCode.clear();
        CCommandPulseAndWait::s_nLastOutput = CCommandPulseAndWait::s_nLastInput = 0;
        CCommandPulseAndWait::s_nLastLengthMs = 500;
        CCommandWaitForChannel::s_lastWindow = {};
        CCommandWaitForChannel::s_nLastIndex = 0;
        CCommandWaitForChannel::s_strLastCode.clear();
    }

    int Edit(int nLine)
    {
        // Edit takes the line number by pointer, so it gets a local copy. The result is 1 when the
        // editor was accepted and 0 when it was refused or cancelled.
        int n = nLine;
        return Playlist().GetLine(nLine)->Edit(&n);
    }

    // Presses OK in the editor's window after the test's changes; true when it closed.
    template <typename Window>
    std::function<bool(CCommandDlg&)> PressOK(std::function<void(Window&)> change)
    {
        // The change is captured by value because the editor runs later, inside Edit, when the
        // argument of PressOK is gone.
        return [this, change](CCommandDlg& dialog) {
            CUiHooks hooks;
            std::unique_ptr<QDialog> pWindow = MakeChannelCommandEditorWindow(dialog, hooks, nullptr);
            auto* pTyped = dynamic_cast<Window*>(pWindow.get());
            // A window of another type counts as a cancelled editor and leaves nWindowsShown
            // alone, so the counter tells this case from a refused OK.
            if (!pTyped)
                return false;
            change(*pTyped);
            for (QPushButton* pButton : pWindow->findChildren<QPushButton*>())
                if (pButton->text() == "OK")
                    pButton->click();
            ++nWindowsShown;
            // A dialog's result starts as Rejected, so this is true only if the click passed the
            // editor's checks and accepted the window.
            return pWindow->result() == QDialog::Accepted;
        };
    }

    int nWindowsShown = 0;
};

} // namespace

TEST_F(ChannelEditorsTest, LatchEditorStoresTheChosenOutputsCodeAndNewLinesTakeIt)
{
    MakeChannels();
    Put(0, CCommandLatchChannel::kType);
    editor = PressOK<CCommandOutputChannelDlgWindow>([](CCommandOutputChannelDlgWindow& window) {
        EXPECT_EQ(window.m_pOutput->itemText(0).toStdString(), "NONE ");
        // The output list opens with NONE, so a position is one more than the channel index:
        // position 2 is index 1, code B1-B.
        EXPECT_EQ(window.m_pOutput->itemText(2).toStdString(), "OutputB1-B No Alias Configured");
        window.m_pOutput->setCurrentIndex(2);
        window.m_pState->setCurrentIndex(1);
    });
    ASSERT_EQ(Edit(0), 1);
    EXPECT_EQ(nWindowsShown, 1);
    auto& line = static_cast<CCommandLatchChannel&>(*Playlist().GetLine(0));
    EXPECT_EQ(line.m_strChannelCode, "B1-B");
    EXPECT_EQ(line.m_nChannelIndex, 1);
    EXPECT_EQ(line.m_nState, 1);
    // This line is never edited, so its code and state can only come from what the first edit left
    // in the statics.
    auto& next = static_cast<CCommandLatchChannel&>(Put(1, CCommandLatchChannel::kType));
    EXPECT_EQ(next.m_strChannelCode, "B1-B");
    EXPECT_EQ(next.m_nState, 1);
    EXPECT_TRUE(owner.questions.empty()) << "the Latch editor never asks about availability";
}

TEST_F(ChannelEditorsTest, PulseAndWaitEditorLimitsTheLengthAndAsksAboutUnavailableChannels)
{
    MakeChannels();
    // The dialog is driven without a window or a playlist line, so the fixture's RunEditor never
    // sees it and the message box has to be hooked by hand.
    CCommandPulseAndWaitDlg dialog(*channel, 0, 1, 500, 0, 1);
    dialog.MessageBox = [this](const std::string& text, const std::string& caption) {
        boxes.push_back(caption + ": " + text);
    };
    dialog.m_strLength = "70000";
    EXPECT_FALSE(dialog.OnOK());
    // The length is checked before availability: the list of questions below holds a single entry,
    // so this refusal asked nothing.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Please enter an integer between 0 and 65535."}));

    // Position 0 of the output list is no channel, which this system does not have.
    dialog.m_strLength = "65535";
    dialog.m_nOutputPosition = 0;
    owner.answer = false;
    EXPECT_FALSE(dialog.OnOK()) << "No keeps the editor open";
    EXPECT_EQ(owner.questions, (std::vector<std::string>{CChannel::kUnavailableQuestion}));
    owner.answer = true;
    // Yes accepts the missing channel and stores kNoneIndex. The length 65535 passes too, so the
    // upper limit is inclusive.
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_nOutput, CChannel::kNoneIndex);
    EXPECT_EQ(dialog.m_nLengthMs, 65535);

    // A configured output and input are not asked about.
    owner.questions.clear();
    dialog.m_nOutputPosition = 3;
    // The input list has no NONE entry, so its position is the index itself. Output position 3 and
    // input position 2 therefore both give index 2.
    dialog.m_nInputPosition = 2;
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_nOutput, 2);
    EXPECT_EQ(dialog.m_nInput, 2);
    EXPECT_TRUE(owner.questions.empty());
}

TEST_F(ChannelEditorsTest, WaitForChannelEditorRefusesAnInvertedWindowButTakesOneOverMidnight)
{
    MakeChannels();
    Put(0, CCommandWaitForChannel::kType);
    struct CASE
    {
        const char* notBefore;
        const char* ifAfter;
        const char* gotoLine;
        bool bAccepted;
    };
    // The accepted case must stay last, because the checks after the loop read the values it
    // stored. The middle two have a good window and fail only on the goto line, 0 or 2401.
    const CASE cases[] = {
        {"12:00:00", "11:00:00", "5", false},
        {"10:00:00", "10:30:00", "0", false},
        {"10:00:00", "10:30:00", "2401", false},
        {"23:30:00", "00:15:00", "42", true},
    };
    for (const CASE& c : cases)
    {
        // Emptied each round so that the count below belongs to one case: one box for a refusal,
        // none for an acceptance.
        boxes.clear();
        editor = PressOK<CInputWaitDlgWindow>([c](CInputWaitDlgWindow& window) {
            window.m_pInput->setCurrentIndex(4);
            window.m_pState->setCurrentIndex(1);
            window.m_pObey->setChecked(true);
            window.m_pNotBefore->SetText(c.notBefore);
            window.m_pIfAfter->SetText(c.ifAfter);
            window.m_pGotoLine->setText(c.gotoLine);
        });
        EXPECT_EQ(Edit(0), c.bAccepted ? 1 : 0) << c.notBefore << " " << c.gotoLine;
        EXPECT_EQ(boxes.size(), c.bAccepted ? 0u : 1u) << c.notBefore << " " << c.gotoLine;
    }
    EXPECT_EQ(boxes.size(), 0u);
    auto& line = static_cast<CCommandWaitForChannel&>(*Playlist().GetLine(0));
    EXPECT_EQ(line.m_strChannelCode, "B1-E");
    EXPECT_EQ(line.m_nChannelIndex, 4);
    // The editor shows lines from 1 and the window stores them from 0, so 42 becomes 41. In the
    // time arrays, element 0 is the hour and element 1 the minute.
    EXPECT_EQ(line.m_window.nGotoLine, 41);
    EXPECT_EQ(line.m_window.nNotBefore[0], 23);
    EXPECT_EQ(line.m_window.nIfAfter[1], 15);
    // A new line starts from what was confirmed.
    EXPECT_EQ(static_cast<CCommandWaitForChannel&>(Put(1, CCommandWaitForChannel::kType)).m_strChannelCode, "B1-E");
}

TEST_F(ChannelEditorsTest, EveryChannelEditorHasAWindow)
{
    MakeChannels();
    // Built by a lambda because unique_ptr cannot be copied out of an initializer list.
    const std::vector<std::unique_ptr<CCommandDlg>> dialogs = [this] {
        std::vector<std::unique_ptr<CCommandDlg>> made;
        made.push_back(std::make_unique<CCommandLatchChannelDlg>(*channel, 0, 0));
        made.push_back(std::make_unique<CCommandPulseChannelDlg>(*channel, 0, 0, 500));
        made.push_back(std::make_unique<CCommandPulseAndWaitDlg>(*channel, 0, 0, 500, 0, 0));
        made.push_back(std::make_unique<CCommandWaitForChannelDlg>(*channel, 0, CInputWaitDlg::WINDOW{}));
        made.push_back(std::make_unique<CCommandWaitForClosureDlg>(*channel, 0, CInputWaitDlg::WINDOW{}));
        made.push_back(std::make_unique<CCommandForceInputChannelDlg>(*channel, 255, 255));
        made.push_back(std::make_unique<CCommandNetworkChannelDlg>(*channel, 0));
        return made;
    }();
    for (const auto& pDialog : dialogs)
    {
        // The factory gets only the base class, so it has to choose the window from the dialog's
        // actual type.
        std::unique_ptr<QDialog> pWindow = MakeChannelCommandEditorWindow(*pDialog, CUiHooks{}, nullptr);
        ASSERT_TRUE(pWindow) << pDialog->m_strCaption;
        EXPECT_EQ(pWindow->windowTitle().toStdString(), pDialog->m_strCaption);
    }
}

namespace
{

// A deck whose Command menu puts the channel lines on its selected line.
class ChannelDeckMenuTest : public DeckFixture
{
protected:
    ChannelDeckMenuTest() : rig([this] { return clock.tick; }, [this] { return clock.Now(); }) {}
    // Members of this class are destroyed before those of the base. Releasing the deck here lets
    // its lines go while the rig and its channel set still exist.
    ~ChannelDeckMenuTest() override { pDeck.reset(); }

    ChannelRig rig;
};

} // namespace

TEST_F(ChannelDeckMenuTest, TheCommandMenuOpensTheNetworkEditorOnTheSelectedLine)
{
    rig.Make(folder, "");
    std::vector<std::string> captions;
    services.RunEditor = [&captions](CCommandDlg& dialog) {
        captions.push_back(dialog.m_strCaption);
        auto* pNetwork = dynamic_cast<CCommandNetworkChannelDlg*>(&dialog);
        if (!pNetwork)
            return false;
        // Position 4 is channel index 3, since NONE takes position 0.
        pNetwork->m_nOutputPosition = 4; // OutputB1-D
        return pNetwork->OnOK();
    };
    Deck();
    display.nSelected = 3;
    const int nType = CMallowbyView::CommandMenuType(3136); // "&E Network Off..."
    ASSERT_EQ(nType, CCommandNetworkOff::kType);
    Deck().PutCommandOnSelectedLine(nType);
    EXPECT_EQ(captions, (std::vector<std::string>{"Select Network Channel"}));
    auto* pLine = dynamic_cast<CCommandNetworkOff*>(Deck().Playlist().GetLine(3));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_strChannelCode, "B1-D");
    EXPECT_EQ(pLine->m_nChannelIndex, 3);
    EXPECT_EQ(CCommandNetworkOff::s_strLastCode, "B1-D");
    // This fixture does not reset the remembered code, so the test clears it before another can
    // pick it up.
    CCommandNetworkOff::s_strLastCode.clear();
}
