// The web-publish log import: Web Publish lines placed after each Scheduled Web Break for the
// log entries inside it whose cart text file exists, the entries it reports instead, and the
// report it writes.
#include "ImportTestSupport.h"

#include "automation/commands/CFieldlessCommand.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/IWebPublishLine.h"
#include "commands/CCommandWeb.h"
#include "commands/MessageCommandServices.h"
#include "import/CImportWebLogStatusDlg.h"
#include "import/ui/BuildPlaylistWindows.h"
#include "import/ui/CLogImportRunner.h"

#include <QDialog>

#include <filesystem>

namespace
{

// The Web Publish line as the import sees it: what it was given.
class TestWebPublishLine : public CFieldlessCommand, public IWebPublishLine
{
public:
    int Process(int) override { return 1; }
    int GetType() const override { return kTypeWebPublish; }
    void GetName(std::string& text) const override { text = "Web Publish"; }
    // Keeps the arguments unchanged so that WebLinesAfter can compare exactly what the import
    // handed to the line.
    void SetWebPublish(const std::string& fileName, const std::string& alias, uint8_t nCode) override
    {
        m_strFileName = fileName;
        m_strAlias = alias;
        m_nCode = nCode;
    }
    std::string m_strFileName;
    std::string m_strAlias;
    int m_nCode = 0;
};

// Runs the web log import against a folder of cart text files, with TestWebPublishLine standing in
// for the Web Publish command. A test puts its breaks in the playlist first, then calls Run, then
// checks the placed lines and the sections of the captured report.
class WebLogImportTest : public ImportFixture
{
protected:
    WebLogImportTest()
    {
        // The maker registered before is kept so the destructor can put it back. This has to
        // happen before Run, or the placed lines would not be the class that WebLinesAfter casts
        // to.
        m_previous = RegisterPlaylistCommand(kTypeWebPublish, [](int) -> std::unique_ptr<CPlaylistCommand> {
            return std::make_unique<TestWebPublishLine>();
        });
        carts = folder.Path("carts/");
        std::filesystem::create_directories(carts);
        // These names decide which entries count as existing. Codes such as NOFILE and
        // MISSINGCODE12 get no file, and the tests expect them among the missing codes.
        for (const char* cart : {"C1", "C2", "C3", "C4", "LONGCARTCODE12"})
            WriteFile(std::string("carts/") + cart + ".txt", "copy");
    }
    // Runs after the destructor of a derived fixture, so the maker from before the whole test is
    // the one left registered, whatever the derived class registered in between.
    ~WebLogImportTest() override { RegisterPlaylistCommand(kTypeWebPublish, m_previous); }

    void WebBreak(int nLine, int nHour, int nMinute, int nSecond, int nLength, const std::string& name)
    {
        PutBreak(nLine, kTypeScheduledWebBreak, nHour, nMinute, nSecond, nLength, name);
    }

    // Runs the import over the log lines (cart in columns 1-14, air time from column 16).
    // reportFile: the report's name (empty: one in an existing "reports" folder).
    CImportWebLogStatusDlg& Run(const std::vector<std::string>& lines, int nAmPmOffset = 1,
                                const std::string& reportFile = "")
    {
        // The path is captured by value below because the import, held in pImport, lives on after
        // this local is gone.
        const std::string log = WriteLog("web.log", lines);
        WEB_IMPORT_HOOKS webHooks;
        webHooks.ChooseLogFile = [log](const std::string&, const std::string&, const std::string&, std::string& path) {
            path = log;
            return true;
        };
        webHooks.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        // The report has to be read inside the hook: the file shown is a temporary one that no
        // longer exists when Run returns.
        webHooks.ShowReport = [this](const std::string&, const std::string& file, const std::string& saveTo,
                                     const std::string&) {
            report = ReadAll(file);
            reportSaveTo = saveTo;
        };
        // A second Run in the same test replaces the import, so the reference returned by the
        // first is valid only until then.
        pImport = std::make_unique<CImportWebLogStatusDlg>(&ini, webHooks, [this] { return Now(); });
        pImport->SetDeck(Deck().Playlist(), 1);
        // Columns count from 1: the cart takes characters 1 to 14, column 15 is a gap and the time
        // starts at 16, which is the layout Line builds.
        pImport->m_nCartOffset = 1;
        pImport->m_nCartLength = 14;
        pImport->m_nAirTimeOffset = 16;
        pImport->m_nAmPmOffset = nAmPmOffset;
        pImport->m_strAlias = "WEBNEWS";
        pImport->m_strSourceFolder = carts;
        pImport->m_strReportFileName = reportFile.empty() ? folder.Path("reports/web.txt") : reportFile;
        // Only the "reports" folder is created. A test that names a report in another folder gets
        // the failure to open it.
        std::filesystem::create_directories(folder.Path("reports"));
        // Step returns true once the import has ended. The bound turns an import that never ends
        // into a failed check below instead of a hanging test.
        for (int n = 0; n < 10000 && !pImport->Step(); ++n)
        {
        }
        EXPECT_TRUE(pImport->IsFinished());
        return *pImport;
    }

    // The Web Publish lines from the line on, as "file alias code".
    std::vector<std::string> WebLinesAfter(int nLine)
    {
        std::vector<std::string> lines;
        // Stops at the first line of another type, so the result also proves how many lines were
        // placed in a row; it is empty when nothing follows the break.
        for (int n = nLine; Type(n) == kTypeWebPublish; ++n)
        {
            // Relies on the maker registered by this fixture's constructor.
            // WebLogImportWebLineTest places another class of line and reads it with
            // PublishLinesAfter.
            auto* pWeb = dynamic_cast<TestWebPublishLine*>(Deck().Playlist().GetLine(n));
            lines.push_back(pWeb->m_strFileName + " " + pWeb->m_strAlias + " " + std::to_string(pWeb->m_nCode));
        }
        return lines;
    }

    // Returns the text from the heading up to, but without, the form feed that closes the section.
    // A heading that is not found gives a marker text, so the failed comparison names it.
    std::string Section(const std::string& heading) const
    {
        const size_t start = report.find(heading + "\r\n");
        if (start == std::string::npos)
            return "<no section " + heading + ">";
        return report.substr(start, report.find('\f', start) - start);
    }

    // Pads the cart to 15 characters so the time starts at column 16: "C1" gets 13 spaces, the 14
    // characters of LONGCARTCODE12 get one.
    static std::string Line(const std::string& cart, const std::string& time)
    {
        std::string line = cart;
        line.resize(15, ' ');
        return line + time;
    }

    std::string carts;
    // Holds the report shown last. A run that shows none leaves the earlier text here, so a test
    // that checks for that must clear it first.
    std::string report;
    std::string reportSaveTo;
    std::unique_ptr<CImportWebLogStatusDlg> pImport;

private:
    PlaylistCommandMaker m_previous;
};

// Of the nine log lines the blank cart is not counted as an entry. The other eight split into
// three placed, two missing and three out of range, and each group is checked below.
TEST_F(WebLogImportTest, EntriesInsideABreakAreSentWhenTheirCartFileExists)
{
    WebBreak(0, 10, 0, 0, 60, "Morning");
    WebBreak(1, 11, 0, 0, 60, "Late");
    CImportWebLogStatusDlg& import = Run({
        Line("C1", "09:59:59"),  // before the first break
        Line("C2", "10:00:00"),  // the break's start
        Line("", "10:00:10"),    // blank cart: skipped, not counted
        Line("NOFILE", "10:00:20"),
        Line("C3", "10:00:59"),
        Line("C4", "10:01:00"),  // start + length: outside
        Line("../C1", "11:00:01"),
        Line("LONGCARTCODE12", "11:00:02"),
        Line("C1", "12:00:00"),  // after the last break
    });
    EXPECT_EQ(WebLinesAfter(1), (std::vector<std::string>{"C2.txt WEBNEWS 4", "C3.txt WEBNEWS 4"}));
    EXPECT_EQ(Type(3), kTypeScheduledWebBreak);
    EXPECT_EQ(WebLinesAfter(4), (std::vector<std::string>{"LONGCARTCODE12.txt WEBNEWS 4"}));
    EXPECT_EQ(import.EntriesRead(), 8);
    EXPECT_EQ(import.TotalLines(), 9);

    // Codes are right-aligned to eight characters: NOFILE gets two spaces and ../C1 three. The
    // latter is listed as missing although C1.txt exists in the cart folder.
    EXPECT_EQ(Section("Missing Cart Codes:"), "Missing Cart Codes:\r\n\r\n  NOFILE\r\n   ../C1\r\n");
    EXPECT_EQ(Section("Cart Codes with out of range Air Times:"),
              "Cart Codes with out of range Air Times:\r\n\r\nCode     Air Time\r\n"
              "      C1 09:59:59\r\n      C4 10:01:00\r\n      C1 12:00:00\r\n");
    // The 60 seconds given to WebBreak appear as 01:00, and the rows end there, with nothing under
    // the deviation and tolerance headings.
    EXPECT_EQ(Section("Scheduled Breaks:"),
              "Scheduled Breaks:\r\n\r\nTime     Description           Length    Deviation (secs) Exceeds Tolerance\r\n"
              "10:00:00 Morning               01:00\r\n11:00:00 Late                  01:00\r\n");
    EXPECT_EQ(report.substr(report.size() - 1), "\f");
    // The hook receives the configured name only as the place to save to. The empty folder checked
    // next shows that the run itself leaves no file under that name.
    EXPECT_EQ(reportSaveTo, folder.Path("reports/web.txt"));
    // The temporary report is gone once shown.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("reports")),
                            std::filesystem::directory_iterator()),
              0);
}

// A missing code longer than the report's old slots is listed whole; a report that cannot be
// written is told, and the lines placed stay.
TEST_F(WebLogImportTest, ALongMissingCodeIsListedWholeAndAnUnwritableReportIsTold)
{
    WebBreak(0, 10, 0, 0, 60, "News");
    Run({Line("MISSINGCODE12", "10:00:10"), Line("C1", "10:00:20")});
    // Thirteen characters exceed the eight of the column, so the code appears without padding and
    // uncut.
    EXPECT_EQ(Section("Missing Cart Codes:"), "Missing Cart Codes:\r\n\r\nMISSINGCODE12\r\n");
    EXPECT_EQ(WebLinesAfter(1), std::vector<std::string>{"C1.txt WEBNEWS 4"});

    // Cleared so that the last check can tell that the second run showed no report, instead of
    // finding the text of the first.
    report.clear();
    Run({Line("C2", "10:00:30")}, 1, folder.Path("gone/web.txt"));
    EXPECT_EQ(WebLinesAfter(1), std::vector<std::string>{"C2.txt WEBNEWS 4"});
    ASSERT_EQ(messages.size(), 1u);
    // Searching backwards from position 0 is a test for a prefix: the message must begin with this
    // text up to the folder, and the file name after it is left open.
    EXPECT_EQ(messages[0].rfind("File Open Error: Can't open the selected Report file \n" + folder.Path("gone/"), 0), 0u)
        << messages[0];
    EXPECT_EQ(report, "");
}

TEST_F(WebLogImportTest, ASecondRunReplacesTheLinesOfTheFirst)
{
    WebBreak(0, 10, 0, 0, 60, "Morning");
    Put(1, kTypeComment);
    Run({Line("C1", "10:00:00"), Line("C2", "10:00:30")});
    Run({Line("C3", "10:00:05")});
    EXPECT_EQ(WebLinesAfter(1), (std::vector<std::string>{"C3.txt WEBNEWS 4"}));
    EXPECT_EQ(Type(2), kTypeComment);
}

TEST_F(WebLogImportTest, WithoutWebBreaksEveryEntryIsOutOfRange)
{
    // Both air times lie within this break's minute, so only its type can be the reason that they
    // are reported as out of range.
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Traffic");
    Run({Line("C1", "10:00:00"), Line("C2", "10:00:30")});
    EXPECT_EQ(Type(1), kTypeSkip);
    EXPECT_EQ(Section("Cart Codes with out of range Air Times:"),
              "Cart Codes with out of range Air Times:\r\n\r\nCode     Air Time\r\n"
              "      C1 10:00:00\r\n      C2 10:00:30\r\n");
}

// With a mark, 12 P stays 12, 12 A becomes 0 and 01 p becomes 13. Missing parts read as 0, a
// number ends at its first non-digit ("2x" is 2), and values too large are held to 23:59:59.
TEST_F(WebLogImportTest, AirTimesAreReadAsTheLogWritesThem)
{
    struct CASE
    {
        const char* line;
        int nAmPmOffset;
        int nHour, nMinute, nSecond;
    };
    // Cart in columns 1-4, air time from column 6, the AM/PM mark in column 15.
    const CASE cases[] = {
        {"C1   12:30:00 P", 15, 12, 30, 0},
        {"C1   12:30:00 A", 15, 0, 30, 0},
        {"C1   01:15:00 p", 15, 13, 15, 0},
        {"C1   12:30:00 P", 1, 12, 30, 0}, // no AM/PM column
        {"C1   7:05", 1, 7, 5, 0},
        {"C1   7", 1, 7, 0, 0},
        {"C1   10:2x:30", 1, 10, 2, 0},
        {"C1   99:99:99", 1, 23, 59, 59},
        {"C1   ", 1, 0, 0, 0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.line);
        const WEB_LOG_ENTRY entry = CImportWebLogStatusDlg::ParseEntry(c.line, 1, 4, 6, c.nAmPmOffset);
        EXPECT_EQ(entry.strCart, "C1");
        EXPECT_EQ(entry.nHour, c.nHour);
        EXPECT_EQ(entry.nMinute, c.nMinute);
        EXPECT_EQ(entry.nSecond, c.nSecond);
    }
    // A cart field of blanks gives an empty code, the case that Run's log lines show as skipped
    // and not counted.
    EXPECT_EQ(CImportWebLogStatusDlg::ParseEntry("    10:00:00", 1, 4, 6, 1).strCart, "");
}

TEST_F(WebLogImportTest, AnUnreadableLogOrACancelledChoiceChangesNothing)
{
    WebBreak(0, 10, 0, 0, 60, "Morning");
    WEB_IMPORT_HOOKS webHooks;
    webHooks.ChooseLogFile = [this](const std::string& title, const std::string&, const std::string&,
                                    std::string& path) {
        EXPECT_EQ(title, "Import Web Log Filename");
        // The choice succeeds but names a file that does not exist. The import ends on its first
        // step, yet the name is still stored in the settings, in the section of deck 2 as given to
        // SetDeck.
        path = folder.Path("missing.log");
        return true;
    };
    webHooks.ShowMessage = [this](const std::string& text, const std::string& caption) {
        messages.push_back(caption + ": " + text);
    };
    CImportWebLogStatusDlg import(&ini, webHooks, [this] { return Now(); });
    import.SetDeck(Deck().Playlist(), 2);
    EXPECT_TRUE(import.Step());
    EXPECT_EQ(import.State(), CImportWebLogStatusDlg::kStateCancelled);
    EXPECT_EQ(messages, (std::vector<std::string>{"File Open Error: Can't open the selected Import file."}));
    EXPECT_EQ(ini.GetString("Web Publish Automation Deck 2", "Import Web Log Name", "", false),
              folder.Path("missing.log"));

    // With no hooks set there is nobody to choose a log, which ends the import on its first step
    // just as a cancelled choice does.
    CImportWebLogStatusDlg cancelled(&ini, WEB_IMPORT_HOOKS(), [this] { return Now(); });
    cancelled.SetDeck(Deck().Playlist(), 1);
    EXPECT_TRUE(cancelled.Step());
    EXPECT_EQ(Type(1), kTypeSkip);
}

TEST_F(WebLogImportTest, TheDecksRequestReachesTheImportAndItsWindowRunsItToTheEnd)
{
    WebBreak(0, 10, 0, 0, 60, "Morning");
    const std::string log = WriteLog("deck.log", {Line("C1", "10:00:00"), Line("NOFILE", "10:00:01")});
    services.OpenFileDialog = [log](const std::string&, const std::string&, const std::string&, std::string& path) {
        path = log;
        return true;
    };
    std::vector<std::string> shown;
    LOG_IMPORT_UI ui;
    // Records each dialog's title and returns at once, so no dialog waits for a user.
    ui.RunModal = [&shown](QDialog& dialog) {
        shown.push_back(dialog.windowTitle().toStdString());
        return 0;
    };
    CLogImportRunner runner(services, ui);
    WEB_LOG_IMPORT_REQUEST request;
    request.strSourceFolder = carts;
    request.strAlias = "NEWS";
    request.nCartOffset = 1;
    request.nCartLength = 14;
    request.nAirTimeOffset = 16;
    request.strReportFileName = folder.Path("reports/deck.txt");
    std::filesystem::create_directories(folder.Path("reports"));
    const std::unique_ptr<CImportWebLogStatusDlg> pDeckImport = runner.PrepareWebImport(Deck(), request);
    CImportWebLogStatusWindow window(*pDeckImport);
    EXPECT_EQ(window.windowTitle(), "Import Status");
    // The timer handler is called by hand, so the test needs no running event loop; the bound
    // keeps it from hanging.
    for (int n = 0; n < 5000 && !pDeckImport->IsFinished(); ++n)
        window.OnTimer();
    EXPECT_TRUE(pDeckImport->IsFinished());
    EXPECT_EQ(WebLinesAfter(1), (std::vector<std::string>{"C1.txt NEWS 4"}));
    // Missing codes are stored already padded to the eight characters of the report column.
    EXPECT_EQ(pDeckImport->m_missing, (std::vector<std::string>{"  NOFILE"}));
    // The date prompt and the report viewer were shown on the way.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "Import Report");
}

// The import with the program's own Web Publish line.
class WebLogImportWebLineTest : public WebLogImportTest
{
protected:
    WebLogImportWebLineTest() { RegisterMessageCommands(&message); }
    ~WebLogImportWebLineTest() override
    {
        // The import and the deck must go before the registration is withdrawn. Left to the base
        // class, they would be destroyed after message, the member that the commands were
        // registered with.
        pImport.reset();
        pDeck.reset();
        RegisterMessageCommands(nullptr);
    }

    // The Web Publish lines from the line on, as "file alias command action".
    std::vector<std::string> PublishLinesAfter(int nLine)
    {
        std::vector<std::string> lines;
        for (int n = nLine; Type(n) == kTypeWebPublish; ++n)
        {
            const auto* pWeb = dynamic_cast<const CCommandWeb*>(Deck().Playlist().GetLine(n));
            // A line of another class yields a text that cannot match, so the comparison fails
            // with a readable reason.
            lines.push_back(pWeb ? pWeb->m_strFilePath + " " + pWeb->m_strAlias + " " + std::to_string(pWeb->m_nCommand) +
                                       " " + std::to_string(pWeb->m_nAction)
                                 : "not a Web Publish line");
        }
        return lines;
    }

    MESSAGE_COMMAND_SERVICES message;
};

TEST_F(WebLogImportWebLineTest, PlacedLinesAreWebPublishLinesThatKeepTheirFieldsThroughASaveAndALoad)
{
    bool bTagged = false;
    // The services hold a pointer to the flag, so changing bTagged in each pass switches the file
    // layout without setting the services again.
    services.pUseNewPlaylistFileFormat = &bTagged;
    // The legacy layout first: a playlist loaded from a tagged file is saved tagged from then on.
    for (const bool bLayout : {false, true})
    {
        bTagged = bLayout;
        WebBreak(0, 10, 0, 0, 60, "Morning");
        // In the second pass the playlist still holds the lines loaded in the first; the run
        // replaces them, so two lines are expected again.
        Run({Line("C1", "10:00:00"), Line("C2", "10:00:30")});
        const std::vector<std::string> placed = {"C1.txt WEBNEWS 4 0", "C2.txt WEBNEWS 4 0"};
        ASSERT_EQ(PublishLinesAfter(1), placed) << bLayout;
        std::string parameters;
        Deck().Playlist().GetLine(1)->GetParameters(parameters, 1);
        EXPECT_EQ(parameters, "C1.txt to WEBNEWS");

        const std::string path = folder.Path(bLayout ? "tagged.ply" : "legacy.ply");
        ASSERT_EQ(Deck().Playlist().Save(path), 1);
        // Removes the break and its two lines, so what is found after the load can only have come
        // from the file.
        Deck().Playlist().DeleteLines(0, 3);
        ASSERT_EQ(Type(1), kTypeSkip);
        ASSERT_EQ(Deck().Playlist().Load(path, false, nullptr), 1) << bLayout;
        EXPECT_EQ(Type(0), kTypeScheduledWebBreak);
        EXPECT_EQ(PublishLinesAfter(1), placed) << bLayout;
        EXPECT_EQ(Type(3), kTypeSkip);
    }
}

} // namespace
