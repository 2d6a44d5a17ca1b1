/*
 * Runs the Check line's editor and its length calculator as real Qt windows, without a modal event
 * loop. CPlaylistCommand editing calls services.RunEditor, which builds the window, shows it and
 * passes it to a script held in user or calculator; the script clicks buttons, and the window's
 * result then decides whether the edit counts. The tests compare the command's fields, the
 * messages and the help topics afterwards. Confirmed values are also kept in static members, so
 * the fixture saves and restores them around each test. The last fixture reaches the same window
 * through a deck instead of calling Edit.
 */
#include "AutomationTestSupport.h"
#include "DeckTestSupport.h"

#include "automation/commands/CCommandChangePath.h"
#include "automation/commands/CCommandCheck.h"
#include "automation/commands/CCommandCheckCalcLengthDlg.h"
#include "automation/commands/CCommandCheckDlg.h"
#include "automation/ui/CCommandCheckDlgWindow.h"
#include "automation/ui/CommandEditorWindows.h"
#include "support/QApplicationEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace
{

// Registration happens during static initialisation, ahead of the run of the tests, because Qt
// widgets can't be created before a QApplication exists. GoogleTest takes ownership of the
// environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

constexpr int kTypeCheck = 42;

// The text must match in full, with the ampersand of the shortcut: the Check window's button is
// "&OK", the calculator's is "OK". The first match wins, and null means that no button has the
// text.
QPushButton* Button(QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

// Selecting everything first makes insert replace the old text instead of adding to it. Unlike
// setText, insert puts the result through the edit's validator, as typing does.
void Type(QLineEdit* pEdit, const char* text)
{
    pEdit->selectAll();
    pEdit->insert(text);
}

// A wrong window type throws, so a script stops there instead of going on with a null pointer. The
// returned reference is good only while RunEditor keeps the window alive.
template <typename T>
T& As(QDialog& window)
{
    T* pWindow = dynamic_cast<T*>(&window);
    if (!pWindow)
        throw std::runtime_error("another window opened");
    return *pWindow;
}

// Edit opens the real Check window (and from it the real calculator) as the program does; the
// test plays the user on each window as it opens.
class CheckEditorWindowsTest : public PlaylistFixture
{
protected:
    CheckEditorWindowsTest()
    {
        hooks.ShowHelpTopic = [this](const std::string& topic) { topics.push_back(topic); };
        services.CustomCommandName = [](int nEntry) { return nEntry == 2 ? std::string("Top Of Hour") : std::string(); };
        // Edit and the calculator buttons both arrive here, and the nested call for a calculator
        // finishes before the click that caused it returns. Nothing blocks, since show is used and
        // not exec: the script runs to its end and the result is read straight after. A window
        // whose script is unset, or closes nothing, keeps QDialog's initial result, Rejected, and
        // so counts as cancelled.
        services.RunEditor = [this](CCommandDlg& dialog) {
            dialog.MessageBox = [this](const std::string& text, const std::string& caption) {
                messages.push_back(caption + ": " + text);
            };
            std::unique_ptr<QDialog> pWindow = MakeCommandEditorWindow(dialog, hooks, nullptr);
            if (!pWindow)
            {
                ADD_FAILURE() << "no window for dialog " << dialog.m_nIDD;
                return false;
            }
            pWindow->show();
            // The dialog's id picks the script. Any window other than the calculator goes to user,
            // where As checks its type.
            auto& play = dialog.m_nIDD == CCommandCheckCalcLengthDlg::IDD ? calculator : user;
            if (play)
                play(*pWindow);
            return pWindow->result() == QDialog::Accepted;
        };
        // The copies must be taken before the calculator's values are overwritten below, because
        // the destructor writes them back.
        saved = CCommandCheck::s_defaults;
        savedCalculator = {CCommandCheckCalcLengthDlg::s_nChannels, CCommandCheckCalcLengthDlg::s_nRate,
                           CCommandCheckCalcLengthDlg::s_nFactor};
        // Known starting values for the calculator: they show as "Stereo", "22k" and a factor of
        // "1" when it first opens.
        CCommandCheckCalcLengthDlg::s_nChannels = 1;
        CCommandCheckCalcLengthDlg::s_nRate = 2;
        CCommandCheckCalcLengthDlg::s_nFactor = 1;
    }
    ~CheckEditorWindowsTest() override
    {
        // The remembered values belong to the run, not to one test.
        CCommandCheck::s_defaults = saved;
        CCommandCheckCalcLengthDlg::s_nChannels = savedCalculator[0];
        CCommandCheckCalcLengthDlg::s_nRate = savedCalculator[1];
        CCommandCheckCalcLengthDlg::s_nFactor = savedCalculator[2];
    }

    // The cast is unchecked and relies on kTypeCheck making a CCommandCheck. The playlist owns the
    // line, so the reference ends when that line is replaced.
    CCommandCheck& PutCheck(int nLine) { return static_cast<CCommandCheck&>(Put(nLine, kTypeCheck)); }

    // Tells whether the window is still open after the click: true means that the dialog refused
    // to close, false that it was accepted or cancelled. A missing button is reported as a failure
    // without ending the script, hence the second test of the pointer.
    static bool Click(QDialog& window, const char* text)
    {
        QPushButton* pButton = Button(window, text);
        EXPECT_NE(pButton, nullptr) << text;
        if (pButton)
            pButton->click();
        return window.isVisible();
    }

    CUiHooks hooks;
    std::function<void(QDialog&)> user;
    std::function<void(QDialog&)> calculator;
    std::vector<std::string> messages;
    std::vector<std::string> topics;
    CCommandCheck::FIELDS saved;
    std::array<int, 3> savedCalculator{};
};

// First checks how stored fields appear in the window, then changes nearly every control and
// checks what OK writes back. The script's own "check" is the window and hides the command of the
// same name outside it.
TEST_F(CheckEditorWindowsTest, EditorShowsTheLineAndStoresTheChoices)
{
    CCommandCheck& check = PutCheck(0);
    check.m_f.strFileName = "/audio/news.wav";
    check.m_f.bCheckFileDate = 1;
    // Dates in January 1980 stand for relative days: day N means N - 1 days away, so the 2nd is
    // one day and the 5th is four. Midnight stands for the beginning of the day and 23:59:59 for
    // its end.
    check.m_f.FileDateTime = CTime(1980, 1, 2, 0, 0, 0); // 1 day before, beginning of the day
    check.m_f.bCheckStartStop = 1;
    check.m_f.StartStopTime = CTime(2026, 12, 20, 14, 30, 0);
    check.m_f.nGotoLine = 9;
    check.m_f.bGoto = 1;
    check.m_f.bExecute = 1;
    check.m_f.nCustomCommand = 3;

    user = [this](QDialog& window) {
        auto& check = As<CCommandCheckDlgWindow>(window);
        EXPECT_EQ(window.windowTitle(), "Check");
        EXPECT_EQ(check.m_pName->text(), "/audio/news.wav");
        EXPECT_TRUE(check.m_pName->isEnabled());
        EXPECT_EQ(check.m_fileDate.pDateList->currentText(), "1 day before");
        EXPECT_FALSE(check.m_fileDate.pDate->isEnabled());
        EXPECT_EQ(check.m_fileDate.pTimeList->currentText(), "Beginning of the day");
        EXPECT_FALSE(check.m_fileDate.pTime->isEnabled());
        EXPECT_EQ(check.m_startStop.pDateList->currentText(), "Custom");
        EXPECT_TRUE(check.m_startStop.pDate->isEnabled());
        EXPECT_EQ(check.m_startStop.pDate->date(), QDate(2026, 12, 20));
        EXPECT_EQ(check.m_startStop.pTimeList->currentText(), "Custom");
        EXPECT_EQ(check.m_startStop.pTime->time(), QTime(14, 30, 0));
        // "Custom" plus the offsets 0 to 30 make 32 entries, so the last one, at index 31, is 30
        // days. The start/stop list counts days after, the file date list days before.
        EXPECT_EQ(check.m_startStop.pDateList->count(), 32);
        EXPECT_EQ(check.m_startStop.pDateList->itemText(31), "30 days after");
        // Lines are stored from 0 and shown from 1, so the stored 9 reads "10".
        EXPECT_EQ(check.m_pGotoLine->text(), "10");
        EXPECT_EQ(check.m_pIfFails->currentText(), "Fail");
        // "None" and 100 commands. The stored number is the position in this list, while names are
        // asked for from 0: the stored 3 shows the name of entry 2.
        EXPECT_EQ(check.m_pCustomCommand->count(), 101);
        EXPECT_EQ(check.m_pCustomCommand->itemText(0), "    None");
        EXPECT_EQ(check.m_pCustomCommand->currentText(), "03 Top Of Hour");

        // Relative entries close their edits and set them; typed values pick their entries.
        check.m_startStop.pDateList->setCurrentIndex(1);
        EXPECT_FALSE(check.m_startStop.pDate->isEnabled());
        EXPECT_EQ(check.m_startStop.pDate->date(), QDate(1980, 1, 1));
        check.m_startStop.pTimeList->setCurrentIndex(2);
        EXPECT_FALSE(check.m_startStop.pTime->isEnabled());
        EXPECT_EQ(check.m_startStop.pTime->time(), QTime(23, 59, 59));
        // Going back to Custom from a relative day opens the edit on the fixture's current date,
        // not on the 1980 date that stood for the relative day.
        check.m_fileDate.pDateList->setCurrentIndex(0);
        EXPECT_TRUE(check.m_fileDate.pDate->isEnabled());
        EXPECT_EQ(check.m_fileDate.pDate->date(), QDate(2025, 3, 10)); // today
        check.m_fileDate.pDate->setDate(QDate(1980, 1, 5));
        // setDate doesn't emit editingFinished, which Qt sends on Return or loss of focus. The
        // test emits it by hand, because that signal is what turns the typed date into a list
        // entry.
        emit check.m_fileDate.pDate->editingFinished();
        EXPECT_EQ(check.m_fileDate.pDateList->currentText(), "4 days before");
        EXPECT_FALSE(check.m_fileDate.pDate->isEnabled());
        check.m_fileDate.pTimeList->setCurrentIndex(0);
        EXPECT_TRUE(check.m_fileDate.pTime->isEnabled());
        check.m_fileDate.pTime->setTime(QTime(6, 15, 0));
        emit check.m_fileDate.pTime->editingFinished();
        // 06:15 is neither the beginning nor the end of a day, so the time stays Custom.
        EXPECT_EQ(check.m_fileDate.pTimeList->currentText(), "Custom");

        // Marketron names close and empty the name.
        check.m_pNameMode->setCurrentIndex(1);
        EXPECT_FALSE(check.m_pName->isEnabled());
        EXPECT_TRUE(check.m_pName->text().isEmpty());
        check.m_pDay->setCurrentText("Friday");
        check.m_pIfFails->setCurrentIndex(0);
        check.m_pCheckLength->setChecked(true);
        Type(check.m_pMinLength, "1000");
        Type(check.m_pMaxLength, "2000000");
        Type(check.m_pGotoLine, "9999");
        check.m_pCustomCommand->setCurrentIndex(0);
        check.m_pExecute->setChecked(false);

        Button(window, "&Help")->click();
        // Help left the window open, and this click is the one that closes it.
        EXPECT_FALSE(Click(window, "&OK"));
    };
    int nLine = 0;
    // Without a confirmed edit the field checks below would say nothing, so the test ends here.
    ASSERT_EQ(check.Edit(&nLine), 1);

    EXPECT_EQ(topics, std::vector<std::string>{"CheckDlg"});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(check.m_f.nNameMode, 1);
    EXPECT_EQ(check.m_f.strFileName, "");
    // Friday is stored as 6, as in a week that counts Sunday as 1.
    EXPECT_EQ(check.m_f.nDayOfWeek, 6);
    EXPECT_EQ(check.m_f.bIfFails, 0);
    // The date and time lists are joined into one value: the same day (1 January 1980) up to the
    // end of the day (23:59:59).
    EXPECT_EQ(check.m_f.StartStopTime.GetTime(), CTime(1980, 1, 1, 23, 59, 59).GetTime());
    EXPECT_EQ(check.m_f.FileDateTime.GetTime(), CTime(1980, 1, 5, 6, 15, 0).GetTime());
    EXPECT_EQ(check.m_f.bCheckLength, 1);
    EXPECT_EQ(check.m_f.dMinLength, 1000);
    EXPECT_EQ(check.m_f.dMaxLength, 2000000);
    EXPECT_EQ(check.m_f.nGotoLine, kPlaylistLines - 1); // held to the last line
    EXPECT_EQ(check.m_f.bGoto, 1);
    EXPECT_EQ(check.m_f.bExecute, 0);

    // A new line takes what was confirmed, but never the action.
    CCommandCheck next;
    EXPECT_EQ(next.m_f.nDayOfWeek, 6);
    EXPECT_EQ(next.m_f.dMaxLength, 2000000);
    // The goto was confirmed as 1 on the line above, so the 0 shows that actions are left out of
    // the remembered values, while the day and the length are carried over.
    EXPECT_EQ(next.m_f.bGoto, 0);
    EXPECT_EQ(next.m_f.nCustomCommand, 0);
}

// The calculator opens twice within one Edit, and nCalculations tells its script which visit it
// is. One minute of 44k stereo at factor 1 gives 44100 samples x 2 channels x 2 bytes x 60 seconds
// = 10584000 bytes, and the second visit has to turn that number back into one minute.
TEST_F(CheckEditorWindowsTest, CalculatorTurnsALengthIntoBytesAndBack)
{
    CCommandCheck& check = PutCheck(0);
    int nCalculations = 0;
    calculator = [&](QDialog& window) {
        auto& calc = As<CCommandCheckCalcLengthDlgWindow>(window);
        EXPECT_EQ(window.windowTitle(), "File Length Calculator");
        ++nCalculations;
        if (nCalculations == 1)
        {
            EXPECT_EQ(calc.m_pChannels->currentText(), "Stereo");
            EXPECT_EQ(calc.m_pRate->currentText(), "22k");
            EXPECT_EQ(calc.m_pFactor->text(), "1");
            calc.m_pRate->setCurrentText("44k");
            calc.m_pDuration->setTime(QTime(0, 1, 0));
            // A factor out of range keeps the calculator open.
            Type(calc.m_pFactor, "0");
            // The click reports the window as still open, and the refusal leaves the one message
            // that is checked at the end.
            EXPECT_TRUE(Click(window, "OK"));
            Type(calc.m_pFactor, "1");
            Button(window, "&Help")->click();
            EXPECT_FALSE(Click(window, "OK"));
        }
        else
        {
            // Reopened on the value: the same length, with the rate remembered.
            EXPECT_EQ(calc.m_pDuration->time(), QTime(0, 1, 0));
            EXPECT_EQ(calc.m_pRate->currentText(), "44k");
            // Changed only to be cancelled, so that the remembered channel count can be checked
            // afterwards.
            calc.m_pChannels->setCurrentText("Mono");
            EXPECT_FALSE(Click(window, "Cancel"));
        }
    };
    user = [](QDialog& window) {
        auto& check = As<CCommandCheckDlgWindow>(window);
        // The calculator's whole script runs inside this click, so the length can be read on the
        // next line.
        check.m_pCalcMax->click();
        EXPECT_EQ(check.m_pMaxLength->text(), "10584000");
        // Each calculator button writes its own edit: the one for the maximum leaves the minimum
        // alone.
        EXPECT_EQ(check.m_pMinLength->text(), "0");
        check.m_pCalcMax->click(); // cancelled: the value stays
        EXPECT_EQ(check.m_pMaxLength->text(), "10584000");
        EXPECT_FALSE(Click(window, "&OK"));
    };
    int nLine = 0;
    ASSERT_EQ(check.Edit(&nLine), 1);
    EXPECT_EQ(nCalculations, 2);
    EXPECT_EQ(check.m_f.dMaxLength, 10584000);
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Please enter an integer between 1 and 999."});
    EXPECT_EQ(topics, std::vector<std::string>{"CheckCalcLengthDlg"});
    // The cancelled calculator's channels were not remembered.
    EXPECT_EQ(CCommandCheckCalcLengthDlg::s_nChannels, 1);
}

// Two kinds of bad input get different messages: "1e11" is read as a number but lies above the
// limit of 9.9999e+10, while "abc" is no number at all. After two refused OKs and a cancel, the
// command must still hold the name and length it had before.
TEST_F(CheckEditorWindowsTest, BadLengthKeepsTheEditorOpenAndCancelChangesNothing)
{
    CCommandCheck& check = PutCheck(0);
    check.m_f.strFileName = "keep.wav";
    check.m_f.dMaxLength = 500;
    user = [](QDialog& window) {
        auto& check = As<CCommandCheckDlgWindow>(window);
        Type(check.m_pMaxLength, "1e11");
        EXPECT_TRUE(Click(window, "&OK"));
        Type(check.m_pMaxLength, "abc");
        EXPECT_TRUE(Click(window, "&OK"));
        Type(check.m_pName, "other.wav");
        EXPECT_FALSE(Click(window, "&Cancel"));
    };
    int nLine = 0;
    EXPECT_EQ(check.Edit(&nLine), 0);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: Please enter a number between 0 and 9.9999e+10.",
                                                  "Error: Please enter a number."}));
    EXPECT_EQ(check.m_f.strFileName, "keep.wav");
    EXPECT_EQ(check.m_f.dMaxLength, 500);
}

TEST_F(CheckEditorWindowsTest, BrowseStartsWhereTheNameLivesAndTakesTheChoice)
{
    struct CASE
    {
        bool bPlaylist;
        std::string name;
        std::string folder;
        std::string file;
        std::string prompt;
        std::string extensions;
    };
    // A bare name starts in the play folder, a name with a path starts in its own folder, and a
    // ticked playlist box switches to the shared folder, the playlist prompt and the "ply"
    // extension.
    const std::vector<CASE> cases = {
        {false, "news.wav", "/play/", "news.wav", "Please select the file or folder to check:", "wav|mp3"},
        {false, "/other/dir/spot.mp3", "/other/dir/", "spot.mp3", "Please select the file or folder to check:",
         "wav|mp3"},
        {true, "Monday.ply", "/shared/", "Monday.ply", "Please select the Playlist to check:", "ply"},
    };
    for (const CASE& c : cases)
    {
        CCommandCheck::FIELDS fields;
        fields.strFileName = c.name;
        // Built directly, without a playlist or RunEditor, so the folders and extensions that
        // Browse needs are set by hand.
        CCommandCheckDlg dialog(fields, clock.now, {});
        dialog.m_strPlayFolder = "/play/";
        dialog.m_strSharedFolder = "/shared/";
        dialog.m_strAudioExtensions = "wav|mp3";
        std::vector<std::string> asked;
        dialog.ChooseFile = [&](const std::string& prompt, const std::string& extensions, std::string& folder,
                                std::string& file) {
            // Folder and file serve for both input and output, so the proposed values are copied
            // before they are overwritten with the choice.
            asked = {prompt, extensions, folder, file};
            folder = "/chosen";
            file = "picked.wav";
            return true;
        };
        CCommandCheckDlgWindow window(dialog, hooks);
        window.m_pCheckPlaylist->setChecked(c.bPlaylist);
        window.m_pBrowse->click();
        EXPECT_EQ(asked, (std::vector<std::string>{c.prompt, c.extensions, c.folder, c.file})) << c.name;
        // The chooser returned "/chosen" without a closing slash, and the window puts one between
        // folder and name.
        EXPECT_EQ(window.m_pName->text(), "/chosen/picked.wav") << c.name;
    }
}

// F6 on a deck's Check line opens the Check window; its Browse goes to the deck's audio-file
// chooser in the folder of the Change Path line above.
class CheckEditorOnDeckTest : public DeckFixture
{
};

// Follows one edit from the deck to the stored name. The line holds a bare "top.wav", so the
// folder offered to the chooser has to come from the Change Path line at 0, above the Check line
// at 1.
TEST_F(CheckEditorOnDeckTest, F6OpensTheCheckWindowAndBrowseUsesTheChangePathAbove)
{
    // The deck takes its hooks when it is made.
    DECK_AUDIO_FILE_CHOICE asked;
    hooks.ChooseAudioFile = [&asked](DECK_AUDIO_FILE_CHOICE& choice) {
        asked = choice;
        // This folder ends in a slash, and the joined name must not get a second one.
        choice.strFolder = "/station/news/";
        choice.strName = "bottom.wav";
        return true;
    };
    static_cast<CCommandChangePath&>(Put(0, 43)).m_strPath = "/station/news/";
    auto& check = static_cast<CCommandCheck&>(Put(1, kTypeCheck));
    check.m_f.strFileName = "top.wav";
    int nWindows = 0;
    // Any other window makes the edit fail and leaves nWindows at 0, which the first check after
    // the edit reports.
    services.RunEditor = [&nWindows](CCommandDlg& dialog) {
        std::unique_ptr<QDialog> pWindow = MakeCommandEditorWindow(dialog, CUiHooks(), nullptr);
        auto* pCheck = dynamic_cast<CCommandCheckDlgWindow*>(pWindow.get());
        if (!pCheck)
            return false;
        ++nWindows;
        pCheck->show();
        pCheck->m_pBrowse->click();
        Button(*pCheck, "&OK")->click();
        return pCheck->result() == QDialog::Accepted;
    };
    // OnEditLine works on the display's selection, so row 1 is selected before the call.
    display.Select({1});
    Deck().OnEditLine();

    EXPECT_EQ(nWindows, 1);
    EXPECT_EQ(asked.strPrompt, "Please select the file or folder to check:");
    EXPECT_EQ(asked.strSettingsName, "CheckDlg");
    EXPECT_EQ(asked.strFolder, "/station/news/");
    EXPECT_EQ(asked.strName, "top.wav");
    EXPECT_EQ(static_cast<CCommandCheck*>(Deck().Playlist().GetLine(1))->m_f.strFileName, "/station/news/bottom.wav");
}

} // namespace
