// The line parts dialog, the print range dialog and the printed deck lines on a PDF printer.
#include "automation/AutomationServices.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/deck/DeckReports.h"
#include "automation/ui/CPlaylistCommandSecondaryEventsDlgWindow.h"
#include "automation/ui/CCommandPartsToIncludeDlg.h"
#include "automation/ui/DeckReportDialogs.h"
#include "core/settings/CIniCache.h"
#include "ui/CTextReportPrinter.h"
#include "ui/controls/CTimeEdit.h"

#include "support/QApplicationEnvironment.h"
#include "support/PdfText.h"
#include "support/TestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// The initializer registers the environment before main starts the tests. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Runs the action once the dialog's modal loop is running.
void WhenShown(QDialog& dialog, std::function<void()> action)
{
    // A zero timer fires on the first pass of the event loop, so it has to be set before the modal
    // call blocks. With the dialog as context, the action is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, &dialog, std::move(action));
}

TEST(LinePartsDialogTest, OpeningWritesDefaultsAndOkStoresTheChoiceUnderItsSection)
{
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    {
        CCommandPartsToIncludeDlg dialog(&ini);
        dialog.m_strSection = "Automation CSV";
        WhenShown(dialog, [&dialog] {
            // The defaults as shown: command name, parameters and description on.
            EXPECT_TRUE(dialog.Check(4170)->isChecked());
            EXPECT_FALSE(dialog.Check(4168)->isChecked());
            EXPECT_EQ(dialog.Edit(4184)->text(), "99");
            // Box 4170 is the command name, box 4181 the length and field 4187 the status width,
            // as the parts and settings checked after the dialog show.
            dialog.Check(4170)->setChecked(false);
            dialog.Check(4181)->setChecked(true);
            dialog.Edit(4187)->setText("40");
            dialog.accept();
        });
        ASSERT_EQ(dialog.DoModal(), 1);
        const LINE_PARTS parts = dialog.Parts();
        EXPECT_FALSE(parts.bCommandName);
        EXPECT_TRUE(parts.bLength);
        EXPECT_TRUE(parts.bDescription);
    }
    EXPECT_EQ(ini.GetString("Automation CSV", "Include Command Name", "", false), "No");
    EXPECT_EQ(ini.GetString("Automation CSV", "Include Length", "", false), "Yes");
    EXPECT_EQ(ini.GetString("Automation CSV", "Include Description", "", false), "Yes");
    // The fallback is 0, so 40 can come only from the stored setting.
    EXPECT_EQ(ini.GetInt("Automation CSV", "Max Chars Status", 0, false), 40);
    // The printout's section is its own, untouched.
    EXPECT_EQ(ini.GetString("Automation Print", "Include Length", "none", false), "none");

    // Cancel writes nothing, not even the defaults of a new section, once they exist.
    {
        CCommandPartsToIncludeDlg dialog(&ini);
        dialog.m_strSection = "Automation CSV";
        WhenShown(dialog, [&dialog] {
            // The second dialog opens with the stored "No" and not with the default, which is on.
            EXPECT_FALSE(dialog.Check(4170)->isChecked());
            dialog.Check(4170)->setChecked(true);
            dialog.reject();
        });
        // DoModal gives 1 after accept and 2 after reject.
        EXPECT_EQ(dialog.DoModal(), 2);
    }
    EXPECT_EQ(ini.GetString("Automation CSV", "Include Command Name", "", false), "No");
}

TEST(PrintRangeDialogTest, LinesOutsideOneTo2400AreRefused)
{
    CAutomateSelectPrintLinesDlg dialog;
    std::vector<std::string> messages;
    dialog.m_hooks.MessageBox = [&messages](const std::string& text) { messages.push_back(text); };
    // 0 and -1 are the values a deck offers for printing when no line is selected.
    dialog.m_nStartLine = 0;
    dialog.m_nEndLine = -1;
    WhenShown(dialog, [&] {
        dialog.accept();
        // A refused accept leaves the dialog open, so the same action can correct one field at a
        // time: first both are wrong, then just the end line, then neither.
        EXPECT_TRUE(dialog.isVisible());
        dialog.StartEdit()->setText("3");
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        dialog.EndEdit()->setText("2400");
        dialog.SkipsCheck()->setChecked(true);
        dialog.accept();
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    // One message for each refused accept, even when both fields are wrong.
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(dialog.m_nStartLine, 3);
    EXPECT_EQ(dialog.m_nEndLine, 2400);
    EXPECT_TRUE(dialog.m_bPrintSkips);
}

TEST(DeckPrintingTest, LinesArePrintedInCourierOnThePdfPrinter)
{
    TestFolder folder;
    const std::string pdf = folder.Path("deck.pdf");
    CTextReportPrinter printer;
    // Takes the place of the system's print dialog: it sends the output to a file, and true means
    // go on printing.
    printer.SetPrintDialog([pdf](QPrinter& target) {
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    // 7 characters up to the opening quote, 120 x and the closing quote make 128 before the line
    // feed, too long for one printed line.
    const std::string row = "0005, \"" + std::string(120, 'x') + "\"\n";
    std::vector<std::string> lines{"Seq#, Parameters", " "};
    for (const std::string& line : WrapPrintRow(row))
        lines.push_back(line);
    ASSERT_TRUE(PrintDeckLines(printer, lines));
    // Seven characters are compared, so a family such as "Courier New" passes too.
    EXPECT_EQ(printer.GetFont(0, CTextReportPrinter::kBodyNormal).family().toStdString().substr(0, 7), "Courier");
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Seq#, Parameters"), std::string::npos) << text;
    EXPECT_NE(text.find(row.substr(0, 85)), std::string::npos) << text;
    // Positions 85 to 126 are the remaining 42 x. The closing quote at 127 is not part of the
    // search.
    EXPECT_NE(text.find(row.substr(85, 42)), std::string::npos) << text;

    // A cancelled print dialog prints nothing.
    CTextReportPrinter cancelled;
    cancelled.SetPrintDialog([](QPrinter&) { return false; });
    EXPECT_FALSE(PrintDeckLines(cancelled, lines));
}
} // namespace

namespace
{
TEST(SecondaryEventsTest, OkStoresListIndexesAsTheyStandAndTimesOnTheBaseDay)
{
    AUTOMATION_SERVICES services;
    std::vector<std::string> names(100);
    names[0] = "Lights";
    names[2] = "Siren"; // entry 2 left empty keeps its place
    bool bOk = true;
    // The hook holds bOk by reference, so each call sees the value set just before it, while the
    // timer's action gets its own copy.
    services.RunSecondaryEventsDialog = [&](CPlaylistCommandSecondaryEventsDlg& dialog) {
        CPlaylistCommandSecondaryEventsDlgWindow window(dialog, names);
        QTimer::singleShot(0, &window, [&window, bOk] {
            // The list has one entry ahead of the 100 names, so name n stands at list index n + 1:
            // "Siren", name 2, is at 3.
            EXPECT_EQ(window.EventList(1)->count(), 101);
            EXPECT_EQ(window.EventList(1)->itemText(3), "Siren");
            EXPECT_EQ(window.EventList(1)->currentIndex(), 3);
            // The stored 250 is outside the list: no selection.
            EXPECT_EQ(window.EventList(2)->currentIndex(), -1);
            EXPECT_EQ(window.TimingList(1)->currentText(), "Before End");
            EXPECT_EQ(window.TimeEdit(1)->text(), "13:45:10");
            if (bOk)
                window.accept();
            else
                window.reject();
        });
        return window.exec() == QDialog::Accepted;
    };
    auto pLine = CreatePlaylistCommand(kTypeSkip);
    pLine->SetServices(&services);
    // The second command, 250, and the third timing, 9, lie outside their lists on purpose.
    pLine->m_nEventCommand = {3, 250, 0, 0, 0, 0};
    pLine->m_nEventTiming = {1, 0, 9, 0, 0, 0};
    pLine->m_EventTime[0] = CTime(2019, 7, 4, 13, 45, 10);

    // Cancel comes first because OK replaces the 250. As cancelling changes nothing, the window's
    // checks hold again on the second run.
    bOk = false;
    EXPECT_FALSE(pLine->EditSecondaryEvents());
    EXPECT_EQ(pLine->m_nEventCommand[1], 250);

    bOk = true;
    ASSERT_TRUE(pLine->EditSecondaryEvents());
    EXPECT_EQ(pLine->m_nEventCommand[0], 3);
    // A list without a selection is stored as -1, so an out-of-range value does not survive OK.
    // The timing of 9 ends the same way.
    EXPECT_EQ(pLine->m_nEventCommand[1], -1);
    EXPECT_EQ(pLine->m_nEventTiming[2], -1);
    // The time of day is kept and the date is replaced: 4 July 2019 13:45:10 becomes 1 January
    // 2000 13:45:10. A time that the test left unset becomes midnight of that day.
    EXPECT_EQ(pLine->m_EventTime[0].GetTime(), CTime(2000, 1, 1, 13, 45, 10).GetTime());
    EXPECT_EQ(pLine->m_EventTime[1].GetTime(), CTime(2000, 1, 1, 0, 0, 0).GetTime());
}
} // namespace
