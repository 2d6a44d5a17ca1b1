/*
 * Drives the editor windows of clock, delay, hot key and log commands through real Qt widgets,
 * without a person at the screen. The fixture installs a RunEditor callback, so calling Edit on a
 * playlist line builds the window, hands it to the test's user function and reports whether the
 * dialog ended accepted. A test therefore sets user before it calls Edit, then checks the line's
 * fields afterwards. Error boxes and help requests land in the fixture's messages and topics lists
 * instead of on screen. Accepted values are also remembered in static defaults of the command
 * classes, which outlive a single test and are reset on teardown.
 */
#include "AutomationTestSupport.h"

#include "automation/commands/CCommandConfirm.h"
#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CCommandDelayFor.h"
#include "automation/commands/CCommandLog.h"
#include "automation/commands/CCommandSetClock.h"
#include "automation/commands/CCommandWaitForHotKey.h"
#include "automation/commands/CCommandWaitUntil.h"
#include "automation/commands/CommandTypes.h"
#include "automation/ui/CCommandLogDlgWindow.h"
#include "automation/ui/CWaitCommandDlgWindows.h"
#include "automation/ui/CommandEditorWindows.h"
#include "support/QApplicationEnvironment.h"
#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Registration has to happen before RUN_ALL_TESTS, which a namespace-scope initialiser achieves.
// GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Searches nested children too and compares the whole text, so a mnemonic ampersand counts:
// "&Help" matches, "Help" does not. Returns null when no button fits.
QPushButton* Button(QWidget& window, const QString& text)
{
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

bool HasLabel(QWidget& window, const QString& text)
{
    for (QLabel* pLabel : window.findChildren<QLabel*>())
        if (pLabel->text() == text)
            return true;
    return false;
}

// Replaces the content the way typing over a selection would. insert() respects the field's
// validator and maximum length, whereas setText() would bypass the validator.
void Type(QLineEdit* pEdit, const char* text)
{
    pEdit->selectAll();
    pEdit->insert(text);
}

template <typename T>
T& As(QDialog& window)
{
    T* pWindow = dynamic_cast<T*>(&window);
    // A plain failed expectation could not stop here, because the function must return a
    // reference. The exception ends the test before a wrong window is used.
    if (!pWindow)
        throw std::runtime_error("another window opened");
    return *pWindow;
}

// A line's Edit opens the real window of its editor; the test plays the user on it.
class ClockEditorWindowsTest : public PlaylistFixture
{
protected:
    ClockEditorWindowsTest()
    {
        hooks.ShowHelpTopic = [this](const std::string& topic) { topics.push_back(topic); };
        services.RunEditor = [this](CCommandDlg& dialog) {
            // Collecting the text as "caption: text" keeps a refused input from waiting on a modal
            // box.
            dialog.MessageBox = [this](const std::string& text, const std::string& caption) {
                messages.push_back(caption + ": " + text);
            };
            std::unique_ptr<QDialog> pWindow = MakeCommandEditorWindow(dialog, hooks, nullptr);
            if (!pWindow)
            {
                ADD_FAILURE() << "no window for dialog " << dialog.m_nIDD;
                return false;
            }
            // show() returns at once, unlike exec(), so the user function runs synchronously on a
            // visible window. That visibility is what Click later reads.
            pWindow->show();
            if (user)
                user(*pWindow);
            // A dialog that nobody accepted still has the result Rejected, so doing nothing counts
            // as Cancel. The window is destroyed on return, so user must not keep pointers to it.
            return pWindow->result() == QDialog::Accepted;
        };
    }
    // Pressing OK stores values that newly constructed commands start from. Without this reset, a
    // test's outcome would depend on which tests ran before it.
    ~ClockEditorWindowsTest() override
    {
        CCommandWaitUntil::s_nDefaultHour = CCommandWaitUntil::s_nDefaultMinute = CCommandWaitUntil::s_nDefaultSecond = 0;
        CCommandWaitUntil::s_strDefaultDescription.clear();
        CCommandDelayFor::s_defaultTimes = {};
        CCommandDelayFor::s_strDefaultDescription.clear();
        CCommandWaitForHotKey::s_defaultSettings = {};
        CCommandSetClock::s_nDefaultHour = CCommandSetClock::s_nDefaultMinute = CCommandSetClock::s_nDefaultSecond = 0;
        CCommandSetClock::s_nDefaultMaxChange = 0;
        CCommandLog::s_bDefaultOn = 0;
        CCommandConfirm::s_bDefaultOn = 0;
    }

    // The cast is unchecked: nType must be the type number whose command class is T.
    template <typename T>
    T& PutLine(int nLine, int nType)
    {
        return static_cast<T&>(Put(nLine, nType));
    }

    // Returns true while the window is still open, which after OK means the input was refused.
    // False means the dialog closed.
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
    std::vector<std::string> messages;
    std::vector<std::string> topics;
};

TEST_F(ClockEditorWindowsTest, EachEditorOpensItsWindowWithItsCaptionTextsAndHelp)
{
    struct CASE
    {
        int nType;
        const char* caption;
        std::vector<const char*> labels;
        const char* topic;
        // Used by each case that names no id of its own; only the Wait Until row overrides it.
        int nHelpId = 1522;
    };
    const std::vector<CASE> cases = {
        {kTypeWaitUntil,
         "Wait Until",
         {"Wait Until:", "Description (19 chars):",
          "Using 23:59:59 for a time will be interpreted as any time from 00:00:00 through 01:59:00 being after "
          "23:59:59."},
         "WaitUntilDlg",
         1594},
        {kTypeDelayFor,
         "Delay For Time",
         {"Delay For (HH:MM:SS):", "If After (HH:MM:SS):", "And Before (HH:MM:SS):",
          "Note: If After is greater than or equal to Before, then both After and Before will be ignored."},
         "DelayForDlg"},
        {kTypeWaitForHotKey,
         "Wait for Hot Key",
         {"Wait for Hot Key (Alt-F3) to be pressed.", "Not Active Before", "Continue After", "Goto Line"},
         "WaitForHotkeyDlg"},
        {kTypeSetClock, "Set Clock", {"Set Clock to:", "Max change allowed (in minutes):"}, "SetClockDlg"},
        {kTypeTechLog,
         "Technical Log",
         {"Turn Log", "Turns the Technical Log On or Off which traces ALL commands.  (Technical Logging is off by "
                      "default.)"},
         "LogDlg"},
        {kTypeConfirm,
         "Confirmation Log",
         {"Turn Log", "Turns the Confirmation Log OFF or back ON.  (Confirmation Logging is on by default.)"},
         "CommandConfirmDlg"},
    };
    for (const CASE& c : cases)
    {
        Put(3, c.nType);
        // Assigned anew on each pass because the lambda refers to that pass's c.
        user = [&c](QDialog& window) {
            EXPECT_EQ(window.windowTitle().toStdString(), c.caption);
            for (const char* label : c.labels)
                EXPECT_TRUE(HasLabel(window, label)) << c.caption << ": " << label;
            EXPECT_EQ(GetControlId(Button(window, "&Help")), c.nHelpId) << c.caption;
            Button(window, "&Help")->click();
            Click(window, "Cancel");
        };
        int nLine = 3;
        EXPECT_EQ(Playlist().GetLine(3)->Edit(&nLine), 0) << c.caption;
        // Guards back() against an empty list. The list grows across cases, but every case expects
        // a different topic, so a leftover entry from the previous one cannot pass.
        ASSERT_FALSE(topics.empty()) << c.caption;
        EXPECT_EQ(topics.back(), c.topic);
    }
}

TEST_F(ClockEditorWindowsTest, WaitUntilTakesTheTimeAndRedrawsTheEndTimes)
{
    auto& line = PutLine<CCommandWaitUntil>(2, kTypeWaitUntil);
    // A nonzero start value proves that accepting the window clears the hundredths, which this
    // time field does not offer.
    line.m_nHundredths = 7;
    user = [](QDialog& dialog) {
        auto& window = As<CCommandWaitUntilDlgWindow>(dialog);
        EXPECT_EQ(GetControlId(window.m_pTime), 1506);
        EXPECT_EQ(GetControlId(window.m_pDescription), 1318);
        Type(window.m_pTime, "25:00:00");
        EXPECT_TRUE(Click(window, "OK")) << "no such time of day";
        Type(window.m_pTime, "10:30:15");
        // Only the first 19 characters survive, giving "a description longe".
        Type(window.m_pDescription, "a description longer than nineteen");
        Click(window, "OK");
    };
    int nLine = 2;
    EXPECT_EQ(line.Edit(&nLine), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Please enter a time from 00:00:00 to 23:59:59."});
    EXPECT_EQ(std::tie(line.m_nHour, line.m_nMinute, line.m_nSecond, line.m_nHundredths), std::make_tuple(10, 30, 15, 0));
    EXPECT_EQ(line.m_strDescription, "a description longe");
    // The cached end time is in milliseconds: 10:30:15 is 37815 seconds, so 37815000.
    EXPECT_EQ(line.m_n64CachedEndTime, (10 * 3600 + 30 * 60 + 15) * 1000LL);
    EXPECT_EQ(CCommandWaitUntil().m_nMinute, 30) << "the remembered values";
}

TEST_F(ClockEditorWindowsTest, DelayForTakesTheLengthWithHundredthsAndTheWindow)
{
    auto& line = PutLine<CCommandDelayFor>(0, kTypeDelayFor);
    user = [](QDialog& dialog) {
        auto& window = As<CCommandDelayForDlgWindow>(dialog);
        EXPECT_EQ(window.m_pLength->text(), "00:00:00.00");
        Type(window.m_pLength, "00:01:30.25");
        Type(window.m_pAfter, "08:00:00");
        Type(window.m_pBefore, "09:00:00");
        Click(window, "OK");
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    // Three groups of hour, minute, second and hundredths: the length 00:01:30.25, then After
    // 08:00:00, then Before 09:00:00.
    const CCommandDelayFor::TIMES expected{0, 1, 30, 25, 8, 0, 0, 0, 9, 0, 0, 0};
    EXPECT_EQ(line.m_times, expected);
}

TEST_F(ClockEditorWindowsTest, WaitForHotKeyRefusesAWindowThatEndsBeforeItBegins)
{
    auto& line = PutLine<CCommandWaitForHotKey>(0, kTypeWaitForHotKey);
    user = [this](QDialog& dialog) {
        auto& window = As<CCommandWaitForHotKeyDlgWindow>(dialog);
        EXPECT_EQ(GetControlId(window.m_pObey), 1387);
        EXPECT_EQ(window.m_pGotoLine->text(), "1");
        window.m_pObey->setChecked(true);
        Type(window.m_pNotBefore, "10:00:00");
        Type(window.m_pContinueAfter, "09:00:00");
        EXPECT_TRUE(Click(window, "OK"));
        // The goto line still holds its valid "1" here, so this one message comes from the 10:00
        // to 09:00 window.
        EXPECT_EQ(messages.size(), 1u);
        // The times now become acceptable while the line number is one past the limit, so the
        // second refusal is about the number alone.
        Type(window.m_pGotoLine, "2401");
        Type(window.m_pNotBefore, "23:00:00");
        Type(window.m_pContinueAfter, "00:30:00");
        EXPECT_TRUE(Click(window, "OK")) << "line 2401";
        Type(window.m_pGotoLine, "5");
        EXPECT_FALSE(Click(window, "OK")) << "over midnight is allowed";
    };
    EXPECT_EQ(line.Edit(nullptr), 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].substr(0, 7), "Error: ");
    EXPECT_EQ(messages[1], "Error: Please enter an integer between 1 and 2400.");
    // Obey flag, 23:00:00.00, 00:30:00.00, then the goto line. The window counts lines from 1 and
    // the settings from 0, so the typed 5 is stored as 4.
    const CCommandWaitForHotKey::SETTINGS expected{1, 23, 0, 0, 0, 0, 30, 0, 0, 4};
    EXPECT_EQ(line.m_settings, expected);
}

TEST_F(ClockEditorWindowsTest, SetClockAndTheLogSwitchesTakeTheirFields)
{
    auto& clockLine = PutLine<CCommandSetClock>(0, kTypeSetClock);
    user = [](QDialog& dialog) {
        auto& window = As<CCommandSetClockDlgWindow>(dialog);
        EXPECT_EQ(GetControlId(window.m_pMaxChange), 2048);
        Type(window.m_pTime, "06:00:00");
        Type(window.m_pMaxChange, "10000");
        EXPECT_TRUE(Click(window, "OK"));
        // The refused window keeps its other fields, so 06:00:00 need not be typed again; only the
        // 10000 is replaced.
        Type(window.m_pMaxChange, "15");
        Click(window, "OK");
    };
    EXPECT_EQ(clockLine.Edit(nullptr), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Please enter an integer between 0 and 9999."});
    EXPECT_EQ(std::tie(clockLine.m_nHour, clockLine.m_nMaxChange), std::make_tuple(6, 15));

    auto& logLine = PutLine<CCommandLog>(1, kTypeTechLog);
    user = [](QDialog& dialog) {
        auto& window = As<CCommandLogDlgWindow>(dialog);
        EXPECT_EQ(GetControlId(window.m_pTurn), 1516);
        EXPECT_EQ(window.m_pTurn->currentText(), "Off");
        window.m_pTurn->setCurrentIndex(1);
        Click(window, "OK");
    };
    EXPECT_EQ(logLine.Edit(nullptr), 1);
    EXPECT_EQ(logLine.m_bOn, 1);
    EXPECT_EQ(CCommandLog().m_bOn, 1) << "the remembered value";
    // The two log switches remember their state separately, so turning the technical log on leaves
    // a new confirmation command at 0.
    EXPECT_EQ(CCommandConfirm().m_bOn, 0);
}

} // namespace
