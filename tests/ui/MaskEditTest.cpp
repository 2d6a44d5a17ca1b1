/*
 * Exercises the date, time and phone edits as real widgets. The typing tests send key events and
 * compare the text, the caret and the number of beeps, which HookRecorder collects through the UI
 * hooks. The other tests set values or text directly and check the conversion in both directions,
 * including blank, invalid and unreadable input. Beep counts add up over a whole test, so an
 * unchanged count means that the later keys were accepted.
 */
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CPhoneEdit.h"
#include "ui/controls/CTimeEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
// Presses and releases a key, as the event loop would deliver it to the focused edit.
void SendKey(QWidget& widget, int key, const QString& text)
{
    // sendEvent delivers at once, so the events can live on the stack and the effect is visible as
    // soon as this returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

void TypeText(QWidget& widget, const std::string& keys)
{
    // Qt's key codes for letters equal the upper-case ASCII codes, while the text keeps its case:
    // 'a' goes out as Key_A with the text "a". The cast is needed because toupper is undefined for
    // negative values.
    for (char c : keys)
        SendKey(widget, std::toupper(static_cast<unsigned char>(c)), QString(QChar(c)));
}

// Counts the beeps and keeps the messages of one edit.
struct HookRecorder
{
    int beeps = 0;
    std::vector<std::string> messages;

    // The hooks hold a pointer to this recorder, so it must outlive the edit; the tests declare it
    // first for that reason.
    CUiHooks Hooks()
    {
        CUiHooks hooks;
        hooks.Beep = [this] { ++beeps; };
        hooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        hooks.ShowHelpTopic = [](const std::string&) {};
        return hooks;
    }
};
} // namespace

TEST(MaskEditTest, DateEditRefusesAndTypesSeparators)
{
    HookRecorder recorder;
    CDateEdit edit;
    edit.SetUiHooks(recorder.Hooks());

    // The 1 is accepted as month tens; the 3 would make month 13 and is refused with a beep.
    TypeText(edit, "13");
    EXPECT_EQ(recorder.beeps, 1);
    EXPECT_EQ(edit.GetText(), "1");

    edit.Clear();
    edit.setCursorPosition(0);
    TypeText(edit, "1231");
    // The control types both slashes itself; the caret waits in the year.
    EXPECT_EQ(edit.GetText(), "12/31/");
    EXPECT_EQ(edit.cursorPosition(), 6);
    EXPECT_EQ(recorder.beeps, 1);
}

TEST(MaskEditTest, DateEditBackspaceMovesLeftAndDeleteKeepsTheDigits)
{
    HookRecorder recorder;
    CDateEdit edit;
    edit.SetUiHooks(recorder.Hooks());
    edit.SetDate(COleDateTime(2024, 12, 31, 0, 0, 0));
    // Position 5 is just before the second slash, so Backspace lands on 4, behind the 3 of the
    // day.
    edit.setCursorPosition(5);

    SendKey(edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.GetText(), "12/31/2024");
    EXPECT_EQ(edit.cursorPosition(), 4);
    SendKey(edit, Qt::Key_Delete, QString());
    SendKey(edit, Qt::Key_Insert, QString());
    EXPECT_EQ(edit.GetText(), "12/31/2024");
    EXPECT_EQ(recorder.beeps, 0);

    edit.setCursorPosition(0);
    SendKey(edit, Qt::Key_Backspace, "\b");
    // There is nothing to the left of position 0, so the key is refused.
    EXPECT_EQ(recorder.beeps, 1);

    // Typing over keeps the pattern's length.
    TypeText(edit, "0");
    // The 0 overwrites the first 1. Keys are judged digit by digit, so 31 February can be typed,
    // and only GetDate finds that it is no date.
    EXPECT_EQ(edit.GetText(), "02/31/2024");
    EXPECT_FALSE(edit.GetDate().IsValid());
}

TEST(MaskEditTest, DateEditShowsAndReadsDates)
{
    CDateEdit edit;
    edit.SetDate(COleDateTime(2024, 7, 4, 15, 0, 0));
    EXPECT_EQ(edit.GetText(), "07/04/2024");
    const COleDateTime read = edit.GetDate();
    ASSERT_TRUE(read.IsValid());
    // The edit holds a date only: the 15:00 that went in comes back as midnight.
    EXPECT_EQ(read.Format("%m/%d/%Y %H:%M"), "07/04/2024 00:00");

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // A default-constructed date and one marked invalid are both treated as blank; the shadow text
    // then holds a fixed date while the visible text is empty.
    for (const COleDateTime& empty : {COleDateTime(), invalid})
    {
        edit.SetDate(empty);
        EXPECT_EQ(edit.GetText(), "");
        EXPECT_EQ(edit.GetShadowText(), "01/01/1980");
        EXPECT_FALSE(edit.GetDate().IsValid());
    }
}

TEST(MaskEditTest, TimeEditTypingTwoOverNineteenGivesTwentyThree)
{
    HookRecorder recorder;
    CTimeEdit edit;
    edit.SetUiHooks(recorder.Hooks());
    edit.SetTime(19, 45, 0, 0, 5);
    ASSERT_EQ(edit.GetText(), "19:45");
    edit.setCursorPosition(0);

    // Typing 2 over the 1 would give hour 29, so the units drop to 3. The caret moves just one
    // place, and the 4 then meets the units and is refused.
    TypeText(edit, "2");
    EXPECT_EQ(edit.GetText(), "23:45");
    EXPECT_EQ(edit.cursorPosition(), 1);
    TypeText(edit, "4");
    EXPECT_EQ(recorder.beeps, 1);
    EXPECT_EQ(edit.GetText(), "23:45");
}

TEST(MaskEditTest, TimeEditShowsNumbersByFormatCode)
{
    struct Case
    {
        int ms;
        int code;
        const char* text;
    };
    // The code picks the fields shown. 90061001 ms is 25 hours (90000000), one minute, one second
    // and 1 ms; 3723000 ms is 1 h 2 min 3 s, of which code 5 shows only hours and minutes.
    const Case cases[] = {
        {90061001, 12, "25:01:01.001"}, // hours are not reduced to a day
        {3723000, 8, "01:02:03"},
        {3723000, 5, "01:02"},
        {3723450, 11, "01:02:03.450"},
    };
    HookRecorder recorder;
    CTimeEdit edit;
    edit.SetUiHooks(recorder.Hooks());
    for (const Case& c : cases)
    {
        edit.SetTimeMs(c.ms, c.code);
        EXPECT_EQ(edit.GetText(), c.text) << c.ms << " code " << c.code;
    }
    // The fourth argument is the frame number, shown after a semicolon with code 13.
    edit.SetTime(0, 1, 2, 15, 13);
    EXPECT_EQ(edit.GetText(), "00:01:02;15");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(MaskEditTest, TimeEditReportsAnUnknownCodeAndKeepsItsText)
{
    HookRecorder recorder;
    CTimeEdit edit;
    edit.SetUiHooks(recorder.Hooks());
    edit.SetTime(19, 45, 0, 0, 5);
    // Qt's own setText puts this in; the failed SetTime below replaces it with 19:45, the last
    // text the control had set itself.
    edit.setText("junk");

    edit.SetTime(1, 2, 3, 4, 9);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "Corrupt Time Format Specified!");
    EXPECT_EQ(edit.GetText(), "19:45");
    // The pattern stayed hours and minutes: the third digit lands after the colon.
    edit.setCursorPosition(2);
    TypeText(edit, "3");
    EXPECT_EQ(edit.GetText(), "19:35");
}

TEST(MaskEditTest, TimeEditReadsItsText)
{
    struct Case
    {
        const char* text;
        int ms, hours, minutes, seconds, frames;
    };
    // The frame rows fit 1001/30 ms per frame, rounded up: 15 frames are 500.5, giving 501; 1 is
    // 33.37, giving 34; 29 are 967.63, giving 968. After a point, .045 counts as 45 ms, but as 4
    // frames, the value of its first two digits. A stray letter does not stop the reading.
    const Case cases[] = {
        {"00:00:01;15", 1501, 0, 0, 1, 15},
        {"00:00:00;01", 34, 0, 0, 0, 1},
        {"00:00:00;29", 968, 0, 0, 0, 29},
        {"01:02", 3720000, 1, 2, 0, 0},
        {"01:02:03", 3723000, 1, 2, 3, 0},
        {"01:02:03.045", 3723045, 1, 2, 3, 4},
        {"", 0, 0, 0, 0, 0},
        {"1x:2", 3720000, 1, 2, 0, 0},
    };
    CTimeEdit edit;
    for (const Case& c : cases)
    {
        edit.SetText(c.text);
        EXPECT_EQ(edit.GetTimeMs(), c.ms) << c.text;
        EXPECT_EQ(edit.GetHours(), c.hours) << c.text;
        EXPECT_EQ(edit.GetMinutes(), c.minutes) << c.text;
        EXPECT_EQ(edit.GetSeconds(), c.seconds) << c.text;
        EXPECT_EQ(edit.GetFrames(), c.frames) << c.text;
    }
}

TEST(MaskEditTest, TimeEditShowsTimesOfDay)
{
    CTimeEdit edit;
    edit.SetTime(COleDateTime(2024, 1, 2, 14, 5, 9), 7, false);
    EXPECT_EQ(edit.GetText(), "14:05:09");
    // Only the time of day survives; the date becomes 1 January 2000.
    EXPECT_EQ(edit.GetTimeOfDay().GetTime(), CTime(2000, 1, 1, 14, 5, 9).GetTime());
    // Midnight on a real date is a value, not a blank, so it is shown.
    edit.SetTime(COleDateTime(2024, 1, 2, 0, 0, 0), 5, true);
    EXPECT_EQ(edit.GetText(), "00:00");

    // A zero value stays blank unless it is asked to show as text with seconds.
    edit.SetTime(COleDateTime(), 7, false);
    EXPECT_EQ(edit.GetText(), "");
    edit.SetTime(COleDateTime(), 5, true);
    EXPECT_EQ(edit.GetText(), "");
    edit.SetTime(COleDateTime(), 7, true);
    EXPECT_EQ(edit.GetText(), "00:00:00");
    // The flag never hides a real time.
    edit.SetTime(CTime(2024, 1, 2, 8, 30, 0), 7, true);
    EXPECT_EQ(edit.GetText(), "08:30:00");

    edit.SetText("garbage");
    EXPECT_FALSE(edit.GetTime().IsValid());
    // For unreadable text GetTime reports an invalid value, whereas GetTimeOfDay falls back to
    // midnight.
    EXPECT_EQ(edit.GetTimeOfDay().GetTime(), CTime(2000, 1, 1, 0, 0, 0).GetTime());
}

TEST(MaskEditTest, PhoneNumbersFormatAndComeBackAsDigits)
{
    CPhoneEdit edit;
    edit.SetDefaultAreaCode("212");
    // Seven digits get the default area code in front. Longer input is cut 3-3-4, and what remains
    // follows an x; six digits are only split by a dash.
    EXPECT_EQ(edit.FormatNumber("4561234"), "212-456-1234");
    EXPECT_EQ(edit.FormatNumber("21245612345678"), "212-456-1234x5678");
    EXPECT_EQ(edit.FormatNumber("212456"), "212-456");
    EXPECT_EQ(edit.FormatNumber(""), "");

    struct Case
    {
        const char* shown;
        const char* digits;
    };
    // A leading 1 is dropped, so the first row yields the ten digits of the number plus extension
    // 12. In the fourth row the limit of 14 leaves 5678 of the extension.
    const Case cases[] = {
        {"1-212-456-1234x12", "212456123412"},
        {"456-12", "456-12"}, // too short to be a number: unchanged
        {"", ""},
        {"212-456-1234x567890", "21245612345678"}, // at most 14 digits
        {"(212) 456 1234", "2124561234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPhoneEdit::GetDigits(c.shown), c.digits) << c.shown;
}

TEST(MaskEditTest, PhoneEditTypesDashesButWaitsBeforeTheExtension)
{
    HookRecorder recorder;
    CPhoneEdit edit;
    edit.SetUiHooks(recorder.Hooks());
    TypeText(edit, "2124561234");
    EXPECT_EQ(edit.GetText(), "212-456-1234");
    // The x appears only together with the eleventh digit; the letter after it is refused and
    // causes the one beep.
    TypeText(edit, "5a");
    EXPECT_EQ(edit.GetText(), "212-456-1234x5");
    EXPECT_EQ(recorder.beeps, 1);
}
