/*
 * Runs the small general purpose dialogs as a user would and checks their result codes, fields and
 * messages. RunModal starts a dialog's own modal loop, performs the test's action inside it and
 * returns what DoModal gave; ControlById finds the button or label to use. Tests that need the
 * dialog to stay open after a refusal, or that only read its widgets, show it without a modal
 * loop. Input fields are set before the dialog opens, and results are read after it closes.
 * FakeCutList plays the owner that the quick search dialog works on.
 */
#include "ui/dialogs/CAllOrSelectedDlg.h"
#include "ui/dialogs/CDeckChoiceDlg.h"
#include "ui/dialogs/CDisplayFileDlg.h"
#include "ui/dialogs/CErrorDlg.h"
#include "ui/dialogs/CMessageBoxOKCancel.h"
#include "ui/dialogs/CMultipleSelectionDlg.h"
#include "ui/dialogs/CPromptInputDlg.h"
#include "ui/dialogs/CQuickSearchTextDlg.h"
#include "ui/dialogs/CRtfFileViewerSetupDlg.h"
#include "ui/dialogs/CValueEditorDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include "support/TestFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Runs the dialog modally and does what a user would once it is up. A dialog that the action
// did not close is closed with a result no test expects, so that a fault fails instead of hanging.
template <typename Dialog, typename Action>
int RunModal(Dialog& dialog, Action action)
{
    // Queued before DoModal, because that call blocks. The timer fires once the modal loop runs,
    // and passing the dialog as context cancels it if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog,
                       [&dialog, action]
                       {
                           action(dialog);
                           // Queued from inside the action, so it runs on a later pass of the
                           // event loop, after the action has finished. A dialog that closed as it
                           // should is no longer visible and is left alone.
                           QTimer::singleShot(0, &dialog,
                                              [&dialog]
                                              {
                                                  if (dialog.isVisible())
                                                      dialog.done(-99);
                                              });
                       });
    // Returns only when the dialog has closed, so an action may capture the caller's locals by
    // reference.
    return dialog.DoModal();
}

// Searches the dialog's descendants of the given widget type, at any depth, and returns the first
// with this id, or null. The type matters: an id on a label is not found when asking for a button.
template <typename Control>
Control* ControlById(QWidget& dialog, int nId)
{
    for (Control* pControl : dialog.template findChildren<Control*>())
    {
        if (GetControlId(pControl) == nId)
            return pControl;
    }
    return nullptr;
}
} // namespace

TEST(PromptInputDlgTest, TextIsTrimmedAndFreedOfSeparators)
{
    // Each separator becomes its own dash and runs are not merged: in the second row the comma and
    // quote give two dashes, and the quote and backslash two more. Tabs and line ends are trimmed
    // like blanks, while the space inside a name stays.
    const struct
    {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {" a:b/c ", "a-b-c"},
        {"x,\"y\"\\z", "x--y--z"},
        {"\t Morning news \r\n", "Morning news"},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPromptInputDlg::CleanInput(c.typed), c.cleaned) << c.typed;

    CPromptInputDlg dlg("Rename Story", "New story name:", "old");
    const int result = RunModal(dlg,
                                [](CPromptInputDlg& d)
                                {
                                    d.m_pEdit->setText(" a:b/c ");
                                    d.OnOK();
                                });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.windowTitle(), "Rename Story");
    EXPECT_EQ(dlg.m_strText, "a-b-c");
    // OK puts the cleaned text back into the edit field as well, so the field and the result
    // agree.
    EXPECT_EQ(dlg.m_pEdit->text(), "a-b-c");
}

TEST(MultipleSelectionDlgTest, SelectedItemsComeBackInListOrderJoinedByCommas)
{
    // The first row selects C before B and still expects "B,C": the list decides the order, not
    // the order of selection.
    const struct
    {
        std::vector<int> selected;
        const char* result;
    } cases[] = {{{2, 1}, "B,C"}, {{}, ""}, {{0, 1, 2}, "A,B,C"}};
    for (const auto& c : cases)
    {
        CMultipleSelectionDlg dlg;
        dlg.m_items = {"A", "B", "C"};
        const int result = RunModal(dlg,
                                    [&c](CMultipleSelectionDlg& d)
                                    {
                                        for (int row : c.selected)
                                            d.m_pList->item(row)->setSelected(true);
                                        d.OnOK();
                                    });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_strSelection, c.result);
    }
}

TEST(ErrorDlgTest, YesNoModeShowsOnlyYesAndNo)
{
    // The clicked value is the id used to find the button, and these buttons return their own id
    // as the dialog's result.
    const struct
    {
        bool bYesNo;
        int nClicked;
        int nResult;
    } cases[] = {{false, IDOK, IDOK}, {false, IDCANCEL, IDCANCEL}, {true, IDYES, IDYES}, {true, IDNO, IDNO}};
    for (const auto& c : cases)
    {
        CErrorDlg dlg;
        dlg.m_bYesNo = c.bYesNo;
        dlg.m_strCaption = "Replace versions";
        // In the yes/no rows these start as the opposite of what is expected, so an action that
        // never ran can't pass.
        bool bOkShown = true, bYesShown = false;
        const int result = RunModal(dlg,
                                    [&](CErrorDlg& d)
                                    {
                                        // Read while the dialog is up, since nothing in it counts
                                        // as visible once it has closed.
                                        bOkShown = d.m_pOK->isVisible() && d.m_pOK->isEnabled();
                                        bYesShown = d.m_pYes->isVisible() && d.m_pYes->isEnabled();
                                        ControlById<QPushButton>(d, c.nClicked)->click();
                                    });
        EXPECT_EQ(result, c.nResult);
        EXPECT_EQ(bOkShown, !c.bYesNo);
        EXPECT_EQ(bYesShown, c.bYesNo);
        // No error text was set, so the label shows its default.
        EXPECT_EQ(ControlById<QLabel>(dlg, CErrorDlg::IDC_ERROR_TEXT)->text(), "Error");
    }

    // Escape in yes/no mode is a refusal, never an OK.
    CErrorDlg dlg;
    dlg.m_bYesNo = true;
    const int result = RunModal(dlg,
                                [](CErrorDlg& d)
                                {
                                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                    QApplication::sendEvent(&d, &escape);
                                });
    // A caller in yes/no mode can therefore get IDCANCEL as well as IDYES and IDNO.
    EXPECT_EQ(result, IDCANCEL);
}

TEST(RtfFileViewerSetupDlgTest, PortOutsideItsRangeIsRefusedAndTheDialogStays)
{
    // 70000 and -1 lie just outside what the range message allows, above and below. Text that is
    // no number, or no text at all, gets a different message. The last row is the upper limit with
    // blanks around it, which are ignored.
    const struct
    {
        const char* typed;
        const char* message; // empty: accepted
        int nPort;
    } cases[] = {
        {"70000", "Please enter an integer between 0 and 65535.", 0},
        {"-1", "Please enter an integer between 0 and 65535.", 0},
        {"port", "Please enter an integer.", 0},
        {"", "Please enter an integer.", 0},
        {"8080", "", 8080},
        {" 65535 ", "", 65535},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Declared before the dialog, so it outlives the hook that writes to it.
        std::vector<std::string> messages;
        CUiHooks hooks;
        hooks.MessageBox = [&](const std::string& text) { messages.push_back(text); };
        CRtfFileViewerSetupDlg dlg;
        dlg.SetUiHooks(hooks);
        dlg.m_strAddress = "10.0.0.5";
        // Shown without a modal loop because a refused port must leave the dialog open, and
        // RunModal would then close it.
        dlg.show();
        dlg.m_pPort->setText(c.typed);
        dlg.OnOK();
        if (*c.message)
        {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_TRUE(dlg.isVisible());
            // A refused entry must not reach the field, which keeps its starting value of 0.
            EXPECT_EQ(dlg.m_nPort, 0);
        }
        else
        {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.m_nPort, c.nPort);
            EXPECT_EQ(dlg.m_strAddress, "10.0.0.5");
        }
    }
}

TEST(DisplayFileDlgTest, ShowsTheFileReadOnlyAndNothingForAnEmptyOrMissingFile)
{
    TestFolder folder;
    // The line ends are written as CR LF on purpose, to show where they are kept and where they
    // are not.
    TestFolder::Write(folder.Path("log.txt"), "line one\r\nline two\r\n");
    TestFolder::Write(folder.Path("empty.txt"), "");
    const struct
    {
        std::string path;
        const char* shown;
    } cases[] = {
        {folder.Path("log.txt"), "line one\r\nline two\r\n"},
        {folder.Path("empty.txt"), ""},
        {folder.Path("missing.txt"), ""},
        {"", ""},
    };
    // An empty file, a missing file and an empty path all give an empty string, so a caller can't
    // tell them apart by the result.
    for (const auto& c : cases)
        EXPECT_EQ(CDisplayFileDlg::ReadFileText(c.path), c.shown) << c.path;

    CDisplayFileDlg dlg;
    // The path has to be set before the dialog is shown, which is when the text box is filled.
    dlg.m_strPath = folder.Path("log.txt");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Display File");
    EXPECT_TRUE(dlg.m_pText->isReadOnly());
    // ReadFileText returns the CR LF pairs unchanged, but the text widget holds lines and gives
    // them back with a plain LF.
    EXPECT_EQ(dlg.m_pText->toPlainText(), "line one\nline two\n");
}

TEST(AllOrSelectedDlgTest, EachChoiceHasItsOwnResultAndHelpTopic)
{
    // Each value is both the id of the button and the result the dialog must return.
    for (const int nChoice : {CAllOrSelectedDlg::IDC_ALL_FILES, CAllOrSelectedDlg::IDC_SELECTED_FILES})
    {
        std::vector<std::string> topics;
        CUiHooks hooks;
        hooks.ShowHelpTopic = [&](const std::string& topic) { topics.push_back(topic); };
        CAllOrSelectedDlg dlg;
        dlg.SetUiHooks(hooks);
        const int result = RunModal(dlg,
                                    [nChoice](CAllOrSelectedDlg& d)
                                    {
                                        // Help is clicked first and must leave the dialog open, or
                                        // the choice that follows could not set the result. The
                                        // button is found by its text, including the ampersand
                                        // that marks its shortcut letter.
                                        for (QPushButton* pButton : d.findChildren<QPushButton*>())
                                        {
                                            if (pButton->text() == "&Help")
                                                pButton->click();
                                        }
                                        ControlById<QPushButton>(d, nChoice)->click();
                                    });
        EXPECT_EQ(result, nChoice);
        EXPECT_EQ(topics, std::vector<std::string>{"AllOrSelectedDlg"});
    }
}

TEST(DeckChoiceDlgTest, EachDeckButtonGivesItsDeckAndCancelGivesNone)
{
    // Every deck closes the dialog with the same Accepted result, so the choice itself can only be
    // read from m_nDeck.
    const struct
    {
        int nId;
        int nDeck;
    } cases[] = {{CDeckChoiceDlg::IDC_DECK1, 1}, {CDeckChoiceDlg::IDC_DECK2, 2}, {CDeckChoiceDlg::IDC_DECK3, 3}};
    for (const auto& c : cases)
    {
        CDeckChoiceDlg dlg;
        EXPECT_EQ(RunModal(dlg, [&c](CDeckChoiceDlg& d) { ControlById<QPushButton>(d, c.nId)->click(); }),
                  QDialog::Accepted);
        EXPECT_EQ(dlg.m_nDeck, c.nDeck);
    }
    std::vector<std::string> topics;
    CUiHooks hooks;
    hooks.ShowHelpTopic = [&](const std::string& topic) { topics.push_back(topic); };
    CDeckChoiceDlg dlg;
    dlg.SetUiHooks(hooks);
    const int result = RunModal(dlg, [](CDeckChoiceDlg& d) {
        for (QPushButton* pButton : d.findChildren<QPushButton*>())
            if (pButton->text() == "&Help")
                pButton->click();
        for (QPushButton* pButton : d.findChildren<QPushButton*>())
            if (pButton->text() == "Cancel")
                pButton->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Zero means that no deck was chosen; the real decks start at 1.
    EXPECT_EQ(dlg.m_nDeck, 0);
    EXPECT_EQ(dlg.windowTitle(), "Choose Deck");
    EXPECT_EQ(topics, std::vector<std::string>{"AudioDeckChoiceDlg"});
}

TEST(DeckChoiceDlgTest, TheCloseBoxGivesNone)
{
    CDeckChoiceDlg dlg;
    // A deck button pressed before the close box counts for nothing once the window is closed.
    const int result = RunModal(dlg, [](CDeckChoiceDlg& d) {
        // Setting the field directly imitates an earlier choice without closing the dialog, as a
        // real click would do. Closing the window has to put it back to 0.
        d.m_nDeck = 2;
        d.close();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dlg.m_nDeck, 0);
}

TEST(MessageBoxOKCancelTest, AltYAnswersOK)
{
    CMessageBoxOKCancel dlg;
    dlg.m_strCaption = "Save Notepad";
    dlg.m_strText = "Save the changes?";
    const int result = RunModal(dlg,
                                [](CMessageBoxOKCancel& d)
                                {
                                    QKeyEvent key(QEvent::KeyPress, Qt::Key_Y, Qt::AltModifier, "y");
                                    // Typed keys go to the widget with the focus, and one it
                                    // ignores travels up to the dialog. An event sent this way
                                    // bypasses Qt's shortcut handling, so the dialog's own key
                                    // handling has to answer it.
                                    QApplication::sendEvent(d.focusWidget() ? d.focusWidget() : &d, &key);
                                });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.windowTitle(), "Save Notepad");
}

TEST(ValueEditorDlgTest, CheckBoxCarriesTheValueUnderItsLabel)
{
    CValueEditorDlg dlg;
    dlg.m_strCheckLabel = "Record in stereo";
    // Starts checked, so the single click must bring back false; a dialog that never stored the
    // box would leave true behind.
    dlg.m_bValue = true;
    const int result = RunModal(dlg,
                                [](CValueEditorDlg& d)
                                {
                                    EXPECT_EQ(d.m_pCheck->text(), "Record in stereo");
                                    EXPECT_TRUE(d.m_pCheck->isChecked());
                                    d.m_pCheck->click();
                                    d.OnOK();
                                });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.windowTitle(), "Value Editor");
    EXPECT_FALSE(dlg.m_bValue);
}

namespace
{
// A list of cuts that records the searches asked of it.
class FakeCutList : public IQuickSearchOwner
{
public:
    // Records the request as "field:text", then makes the first row whose field begins with the
    // text current. Upper and lower case differ, an empty text matches the first row, and without
    // a match the current name stays as it was.
    void SelectMatchingItems(const std::string& text, int nField) override
    {
        searches.push_back(std::to_string(nField) + ":" + text);
        for (const auto& [name, description] : rows)
        {
            const std::string& field = nField == kDescription ? description : name;
            if (field.compare(0, text.size(), text) == 0)
            {
                current = name;
                return;
            }
        }
    }
    std::string GetCurrentFileName() const override { return current; }
    QWidget* GetWindow() const override { return nullptr; }

    // The rows are picked so that the field matters: "S" finds SPOT7.wav by name but would find
    // ID01.wav by its description, and "Tyre" occurs only in a description.
    std::vector<std::pair<std::string, std::string>> rows{{"ID01.wav", "Station ID"}, {"SPOT7.wav", "Tyre sale"}};
    std::vector<std::string> searches;
    std::string current;
};
} // namespace

TEST(QuickSearchTextDlgTest, TypingJumpsInTheOwnerByTheCheckedField)
{
    // Declared before the dialog, which is given a pointer to it.
    FakeCutList cuts;
    CQuickSearchTextDlg dlg(&cuts);
    // Showing the dialog with a starting text searches at once, which is the first recorded entry,
    // "0:S".
    dlg.m_strSearchText = "S";
    dlg.show();
    EXPECT_TRUE(dlg.m_pChecks[0]->isChecked());
    EXPECT_EQ(dlg.m_pFound->text(), "SPOT7.wav");

    dlg.m_pSearch->setText("ID");
    // Called by hand because setText alone starts no search; that is also why "Tyre" below is
    // never looked for by name.
    dlg.OnSearchTextChanged();
    EXPECT_EQ(dlg.m_pFound->text(), "ID01.wav");

    dlg.m_pSearch->setText("Tyre");
    // Clicking the second box clears the first, switches the field and repeats the search with the
    // text already there.
    dlg.m_pChecks[1]->click();
    EXPECT_FALSE(dlg.m_pChecks[0]->isChecked());
    EXPECT_TRUE(dlg.m_pChecks[1]->isChecked());
    EXPECT_EQ(dlg.m_nSearchField, IQuickSearchOwner::kDescription);
    EXPECT_EQ(dlg.m_pFound->text(), "SPOT7.wav");
    // The exact list also proves that no step searched twice.
    EXPECT_EQ(cuts.searches, (std::vector<std::string>{"0:S", "0:ID", "1:Tyre"}));
}
