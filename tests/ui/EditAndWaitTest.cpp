/*
 * Runs a text editing dialog modally and a wait window modelessly. EditFile and DoModal block
 * while the dialog is open, so a test queues the user's action with WhenShown before calling them,
 * and the action runs inside the dialog's own event loop. The fixture's hooks stand in for message
 * boxes and questions, recording each text and answering from a flag. File tests then compare the
 * exact bytes on disk, line ends and closing zero byte included. The wait window gets its lines
 * from a second thread and then from its own.
 */
#include "ui/dialogs/CStandardEditDlg.h"
#include "ui/dialogs/CWaitDlg.h"
#include "ui/dialogs/DialogResult.h"

#include "support/TestFolder.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace
{
// Does what a user would once the dialog is up; a dialog the action left open is closed with
// a result no test expects, so that a fault fails instead of hanging.
void WhenShown(CStandardEditDlg& dialog, std::function<void(CStandardEditDlg&)> action)
{
    // The timer cannot fire until an event loop runs, which is why this must be called before the
    // dialog blocks. The action is copied into the lambda because WhenShown has returned by then.
    // Both timers have the dialog as their context, so Qt drops them if it is destroyed first.
    QTimer::singleShot(0, &dialog,
                       [&dialog, action]
                       {
                           action(dialog);
                           QTimer::singleShot(0, &dialog,
                                              [&dialog]
                                              {
                                                  // The check is queued after the action, so a dialog
                                                  // which the action closed keeps the result it got
                                                  // there.
                                                  if (dialog.isVisible())
                                                      dialog.done(-99);
                                              });
                       });
}

void Done(CStandardEditDlg& d)
{
    d.OnDone();
}

class StandardEditDlgTest : public ::testing::Test
{
protected:
    CUiHooks Hooks()
    {
        CUiHooks hooks;
        // Caption and text are joined into one string, so a single comparison covers both: "Error:
        // Can't open file ...".
        hooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption)
        { m_boxes.push_back(caption + ": " + text); };
        hooks.AskYesNo = [this](const std::string& text)
        {
            m_questions.push_back(text);
            // The flag is read when the question comes, not when the hooks are made, so a test can
            // change its answer while the dialog is open.
            return m_bAnswerYes;
        };
        return hooks;
    }

    TestFolder m_folder;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_questions;
    bool m_bAnswerYes = true;
};
} // namespace

TEST_F(StandardEditDlgTest, SavingALongFileKeepsAllOfItAndEndsItWithOneZeroByte)
{
    std::string text;
    for (int i = 0; text.size() < 40000; ++i)
        text += "Sales note line " + std::to_string(i) + "\r\n";
    const std::string path = m_folder.Path("notes.txt");
    TestFolder::Write(path, text + "  \r\n");

    // The second pass opens what the first one saved, already ending in a zero byte, and must
    // neither add another nor lose text.
    for (int pass = 0; pass < 2; ++pass)
    {
        CStandardEditDlg dlg("", "", "ann", false);
        dlg.SetUiHooks(Hooks());
        WhenShown(dlg, Done);
        dlg.EditFile(path, true);
        EXPECT_EQ(dlg.windowTitle(), "notes.txt");
    }
    // Saving trims the blank end of the text, so the last line also loses its "\r\n", the two
    // characters cut here, before the zero byte follows.
    const std::string expected = text.substr(0, text.size() - 2) + std::string(1, '\0');
    EXPECT_EQ(TestFolder::Read(path), expected);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StandardEditDlgTest, AMissingFileIsCreatedAndSavedOnlyAfterDone)
{
    const std::string path = m_folder.Path("new.txt");
    {
        CStandardEditDlg dlg("", "", "ann", false);
        dlg.SetUiHooks(Hooks());
        WhenShown(dlg, [](CStandardEditDlg& d) { d.reject(); });
        dlg.EditFile(path, true);
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(TestFolder::Read(path), "");
    EXPECT_TRUE(m_questions.empty()); // nothing typed, nothing asked

    CStandardEditDlg dlg("", "", "ann", false);
    dlg.SetUiHooks(Hooks());
    WhenShown(dlg,
              [](CStandardEditDlg& d)
              {
                  d.m_pEdit->setPlainText("First line\nSecond line\n\n");
                  d.OnDone();
              });
    dlg.EditFile(path, true);
    // The length is given because a plain literal would stop at the zero byte: 10 + 2 + 11
    // characters and the zero make 24. The two line breaks at the end are gone.
    EXPECT_EQ(TestFolder::Read(path), std::string("First line\r\nSecond line\0", 24));

    // No action is queued, because EditFile has to report the failure and return without waiting
    // for a user.
    CStandardEditDlg blocked("", "", "ann", false);
    blocked.SetUiHooks(Hooks());
    blocked.EditFile(m_folder.Path("no-such-folder/x.txt"), true);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Error: Can't open file " + m_folder.Path("no-such-folder/x.txt") + "."});
}

TEST_F(StandardEditDlgTest, ASaveThatCannotBeWrittenKeepsTheOldText)
{
    const std::string path = m_folder.Path("keep.txt");
    TestFolder::Write(path, "Old text");
    // The replacement is written beside the file first; a folder in its place makes that fail.
    std::filesystem::create_directory(path + ".new");

    CStandardEditDlg dlg("", "", "ann", false);
    dlg.SetUiHooks(Hooks());
    WhenShown(dlg,
              [](CStandardEditDlg& d)
              {
                  d.m_pEdit->setPlainText("New text");
                  d.OnDone();
              });
    // Whether the dialog stays open after the failed save is left open: if it does, the second
    // timer of WhenShown closes it and this call still returns.
    dlg.EditFile(path, true);
    EXPECT_EQ(TestFolder::Read(path), "Old text");
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Error: Can't save file " + path + "."});
}

TEST_F(StandardEditDlgTest, CancelAfterAChangeAsksAndOnlyYesCloses)
{
    CStandardEditDlg dlg("Call back Monday", "Notes", "ann", false);
    dlg.SetUiHooks(Hooks());
    m_bAnswerYes = false;
    bool bStillOpen = false;
    WhenShown(dlg,
              [&](CStandardEditDlg& d)
              {
                  // The change is what makes reject() ask; an untouched text closes without a
                  // question.
                  d.m_pEdit->appendPlainText("and Tuesday");
                  d.reject();
                  bStillOpen = d.isVisible();
                  m_bAnswerYes = true;
                  d.reject();
              });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(m_questions, (std::vector<std::string>(2, "Are you sure you want to exit without saving your changes?")));
    EXPECT_EQ(dlg.m_strText, "Call back Monday");
}

TEST_F(StandardEditDlgTest, StampGoesInAtTheCaretWhichThenStandsAfterItsSpaces)
{
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 14;
    when.tm_min = 5;
    // Minus one lets mktime work out daylight saving itself, so the stamp reads 14:05 in the local
    // zone. Years count from 1900 and months from 0, so 2 is March.
    when.tm_isdst = -1;
    const std::time_t stampTime = std::mktime(&when);
    const std::string stamp = "\r\n03/07/24 14:05 - Ann Lee\r\n                      ";
    EXPECT_EQ(CStandardEditDlg::MakeStamp(stampTime, "Ann Lee"), stamp);

    CStandardEditDlg dlg("Called.", "Notes", "Ann Lee", false);
    dlg.SetUiHooks(Hooks());
    dlg.SetClock([stampTime] { return stampTime; });
    WhenShown(dlg,
              [](CStandardEditDlg& d)
              {
                  QTextCursor cursor = d.m_pEdit->textCursor();
                  cursor.movePosition(QTextCursor::End);
                  // textCursor() returns a copy, so moving it has no effect on the edit until it
                  // is set back.
                  d.m_pEdit->setTextCursor(cursor);
                  d.m_pStamp->click();
                  d.m_pEdit->insertPlainText("Will call back");
                  d.OnDone();
              });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strText, "Called." + stamp + "Will call back");
}

TEST_F(StandardEditDlgTest, ReadOnlyTextCannotBeStampedAndComesBackTrimmed)
{
    CStandardEditDlg dlg("Fixed text \r\n\r\n", "View", "ann", true);
    dlg.SetUiHooks(Hooks());
    // Both start as the opposite of what is expected, so the test also fails if the action never
    // runs.
    bool bStampEnabled = true, bEditable = true;
    WhenShown(dlg,
              [&](CStandardEditDlg& d)
              {
                  bStampEnabled = d.m_pStamp->isEnabled();
                  bEditable = !d.m_pEdit->isReadOnly();
                  d.OnDone();
              });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(bStampEnabled);
    EXPECT_FALSE(bEditable);
    EXPECT_EQ(dlg.m_strText, "Fixed text");
    EXPECT_EQ(dlg.windowTitle(), "View");
}

TEST(WaitDlgTest, LinesSetFromAnotherThreadAreShown)
{
    // Declared before the wait window so that it is destroyed after it; a QWidget deletes the
    // children it still has.
    QWidget parent;
    parent.resize(400, 300);
    CWaitDlg wait("Indexing folder...", "Please wait....", &parent);
    ASSERT_TRUE(wait.Create(&parent));
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.m_pFirst->text(), "Indexing folder...");

    std::thread job([&] {
        wait.SetFirstLine("Indexing Music");
        wait.SetSecondLine("120 files");
    });
    // The join holds up the GUI thread, so the setters must return without waiting for it. Texts
    // set from the other thread may reach the labels only once processEvents() runs.
    job.join();
    QApplication::processEvents();
    EXPECT_EQ(wait.m_pFirst->text(), "Indexing Music");
    EXPECT_EQ(wait.m_pSecond->text(), "120 files");

    // On the GUI thread the new text shows at once, with no events processed in between.
    wait.SetSecondLine("done");
    EXPECT_EQ(wait.m_pSecond->text(), "done");
}
