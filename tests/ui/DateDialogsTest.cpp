/*
 * Drives three date dialogs from the outside: a test shows one without a modal loop, types or
 * clicks, calls OnOK directly, and then reads the edits and the value members. Digits arrive as
 * key events sent to the edit, and buttons are looked up by caption. Messages and help topics go
 * through hooks into a recorder, which must outlive the dialog. Where a result depends on the
 * present time, the test supplies the clock before show(), so the expected dates are fixed.
 */
#include "ui/dialogs/CCalendarPickerDlg.h"
#include "ui/dialogs/CMaskedDateDlg.h"
#include "ui/dialogs/CMaskedDateTimeEntryDlg.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the messages and help topics of a dialog instead of showing them.
struct HookRecorder
{
    std::vector<std::string> messages;
    std::vector<std::string> topics;

    CUiHooks Hooks()
    {
        CUiHooks hooks;
        hooks.Beep = [] {};
        hooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        hooks.ShowHelpTopic = [this](const std::string& topic) { topics.push_back(topic); };
        return hooks;
    }
};

// Sends the presses straight to the widget, so it needs no focus; callers place the caret first.
// Only '0' to '9' may be passed, since the key code is an offset from Qt::Key_0: '7' gives
// Qt::Key_7.
void TypeDigits(QWidget& widget, const std::string& digits)
{
    for (char c : digits)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&widget, &press);
    }
}

// The whole caption has to match, including the & of its shortcut; no match gives null, and
// callers click the result directly.
QPushButton* ButtonNamed(QWidget& dialog, const QString& text)
{
    for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
    {
        if (pButton->text() == text)
            return pButton;
    }
    return nullptr;
}
} // namespace

TEST(CMaskedDateDlgTest, ZeroShowsEmptyAndOkRefusesItUntilADateIsTyped)
{
    HookRecorder recorder;
    CMaskedDateDlg dlg("Import Date");
    dlg.SetUiHooks(recorder.Hooks());
    dlg.m_strLine1 = "Date of the log:";
    dlg.show();
    EXPECT_EQ(dlg.m_DateEdit.GetText(), "");
    EXPECT_EQ(dlg.windowTitle(), "Import Date");

    dlg.OnOK();
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Invalid Date"});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.m_Date.IsValid());

    dlg.m_DateEdit.setCursorPosition(0);
    TypeDigits(dlg.m_DateEdit, "07042024");
    ASSERT_EQ(dlg.m_DateEdit.GetText(), "07/04/2024");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // The result string has no leading zeros, while the edit pads month and day to two digits.
    EXPECT_EQ(dlg.m_strResult, "7/4/2024");
    EXPECT_EQ(dlg.m_Date.Format("%m/%d/%Y"), "07/04/2024");

    ButtonNamed(dlg, "&Help")->click();
    EXPECT_EQ(recorder.topics, std::vector<std::string>{"MaskedDateDlg"});
}

TEST(CMaskedDateDlgTest, InvalidValueShowsToday)
{
    CMaskedDateDlg dlg("Date");
    dlg.SetClock([] { return COleDateTime(2024, 3, 5, 14, 0, 0); });
    // An invalid status makes the edit start with the clock's day instead of staying empty; the
    // clock's 14:00 plays no part in it.
    dlg.m_Date.SetStatus(COleDateTime::invalid);
    dlg.show();
    EXPECT_EQ(dlg.m_DateEdit.GetText(), "03/05/2024");
}

TEST(CMaskedDateTimeEntryDlgTest, QuickChoicesCountFromNow)
{
    struct Case
    {
        const char* button;
        COleDateTime now;
        const char* date;
        const char* time;
    };
    const COleDateTime sunday(2024, 6, 9, 10, 15, 0);
    // "Later Today" adds an hour, so 23:30 runs past midnight into the next date. "Next Monday" is
    // the Monday of the following week, with weeks starting on Sunday: Sunday the 9th moves eight
    // days, Monday the 10th seven and Saturday the 15th two, all to the 17th. "Next Month" keeps
    // the day number.
    const Case cases[] = {
        {"&Later Today", COleDateTime(2024, 6, 9, 23, 30, 0), "06/10/2024", "00:30"},
        {"&Tomorrow", sunday, "06/10/2024", "10:15"},
        {"Next M&onday", sunday, "06/17/2024", "10:15"}, // eight days from a Sunday
        {"Next M&onday", COleDateTime(2024, 6, 10, 8, 0, 0), "06/17/2024", "08:00"},
        {"Next M&onday", COleDateTime(2024, 6, 15, 8, 0, 0), "06/17/2024", "08:00"},
        {"Next &Week", sunday, "06/16/2024", "10:15"},
        {"Next &Month", sunday, "07/09/2024", "10:15"},
    };
    for (const Case& c : cases)
    {
        // A dialog with seconds in its time edit still shows hours and minutes for a choice.
        CMaskedDateTimeEntryDlg dlg("Callback", 7, COleDateTime(), false, true, "When?");
        // The clock reads c by reference, which holds because the dialog is gone before the loop
        // moves to the next case.
        dlg.SetClock([&] { return c.now; });
        dlg.show();
        ButtonNamed(dlg, c.button)->click();
        EXPECT_EQ(dlg.m_DateEdit.GetText(), c.date) << c.button;
        EXPECT_EQ(dlg.m_TimeEdit.GetText(), c.time) << c.button;
        dlg.OnOK();
        EXPECT_EQ(dlg.m_DateTime.Format("%m/%d/%Y %H:%M"), std::string(c.date) + " " + c.time)
            << c.button;
    }
}

TEST(CMaskedDateTimeEntryDlgTest, OkJoinsDateAndTimeAndNoCallbackGivesNoDate)
{
    CMaskedDateTimeEntryDlg dlg("Callback", 5, COleDateTime(2024, 2, 29, 16, 45, 0), false,
                                true, "When?");
    dlg.show();
    EXPECT_EQ(dlg.m_DateEdit.GetText(), "02/29/2024");
    EXPECT_EQ(dlg.m_TimeEdit.GetText(), "16:45");
    // The constructor's first flag brings up the scope buttons and its second the no-callback
    // button. isHidden() asks for the widget's own state, whether or not the dialog is on screen.
    EXPECT_TRUE(dlg.m_pSelRecords->isHidden());
    EXPECT_FALSE(dlg.m_pNoCallback->isHidden());

    dlg.m_TimeEdit.setCursorPosition(0);
    TypeDigits(dlg.m_TimeEdit, "0930");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_DateTime.Format("%m/%d/%Y %H:%M:%S"), "02/29/2024 09:30:00");

    CMaskedDateTimeEntryDlg none("Callback", 5, COleDateTime(2024, 2, 29, 16, 45, 0), false,
                                 false, "When?");
    none.show();
    EXPECT_TRUE(none.m_pNoCallback->isHidden());
    none.OnNoCallback();
    EXPECT_EQ(none.m_DateEdit.GetText(), "");
    EXPECT_EQ(none.m_TimeEdit.GetText(), "");
    EXPECT_TRUE(none.m_DateTime.IsValid()); // untouched until OK
    // Two empty edits are a valid answer here, meaning no date, whereas CMaskedDateDlg refuses an
    // empty edit and stays open.
    none.OnOK();
    EXPECT_EQ(none.result(), QDialog::Accepted);
    EXPECT_FALSE(none.m_DateTime.IsValid());
}

TEST(CMaskedDateTimeEntryDlgTest, ScopeButtonsSetTheFlags)
{
    HookRecorder recorder;
    CMaskedDateTimeEntryDlg dlg("Callback", 5, COleDateTime(), true, false, "");
    dlg.SetUiHooks(recorder.Hooks());
    dlg.show();
    EXPECT_FALSE(dlg.m_pEntireDatabase->isHidden());
    EXPECT_TRUE(dlg.m_pSelRecords->isChecked());
    EXPECT_TRUE(dlg.GetSelectedRecords());
    EXPECT_FALSE(dlg.GetEntireDatabase());
    EXPECT_EQ(dlg.m_DateEdit.GetText(), "");
    EXPECT_EQ(dlg.m_TimeEdit.GetText(), "");

    dlg.m_pEntireDatabase->click();
    EXPECT_TRUE(dlg.GetEntireDatabase());
    EXPECT_FALSE(dlg.GetSelectedRecords());
    // The third choice shows as both flags being false, so code reading the flags must test both
    // to recognise it.
    dlg.m_pUpdateCurrentView->click();
    EXPECT_FALSE(dlg.GetEntireDatabase());
    EXPECT_FALSE(dlg.GetSelectedRecords());

    ButtonNamed(dlg, "&Help")->click();
    EXPECT_EQ(recorder.topics, std::vector<std::string>{"MaskedDateTimeDlg"});
}

TEST(CCalendarPickerDlgTest, ShowsTheDateAndReturnsThePickedDay)
{
    CCalendarPickerDlg dlg;
    EXPECT_TRUE(dlg.m_Date.IsValid());
    dlg.m_strPrompt = "Play date:";
    dlg.m_Date = COleDateTime(2024, 5, 17, 13, 20, 0);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Calendar Picker");
    EXPECT_EQ(dlg.m_pCalendar->selectedDate(), QDate(2024, 5, 17));

    // Selecting a day writes m_Date at once, before OnOK. The picked day does not keep the time
    // given above: 13:20 has become 00:00 by the end.
    dlg.m_pCalendar->setSelectedDate(QDate(2024, 5, 21));
    EXPECT_EQ(dlg.m_Date.Format("%m/%d/%Y"), "05/21/2024");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_Date.Format("%m/%d/%Y %H:%M"), "05/21/2024 00:00");
}
