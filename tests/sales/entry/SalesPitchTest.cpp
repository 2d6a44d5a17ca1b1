/*
 * Exercises the pitch commands of the sales entry screen and their dialogs: starting and ending
 * calls, adding, changing, scheduling and deleting pitches, and the totals, statistics, logs and
 * smart dialer state that move with them. The fixture's screen works on m_record, takes its time
 * from m_now and sends each dialog to m_answer, so a test prepares the record, opens the screen,
 * scripts the answers and then compares record, files and messages. Seconds pass only when Tick
 * calls the screen's timer handler. Settings have to be changed before MakeUtility, and the
 * utility made before the screen that gets its pointer.
 */
#include "platform/CTime.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/SalesShotClock.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesCallDetailDlg.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/entry/CSalesExEventDialog.h"
#include "sales/entry/CSelectDateTimeDlg.h"
#include "sales/entry/SalesPitchCommands.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CListCtrlStyled.h"
#include "ui/dialogs/CMaskedDateTimeEntryDlg.h"
#include "ui/controls/CTimeEdit.h"

#include "support/LocalTimes.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void PressEscape(QWidget& widget)
{
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the widget has handled the key when this function returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

} // namespace

// A sales data folder with two reps and two events, a Sales window's utility at a fixed "now",
// and every dialog the commands open answered by the test through the sales dialog runner.
class SalesPitchTest : public ::testing::Test
{
protected:
    SalesPitchTest()
    {
        m_app.settings.strSalesDataFolder = m_data;
        m_app.settings.strStatsFolder = m_data + "stats/";
        m_app.settings.strEventStatsFolder = m_data + "EventStats/";
        m_app.settings.strDefaultAreaCode = "303";
        // Slot 1 stays empty on purpose of the list tests: the dialog lists used slots only, so
        // "Referral" from slot 2 appears at list index 1.
        m_app.settings.strCustomPitches[0] = "Walk-in";
        m_app.settings.strCustomPitches[2] = "Referral";
        // The clock reads m_now at each call instead of fixing the value here, and it is the same
        // moment the screen gets in Screen().
        m_app.now = [this] { return m_now; };
        m_app.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        SalesRep john;
        john.strInitials = "JD";
        john.strAlias = "John Doe";
        SalesRep ann;
        ann.strInitials = "AB";
        ann.strAlias = "Ann Bell";
        m_config.m_reps = {john, ann};
        // An event sits at the index one below its id, here id 5 at 4 and id 7 at 6. Both names
        // contain "Fair", which the filter test relies on.
        m_config.m_events[4].strShortName = "Spring Fair";
        m_config.m_events[4].nId = 5;
        m_config.m_events[6].strShortName = "Fair";
        m_config.m_events[6].nId = 7;
        m_config.m_nHighestEventId = 7;
        MakeUtility();
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        // Questions are answered with yes and kept, so a test can prove that one was asked.
        SalesUiHooks().AskYesNo = [this](const std::string& text) {
            m_questions.push_back(text);
            return true;
        };
        // Counts each dialog, so that a test can also prove that none was opened. With no m_answer
        // the dialog counts as cancelled.
        SalesDialogRunnerHook() = [this](QDialog& dialog) {
            ++m_nDialogs;
            return m_answer ? m_answer(dialog) : int(QDialog::Rejected);
        };
        SetSalesText(m_record.szAccountName, "Acme");
        SetSalesText(m_record.szContactName, "Pat Lee");
        SetSalesText(m_record.szPhone, "3035550147");
        m_record.wRecordNumber = 27;
    }
    ~SalesPitchTest() override
    {
        // The lambdas in the hooks capture this fixture and must not stay behind when it is
        // destroyed.
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
    }

    // Replaces the utility, which destroys the former one. Call it again after changing
    // m_app.settings, and before Screen(), because the screen is handed the bare pointer.
    void MakeUtility() { m_pUtility = std::make_unique<CSalesUtility>(&m_config, m_app); }

    std::unique_ptr<CSalesEntryDlg> Screen(bool bRepRight = true)
    {
        SalesEntrySettings settings;
        // Tells whether the user may change pitches of other reps; with false the screen refuses
        // them.
        settings.bAllowSalesRepChange = bRepRight;
        settings.now = [this] { return m_now; };
        // Takes the place of the dialer: it keeps the number and reports through m_bTalk whether
        // the call came about. False is what a cancelled dialer gives.
        settings.runDialer = [this](const std::string& phone, const std::string&, const std::string&) {
            m_dialed.push_back(phone);
            return m_bTalk;
        };
        return std::make_unique<CSalesEntryDlg>(m_pUtility.get(), m_record, m_config, 0, CSalesEntryDlg::modeEdit,
                                                nullptr, settings);
    }

    // Answers the pitch dialog: the type's choice, the amount and the first event of the list.
    std::function<int(QDialog&)> Pitch(int nChoice, const char* amount)
    {
        // Only the pointer to the amount is captured, so the text must live as long as the answer;
        // string literals do. A dialog of another kind is cancelled.
        return [nChoice, amount](QDialog& dialog) {
            auto* pPitch = dynamic_cast<CSalesCallDetailDlg*>(&dialog);
            if (!pPitch)
                return int(QDialog::Rejected);
            pPitch->GetChoice(nChoice)->click();
            pPitch->GetAmount()->setText(amount);
            // An event already shown is kept, as for a changed pitch. Only an empty one is filled
            // from the first row, which with the fixture's events is "5 Spring Fair".
            if (pPitch->GetEventText()->text().isEmpty())
                pPitch->GetEventList()->setCurrentRow(0);
            pPitch->OnOK();
            return pPitch->result();
        };
    }

    // Calls the timer handler directly, one call for each second, so that 90 seconds of a call
    // take no real time.
    void Tick(CSalesEntryDlg& screen, int nSeconds)
    {
        for (int n = 0; n < nSeconds; ++n)
            screen.OnTimer(CSalesEntryDlg::kCallTimer);
    }

    // Row 0 of the pitch list is the newest pitch, but its slot depends on the ring's write
    // position, so the slot is looked up at each call. The reference points into m_record and does
    // not follow when a newer pitch arrives.
    SalesPitch& NewestPitch() { return m_record.pitches[static_cast<size_t>(PitchSlotOfRow(m_record, 0))]; }

    // Gives an empty string when the account has no log file yet, which is how a test sees that
    // nothing was logged.
    std::string OldCalls()
    {
        return ReadFile(SalesAccountFiles(m_data, nullptr).PathOf(SalesAccountFiles::Kind::oldCalls, m_record));
    }

    // Has to come before m_data, whose initializer asks it for the path.
    TestFolder m_folder;
    std::string m_data = m_folder.Path("Sales/");
    std::time_t m_now = LocalTime(2019, 3, 7, 12, 0, 0); // a Thursday
    SalesApplication m_app;
    SalesConfig m_config;
    // Declared after m_config so that it is destroyed first, as it holds on to that object's
    // address.
    std::unique_ptr<CSalesUtility> m_pUtility;
    SalesEntry m_record;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_dialed;
    bool m_bTalk = true;
    int m_nDialogs = 0;
    std::function<int(QDialog&)> m_answer;
    CUiHooks m_savedHooks;
};

TEST_F(SalesPitchTest, PitchListShowsTheNewestFiftyColouredAndBold)
{
    for (int slot = 0; slot < kPitchRingSize; ++slot)
    {
        SalesPitch& pitch = m_record.pitches[static_cast<size_t>(slot)];
        // A day in the past, so that these pitches do not count as scheduled and take the navy
        // colour.
        pitch.nTime = static_cast<int32_t>(m_now - 86400);
        pitch.chType = '?';
        SetSalesText(pitch.szNote, "slot " + std::to_string(slot));
    }
    m_record.pitches[2].chType = 'Y';
    m_record.pitches[2].nTime = static_cast<int32_t>(m_now + 86400); // scheduled: navy wins
    m_record.pitches[1].chType = 'n';
    m_record.pitches[0].chType = 'y';
    m_record.pitches[49].chType = 'Q'; // no such type
    // With 53 pitches in 50 slots, the last three have overwritten slots 0 to 2. The next write
    // goes to slot 3, so the newest is slot 2 and row r shows slot (2 - r + 50) % 50: row 3 is
    // slot 49 and row 49 is slot 3, the oldest one left.
    m_record.nPitchCount = 53;
    m_record.nPitchWritePosition = 3;
    auto pScreen = Screen();
    CListCtrlStyled* pList = pScreen->GetPitchList();
    ASSERT_EQ(pList->GetItemCount(), 50);
    const struct
    {
        int nRow;
        const char* note;
        const char* type;
        // The expected type texts show that the letter's case does not matter, as 'n' and 'y' give
        // "N No" and "Y Yes", and that an unknown letter gives an empty type with neither colour
        // nor bold.
        std::optional<QColor> colour;
    } rows[] = {
        {0, "slot 2", "Y Yes", QColor(0, 0, 128)},
        {1, "slot 1", "N No", QColor(128, 0, 0)},
        {2, "slot 0", "Y Yes", QColor(0, 128, 0)},
        {3, "slot 49", "", std::nullopt},
        {49, "slot 3", "? Undecided", std::nullopt},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(pList->GetItemText(row.nRow, 8).toStdString(), row.note) << row.nRow;
        EXPECT_EQ(pList->GetItemText(row.nRow, 6).toStdString(), row.type) << row.nRow;
        // The look is asked of column 3, away from the note and type columns, since the colour
        // belongs to the row and not to the type cell.
        const CListCellLook look = pList->GetCellLook(row.nRow, 3, false);
        if (row.colour)
        {
            EXPECT_EQ(ToQColor(look.crText), *row.colour) << row.nRow;
            ASSERT_TRUE(look.font.has_value()) << row.nRow;
            EXPECT_TRUE(look.font->bold()) << row.nRow;
        }
        else
            EXPECT_FALSE(look.font && look.font->bold()) << row.nRow;
    }
}

TEST_F(SalesPitchTest, CallClockCountsSecondsOfACallOnly)
{
    // 3725 is 1 * 3600 + 2 * 60 + 5. The hours do not wrap at a day and may take a third digit:
    // 360000 / 3600 = 100.
    EXPECT_EQ(FormatCallClock(3725), "01:02:05");
    EXPECT_EQ(FormatCallClock(360000), "100:00:00");
    m_record.nTotalCalls = 3;
    auto pScreen = Screen();
    // The dialer cancelled: no call, nothing counted.
    m_bTalk = false;
    pScreen->OnStartCall();
    EXPECT_FALSE(pScreen->IsCallInProgress());
    EXPECT_EQ(m_record.nTotalCalls, 3u);
    // Ticks without a call must not count, so the clock stays empty and does not even show zeros.
    Tick(*pScreen, 5);
    EXPECT_EQ(pScreen->GetCallClock()->text(), "");

    m_bTalk = true;
    pScreen->OnStartCall();
    EXPECT_EQ(m_dialed.back(), "3035550147");
    EXPECT_TRUE(pScreen->IsCallInProgress());
    EXPECT_EQ(m_record.nTotalCalls, 4u);
    // Stops one second short of the minute, so the next tick shows the carry from seconds to
    // minutes.
    Tick(*pScreen, 59);
    EXPECT_EQ(pScreen->GetCallClock()->text(), "00:00:59");
    Tick(*pScreen, 1);
    EXPECT_EQ(pScreen->GetCallClock()->text(), "00:01:00");
}

// The first call of a new day starts the day's dial count again, however many calls yesterday had.
TEST_F(SalesPitchTest, FirstCallOfANewDayCountsOne)
{
    auto pScreen = Screen();
    // A reference into the utility, so the checks at the end see what OnStartCall changed.
    CallerStats& stats = m_pUtility->GetCurrentCallerStats();
    // The day before m_now, a Wednesday in the same week, month and year. Only the daily count is
    // out of date: it restarts and takes the new call, 40 to 1, while the weekly 70 and monthly 90
    // just go up by one.
    stats.DailyDate = COleDateTime(2019, 3, 6, 9, 0, 0);
    stats.WeeklyDate = COleDateTime(2019, 3, 6, 9, 0, 0);
    stats.MonthlyDate = COleDateTime(2019, 3, 6, 9, 0, 0);
    stats.YearlyDate = COleDateTime(2019, 3, 6, 9, 0, 0);
    stats.TD = 40;
    stats.WTD = 70;
    stats.MTD = 90;
    pScreen->OnStartCall();
    EXPECT_EQ(stats.TD, 1);
    EXPECT_EQ(stats.WTD, 71);
    EXPECT_EQ(stats.MTD, 91);
}

// Start, 90 s, New Pitch, 30 s, End: the pitch holds the whole call; with the smart dialer the
// same, the shot clock frozen during the call and running again after it.
TEST_F(SalesPitchTest, ACallsSecondsEndUpInItsPitch)
{
    for (const bool bSmartDial : {false, true})
    {
        // Both rounds start from an empty record, or the second would find the first one's pitch.
        m_record = SalesEntry{};
        m_record.wRecordNumber = 27;
        m_pUtility->GetSmartDialState().nSmartDialOn = bSmartDial ? 1 : 0;
        auto pScreen = Screen();
        SalesSmartDialState& dial = m_pUtility->GetSmartDialState();
        // Any value but zero would do: it makes the reset to 0 after the call visible.
        dial.nElapsed = 33;
        pScreen->OnStartCall();
        if (bSmartDial)
        {
            EXPECT_EQ(dial.nMode, 4);
        }
        Tick(*pScreen, 90);
        m_answer = Pitch(CSalesCallDetailDlg::IDC_UNDECIDED, "100");
        // The pitch is stored in the middle of the call with the 90 seconds run so far. The call
        // goes on, and OnEndCall brings the same pitch up to 90 + 30 = 120.
        pScreen->OnNewPitch();
        ASSERT_EQ(m_record.nPitchCount, 1u) << bSmartDial;
        EXPECT_EQ(NewestPitch().nCallLength, 90) << bSmartDial;
        Tick(*pScreen, 30);
        pScreen->OnEndCall();
        EXPECT_EQ(NewestPitch().nCallLength, 120) << bSmartDial;
        EXPECT_FALSE(pScreen->IsCallInProgress());
        if (bSmartDial)
        {
            EXPECT_EQ(dial.nMode, 1);
            EXPECT_EQ(dial.nElapsed, 0);
            // rfind with position 0 can match only at the start, so this compares the beginning of
            // the title and leaves the counters behind it open.
            EXPECT_EQ(pScreen->windowTitle().toStdString().rfind("Sales Entry -     P:", 0), 0u);
        }

        // A second call that ends without a pitch asks for one; cancelled, the first pitch keeps its
        // time.
        const int nBefore = m_nDialogs;
        m_messages.clear();
        // An empty answer makes the runner cancel the pitch dialog that OnEndCall opens.
        m_answer = nullptr;
        pScreen->OnStartCall();
        Tick(*pScreen, 45);
        pScreen->OnEndCall();
        EXPECT_EQ(m_messages, (std::vector<std::string>{CSalesEntryDlg::kNoPitchEntered}));
        EXPECT_EQ(m_nDialogs, nBefore + 1);
        // The 45 seconds of the second call are neither added to the first pitch nor put in place
        // of its 120.
        EXPECT_EQ(NewestPitch().nCallLength, 120) << bSmartDial;
        EXPECT_EQ(m_record.nPitchCount, 1u);
    }
}

// A pitch command on an account not yet called starts the call clock before its first dialog: the
// seconds the operator spends in the date pick and the pitch dialog belong to the pitch.
TEST_F(SalesPitchTest, APitchCommandStartsTheCallClockBeforeItsDialogs)
{
    for (const bool bScheduled : {false, true})
    {
        m_record = SalesEntry{};
        m_record.wRecordNumber = 27;
        SalesPitch pitch;
        // A time in the future makes this a scheduled pitch, which OnChangeScheduledPitch needs.
        // For the plain new pitch it is merely an older entry in the ring.
        pitch.nTime = static_cast<int32_t>(m_now + 86400);
        pitch.nEventId = 5;
        pitch.chType = '3';
        SetSalesText(pitch.szCaller, "JD");
        SetSalesText(pitch.szAmount, "300");
        m_record.AddPitch(pitch);
        auto pScreen = Screen();
        ASSERT_FALSE(pScreen->IsCallClockRunning());
        std::vector<bool> running;
        // Each dialog notes whether the clock runs and then lets 20 seconds pass while it is open.
        // The lambda refers to this round's screen and vector, so it must not be called after the
        // round; the next one sets a new answer before its command.
        m_answer = [&](QDialog& dialog) {
            running.push_back(pScreen->IsCallClockRunning());
            Tick(*pScreen, 20);
            if (auto* pPick = dynamic_cast<CSelectDateTimeDlg*>(&dialog))
            {
                pPick->GetPicker()->setSelectedDate(QDate(2019, 3, 9));
                pPick->GetTimeEdit()->SetTime(10, 30, 0, 0, 5);
                pPick->OnOK();
                return pPick->result();
            }
            // Builds the usual pitch answer and applies it to this dialog at once.
            return Pitch(CSalesCallDetailDlg::IDC_UNDECIDED, "100")(dialog);
        };
        if (bScheduled)
        {
            pScreen->GetPitchList()->topLevelItem(0)->setSelected(true);
            pScreen->OnChangeScheduledPitch();
        }
        else
            pScreen->OnNewPitch();
        // A scheduled pitch opens two dialogs, the date pick and the pitch, and a new one only the
        // pitch. At 20 seconds each that makes 40 or 20, and the clock must run in each of them.
        EXPECT_EQ(running, std::vector<bool>(bScheduled ? 2 : 1, true)) << bScheduled;
        EXPECT_EQ(NewestPitch().nCallLength, bScheduled ? 40 : 20) << bScheduled;
        EXPECT_EQ(pScreen->GetCallClock()->text().toStdString(), bScheduled ? "00:00:40" : "00:00:20");
        // Storing the pitch does not end the call; the clock stops only with OnEndCall.
        EXPECT_TRUE(pScreen->IsCallClockRunning());
        pScreen->OnEndCall();
        EXPECT_FALSE(pScreen->IsCallClockRunning());
    }
}

TEST_F(SalesPitchTest, ANewYesPitchCountsEverywhere)
{
    m_record.nTotalCalls = 3;
    m_record.nTotalPitches = 2;
    auto pScreen = Screen();
    m_answer = [](QDialog& dialog) {
        // The cast to a reference throws if another dialog comes here, so a wrong dialog cannot
        // pass for a cancelled one.
        auto& pitch = dynamic_cast<CSalesCallDetailDlg&>(dialog);
        // The lower-case filter matches both events, and row 1 is the second of them, event 7.
        pitch.GetEventFilter()->setText("fair");
        EXPECT_EQ(pitch.GetEventList()->count(), 2);
        pitch.GetEventList()->setCurrentRow(1);
        EXPECT_EQ(pitch.GetEventText()->text(), "7 Fair");
        pitch.GetChoice(CSalesCallDetailDlg::IDC_YES)->click();
        pitch.GetAmount()->setText("500");
        pitch.GetCallNote()->setText("paid cash");
        pitch.OnOK();
        return pitch.result();
    };
    pScreen->OnNewPitch();
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    // OnNewPitch starts a call when none is running, which takes the calls from 3 to 4. The
    // pitches go from 2 to 3 and the buys from 0 to 1, so the ratio is 1 of 3, cut to 33 percent,
    // and the amount for each call is 500 / 4 = 125.
    EXPECT_EQ(m_record.nTotalCalls, 4u);
    EXPECT_EQ(m_record.nTotalPitches, 3u);
    EXPECT_EQ(m_record.nTotalBuys, 1u);
    EXPECT_EQ(m_record.nCloseRatio, 33);
    EXPECT_EQ(m_record.nTotalAmountBought, 500u);
    EXPECT_EQ(m_record.nAmountPerCall, 125u);
    EXPECT_EQ(m_record.nLargestYesAmount, 500u);
    EXPECT_EQ(m_record.nSmallestYesAmount, 500u);
    const SalesPitch& pitch = NewestPitch();
    EXPECT_EQ(pitch.chType, 'Y');
    EXPECT_EQ(pitch.nEventId, 7);
    EXPECT_EQ(pitch.nTime, m_now);
    // A new pitch keeps the first four characters of the amount with decimals, so "500.00" ends at
    // the point.
    EXPECT_EQ(GetSalesText(pitch.szAmount), "500.");
    EXPECT_EQ(GetSalesText(pitch.szCaller), "JD");
    EXPECT_EQ(GetSalesText(pitch.szNote), "paid cash");
    EXPECT_EQ(m_config.m_nLastPitchEvent, 7);
    EXPECT_EQ(m_pUtility->GetSmartDialState().nBonusSeconds, 240);
    const std::string oldCalls = OldCalls();
    // The marker and the line end make up exactly ten characters: a blank, "*NEW", a blank, "JD",
    // CR and LF.
    EXPECT_EQ(oldCalls.substr(oldCalls.size() - 10), " *NEW JD\r\n") << oldCalls;
    EXPECT_EQ(m_pUtility->ReadEventStat(7), 500);
    EXPECT_EQ(m_pUtility->GetCurrentCallerStats().DTS, 500);
    // Reads the figures back from the stats files into a fresh object, which shows that they were
    // written and not just kept in memory.
    CallerStats fromFiles;
    m_pUtility->ReadDailyStats("JD", fromFiles);
    EXPECT_EQ(fromFiles.DTS, 500);
    EXPECT_EQ(pScreen->GetPitchList()->GetItemText(0, 5), "Fair");

    // The next new pitch starts on the same event.
    m_answer = [](QDialog& dialog) {
        auto& next = dynamic_cast<CSalesCallDetailDlg&>(dialog);
        EXPECT_EQ(next.GetEventText()->text(), "7 Fair");
        return int(QDialog::Rejected);
    };
    pScreen->OnNewPitch();
    // The flag speaks of the last command: a cancelled dialog leaves it false although the pitch
    // before was stored.
    EXPECT_FALSE(pScreen->IsPitchEntered());
}

TEST_F(SalesPitchTest, StoredAmountsFitFourCharacters)
{
    // The amount is divided by the multiplier. A new pitch keeps four characters with decimals, a
    // changed one the whole part: 2500 / 100 gives "25.0" and "25", and 250 / 100 gives "2.50" and
    // "2". A typed 1 at multiplier 1 becomes "0", except for a new pitch with the last argument
    // false, which stores "1.00".
    const struct
    {
        const char* typed;
        int32_t multiplier;
        const char* newPitch;
        const char* changed;
    } cases[] = {
        {"2500", 100, "25.0", "25"}, {"1500", 1, "1500", "1500"}, {"1", 1, "0", "0"},
        {"0", 10, "0", "0"},         {"250", 100, "2.50", "2"},
    };
    for (const auto& item : cases)
    {
        EXPECT_EQ(StoredAmountOfNewPitch(item.typed, item.multiplier, true), item.newPitch) << item.typed;
        EXPECT_EQ(StoredAmountOfChangedPitch(item.typed, item.multiplier), item.changed) << item.typed;
    }
    EXPECT_EQ(StoredAmountOfNewPitch("1", 1, false), "1.00");
    // Four stored characters plus the zeros that the multiplier takes off: two more for 100, one
    // more for 10. 1000 gets no extra digits and is treated like 1.
    EXPECT_EQ(AmountLengthLimit(100), 6);
    EXPECT_EQ(AmountLengthLimit(10), 5);
    EXPECT_EQ(AmountLengthLimit(1000), 4);
    EXPECT_EQ(AmountLengthLimit(1), 4);

    // The dialog shows a stored amount in dollars and takes as many digits as fit.
    m_app.settings.nPitchAmountMultiplier = 100;
    // The changed multiplier needs a new utility, and the dialog below is given that one.
    MakeUtility();
    CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, 27, 5, '2', "25", 0, "note", false);
    // The stored "25" times 100. With a limit of four digits an amount such as 12500 could not be
    // typed, hence the 6.
    EXPECT_EQ(dialog.GetAmount()->text(), "2500");
    EXPECT_EQ(dialog.GetAmount()->maxLength(), 6);
    // Levels are off without the account-executive mode, and still show a stored level.
    EXPECT_FALSE(dialog.GetChoice(CSalesCallDetailDlg::IDC_EXPECTED)->isEnabled());
    EXPECT_TRUE(dialog.GetChoice(CSalesCallDetailDlg::IDC_EXPECTED)->isChecked());
    EXPECT_EQ(dialog.GetEventText()->text(), "5 Spring Fair");
}

TEST_F(SalesPitchTest, PitchDialogChecksBeforeItCloses)
{
    m_record.nCallBackTime = 0;
    // Event 0 and type 0 mean that nothing is chosen yet, so the dialog has to fall back on its
    // own defaults.
    CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, 27, 0, 0, nullptr, 0, "", false);
    // Fixes the dialog's idea of today, which the Tomorrow button counts from.
    dialog.SetClock([this] { return m_now; });
    // Undecided at start, so an amount is wanted once an event is chosen.
    EXPECT_TRUE(dialog.GetChoice(CSalesCallDetailDlg::IDC_UNDECIDED)->isChecked());
    EXPECT_EQ(dialog.GetEventText()->text(), "");
    dialog.OnOK();
    // OnOK reports one problem at a time, in a fixed order: the missing event comes before the
    // missing amount, and the dialog stays open after each.
    EXPECT_EQ(m_messages.back(), CSalesCallDetailDlg::kNeedsEvent);
    dialog.GetEventList()->setCurrentRow(0);
    dialog.OnOK();
    EXPECT_EQ(m_messages.back(), CSalesCallDetailDlg::kNeedsAmount);
    // The custom list holds the used types only; "Other" with nothing picked is refused.
    ASSERT_EQ(dialog.GetCustomList()->count(), 2);
    EXPECT_EQ(dialog.GetCustomList()->itemText(1), "Referral");
    dialog.GetChoice(CSalesCallDetailDlg::IDC_OTHER)->click();
    EXPECT_TRUE(dialog.GetCustomList()->isEnabled());
    dialog.OnOK();
    EXPECT_EQ(m_messages.back(), CSalesCallDetailDlg::kOtherNeedsPitch);
    // 30 February is no date.
    dialog.OnCustomPitchChosen(-1);
    // A chosen index of -1, meaning no selection, still yields a type: that of the first used
    // entry.
    EXPECT_EQ(dialog.GetType(), 'W');
    dialog.GetCallbackDate()->setText("02/30/2020");
    // The time is valid, so the refusal can only come from the date.
    dialog.GetCallbackTime()->SetText("10:00");
    dialog.OnOK();
    EXPECT_EQ(m_messages.back(), CSalesCallDetailDlg::kInvalidDate);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Tomorrow's callback, a custom type without an amount: accepted.
    dialog.GetButton(CSalesCallDetailDlg::IDC_TOMORROW)->click();
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.chType, 'W');
    EXPECT_EQ(dialog.m_values.strEvent, "5 Spring Fair");
    // One day after m_now, with the time of day kept at noon.
    EXPECT_EQ(dialog.m_values.strCallbackDate, "03/08/2019");
    EXPECT_EQ(dialog.m_values.strCallbackTime, "12:00");

    // A stored custom letter picks its type; Escape cancels.
    CSalesCallDetailDlg custom(*m_pUtility, m_record, m_config, 27, 0, 'R', nullptr, 0, "", false);
    EXPECT_TRUE(custom.GetChoice(CSalesCallDetailDlg::IDC_OTHER)->isChecked());
    // The index counts the list's entries, not the slots of the settings: Referral is in slot 2
    // but second in the list.
    EXPECT_EQ(custom.GetCustomList()->currentIndex(), 1);
    custom.show();
    PressEscape(custom);
    EXPECT_EQ(custom.result(), QDialog::Rejected);
}

// "Event Info &8" opens the event detail grid, which reads the events afresh; the pitch dialog's
// list then shows them as the file has them, with the chosen event kept.
TEST_F(SalesPitchTest, PitchDialogOpensTheEventDetailAndListsTheEventsItRead)
{
    std::filesystem::create_directories(m_data);
    // Written after the fixture made its utility, so event 9 is unknown to the dialog until the
    // grid reads the file. The stream is closed at the end of the statement, before anything reads
    // it.
    std::ofstream(m_data + "$SALES.CFG", std::ios::binary)
        << "r JD 0,0,0,0,0,0,0,0,0,0,0,0,John Doe\r\n"
           "e 5 Spring-Fair,0,,,,,,,,0,0,0,0,0,0,0,,,,,,,0\r\n"
           "e 7 Fair,0,,,,,,,,0,0,0,0,0,0,0,,,,,,,0\r\n"
           "e 9 Gala,0,,,,,,,,0,0,0,0,0,0,0,,,,,,,0\r\n";
    // Gives event 5 the same name as in the file, so that Gala is the only difference between the
    // lists before and after.
    m_config.m_events[4].strShortName = "Spring-Fair";
    CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, 27, 7, '?', nullptr, 0, "", false);
    EXPECT_EQ(dialog.GetEventList()->count(), 2);
    EXPECT_EQ(dialog.m_nHighestListedEvent, 7);
    std::vector<int> gridRows;
    // The grid is closed at once; the answer only notes how many events it had read, three with
    // Gala.
    m_answer = [&gridRows](QDialog& grid) {
        if (auto* pGrid = dynamic_cast<CSalesExEventDialog*>(&grid))
            gridRows.push_back(pGrid->GetList()->GetItemCount());
        return int(QDialog::Accepted);
    };
    QPushButton* pInfo = dialog.GetButton(CSalesCallDetailDlg::IDC_EVENT_INFO);
    ASSERT_TRUE(pInfo->isEnabled());
    pInfo->click();
    EXPECT_EQ(gridRows, std::vector<int>{3});
    std::vector<std::string> listed;
    for (int row = 0; row < dialog.GetEventList()->count(); ++row)
        listed.push_back(dialog.GetEventList()->item(row)->text().toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{"5 Spring-Fair", "7 Fair", "9 Gala"}));
    // The list is filled anew under the open dialog, so both the text and the current row have to
    // find event 7 again.
    EXPECT_EQ(dialog.GetEventText()->text(), "7 Fair");
    EXPECT_EQ(dialog.GetEventList()->currentItem()->text(), "7 Fair");
    EXPECT_EQ(dialog.m_nHighestListedEvent, 9);

    // The filter still works on the list as read, in capitals.
    dialog.GetEventFilter()->setText("ga");
    ASSERT_EQ(dialog.GetEventList()->count(), 1);
    EXPECT_EQ(dialog.GetEventList()->item(0)->text(), "9 Gala");
    // The highest listed event belongs to the whole list as read; narrowing the view does not
    // change it.
    EXPECT_EQ(dialog.m_nHighestListedEvent, 9);
}

// The notes go to the account's notes file with CR LF, unless someone edits them.
TEST_F(SalesPitchTest, PitchDialogSavesNotesUnlessTheyAreBeingEdited)
{
    SalesAccountFiles files(m_data, nullptr);
    const std::string path = files.PathOf(SalesAccountFiles::Kind::notes, m_record);
    {
        CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, 27, 5, '1', nullptr, 0, "", false);
        dialog.GetAmount()->setText("10");
        // The blank line and the spaces at the end are dropped when the notes are saved, and the
        // line break inside becomes CR LF.
        dialog.GetNotes()->setPlainText("first line\nsecond line\n\n  ");
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(ReadFile(path), "first line\r\nsecond line");
    }
    {
        CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, 27, 5, '1', nullptr, 0, "", false);
        // A second dialog reads the file back with plain line feeds and puts one at the end, which
        // the file itself does not have.
        EXPECT_EQ(dialog.GetNotes()->toPlainText(), "first line\nsecond line\n");
        ::chmod(path.c_str(), 0444); // the notes editor of another workstation has them
        dialog.GetAmount()->setText("10");
        dialog.GetNotes()->setPlainText("mine");
        dialog.OnOK();
        // Notes that cannot be written do not hold up the pitch: the dialog closes as accepted,
        // one message tells the user, and the file keeps its former text.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m_messages, (std::vector<std::string>{CSalesCallDetailDlg::kNotesBusy}));
        ::chmod(path.c_str(), 0644);
        EXPECT_EQ(ReadFile(path), "first line\r\nsecond line");
    }
}

TEST_F(SalesPitchTest, EscapeFromThePitchDialogOrTheScreenCancels)
{
    // The smart dialer is on so that its mode shows whether a call is still held: 4 during the
    // call, 1 after it.
    m_pUtility->GetSmartDialState().nSmartDialOn = 1;
    auto pScreen = Screen();
    m_answer = [](QDialog& dialog) {
        dialog.show();
        PressEscape(dialog);
        return dialog.result();
    };
    // OnNewPitch starts the call before it opens the dialog. Cancelling the dialog therefore drops
    // only the pitch, and the dialer stays in mode 4.
    pScreen->OnNewPitch();
    EXPECT_FALSE(pScreen->IsPitchEntered());
    EXPECT_TRUE(pScreen->IsCallInProgress()); // the call it started stays
    EXPECT_EQ(m_record.nPitchCount, 0u);
    EXPECT_EQ(m_pUtility->GetSmartDialState().nMode, 4);
    pScreen->show();
    PressEscape(*pScreen);
    EXPECT_EQ(pScreen->result(), QDialog::Rejected);
    // Leaving the screen with Escape also releases the dialer from the call that was still
    // running.
    EXPECT_EQ(m_pUtility->GetSmartDialState().nMode, 1);
}

// The pitch of the notes example: 90 s, event 5 Spring Fair, Y, stored 2.5 at multiplier 100.
TEST_F(SalesPitchTest, DeletingAYesPitchLogsItAndLowersTheEventTotal)
{
    m_app.settings.nPitchAmountMultiplier = 100;
    // The multiplier counts here: the pitch stored as 2.5 is worth 250, both in the log and in the
    // event total.
    MakeUtility();
    m_pUtility->AddToEventStat(5, 1000);
    SalesPitch pitch;
    pitch.nTime = static_cast<int32_t>(m_now - 3600);
    pitch.nCallLength = 90;
    pitch.nEventId = 5;
    pitch.chType = 'Y';
    SetSalesText(pitch.szCaller, "JD");
    SetSalesText(pitch.szAmount, "2.5");
    SetSalesText(pitch.szNote, "call back");
    m_record.AddPitch(pitch);
    auto pScreen = Screen();
    // With no row selected the command ends with a message, before the delete question is asked.
    pScreen->OnDeletePitch();
    EXPECT_EQ(m_messages, (std::vector<std::string>{CSalesEntryDlg::kSelectPitch}));
    pScreen->GetPitchList()->topLevelItem(0)->setSelected(true);
    pScreen->OnDeletePitch();
    EXPECT_EQ(m_questions, (std::vector<std::string>{CSalesEntryDlg::kDeleteQuestion}));
    const std::string line = OldCalls();
    EXPECT_NE(line.find(" JD   "), std::string::npos) << line;
    // The log gives the call length in minutes, 90 s as 1.5, and the amount in dollars, 2.5 times
    // 100 as 250.
    EXPECT_NE(line.find("1.5    5   Spring Fair      Y 250    call back "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 10), " *DEL JD\r\n");
    // 1000 less the pitch's 250.
    EXPECT_EQ(m_pUtility->ReadEventStat(5), 750);
    // The only pitch gone: the ring is empty.
    EXPECT_EQ(m_record.nPitchCount, 0u);
    EXPECT_EQ(m_record.nPitchWritePosition, 0u);
    EXPECT_EQ(m_record.pitches[0].nTime, 0);
    EXPECT_EQ(pScreen->GetPitchList()->GetItemCount(), 0);
}

TEST_F(SalesPitchTest, ChangesAreRefusedForDecidedAndOtherRepsPitches)
{
    // The pitch is added twice with different contents. The newest comes first, so row 0 is Ann
    // Bell's open pitch and row 1 is John Doe's sale, each refused for its own reason.
    SalesPitch pitch;
    pitch.nTime = static_cast<int32_t>(m_now - 3600);
    pitch.chType = 'Y';
    SetSalesText(pitch.szCaller, "JD");
    m_record.AddPitch(pitch);
    pitch.chType = '2';
    SetSalesText(pitch.szCaller, "AB");
    m_record.AddPitch(pitch);
    // Without the right to other reps' pitches; with the default the first refusals would not
    // come.
    auto pScreen = Screen(false);
    pScreen->GetPitchList()->topLevelItem(0)->setSelected(true);
    pScreen->OnChangePitch();
    EXPECT_EQ(m_messages.back(), CSalesEntryDlg::kOnlyOwnChange);
    pScreen->OnDeletePitch();
    EXPECT_EQ(m_messages.back(), CSalesEntryDlg::kOnlyOwnDelete);
    // The first row has to be let go before the second is taken, so that the command finds just
    // one selected.
    pScreen->GetPitchList()->topLevelItem(0)->setSelected(false);
    pScreen->GetPitchList()->topLevelItem(1)->setSelected(true);
    pScreen->OnChangePitch();
    EXPECT_EQ(m_messages.back(), "Cannot change 'Y' pitches");
    // The refusals come before any effect: no dialog is opened, nothing is logged and no call is
    // started.
    EXPECT_EQ(m_nDialogs, 0);
    EXPECT_EQ(OldCalls(), "");
    EXPECT_FALSE(pScreen->IsCallInProgress());
}

// A level-2 pitch turned into a sale: one more decided pitch and buy, the change logged before and
// after, the pitch now the current caller's.
TEST_F(SalesPitchTest, ChangingALevelPitchToASale)
{
    SalesPitch pitch;
    pitch.nTime = static_cast<int32_t>(m_now - 86400);
    pitch.nEventId = 5;
    // An open level, not yet part of nTotalPitches, which therefore starts at 0 and goes to 1 with
    // the sale.
    pitch.chType = '2';
    SetSalesText(pitch.szCaller, "AB");
    SetSalesText(pitch.szAmount, "300");
    m_record.AddPitch(pitch);
    m_record.nTotalCalls = 1;
    auto pScreen = Screen();
    pScreen->GetPitchList()->topLevelItem(0)->setSelected(true);
    m_answer = [](QDialog& dialog) {
        auto& change = dynamic_cast<CSalesCallDetailDlg&>(dialog);
        EXPECT_TRUE(change.GetButton(CSalesCallDetailDlg::IDC_CHANGE_PITCH_DATE)->isVisibleTo(&change));
        EXPECT_EQ(change.GetAmount()->text(), "300");
        change.GetChoice(CSalesCallDetailDlg::IDC_YES)->click();
        change.GetAmount()->setText("400");
        change.OnOK();
        return change.result();
    };
    pScreen->OnChangePitch();
    const SalesPitch& changed = NewestPitch();
    EXPECT_EQ(changed.chType, 'Y');
    // A changed pitch stores the whole amount without decimals; a new one would have become
    // "400.".
    EXPECT_EQ(GetSalesText(changed.szAmount), "400");
    EXPECT_EQ(GetSalesText(changed.szCaller), "JD");
    EXPECT_EQ(changed.nTime, m_now);
    EXPECT_EQ(m_record.nTotalCalls, 2u);
    EXPECT_EQ(m_record.nTotalPitches, 1u);
    EXPECT_EQ(m_record.nTotalBuys, 1u);
    // One buy in one counted pitch. The calls went from 1 to 2 because the change started a call.
    EXPECT_EQ(m_record.nCloseRatio, 100);
    // The full 400 is added, not the 100 above the old amount, since an open level was never part
    // of the event total.
    EXPECT_EQ(m_pUtility->ReadEventStat(5), 400);
    const std::string log = OldCalls();
    const size_t by = log.find(" *CHNG BY: JD\r\n");
    ASSERT_NE(by, std::string::npos) << log;
    // Searching on from the first marker proves the order: the old state is logged first, the new
    // one after "*TO".
    EXPECT_NE(log.find(" *TO\r\n", by), std::string::npos) << log;
}

TEST_F(SalesPitchTest, SchedulingAPitchForAnotherRep)
{
    m_record.nTotalCalls = 2;
    auto pScreen = Screen();
    std::vector<std::string> opened;
    // One answer serves all three dialogs and tells them apart by their type; the names kept in
    // opened give their order.
    m_answer = [&](QDialog& dialog) {
        if (auto* pSelect = dynamic_cast<CSelectDlg*>(&dialog))
        {
            opened.push_back("select");
            EXPECT_EQ(pSelect->windowTitle(), "Caller");
            // The second rep of the fixture, Ann Bell, so the pitch must carry AB and not the
            // current caller.
            pSelect->GetSingleList()->setCurrentRow(1);
            pSelect->OnOK();
            return pSelect->result();
        }
        if (auto* pPick = dynamic_cast<CSelectDateTimeDlg*>(&dialog))
        {
            opened.push_back("pick");
            EXPECT_NE(pPick->GetText()->text().toStdString().find("Hot lead(expected sale) for AB"),
                      std::string::npos);
            pPick->GetPicker()->setSelectedDate(QDate(2019, 3, 9));
            pPick->GetTimeEdit()->SetTime(10, 30, 0, 0, 5);
            pPick->OnOK();
            return pPick->result();
        }
        opened.push_back("pitch");
        return Pitch(CSalesCallDetailDlg::IDC_YES, "2500")(dialog);
    };
    pScreen->OnSchedulePitch();
    EXPECT_EQ(opened, (std::vector<std::string>{"select", "pick", "pitch"}));
    const SalesPitch& pitch = NewestPitch();
    EXPECT_EQ(GetSalesText(pitch.szCaller), "AB");
    // The picked date and time, not m_now, which is two days earlier.
    EXPECT_EQ(pitch.nTime, LocalTime(2019, 3, 9, 10, 30, 0));
    EXPECT_EQ(GetSalesText(pitch.szAmount), "2500");
    EXPECT_EQ(m_record.nPitchCount, 1u);
    // No totals, no call, no event total.
    EXPECT_EQ(m_record.nTotalCalls, 2u);
    // The pitch was answered as a Yes, yet it lies in the future: neither the buys nor the event
    // total may count it before its time.
    EXPECT_EQ(m_record.nTotalBuys, 0u);
    EXPECT_FALSE(pScreen->IsCallInProgress());
    EXPECT_EQ(m_pUtility->ReadEventStat(5), 0);
    EXPECT_EQ(ToQColor(pScreen->GetPitchList()->GetCellLook(0, 0, false).crText), QColor(0, 0, 128));
}

TEST_F(SalesPitchTest, CallbackChangeStartsAtNowAndAnInvalidDateClearsIt)
{
    m_record.nCallBackTime = static_cast<int32_t>(LocalTime(2020, 1, 2, 9, 15, 0));
    auto pScreen = Screen();
    COleDateTime shown;
    m_answer = [&](QDialog& dialog) {
        auto& entry = dynamic_cast<CMaskedDateTimeEntryDlg&>(dialog);
        // Copied before the date is typed over, so it holds what the dialog started with.
        shown = entry.m_DateTime;
        entry.show();
        entry.m_DateEdit.setText("02/30/2020");
        entry.OnOK();
        return entry.result();
    };
    pScreen->OnChangeCallback();
    EXPECT_EQ(shown.Format("%m/%d/%Y %H:%M"), "01/02/2020 09:15");
    // The impossible date is taken as no callback, so the stored time becomes 0.
    EXPECT_EQ(m_record.nCallBackTime, 0);
    // The dialog starts at the stored callback if there is one. That was cleared just now, so the
    // second opening starts at m_now.
    pScreen->OnChangeCallback();
    EXPECT_EQ(shown.Format("%m/%d/%Y %H:%M"), "03/07/2019 12:00");
}

// Deleting a pitch moves the older ones up one row; the slot the next pitch goes to stays. A full
// ring starts over at its first slot.
TEST_F(SalesPitchTest, PitchRingShiftsOnDeleteAndWrapsWhenFull)
{
    // Reads the notes newest first, the order of the rows that DeletePitch counts in.
    const auto notes = [this] {
        std::vector<std::string> texts;
        for (const int slot : m_record.PitchSlotsNewestFirst())
            texts.push_back(GetSalesText(m_record.pitches[static_cast<size_t>(slot)].szNote));
        return texts;
    };
    for (int n = 0; n < 10; ++n)
    {
        SalesPitch pitch;
        SetSalesText(pitch.szNote, "p" + std::to_string(n));
        m_record.AddPitch(pitch);
    }
    // Row 0 is the newest, p9. The write position stays at 10, so the next pitch will not go to
    // the slot that was freed.
    ASSERT_TRUE(m_record.DeletePitch(0));
    EXPECT_EQ(notes(), (std::vector<std::string>{"p8", "p7", "p6", "p5", "p4", "p3", "p2", "p1", "p0"}));
    EXPECT_EQ(m_record.nPitchWritePosition, 10);
    // Rows 0 to 3 are p8, p7, p6 and p5, so p5 goes and the older ones close up.
    ASSERT_TRUE(m_record.DeletePitch(3));
    EXPECT_EQ(notes(), (std::vector<std::string>{"p8", "p7", "p6", "p4", "p3", "p2", "p1", "p0"}));
    // Eight pitches are left in rows 0 to 7; row 8 is refused and nothing changes.
    EXPECT_FALSE(m_record.DeletePitch(8));

    m_record = SalesEntry{};
    for (int n = 0; n < kPitchRingSize; ++n)
    {
        SalesPitch pitch;
        SetSalesText(pitch.szNote, "p" + std::to_string(n));
        m_record.AddPitch(pitch);
    }
    // The position rests one past the last slot after the 50th pitch; it wraps only when the next
    // one is added.
    EXPECT_EQ(m_record.nPitchWritePosition, kPitchRingSize);
    SalesPitch newest;
    SetSalesText(newest.szNote, "new");
    // The 51st pitch takes slot 0 and overwrites p0. The count goes on to 51 although 50 pitches
    // are held, and p1 is now the oldest.
    EXPECT_EQ(m_record.AddPitch(newest), 0);
    EXPECT_EQ(m_record.nPitchCount, kPitchRingSize + 1);
    const std::vector<std::string> shown = notes();
    ASSERT_EQ(shown.size(), static_cast<size_t>(kPitchRingSize));
    EXPECT_EQ(shown.front(), "new");
    EXPECT_EQ(shown[1], "p49");
    EXPECT_EQ(shown.back(), "p1");
}

// A removed Y pitch comes off the sums of the periods it fell in, counted from today; another
// rep's pitch goes to that rep's files and leaves the current caller's alone.
TEST_F(SalesPitchTest, RemovingAYesPitchLowersOnlyThePeriodsItFellIn)
{
    // Each row starts from sums of 100, 500, 900 and 2000 and from 3 and 5 sales. A pitch of 50
    // comes off the periods that contain it: 1 March lies before this week, so the month and year
    // sink to 850 and 1950 and the counts to 2 and 4.
    const struct
    {
        std::time_t when;
        const char* caller;
        int32_t day, week, month, year, monthCount, yearCount;
    } cases[] = {
        {m_now - 3600, "JD", 100 - 50, 500 - 50, 900 - 50, 2000 - 50, 2, 4},                  // today
        {m_now - 86400, "JD", 100, 500 - 50, 900 - 50, 2000 - 50, 2, 4},                   // yesterday, a Wednesday
        {LocalTime(2019, 3, 1, 9, 0, 0), "JD", 100, 500, 900 - 50, 2000 - 50, 2, 4}, // earlier this month
        {LocalTime(2019, 2, 10, 9, 0, 0), "JD", 100, 500, 900, 2000 - 50, 3, 4},
        {LocalTime(2018, 12, 10, 9, 0, 0), "JD", 100, 500, 900, 2000, 3, 5},
        {m_now - 3600, "AB", 100, 500, 900, 2000, 3, 5},
    };
    const COleDateTime today{CTime(m_now)};
    for (const auto& item : cases)
    {
        CallerStats& stats = m_pUtility->GetCurrentCallerStats();
        // The statistics belong to the utility and would carry over from one case to the next.
        stats = CallerStats{};
        stats.DTS = 100;
        stats.WTS = 500;
        stats.MTS = 900;
        stats.YTS = 2000;
        stats.MAC = 3;
        stats.YAC = 5;
        // All periods are set to today, so none of them is out of date and restarts during the
        // update.
        stats.DailyDate = stats.WeeklyDate = stats.MonthlyDate = stats.YearlyDate = today;
        SalesEntry record;
        SalesPitch pitch;
        pitch.nTime = static_cast<int32_t>(item.when);
        pitch.chType = 'Y';
        SetSalesText(pitch.szCaller, item.caller);
        SetSalesText(pitch.szAmount, "50");
        const int slot = record.AddPitch(pitch);
        // "JD" is the current caller; the last argument asks for the pitch to be taken off instead
        // of added.
        UpdateCallerStatsForPitch(*m_pUtility, "JD", record, slot, true);
        const std::string trace = std::string(item.caller) + " " + std::to_string(item.when);
        EXPECT_EQ(stats.DTS, item.day) << trace;
        EXPECT_EQ(stats.WTS, item.week) << trace;
        EXPECT_EQ(stats.MTS, item.month) << trace;
        EXPECT_EQ(stats.YTS, item.year) << trace;
        EXPECT_EQ(stats.MAC, item.monthCount) << trace;
        EXPECT_EQ(stats.YAC, item.yearCount) << trace;
    }
    // Ann Bell's case left the current caller's sums alone, so her own file shows that the change
    // went to her.
    EXPECT_TRUE(std::filesystem::exists(m_app.settings.strStatsFolder + "AB/daily.dat"));
}

// For a bulk change the dialog offers its scopes, "Update Selected" first, and leaves the notes
// alone; with the account-executive mode the levels can be chosen, and a level needs no amount.
TEST_F(SalesPitchTest, PitchDialogInMassModeOffersTheScopesAndTakesALevelWithoutAmount)
{
    m_app.settings.bAEMode = true;
    m_app.settings.bAmountRequiredOnQualifiedCalls = true;
    // The utility is made again for the new settings; the dialog is given it and asks it for them.
    MakeUtility();
    CSalesCallDetailDlg dialog(*m_pUtility, m_record, m_config, 27, 5, '?', nullptr, 0, "", true);
    EXPECT_FALSE(dialog.GetNotes()->isEnabled());
    for (const int nId : {CSalesCallDetailDlg::IDC_UPDATE_VIEW, CSalesCallDetailDlg::IDC_UPDATE_ALL,
                          CSalesCallDetailDlg::IDC_UPDATE_SELECTED})
        EXPECT_TRUE(dialog.GetChoice(nId)->isVisibleTo(&dialog)) << nId;
    EXPECT_TRUE(dialog.GetChoice(CSalesCallDetailDlg::IDC_UPDATE_SELECTED)->isChecked());
    EXPECT_TRUE(dialog.m_bSelected);
    dialog.GetChoice(CSalesCallDetailDlg::IDC_UPDATE_ALL)->click();
    EXPECT_TRUE(dialog.m_bEntireDatabase);
    // The scopes exclude each other, so choosing one must also clear the flag of the former.
    EXPECT_FALSE(dialog.m_bSelected);

    ASSERT_TRUE(dialog.GetChoice(CSalesCallDetailDlg::IDC_SURE)->isEnabled());
    dialog.OnOK();
    EXPECT_EQ(m_messages, std::vector<std::string>{CSalesCallDetailDlg::kNeedsAmount}) << "undecided is qualified";
    dialog.GetChoice(CSalesCallDetailDlg::IDC_SURE)->click();
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_values.chType, '1');
    EXPECT_EQ(dialog.m_values.strAmount, "");
    // The second OnOK added no message: level '1' passes with an empty amount although amounts are
    // required for qualified calls.
    EXPECT_EQ(m_messages.size(), 1u);
}

// An undecided pitch was already counted as a pitch: turned into a No it is not counted again.
TEST_F(SalesPitchTest, ChangingAnUndecidedPitchToNoKeepsThePitchCount)
{
    SalesPitch pitch;
    pitch.nTime = static_cast<int32_t>(m_now - 86400);
    pitch.nEventId = 5;
    pitch.chType = '?';
    SetSalesText(pitch.szCaller, "JD");
    SetSalesText(pitch.szAmount, "300");
    m_record.AddPitch(pitch);
    m_record.nTotalCalls = 1;
    // The undecided pitch is already in this total. An open level is not, which is why a change
    // from a level raises the count and this one leaves it.
    m_record.nTotalPitches = 1;
    auto pScreen = Screen();
    pScreen->GetPitchList()->topLevelItem(0)->setSelected(true);
    m_answer = Pitch(CSalesCallDetailDlg::IDC_NO, "300");
    pScreen->OnChangePitch();
    EXPECT_EQ(NewestPitch().chType, 'N');
    EXPECT_EQ(m_record.nTotalPitches, 1u);
    EXPECT_EQ(m_record.nTotalBuys, 0u);
    // The pitch is changed in its slot, not added again.
    EXPECT_EQ(m_record.nPitchCount, 1u);
}

// "Ch&g Pitch Date" in the pitch dialog asks for a date starting at now; the date given dates the
// changed pitch instead of now.
TEST_F(SalesPitchTest, ChangingThePitchDateInThePitchDialog)
{
    SalesPitch pitch;
    pitch.nTime = static_cast<int32_t>(m_now - 86400);
    pitch.nEventId = 5;
    pitch.chType = '2';
    SetSalesText(pitch.szCaller, "JD");
    SetSalesText(pitch.szAmount, "300");
    m_record.AddPitch(pitch);
    auto pScreen = Screen();
    pScreen->GetPitchList()->topLevelItem(0)->setSelected(true);
    std::string shown;
    m_answer = [&](QDialog& dialog) {
        // The button in the pitch dialog opens this one through the same runner, so the answer is
        // entered a second time while its first call is still waiting in click().
        if (auto* pEntry = dynamic_cast<CMaskedDateTimeEntryDlg*>(&dialog))
        {
            pEntry->show();
            // Taken before the new values are typed, to show the date the dialog proposes.
            shown = pEntry->windowTitle().toStdString() + " " + pEntry->m_DateTime.Format("%m/%d/%Y %H:%M");
            pEntry->m_DateEdit.setText("03/20/2019");
            pEntry->m_TimeEdit.SetText("08:15");
            pEntry->OnOK();
            return pEntry->result();
        }
        auto& change = dynamic_cast<CSalesCallDetailDlg&>(dialog);
        change.GetChoice(CSalesCallDetailDlg::IDC_UNDECIDED)->click();
        change.GetButton(CSalesCallDetailDlg::IDC_CHANGE_PITCH_DATE)->click();
        // Set after the nested dialog has closed, so the pitch dialog goes on with the new date
        // already in hand.
        change.GetAmount()->setText("500");
        change.OnOK();
        return change.result();
    };
    pScreen->OnChangePitch();
    EXPECT_EQ(shown, "Enter Pitch Date 03/07/2019 12:00");
    // The date typed in the nested dialog wins over both the old pitch time and m_now, which a
    // change would otherwise store.
    EXPECT_EQ(NewestPitch().nTime, LocalTime(2019, 3, 20, 8, 15, 0));
    EXPECT_EQ(NewestPitch().chType, '?');
    EXPECT_EQ(GetSalesText(NewestPitch().szAmount), "500");
}

// While the smart dialer runs, the screen's title shows its counters, the time left and its state.
TEST_F(SalesPitchTest, TheTitleShowsTheSmartDialersCounters)
{
    SalesSmartDialState& dial = m_pUtility->GetSmartDialState();
    dial.nSmartDialOn = 1;
    dial.nMode = SalesSmartDialState::modeShotClock;
    // With no bonus seconds the time left is the limit less the elapsed time, so one tick makes 60
    // - 1 = 59.
    dial.nShotClockLimit = 60;
    dial.nBonusSeconds = 0;
    dial.nElapsed = 0;
    auto pScreen = Screen();
    dial.nPenaltiesDay = 1;
    dial.nBreaksToday = 2;
    dial.nLunchTaken = 1;
    // This advances the shot clock itself. The screen's own timer tick after it renews the title
    // and takes no further second off, so the title shows 00:59.
    SalesShotClock::Tick(dial);
    Tick(*pScreen, 1);
    EXPECT_EQ(pScreen->windowTitle().toStdString(),
              "Sales Entry -     P:1     B:2     L:Y     SC: 00:59      Shot Clock Active");
}
