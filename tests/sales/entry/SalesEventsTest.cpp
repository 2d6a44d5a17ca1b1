/*
 * Checks how sales events travel between $SALES.CFG, the SalesConfig model and the dialogs that
 * list, edit and choose them. The first tests use the SalesEvents helpers and UpdateEvents
 * directly, on a model or a temporary file. The others share a fixture that writes a small
 * configuration, fixes the clock and redirects message boxes and dialog runs, so that m_answer
 * plays the user and m_messages collects what would be shown. Those redirections are global hooks
 * and are put back after each test. In the model the event with id n sits at m_events[n - 1], and
 * m_nHighestEventId has to cover the highest id in use.
 */
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesEntryDlg.h"
#include "sales/entry/CSalesEventEditDlg.h"
#include "sales/entry/CSalesEventSelectorDlg.h"
#include "sales/entry/CSalesExEventDialog.h"
#include "sales/entry/SalesEvents.h"
#include "ui/controls/CListCtrlStyled.h"
#include "ui/ColorRef.h"

#include "core/settings/IniFileAccess.h"

#include "support/LocalTimes.h"
#include "support/TestFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fmt/printf.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps CR LF as it is on disk, which the byte for byte comparisons rely on. A
    // file that cannot be opened reads as empty text.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the code under test opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

// The default rest is an event with no quota, dates or texts. Its first field is the quota and its
// last the id of the event whose docs it is based on, here 0.
std::string EventLine(int id, const std::string& name, const std::string& rest = "0,,,,,,,,0,0,0,0,0,0,0,,,,,,,0")
{
    return "e " + std::to_string(id) + " " + name + "," + rest + "\r\n";
}

} // namespace

TEST(SalesEventsTest, ListTextAndIdsFollowTheNamedEventsAndTheCapitalsFilter)
{
    SalesConfig config;
    config.m_events[0].strShortName = "Fair";
    config.m_events[4].strShortName = "Hoops";
    config.m_events[11].strShortName = "fairway";
    config.m_nHighestEventId = 12;
    EXPECT_EQ(SalesEvents::ListText(config, ""), (std::vector<std::string>{"1 Fair", "5 Hoops", "12 fairway"}));
    EXPECT_EQ(SalesEvents::ListText(config, "fAiR"), (std::vector<std::string>{"1 Fair", "12 fairway"}));
    // The filter is matched against the whole list text, id included, and ignores case: "12 F"
    // finds "12 fairway" but not "1 Fair".
    EXPECT_EQ(SalesEvents::ListText(config, "12 F"), (std::vector<std::string>{"12 fairway"}));
    EXPECT_EQ(SalesEvents::IdOf("12 fairway"), 12);
    // Empty text gives 0, the value that stands for no event, since ids start at 1.
    EXPECT_EQ(SalesEvents::IdOf(""), 0);
}

TEST(SalesEventsTest, NewIdsComeFromTheirRangeAndTakenOrImpossibleIdsAreRefused)
{
    SalesConfig config;
    // Taking ids 1 to 200 uses up the national range, so "Auto National" has nothing left to give,
    // while "Auto Local" starts behind it and finds 201 free. Id 202 is taken to provoke the other
    // message, the one that names the id.
    for (int id = 1; id <= 200; ++id)
        config.m_events[static_cast<size_t>(id - 1)].strShortName = "N" + std::to_string(id);
    config.m_events[201].strShortName = "Local"; // id 202
    config.m_nHighestEventId = 202;
    const struct
    {
        const char* text;
        int id;
        const char* message;
    } cases[] = {
        {"Auto National", 0, SalesEvents::kNoAutoId},
        {"Auto Local", 201, ""},
        {"950", 950, ""},
        {"1000", 0, SalesEvents::kNoAutoId},
        {"0", 0, SalesEvents::kNoAutoId},
        {"-4", 0, SalesEvents::kNoAutoId},
        {"abc", 0, SalesEvents::kNoAutoId},
        {"202", 0, "Event id 202 is already in use.\nPlease select another event id"},
    };
    for (const auto& item : cases)
    {
        // The message starts empty for each case, so an accepted id also proves that nothing was
        // written into it.
        std::string message;
        EXPECT_EQ(SalesEvents::ChooseNewId(config, item.text, message), item.id) << item.text;
        EXPECT_EQ(message, item.message) << item.text;
    }
}

TEST(SalesEventsTest, UpdatingEventsRewritesOnlyTheEventLines)
{
    TestFolder folder;
    const std::string path = folder.Path("$SALES.CFG");
    // The surrounding text is uneven: the note ends in a bare LF and the last town has no line
    // end. A rewrite that normalised line ends or added a final one would fail the comparisons
    // below.
    const std::string before = "r JD  1,2,3,4,5,6,7,8,9,10,11,12,John Doe\r\n"
                               "; a note someone keeps\n";
    const std::string after = "t Tarn\r\n"
                              "b 01 Cafes, bars\r\n"
                              "t Ashby";
    WriteFile(path, before + EventLine(1, "Fair") + EventLine(3, "Hoops") + after);
    SalesConfig config;
    std::vector<std::string> messages;
    const auto show = [&messages](const std::string& text) { messages.push_back(text); };
    // The model passed in is empty, yet Fair and Hoops must still be in the result. UpdateEvents
    // therefore has to read the events from the file before it runs this change, and a change has
    // to work on the model it is handed.
    const int result = config.UpdateEvents(path, [](SalesConfig& c) {
        c.m_events[1].strShortName = "Gala";
        c.m_nHighestEventId = 3;
        return true;
    }, show);
    EXPECT_EQ(result, SalesConfig::kWritten);
    EXPECT_TRUE(messages.empty());
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.substr(0, before.size()), before);
    EXPECT_EQ(text.substr(text.size() - after.size()), after) << "towns and categories stay byte for byte";
    EXPECT_NE(text.find("e 1 Fair,"), std::string::npos);
    EXPECT_NE(text.find("e 2 Gala,"), std::string::npos);
    EXPECT_NE(text.find("e 3 Hoops,"), std::string::npos);

    // Without events yet, they follow the rep lines.
    WriteFile(path, "r JD 0,0,0,0,0,0,0,0,0,0,0,0,John\r\nt Tarn\r\n");
    EXPECT_EQ(config.UpdateEvents(path, [](SalesConfig& c) {
        c.m_events[0].strShortName = "Fair";
        c.m_nHighestEventId = 1;
        return true;
    }, show), SalesConfig::kWritten);
    const std::string second = ReadFile(path);
    // With position 0, rfind can match only at the very start, so a result of 0 means that the
    // text begins with the rep line followed directly by the event.
    EXPECT_EQ(second.rfind("r JD 0,0,0,0,0,0,0,0,0,0,0,0,John\r\ne 1 Fair,", 0), 0u) << second;
    EXPECT_TRUE(second.ends_with("\r\nt Tarn\r\n")) << second;

}

// Whatever stops the change reaching the file, the file stays as it was and the model shows no
// event that the file does not have.
TEST(SalesEventsTest, AnEventChangeThatIsNotWrittenLeavesTheFileAndTheModelAlone)
{
    TestFolder folder;
    const std::string path = folder.Path("$SALES.CFG");
    const std::string text = "r JD 0,0,0,0,0,0,0,0,0,0,0,0,John\r\n" + EventLine(1, "Fair") + "t Tarn\r\n";
    WriteFile(path, text);
    SalesConfig config;
    ASSERT_EQ(config.ReadEvents(path, nullptr), 1);
    std::vector<std::string> messages;
    const auto show = [&messages](const std::string& message) { messages.push_back(message); };
    // Returning true asks for the change to be written; the declined case below makes the same
    // change but returns false. The new event has id 6, so its slot is index 5 and the highest id
    // goes from 1 to 6.
    const auto addLate = [](SalesConfig& c) {
        c.m_events[5].strShortName = "Late";
        c.m_nHighestEventId = 6;
        return true;
    };
    // Looks at the file, the highest id, the changed slot and the visible list, because a partial
    // rollback could restore one and leave another. The argument names the failing case in the
    // output.
    const auto expectUnchanged = [&](const char* what) {
        EXPECT_EQ(ReadFile(path), text) << what;
        EXPECT_EQ(config.m_nHighestEventId, 1) << what;
        EXPECT_EQ(config.m_events[5].strShortName, "") << what;
        EXPECT_EQ(SalesEvents::ListText(config, ""), std::vector<std::string>{"1 Fair"}) << what;
    };

    EXPECT_EQ(config.UpdateEvents(path, [](SalesConfig& c) {
        c.m_events[5].strShortName = "Late";
        c.m_nHighestEventId = 6;
        return false;
    }, show), 0);
    expectUnchanged("declined");
    EXPECT_TRUE(messages.empty());

    {
        // The lock is held while UpdateEvents tries for it with no waiting time, so the attempt
        // fails at once with the in-use message. The inner block ends the lock's life before the
        // next case needs to write.
        const CIniWriteLock other(path, std::chrono::milliseconds(0));
        ASSERT_TRUE(other.Held());
        EXPECT_EQ(config.UpdateEvents(path, addLate, show, std::chrono::milliseconds(0)), 0);
        expectUnchanged("locked by another writer");
    }

    {
        // No file may grow: the replacement cannot be written, as on a full disk (the superuser too).
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit none = saved;
        // Growing a file past this limit raises SIGXFSZ, which would end the process; with the
        // signal ignored, the write fails with an error instead. Only the soft limit is lowered,
        // so the saved value can be set again without special rights.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        // The result is kept and checked only after the limit is restored. The limit holds for the
        // whole process, so test output redirected to a file would be cut off by it too.
        const int result = config.UpdateEvents(path, addLate, show);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(result, 0);
        expectUnchanged("not written");
        // A failed replacement may leave the lock file but no half-written temporary file beside
        // the configuration.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            EXPECT_TRUE(entry.path() == path || entry.path() == path + ".lck") << "left behind: " << entry.path();
    }

    std::filesystem::remove(path);
    // A missing file is an error and is not created, since a new one would hold the events without
    // the reps and towns.
    EXPECT_EQ(config.UpdateEvents(path, addLate, show), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(config.m_events[5].strShortName, "") << "not read";

    // One message for each of the three failures, in order: locked, not written, missing. The
    // declined change adds none, because turning it down is not an error.
    EXPECT_EQ(messages, (std::vector<std::string>{fmt::sprintf(SalesConfig::kInUse, path),
                                                  "Fatal error. Unable to open the config file " + path,
                                                  "Fatal error. Unable to open the config file " + path}));
}

// A sales folder with $SALES.CFG of one rep, two towns and three events, the utility of a Sales
// window, and dialogs answered by the test.
class SalesEventDialogsTest : public ::testing::Test
{
protected:
    SalesEventDialogsTest()
    {
        m_app.settings.strSalesDataFolder = m_data;
        m_app.settings.strEventStatsFolder = m_data + "EventStats/";
        m_app.settings.bAllowSalesEditEvents = true;
        m_app.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        // The clock stands at 15 May 2024, and the event dates below are chosen around that day.
        // Moving it changes which rows count as selling or on air.
        m_app.now = [] { return LocalTime(2024, 5, 15, 10, 0, 0); };
        // Comes before the configuration is written, because WriteFile creates no folders and a
        // failed open there would go unnoticed.
        std::filesystem::create_directories(m_app.settings.strEventStatsFolder);
        WriteFile(ConfigPath(), m_reps +
                                    EventLine(1, "Fair", "500,,,,,,,,0,0,0,0,0,0,0,,,,,,,0") +
                                    // on air from last month to the 10th of next month
                                    EventLine(2, "Hoops", "100,,,04/20/2024,06/10/2024,,,,0,0,0,0,0,0,0,,,,,,,0") +
                                    // on air and selling: selling wins
                                    EventLine(3, "Gala", "300,05/01/2024,05/31/2024,05/15/2024,05/15/2024,,,,0,0,0,0,"
                                                         "0,0,0,,,,,,,0") +
                                    m_towns);
        m_pUtility = std::make_unique<CSalesUtility>(&m_config, m_app);
        // The hooks are shared by the whole process, so they are copied before the first one is
        // replaced.
        m_savedHooks = SalesUiHooks();
        SalesUiHooks().MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        SalesUiHooks().BeginWaitCursor = nullptr;
        SalesUiHooks().EndWaitCursor = nullptr;
        // Dialogs run through this hook are answered by m_answer instead of a person. While
        // m_answer is empty, a dialog counts as cancelled.
        SalesDialogRunnerHook() = [this](QDialog& dialog) { return m_answer ? m_answer(dialog) : int(QDialog::Rejected); };
    }
    ~SalesEventDialogsTest() override
    {
        // The installed lambdas hold a pointer to this fixture, which is about to go, so they must
        // not stay behind for a later test.
        SalesUiHooks() = m_savedHooks;
        SalesDialogRunnerHook() = nullptr;
    }

    std::string ConfigPath() const { return m_data + "$SALES.CFG"; }

    std::unique_ptr<CSalesExEventDialog> OpenGrid()
    {
        auto pGrid = std::make_unique<CSalesExEventDialog>(m_config, *m_pUtility);
        // The clock is set before the list is filled, so that the rows are judged by the fixed day
        // and not by today's date.
        pGrid->now = m_app.now;
        pGrid->FillList();
        return pGrid;
    }

    static std::vector<std::string> Column(const CSalesExEventDialog& grid, int nColumn)
    {
        std::vector<std::string> texts;
        // Rows are read in the order shown, which lets the sorting checks compare whole columns.
        for (int row = 0; row < grid.GetList()->GetItemCount(); ++row)
            texts.push_back(grid.GetList()->GetItemText(row, nColumn).toStdString());
        return texts;
    }

    // The editor is answered by filling its fields and pressing OK.
    void AnswerEditor(std::map<int, std::string> fields, std::string idText = {})
    {
        // The fields and the id text are captured by copy, because the answer runs later, when a
        // grid opens its editor, and can run more than once.
        m_answer = [this, fields, idText](QDialog& dialog) {
            auto* pEditor = dynamic_cast<CSalesEventEditDlg*>(&dialog);
            if (!pEditor)
                return int(QDialog::Rejected);
            ++m_nEditorRuns;
            // Without an id text the combo box is left alone, as needed when an existing event is
            // edited.
            if (!idText.empty())
                pEditor->GetIdList()->setEditText(QString::fromStdString(idText));
            for (const auto& [nId, text] : fields)
                pEditor->GetEdit(nId)->setText(QString::fromStdString(text));
            pEditor->OnOK();
            // The editor's own result is passed on instead of a fixed Accepted, because OnOK can
            // refuse the input and leave the dialog unaccepted.
            return pEditor->result();
        };
    }

    // Members are built in this order and destroyed in reverse. The folder must come before
    // m_data, which takes its path from it, and m_config before m_pUtility, which is given a
    // pointer to it.
    TestFolder m_folder;
    std::string m_data = m_folder.Path("Sales/");
    std::string m_reps = "r JD 1,2,3,4,5,6,7,8,9,10,11,12,John Doe\r\n";
    std::string m_towns = "t Tarn\r\nt Ashby\r\n";
    SalesApplication m_app;
    SalesConfig m_config;
    std::unique_ptr<CSalesUtility> m_pUtility;
    std::vector<std::string> m_messages;
    std::function<int(QDialog&)> m_answer;
    int m_nEditorRuns = 0;
    CUiHooks m_savedHooks;
};

TEST_F(SalesEventDialogsTest, TheGridReadsTheFileAfreshAndColoursWhatIsSellingOrOnAir)
{
    // The actual figure comes from a file named after the event id. Only event 1 gets one, so the
    // other two rows show 0.
    WriteFile(m_app.settings.strEventStatsFolder + "1.dat", "750\r\n");
    auto pGrid = OpenGrid();
    CListCtrlStyled* pList = pGrid->GetList();
    EXPECT_EQ(pList->columnCount(), 25);
    EXPECT_EQ(Column(*pGrid, CSalesExEventDialog::colName), (std::vector<std::string>{"Fair", "Hoops", "Gala"}));
    EXPECT_EQ(Column(*pGrid, CSalesExEventDialog::colActual), (std::vector<std::string>{"750", "0", "0"}));
    EXPECT_EQ(Column(*pGrid, CSalesExEventDialog::colStartAir), (std::vector<std::string>{"", "04/20/2024", "05/15/2024"}));
    // Row 1, Hoops, is only on air and is red. Row 2, Gala, is on air and selling on the 15th, and
    // green for selling wins. Fair has no dates and gets neither colour.
    EXPECT_EQ(pList->GetCellLook(1, 0, false).crText, RGB(128, 0, 0));
    EXPECT_EQ(pList->GetCellLook(2, 0, false).crText, RGB(0, 128, 0));
    EXPECT_NE(pList->GetCellLook(0, 0, false).crText, RGB(128, 0, 0));
    EXPECT_NE(pList->GetCellLook(0, 0, false).crText, RGB(0, 128, 0));

    // The first click on a column sorts it upwards and a second one reverses it. Changing to the
    // name column starts upwards again and moves the grey header mark there, so the quota header
    // has to turn white.
    pGrid->OnColumnClick(CSalesExEventDialog::colQuota);
    EXPECT_EQ(Column(*pGrid, CSalesExEventDialog::colQuota), (std::vector<std::string>{"100", "300", "500"}));
    pGrid->OnColumnClick(CSalesExEventDialog::colQuota);
    EXPECT_EQ(Column(*pGrid, CSalesExEventDialog::colQuota), (std::vector<std::string>{"500", "300", "100"}));
    pGrid->OnColumnClick(CSalesExEventDialog::colName);
    EXPECT_EQ(Column(*pGrid, CSalesExEventDialog::colName), (std::vector<std::string>{"Fair", "Gala", "Hoops"}));
    EXPECT_EQ(pList->headerItem()->background(CSalesExEventDialog::colName).color(), QColor(220, 220, 220));
    EXPECT_EQ(pList->headerItem()->background(CSalesExEventDialog::colQuota).color(), QColor(255, 255, 255));

    // Nothing is selected yet, so both commands must stop at their message, and no editor may
    // open.
    pGrid->OnEdit();
    pGrid->OnClearActual();
    EXPECT_EQ(m_messages, (std::vector<std::string>{"No Event Selected", "No Event Selected"}));
    EXPECT_EQ(m_nEditorRuns, 0);
    pList->topLevelItem(0)->setSelected(true); // Fair, sorted by name
    pGrid->OnClearActual();
    EXPECT_FALSE(std::filesystem::exists(m_app.settings.strEventStatsFolder + "1.dat"));
}

TEST_F(SalesEventDialogsTest, ANewEventIsCleanedAndOnlyTheEventLinesOfTheFileChange)
{
    auto pGrid = OpenGrid();
    // The input holds characters that would break an event line. Commas separate fields, so they
    // become hyphens in the long name and the tag; in the short name spaces and slashes do as
    // well, which turns " / " into three hyphens. 30 February is no date and is stored as an empty
    // field.
    AnswerEditor({{CSalesEventEditDlg::IDC_SHORT_NAME, "Fun Run / 5K"},
                  {CSalesEventEditDlg::IDC_LONG_NAME, "Spring, summer run"},
                  {CSalesEventEditDlg::IDC_TAG1, "Lunch, dinner"},
                  {CSalesEventEditDlg::IDC_QUOTA, "1200"},
                  {CSalesEventEditDlg::IDC_START_SELL, "05/01/2024"},
                  {CSalesEventEditDlg::IDC_STOP_SELL, "02/30/2024"}},
                 "950");
    pGrid->OnNew();
    const std::string text = ReadFile(ConfigPath());
    EXPECT_EQ(text.rfind(m_reps, 0), 0u);
    EXPECT_EQ(text.substr(text.size() - m_towns.size()), m_towns);
    // The final 950 is the event's own id: no basis was entered, so its docs are based on itself.
    EXPECT_NE(text.find("e 950 Fun-Run---5K,1200,05/01/2024,,,,,,,0,0,0,0,0,0,0,Spring- summer run,Lunch- dinner,,,,,950\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(m_config.m_nHighestEventId, 950);
    EXPECT_EQ(Column(*pGrid, CSalesExEventDialog::colName).back(), "Fun-Run---5K");
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    EXPECT_EQ(SalesEvents::ListText(m_config, "").back(), "950 Fun-Run---5K");
}

// Another workstation makes an event with the id the editor chose here while the editor was
// open: an automatic id is taken again from the file, a typed one is refused. The other
// workstation's event stays in either case.
TEST_F(SalesEventDialogsTest, ANewEventNeverReplacesOneAnotherWorkstationMadeMeanwhile)
{
    const struct
    {
        const char* idText;
        const char* otherLine;
        std::vector<std::string> names; // the grid's afterwards
        std::vector<std::string> messages;
    } cases[] = {
        {"Auto National", "e 2 Other,", {"Fair", "Other", "Mine"}, {}},
        {"4",
         "e 4 Other,",
         {"Fair", "Other"},
         {"Event id 4 is already in use.\nPlease select another event id"}},
    };
    for (const auto& item : cases)
    {
        WriteFile(ConfigPath(), m_reps + EventLine(1, "Fair") + m_towns);
        const std::string othersFile =
            m_reps + EventLine(1, "Fair") + item.otherLine + "0,,,,,,,,0,0,0,0,0,0,0,,,,,,,0\r\n" + m_towns;
        // The cases share one fixture, so messages of the case before would otherwise be counted
        // again.
        m_messages.clear();
        auto pGrid = OpenGrid();
        m_answer = [&](QDialog& dialog) {
            auto* pEditor = dynamic_cast<CSalesEventEditDlg*>(&dialog);
            if (!pEditor)
                return int(QDialog::Rejected);
            pEditor->GetIdList()->setEditText(item.idText);
            pEditor->GetEdit(CSalesEventEditDlg::IDC_SHORT_NAME)->setText("Mine");
            pEditor->GetEdit(CSalesEventEditDlg::IDC_BASED_ON)->setText("");
            pEditor->OnOK();
            // The other workstation's file is put in place after OnOK has chosen the id and before
            // OnNew gets control back to store the event. With only event 1 on file, "Auto
            // National" picks 2 in the editor; the file then holds a 2 as well, so the event has
            // to end up as 3.
            WriteFile(ConfigPath(), othersFile);
            return pEditor->result();
        };
        pGrid->OnNew();
        const std::string text = ReadFile(ConfigPath());
        EXPECT_EQ(m_messages, item.messages) << item.idText;
        EXPECT_EQ(Column(*pGrid, CSalesExEventDialog::colName), item.names) << item.idText;
        EXPECT_NE(text.find(item.otherLine), std::string::npos) << item.idText << ": " << text;
        if (item.messages.empty())
        {
            EXPECT_NE(text.find("e 3 Mine,"), std::string::npos) << text;
            // An assertion, not an expectation, because the next line reads through the pointer.
            ASSERT_NE(m_config.GetEvent(3), nullptr);
            EXPECT_EQ(m_config.GetEvent(3)->nBasedOnId, 3) << "docs based on nothing follow the id it got";
        }
        else
        {
            EXPECT_EQ(text, othersFile) << "nothing stored";
        }
    }
}

TEST_F(SalesEventDialogsTest, TheEditorRefusesAnIdItCannotHaveAndStaysOpen)
{
    // The national range is filled in the model alone, which is all the editor looks at for free
    // ids. The first free one is then 201, listed behind the two entries at the top.
    for (int id = 1; id <= 200; ++id)
        m_config.m_events[static_cast<size_t>(id - 1)].strShortName = "N";
    m_config.m_nHighestEventId = 200;
    CSalesEventEditDlg editor(m_config, -1);
    EXPECT_EQ(editor.GetIdList()->itemText(0), "Auto National");
    EXPECT_EQ(editor.GetIdList()->itemText(2), "201");
    editor.GetIdList()->setEditText("Auto National");
    editor.OnOK();
    // A refused OK leaves the result at Rejected and the dialog usable, so the same editor goes on
    // through the bad id, the bad quota and finally the accepted input.
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    editor.GetIdList()->setEditText("Auto Local");
    editor.GetEdit(CSalesEventEditDlg::IDC_QUOTA)->setText("12x");
    editor.OnOK();
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(m_messages, (std::vector<std::string>{SalesEvents::kNoAutoId, "Please enter an integer."}));
    editor.GetEdit(CSalesEventEditDlg::IDC_QUOTA)->setText("12");
    editor.OnOK();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.m_nId, 201);
    EXPECT_EQ(editor.m_event.nBasedOnId, 201) << "docs based on nothing: its own";
}

TEST_F(SalesEventDialogsTest, AnEditTellsTheOthersOnlyWhenTheFileWasWritten)
{
    auto pGrid = OpenGrid();
    pGrid->GetList()->topLevelItem(1)->setSelected(true);
    // Clearing the basis makes the event fall back on its own id, which is why nBasedOnId is 2
    // afterwards although the file started with 0.
    AnswerEditor({{CSalesEventEditDlg::IDC_QUOTA, "999"}, {CSalesEventEditDlg::IDC_BASED_ON, ""}});
    pGrid->OnEdit();
    EXPECT_EQ(m_messages, std::vector<std::string>{CSalesExEventDialog::kTellOthers});
    EXPECT_NE(ReadFile(ConfigPath()).find("e 2 Hoops,999,"), std::string::npos);
    EXPECT_EQ(m_config.GetEvent(2)->nBasedOnId, 2);
    // The list is filled again after the write, so the selection has to be found again by id.
    ASSERT_EQ(pGrid->GetList()->selectedItems().size(), 1);
    EXPECT_EQ(pGrid->GetList()->selectedItems().front()->text(0), "2") << "the same row is marked again";

    m_messages.clear();
    std::filesystem::remove(ConfigPath());
    // The selection and the editor's answer still stand from the first edit, so this one gets as
    // far as the write. The single message shows that the others are not told about a change that
    // never reached the file.
    pGrid->OnEdit();
    EXPECT_EQ(m_messages, std::vector<std::string>{"Fatal error. Unable to open the config file " + ConfigPath()});
}

TEST_F(SalesEventDialogsTest, WithoutTheEditRightOnlyViewingIsOffered)
{
    m_app.settings.bAllowSalesEditEvents = false;
    // The utility made by the fixture was given the settings while editing was still allowed, so a
    // new one is made before the grid opens.
    m_pUtility = std::make_unique<CSalesUtility>(&m_config, m_app);
    auto pGrid = OpenGrid();
    // A child widget counts as visible only when its window is shown. Without this the
    // hidden-button checks would pass whatever the grid did.
    pGrid->show();
    for (int nId : {CSalesExEventDialog::IDC_NEW, CSalesExEventDialog::IDC_EDIT, CSalesExEventDialog::IDC_CLEAR_ACTUAL,
                    CSalesExEventDialog::IDC_EDIT_NOTES})
        EXPECT_FALSE(pGrid->GetButton(nId)->isVisible()) << nId;
    EXPECT_TRUE(pGrid->GetButton(CSalesExEventDialog::IDC_VIEW_NOTES)->isVisible());
    std::vector<std::pair<std::string, bool>> notes;
    // Replaces the notes editor and records its arguments. Viewing must ask for no write-back, and
    // the path carries the event id 3 of the third row.
    pGrid->editNotes = [&notes](const std::string& path, bool bWriteBack) { notes.emplace_back(path, bWriteBack); };
    pGrid->GetList()->topLevelItem(2)->setSelected(true);
    pGrid->OnViewNotes();
    EXPECT_EQ(notes, (std::vector<std::pair<std::string, bool>>{{m_app.settings.strEventStatsFolder + "Notes.3.txt", false}}));
}

TEST_F(SalesEventDialogsTest, TheSelectorFiltersAndGivesTheChosenIds)
{
    // No grid is opened here to load the events, so they are read into the model first.
    m_config.ReadEvents(ConfigPath(), nullptr);
    CSalesEventSelectorDlg single(m_config, *m_pUtility, true);
    single.OnOK();
    EXPECT_EQ(single.m_nEventId, 0) << "nothing chosen is no event";
    single.GetFilter()->setText("ga");
    // Stops the test if the filter finds nothing, since item(0) would then be null.
    ASSERT_EQ(single.GetList()->count(), 1);
    EXPECT_EQ(single.GetList()->item(0)->text(), "3 Gala");
    single.GetList()->item(0)->setSelected(true);
    single.OnOK();
    EXPECT_EQ(single.m_nEventId, 3);

    CSalesEventSelectorDlg several(m_config, *m_pUtility, false);
    several.GetList()->selectAll();
    several.GetList()->item(1)->setSelected(false);
    several.OnOK();
    // m_chosen is indexed by the id itself, unlike m_events: the item deselected at list row 1 is
    // "2 Hoops", and it clears m_chosen[2].
    EXPECT_TRUE(several.m_chosen[1]);
    EXPECT_FALSE(several.m_chosen[2]);
    EXPECT_TRUE(several.m_chosen[3]);
}

TEST_F(SalesEventDialogsTest, TheCallEntryScreenOpensTheEventDetail)
{
    SalesEntry record;
    CSalesEntryDlg screen(m_pUtility.get(), record, m_config, 0, CSalesEntryDlg::modeEdit);
    std::vector<std::string> opened;
    m_answer = [&opened](QDialog& dialog) {
        // The name is taken while the grid is open, as the screen owns the dialog and the test has
        // no other hold on it. The test loads no events itself, so "Fair" has to come from
        // $SALES.CFG.
        if (auto* pGrid = dynamic_cast<CSalesExEventDialog*>(&dialog))
            opened.push_back(pGrid->GetList()->GetItemText(0, 1).toStdString());
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(screen.IsCommandEnabled(CSalesEntryDlg::ID_EVENT_INFO));
    EXPECT_TRUE(screen.OnCommand(CSalesEntryDlg::ID_EVENT_INFO));
    EXPECT_EQ(opened, std::vector<std::string>{"Fair"});
}
