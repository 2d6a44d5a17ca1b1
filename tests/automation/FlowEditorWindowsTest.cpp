/*
 * Drives the Qt editor windows of the flow commands from end to end. A test puts a line in the
 * playlist, stores a script in user and calls the line's Edit; the fixture's RunEditor callback
 * then builds the window, shows it, runs the script on it and reports whether it was accepted.
 * Error texts, help topics and channel confirmations are recorded in the fixture instead of being
 * shown. Lines store zero-based targets while the windows and parameter texts show them one-based,
 * so many expected pairs differ by one.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCalendarCommandDlg.h"
#include "automation/commands/CCommandGoSub.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandGotoDlg.h"
#include "automation/commands/CCommandHotLoad.h"
#include "automation/commands/CCommandIf.h"
#include "automation/commands/CCommandIfDay.h"
#include "automation/commands/CCommandIfDlg.h"
#include "automation/commands/CCommandIfMonth.h"
#include "automation/commands/CCommandIfYear.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandLabelDlg.h"
#include "automation/commands/CommandTypes.h"
#include "automation/ui/CCalendarCommandDlgWindows.h"
#include "automation/ui/CCommandGotoDlgWindow.h"
#include "automation/ui/CCommandHotLoadDlgWindow.h"
#include "automation/ui/CCommandIfDlgWindow.h"
#include "automation/ui/CCommandLabelDlgWindow.h"
#include "automation/ui/CommandEditorWindows.h"
#include "support/QApplicationEnvironment.h"
#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// Widgets need a QApplication, so the environment is registered during static initialisation,
// before the tests run. GoogleTest takes ownership of the object and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// The limits are the one-based numbers the user types; an accepted 2400 is stored as 2399.
const std::string kRangeError = "Error: Please enter an integer between 1 and 2400.";

// Compares the whole text, so a mnemonic's ampersand must be given as well ("&Help"). Returns null
// when no button matches.
QPushButton* Button(QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

// Searches nested children too and needs the exact text, including ampersands.
bool HasLabel(QWidget& window, const QString& text)
{
    for (QLabel* pLabel : window.findChildren<QLabel*>())
        if (pLabel->text() == text)
            return true;
    return false;
}

// Replaces a field's text as typing would.
void Type(QLineEdit* pEdit, const char* text)
{
    // insert replaces the selection and obeys the field's validator: refused text is undone and
    // the old text stays. setText would bypass the validator, so it can't stand in for typing.
    pEdit->selectAll();
    pEdit->insert(text);
}

// A line's Edit opens the real window of its editor, as the program does; each test plays the
// user on it (fields, then OK or Cancel) and reads what the line holds afterwards.
class FlowEditorWindowsTest : public PlaylistFixture
{
protected:
    FlowEditorWindowsTest()
    {
        services.pInputChannels = &channels;
        hooks.ShowHelpTopic = [this](const std::string& topic) { topics.push_back(topic); };
        // The line's Edit ends up here. The window is shown without exec, so no event loop blocks
        // the test, and the script runs to its end before the result is read. The window is
        // destroyed on return, so a script must not keep pointers to its controls.
        services.RunEditor = [this](CCommandDlg& dialog) {
            // Messages are collected as "caption: text". A real message box would wait for a user.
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
            // Without a script, or when the script closes nothing, the result stays at its initial
            // value, which is Rejected, and the edit counts as cancelled.
            if (user)
                user(*pWindow);
            return pWindow->result() == QDialog::Accepted;
        };
    }
    ~FlowEditorWindowsTest() override
    {
        // The editors' remembered values belong to the run, not to one test.
        CCommandGoto::s_nDefaultTarget = 0;
        CCommandGoSub::s_nDefaultTarget = 0;
        // This default is not empty: a new label starts with the bare prefix, which the editor
        // shows as an empty name.
        CCommandLabel::s_strDefaultName = "Label: ";
        CCommandIf::s_defaults = {};
        CCommandIfDay::s_defaults = {};
        CCommandIfMonth::s_defaults = {};
        CCommandIfYear::s_defaults = {};
    }

    // T must be the class that nType creates, since static_cast does not check it.
    template <typename T>
    T& PutLine(int nLine, int nType)
    {
        return static_cast<T&>(Put(nLine, nType));
    }

    // Clicks a button of the window and reports whether the window is still open.
    static bool Click(QDialog& window, const char* text)
    {
        QPushButton* pButton = Button(window, text);
        // EXPECT is used because ASSERT can't be used in a function that returns a value. A
        // missing button fails the test, and the window is still reported as open.
        EXPECT_NE(pButton, nullptr) << text;
        if (pButton)
            pButton->click();
        // True after OK means that the editor refused the input and stayed open.
        return window.isVisible();
    }

    // Gives the text the playlist shows for the line, which lets a test check the stored values in
    // their one-based, readable form.
    std::string Parameters(int nLine)
    {
        std::string text;
        Playlist().GetLine(nLine)->GetParameters(text, nLine);
        return text;
    }

    FakeInputChannels channels;
    CUiHooks hooks;
    // Set this before calling Edit. It stays in place for later edits until another script
    // replaces it.
    std::function<void(QDialog&)> user;
    // Grows over all edits of a test, so a script that compares the whole list has to count
    // earlier messages or clear them first.
    std::vector<std::string> messages;
    std::vector<std::string> topics;
};

// The caller needs a reference, so a window of another type can't be reported as null. The
// exception leaves the script and makes the test fail before a wrong control is touched.
template <typename T>
T& As(QDialog& window)
{
    T* pWindow = dynamic_cast<T*>(&window);
    if (!pWindow)
        throw std::runtime_error("another window opened");
    return *pWindow;
}

TEST_F(FlowEditorWindowsTest, EachEditorOpensItsWindowWithItsCaptionTextsAndHelp)
{
    struct CASE
    {
        int nType;
        const char* caption;
        std::vector<const char*> labels;
        const char* topic;
    };
    const std::vector<CASE> cases = {
        {kTypeGoto, "Goto", {"Goto Line Number:"}, "GotoDlg"},
        {kTypeGoSub, "GoSub", {"GoSub Line Number:"}, "GoSubDlg"},
        {kTypeLabel, "Label", {"Label:", "&Seconds:"}, "LabelDlg"},
        {kTypeIf,
         "IF",
         {"Then continue with next line, else goto &line:",
          "Using 23:59:59 for a time will be interpreted as any time from 00:00:00 through 01:59:00 being after "
          "23:59:59."},
         "IfDlg"},
        {kTypeIfDay, "If Day", {"If today is one of the selected days continue, otherwise goto &line"}, "IfDayDlg"},
        {kTypeIfMonth, "If Month", {}, "IfMonthDlg"},
        {kTypeIfYear, "If Year", {}, "IfYearDlg"},
        {kTypeHotLoad, "Hot Load", {"ID:", "This ID must be unique within this Playlist."}, "HotLoadDlg"},
    };
    for (const CASE& c : cases)
    {
        Put(3, c.nType);
        user = [&c](QDialog& window) {
            EXPECT_EQ(window.windowTitle().toStdString(), c.caption);
            for (const char* label : c.labels)
                EXPECT_TRUE(HasLabel(window, label)) << c.caption << ": " << label;
            // Help records its topic and leaves the window open; Cancel then closes it, which is
            // why Edit returns 0 below.
            Button(window, "&Help")->click();
            EXPECT_EQ(GetControlId(Button(window, "&Help")), 1522);
            Click(window, "Cancel");
        };
        // Edit takes the line's index by pointer. Hot Load derives its proposed ID from it, while
        // other tests here pass null for editors that manage without it.
        int nLine = 3;
        EXPECT_EQ(Playlist().GetLine(3)->Edit(&nLine), 0) << c.caption;
        ASSERT_FALSE(topics.empty()) << c.caption;
        EXPECT_EQ(topics.back(), c.topic);
    }
    // One topic for each case shows that a click on Help asks for help exactly once.
    EXPECT_EQ(topics.size(), cases.size());
}

TEST_F(FlowEditorWindowsTest, GotoRefusesLineZeroAndHoldsTheLastLineAndCancelKeepsTheTarget)
{
    auto& line = PutLine<CCommandGoto>(0, kTypeGoto);
    // Stored 7 appears as 8 in the window.
    line.m_nTarget = 7;
    user = [this](QDialog& dialog) {
        auto& window = As<CCommandGotoDlgWindow>(dialog);
        EXPECT_EQ(GetControlId(window.m_pLine), 1388);
        EXPECT_EQ(window.m_pLine->text(), "8");
        Type(window.m_pLine, "0");
        EXPECT_TRUE(Click(window, "OK")) << "line 0 keeps the editor open";
        EXPECT_EQ(messages, std::vector<std::string>{"Error: The line number must be equal to or greater than 1."});
        Type(window.m_pLine, "-1");
        EXPECT_EQ(window.m_pLine->text(), "0") << "digits only";
        // A number that is too high is not refused but held at the last line: 5000 becomes 2400,
        // stored as 2399. Only 0 brings up the error.
        Type(window.m_pLine, "5000");
        EXPECT_FALSE(Click(window, "OK"));
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_nTarget, 2399);
    EXPECT_EQ(Parameters(0), "2400");

    user = [](QDialog& dialog) {
        auto& window = As<CCommandGotoDlgWindow>(dialog);
        Type(window.m_pLine, "12");
        Click(window, "Cancel");
    };
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(line.m_nTarget, 2399);

    auto& goSub = PutLine<CCommandGoSub>(1, kTypeGoSub);
    user = [](QDialog& dialog) {
        auto& window = As<CCommandGotoDlgWindow>(dialog);
        EXPECT_EQ(window.m_pLine->text(), "1");
        Type(window.m_pLine, "101");
        Click(window, "OK");
    };
    EXPECT_EQ(goSub.Edit(nullptr), 1);
    EXPECT_EQ(goSub.m_nTarget, 100);
}

TEST_F(FlowEditorWindowsTest, LabelNamesAPlaceOrBuildsASecondaryEvent)
{
    auto& label = PutLine<CCommandLabel>(4, kTypeLabel);
    user = [](QDialog& dialog) {
        auto& window = As<CCommandLabelDlgWindow>(dialog);
        EXPECT_EQ(GetControlId(window.m_pName), 2715);
        EXPECT_EQ(GetControlId(window.m_pSecondaryEvent), 1387);
        EXPECT_EQ(GetControlId(window.m_pSeconds), 1512);
        EXPECT_EQ(window.m_pSecondaryEvent->text(), "Secondary &Event");
        EXPECT_EQ(window.m_pName->text(), "") << "a new label's \"Label: \" is not shown";
        EXPECT_FALSE(window.m_pName->isReadOnly());
        EXPECT_TRUE(window.m_pSeconds->isReadOnly());
        EXPECT_EQ(window.m_pSeconds->text(), "0");

        // Ticking the box hands the name over to the editor: it is built from the seconds and
        // locked, and the seconds field opens. With 30 typed, "Secondary Event" becomes "Secondary
        // Event 30".
        window.m_pSecondaryEvent->click();
        EXPECT_EQ(window.m_pName->text(), "Secondary Event");
        EXPECT_TRUE(window.m_pName->isReadOnly());
        EXPECT_FALSE(window.m_pSeconds->isReadOnly());
        Type(window.m_pSeconds, "30");
        EXPECT_EQ(window.m_pName->text(), "Secondary Event 30");
        Click(window, "OK");
    };
    EXPECT_EQ(label.Edit(nullptr), 1);
    EXPECT_EQ(label.m_strName, "Secondary Event 30");
    EXPECT_EQ(CCommandLabel().m_strName, "Secondary Event 30") << "the remembered name";

    user = [](QDialog& dialog) {
        auto& window = As<CCommandLabelDlgWindow>(dialog);
        // The box and the seconds are recovered from the stored name "Secondary Event 30", so its
        // wording has to stay readable for the editor.
        EXPECT_TRUE(window.m_pSecondaryEvent->isChecked());
        EXPECT_EQ(window.m_pSeconds->text(), "30");
        Click(window, "OK");
    };
    EXPECT_EQ(label.Edit(nullptr), 1);
    EXPECT_EQ(label.m_strName, "Secondary Event 30") << "OK without changes keeps the name";

    user = [](QDialog& dialog) {
        auto& window = As<CCommandLabelDlgWindow>(dialog);
        // The click clears the box, which swaps the two read-only states back and frees the name
        // for typing.
        window.m_pSecondaryEvent->click();
        EXPECT_FALSE(window.m_pName->isReadOnly());
        EXPECT_TRUE(window.m_pSeconds->isReadOnly());
        Type(window.m_pName, "Top Of Hour");
        Click(window, "Cancel");
    };
    EXPECT_EQ(label.Edit(nullptr), 0);
    EXPECT_EQ(label.m_strName, "Secondary Event 30");

    user = [](QDialog& dialog) {
        auto& window = As<CCommandLabelDlgWindow>(dialog);
        window.m_pSecondaryEvent->click();
        Type(window.m_pName, "Top Of Hour");
        Click(window, "OK");
    };
    EXPECT_EQ(label.Edit(nullptr), 1);
    // The typed name is stored as it stands, without the "Label: " prefix of a new label.
    EXPECT_EQ(label.m_strName, "Top Of Hour");
}

TEST_F(FlowEditorWindowsTest, IfShowsTheLineEnablesOneModeAndTakesAConfirmedChannel)
{
    auto& line = PutLine<CCommandIf>(2, kTypeIf);
    line.m_settings.bAfter = 1;
    line.m_settings.nHour = 14;
    line.m_settings.nMinute = 30;
    line.m_settings.nSecond = 5;
    line.m_settings.nTarget = 9;
    // The stored channel is the list index plus 36, so 37 selects index 1, the second input.
    line.m_settings.nChannel = 36 + 1;
    user = [this](QDialog& dialog) {
        auto& window = As<CCommandIfDlgWindow>(dialog);
        const std::vector<std::pair<QWidget*, int>> ids = {
            {window.m_pModeTime, 1506}, {window.m_pAfter, 1503},         {window.m_pTime, 1514},
            {window.m_pHourIndependent, 1387}, {window.m_pModeChannel, 1507}, {window.m_pChannel, 1509},
            {window.m_pState, 1504},    {window.m_pModeDate, 1925},      {window.m_pDateComparison, 1505},
            {window.m_pDate, 1515},     {window.m_pTarget, 1502}};
        for (const auto& [pControl, nId] : ids)
            EXPECT_EQ(GetControlId(pControl), nId);
        EXPECT_EQ(window.m_pModeTime->text(), "If the &Time is");
        EXPECT_EQ(window.m_pModeChannel->text(), "If Cha&nnel");
        EXPECT_EQ(window.m_pModeDate->text(), "If the &Date is");
        EXPECT_EQ(window.m_pHourIndependent->text(), "Hour &Independant");
        EXPECT_EQ(window.m_pDateComparison->itemText(1), "On");
        EXPECT_EQ(window.m_pChannel->count(), 4);
        EXPECT_EQ(window.m_pChannel->itemText(3), "In4");

        EXPECT_TRUE(window.m_pModeTime->isChecked());
        // The focus starts on the button of the stored mode; the second edit below finds it on the
        // channel button for the same reason.
        EXPECT_EQ(window.focusWidget(), window.m_pModeTime);
        EXPECT_EQ(window.m_pAfter->currentText(), "After");
        EXPECT_EQ(window.m_pTime->text(), "14:30:05");
        EXPECT_EQ(window.m_pChannel->currentIndex(), 1);
        EXPECT_EQ(window.m_pDate->text(), "01/01/1980") << "the zero date of a new line";
        EXPECT_TRUE(window.m_pTime->isEnabled());
        EXPECT_FALSE(window.m_pChannel->isEnabled());
        EXPECT_FALSE(window.m_pDate->isEnabled());
        EXPECT_EQ(window.m_pTarget->text(), "10");

        // Changing the mode enables that mode's fields and disables the others. Their contents are
        // not needed for OK, as the rest of this script shows.
        window.m_pModeChannel->click();
        EXPECT_FALSE(window.m_pAfter->isEnabled());
        EXPECT_FALSE(window.m_pTime->isEnabled());
        EXPECT_TRUE(window.m_pChannel->isEnabled());
        EXPECT_TRUE(window.m_pState->isEnabled());
        EXPECT_FALSE(window.m_pDateComparison->isEnabled());
        // Index -1 is a combo box without a selection. OK stops at this point, before anyone is
        // asked to confirm a channel.
        window.m_pChannel->setCurrentIndex(-1);
        EXPECT_TRUE(Click(window, "OK")) << "no input chosen";
        EXPECT_EQ(messages, std::vector<std::string>{"Error: Please choose an input channel."});
        EXPECT_TRUE(channels.confirmed.empty());
        // Cleared so that the next comparison sees the range error alone.
        messages.clear();
        window.m_pChannel->setCurrentIndex(2);
        window.m_pState->setCurrentIndex(1);

        Type(window.m_pTarget, "2401");
        EXPECT_TRUE(Click(window, "OK"));
        EXPECT_EQ(messages, std::vector<std::string>{kRangeError});
        Type(window.m_pTarget, "12");
        channels.bAvailable = false;
        EXPECT_TRUE(Click(window, "OK")) << "a channel the user does not confirm keeps the editor open";
        // Channels are confirmed by their one-based number, so index 2 asks for 3. The single
        // entry also shows that the attempt with target 2401 ended before the confirmation.
        EXPECT_EQ(channels.confirmed, std::vector<int>{3});
        channels.bAvailable = true;
        EXPECT_FALSE(Click(window, "OK"));
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_settings.nMode, CCommandIf::kModeChannel);
    // List index 2 plus 36 gives 38, which the parameter text shows as In3.
    EXPECT_EQ(line.m_settings.nChannel, 38);
    EXPECT_EQ(line.m_settings.bWantHi, 1);
    EXPECT_EQ(line.m_settings.nTarget, 11);
    EXPECT_EQ(Parameters(2), "Channel In3:Alias3 is Hi continue, else goto 12");
    EXPECT_EQ(CCommandIf().m_settings.nChannel, 38) << "the remembered values";

    user = [](QDialog& dialog) {
        auto& window = As<CCommandIfDlgWindow>(dialog);
        EXPECT_EQ(window.focusWidget(), window.m_pModeChannel);
        // Mode, channel and target are all changed before Cancel, so the unchanged text afterwards
        // covers each of them.
        window.m_pModeTime->click();
        window.m_pChannel->setCurrentIndex(0);
        Type(window.m_pTarget, "1");
        Click(window, "Cancel");
    };
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(line.m_settings.nMode, CCommandIf::kModeChannel);
    EXPECT_EQ(Parameters(2), "Channel In3:Alias3 is Hi continue, else goto 12");
}

TEST_F(FlowEditorWindowsTest, IfTakesAnHourIndependentTimeAndADate)
{
    auto& line = PutLine<CCommandIf>(0, kTypeIf);
    line.m_settings.nHour = 14;
    line.m_settings.nMinute = 45;
    line.m_settings.nSecond = 10;
    user = [](QDialog& dialog) {
        auto& window = As<CCommandIfDlgWindow>(dialog);
        // An hour-independent test compares minutes and seconds only, so ticking the box sets the
        // hour to zero: 14:45:10 becomes 00:45:10.
        window.m_pHourIndependent->click();
        EXPECT_EQ(window.m_pTime->text(), "00:45:10");
        window.m_pAfter->setCurrentIndex(1);
        Click(window, "OK");
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(Parameters(0), "Time is after 00:45:10 (Hour Independant) continue, else goto 1.");

    user = [this](QDialog& dialog) {
        auto& window = As<CCommandIfDlgWindow>(dialog);
        window.m_pModeDate->click();
        EXPECT_TRUE(window.m_pDate->isEnabled());
        EXPECT_TRUE(window.m_pDateComparison->isEnabled());
        EXPECT_FALSE(window.m_pTime->isEnabled());
        // An empty date is refused only because the date mode is active; the editor stays open so
        // that the date can be filled in.
        window.m_pDate->clear();
        EXPECT_TRUE(Click(window, "OK")) << "a date test without a date";
        EXPECT_EQ(messages, std::vector<std::string>{"Error: Invalid Date"});
        window.m_pDate->setText("12/25/2025");
        // Index 1 is "On", an exact match of the day, as the two clock settings below show.
        window.m_pDateComparison->setCurrentIndex(1);
        Type(window.m_pTarget, "40");
        EXPECT_FALSE(Click(window, "OK"));
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(Parameters(0), "Date is on 12:25:2025 continue, else goto 40.");
    clock.now = CTime(2025, 12, 25, 18, 0, 0);
    // ShouldJump is true when the condition fails and the deck must go to the target. On December
    // 25 the line continues even at 18:00, so the time of day plays no part; one day later it
    // jumps.
    EXPECT_FALSE(line.ShouldJump());
    clock.now = CTime(2025, 12, 26, 18, 0, 0);
    EXPECT_TRUE(line.ShouldJump());
}

TEST_F(FlowEditorWindowsTest, IfDayKeepsAnyInStepWithTheWeeks)
{
    auto& line = PutLine<CCommandIfDay>(0, kTypeIfDay);
    user = [this](QDialog& dialog) {
        auto& window = As<CCommandIfDayDlgWindow>(dialog);
        const std::vector<std::pair<QCheckBox*, const char*>> boxes = {
            {window.m_days[0], "&Sunday"}, {window.m_days[6], "S&aturday"}, {window.m_pAnyWeek, "&Any"},
            {window.m_weeks[0], "&1 First"}, {window.m_weeks[3], "&4 Forth"}, {window.m_weeks[4], "&5 Fifth"}};
        for (const auto& [pBox, text] : boxes)
            EXPECT_EQ(pBox->text(), text);
        EXPECT_EQ(GetControlId(window.m_days[1]), 1388);
        EXPECT_EQ(GetControlId(window.m_pAnyWeek), 1394);
        EXPECT_EQ(GetControlId(window.m_weeks[0]), 3951);
        EXPECT_EQ(GetControlId(window.m_pTarget), 1668);
        EXPECT_TRUE(window.m_pAnyWeek->isChecked()) << "a new line tests every week";

        // All weeks start checked along with Any. Unchecking the third one makes "every week"
        // untrue, so Any clears itself.
        window.m_weeks[2]->click();
        EXPECT_FALSE(window.m_pAnyWeek->isChecked());
        // Checking Any checks the weeks again, including the third.
        window.m_pAnyWeek->click();
        EXPECT_TRUE(window.m_weeks[2]->isChecked());
        window.m_pAnyWeek->click();
        EXPECT_TRUE(window.m_weeks[2]->isChecked()) << "clearing Any changes no week";
        // All five weeks are checked at this point, so one click on each leaves none checked.
        for (QCheckBox* pWeek : window.m_weeks)
            pWeek->click();
        EXPECT_FALSE(window.m_pAnyWeek->isChecked());
        window.m_days[1]->click();
        Type(window.m_pTarget, "0");
        EXPECT_TRUE(Click(window, "OK"));
        EXPECT_EQ(messages, std::vector<std::string>{kRangeError});
        Type(window.m_pTarget, "2400");
        EXPECT_FALSE(Click(window, "OK"));
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    // Bit n stands for day n counted from Sunday as 0, so Monday alone is 0b10.
    EXPECT_EQ(line.m_nDayMask, 0b10);
    EXPECT_TRUE(line.m_bAnyWeek) << "no week checked means every week";
    // OK turns the empty choice into all five weeks, so a stored line doesn't end up with a day
    // test that no week can meet.
    EXPECT_EQ(line.m_weeks, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_EQ(line.m_nTarget, 2399);

    user = [](QDialog& dialog) {
        auto& window = As<CCommandIfDayDlgWindow>(dialog);
        EXPECT_TRUE(window.m_days[1]->isChecked());
        // Removing the first week also clears Any, and the text then lists the second to fifth
        // weeks by name.
        window.m_weeks[0]->click();
        EXPECT_FALSE(window.m_pAnyWeek->isChecked());
        Click(window, "OK");
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(Parameters(0), "If today is the second or third or forth or fifth Monday  then continue, else goto 2400");

    user = [](QDialog& dialog) {
        auto& window = As<CCommandIfDayDlgWindow>(dialog);
        window.m_days[0]->click();
        window.m_pAnyWeek->click();
        Click(window, "Cancel");
    };
    EXPECT_EQ(line.Edit(nullptr), 0);
    EXPECT_EQ(line.m_nDayMask, 0b10);
    EXPECT_FALSE(line.m_bAnyWeek);
}

TEST_F(FlowEditorWindowsTest, IfMonthAndIfYearTakeTheirBoxes)
{
    auto& month = PutLine<CCommandIfMonth>(0, kTypeIfMonth);
    user = [](QDialog& dialog) {
        auto& window = As<CCommandIfMonthDlgWindow>(dialog);
        EXPECT_EQ(window.m_months[0]->text(), "&January");
        EXPECT_EQ(window.m_months[11]->text(), "&December");
        EXPECT_EQ(GetControlId(window.m_months[11]), 2180);
        window.m_months[0]->click();
        window.m_months[11]->click();
        Type(window.m_pTarget, "7");
        Click(window, "OK");
    };
    EXPECT_EQ(month.Edit(nullptr), 1);
    // Bit 0 is January and bit 11 is December: 0x001 + 0x800 = 0x801.
    EXPECT_EQ(month.m_nMonthMask, 0x801);
    EXPECT_EQ(month.m_nTarget, 6);

    // The clock says 2025.
    auto& year = PutLine<CCommandIfYear>(1, kTypeIfYear);
    user = [](QDialog& dialog) {
        auto& window = As<CCommandIfYearDlgWindow>(dialog);
        EXPECT_EQ(window.m_years[0]->text(), "&0 This Year");
        EXPECT_EQ(window.m_years[3]->text(), "&3 Years From Now");
        EXPECT_EQ(GetControlId(window.m_years[3]), 2184);
        window.m_years[0]->click();
        window.m_years[1]->click();
        Click(window, "OK");
    };
    EXPECT_EQ(year.Edit(nullptr), 1);
    // Years are kept as two digits, packed to the front with 0 in unused places. In 2025 the first
    // two boxes give 25 and 26.
    EXPECT_EQ(year.m_years, (std::array<int, 4>{25, 26, 0, 0}));
    EXPECT_EQ(Parameters(1), "If this year is 2025 or 2026  then continue, else goto 1");

    user = [](QDialog& dialog) {
        auto& window = As<CCommandIfYearDlgWindow>(dialog);
        // The box is found again by its distance from the current year: 26 lies one year after 25,
        // so box 1 is checked.
        EXPECT_TRUE(window.m_years[1]->isChecked());
        window.m_years[0]->click();
        Type(window.m_pTarget, "2401");
        EXPECT_TRUE(Click(window, "OK"));
        Click(window, "Cancel");
    };
    EXPECT_EQ(year.Edit(nullptr), 0);
    EXPECT_EQ(messages, std::vector<std::string>{kRangeError});
    EXPECT_EQ(year.m_years, (std::array<int, 4>{25, 26, 0, 0}));

    user = [](QDialog& dialog) {
        As<CCommandIfYearDlgWindow>(dialog).m_years[0]->click();
        Click(dialog, "OK");
    };
    EXPECT_EQ(year.Edit(nullptr), 1);
    // Clearing "This Year" moves 26 into the first place. A position in this array therefore does
    // not tell which box was checked.
    EXPECT_EQ(year.m_years, (std::array<int, 4>{26, 0, 0, 0}));
}

TEST_F(FlowEditorWindowsTest, HotLoadProposesTheLineNumberAndWantsAUniqueId)
{
    // Occupies ID 5 on another line, so that typing 5 in the editor below collides with it.
    PutLine<CCommandHotLoad>(3, kTypeHotLoad).m_nId = 5;
    auto& line = PutLine<CCommandHotLoad>(12, kTypeHotLoad);
    user = [this](QDialog& dialog) {
        auto& window = As<CCommandHotLoadDlgWindow>(dialog);
        EXPECT_EQ(GetControlId(window.m_pId), 2492);
        // The line has no ID yet, so the editor proposes its one-based line number: index 12 gives
        // 13.
        EXPECT_EQ(window.m_pId->text(), "13");
        Type(window.m_pId, "5");
        EXPECT_TRUE(Click(window, "OK"));
        // The field accepts five digits, so the upper limit of 9999 is checked on OK and not while
        // typing.
        Type(window.m_pId, "10000");
        EXPECT_TRUE(Click(window, "OK"));
        Type(window.m_pId, "");
        EXPECT_TRUE(Click(window, "OK")) << "an empty ID is no ID";
        EXPECT_EQ(messages, (std::vector<std::string>{"Error: This ID MUST be unique.\nPlease select a different ID.",
                                                      "Error: Please enter an integer between 0 and 9999.",
                                                      "Error: Please enter an integer between 0 and 9999."}));
        Click(window, "Cancel");
    };
    int nLine = 12;
    EXPECT_EQ(line.Edit(&nLine), 0);
    // The proposal is written to the line itself and not just to the window, so for this command a
    // cancelled edit can still change the line.
    EXPECT_EQ(line.m_nId, 13) << "the proposed ID stays after Cancel";

    user = [](QDialog& dialog) {
        // 9999 is the highest ID accepted, and it is unique here because the other Hot Load line
        // holds 5.
        Type(As<CCommandHotLoadDlgWindow>(dialog).m_pId, "9999");
        Click(dialog, "OK");
    };
    EXPECT_EQ(line.Edit(&nLine), 1);
    EXPECT_EQ(line.m_nId, 9999);
    EXPECT_EQ(Parameters(12), "9999");
}

} // namespace
