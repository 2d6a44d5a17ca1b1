// The log import's windows: the status window that steps an import, the report viewer, the
// log-line view of a Play Wave line and Schedule Music Setup.
#include "ImportTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "import/ui/CLogImportRunner.h"
#include "import/ui/ImportLogDialogs.h"
#include "ui/CGenericPrint.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>

namespace
{

// Widgets need a QApplication. Registering the environment while globals are initialised puts it
// in place before the tests run, and GoogleTest takes ownership of the object, so it is not
// deleted here.
const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class ImportDialogsTest : public ImportFixture
{
};

// Drives a whole import without a screen: the runner passes each window to RunModal, which works
// it by hand and returns its result. The status window comes first and carries the import to its
// end, then the viewer shows the report. The second half asks the placed line where it came from.
TEST_F(ImportDialogsTest, StatusWindowStepsTheDecksImportToItsEndAndCloses)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    Cut("SPOT1.wav");
    // The column counts from one: in "10:00:00   SPOT1" eight characters of time and three spaces
    // come first, so the cart code starts at column 12.
    ini.PutInt("Automation", "ImportTrafficCartOffset", 12);
    ini.PutInt("Automation", "ImportTrafficCartLength", 8);
    LOG_IMPORT_UI ui;
    std::vector<std::string> shown;
    ui.RunModal = [&shown](QDialog& dialog) {
        shown.push_back(dialog.windowTitle().toStdString());
        // No event loop runs here, so the timer that advances the import is fired by hand.
        if (auto* pStatus = dynamic_cast<CImportLogStatusWindow*>(&dialog))
            for (int n = 0; n < 3; ++n)
                pStatus->OnTimer();
        if (auto* pViewer = dynamic_cast<CFileDisplayDlg*>(&dialog))
        {
            EXPECT_NE(pViewer->Text().toStdString().find("Missing Cart Codes:"), std::string::npos);
        }
        return dialog.result();
    };
    CLogImportRunner runner(services, ui);
    LOG_IMPORT_REQUEST request;
    request.nKind = kImportTraffic;
    request.strImportFolder = audio;
    // The log comes from the deck's file chooser, which names the line's log file.
    const std::string logPath = WriteLog("day.log", {"10:00:00   SPOT1"});
    services.OpenFileDialog = [&logPath](const std::string& title, const std::string&, const std::string&,
                                         std::string& path) {
        EXPECT_EQ(title, "Import Traffic Log Filename");
        path = logPath;
        return true;
    };
    request.nYear = 2025;
    request.nMonth = 3;
    request.nDay = 11;
    EXPECT_EQ(runner.RunLogImport(Deck(), request), logPath);
    // The chosen log is remembered in the settings under the traffic import's own key.
    EXPECT_EQ(ini.GetString("Automation", "DefaultImportTrafficPath", "", false), logPath);
    EXPECT_EQ(shown, (std::vector<std::string>{"Import Status", "Import Report"}));
    ASSERT_NE(PlayAt(1), nullptr);
    EXPECT_EQ(PlayAt(1)->m_strImportLogLine, "10:00:00   SPOT1");

    // The line's log-line command shows where it came from, in "Audio Recon Log Line".
    std::vector<std::string> texts;
    // The dialog is built but never shown, and its labels are read directly. The callback answers
    // true without changing the line, so the log text on the playlist line must come out the same
    // at the end.
    play.EditImportLogLine = [&texts](IMPORT_LOG_LINE& line) {
        CImportLogLineDlg dialog(line.strLine, line.strFile, line.strAudioFile);
        EXPECT_EQ(dialog.windowTitle(), "Audio Recon Log Line");
        // These are the labels' object names. After a rename findChild would return null and the
        // test would crash instead of failing cleanly.
        for (const char* name : {"logLine", "logFile", "audioFile"})
            texts.push_back(dialog.findChild<QLabel*>(name)->text().toStdString());
        return true;
    };
    PlayAt(1)->EditLogLineInfo();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "10:00:00   SPOT1");
    // The line keeps only the file name of the log, although the import was given its full path.
    EXPECT_EQ(texts[1], "day.log");
    EXPECT_EQ(Lower(texts[2]), Lower(audio + "SPOT1.wav"));
    EXPECT_EQ(PlayAt(1)->m_strImportLogLine, "10:00:00   SPOT1");
}

// The report viewer of a deck's import saves through the program's common file chooser, opened
// with its prompt, its own settings key and the report file types, and proposes next time the
// name chosen the first time.
TEST_F(ImportDialogsTest, TheReportViewerSavesThroughTheCommonChooser)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    Cut("SPOT1.wav");
    ini.PutInt("Automation", "ImportTrafficCartOffset", 12);
    ini.PutInt("Automation", "ImportTrafficCartLength", 8);
    // One request to the chooser. The folder and name are what the viewer proposed, not what was
    // answered; the defaulted comparison lets a whole request be checked at once.
    struct ASKED
    {
        std::string prompt, settingsName, fileTypes, folder, name;
        bool operator==(const ASKED&) const = default;
    };
    std::vector<ASKED> asked;
    const std::string keptFolder = folder.Path("kept"); // the chooser answers without a separator
    std::filesystem::create_directories(keptFolder);
    LOG_IMPORT_UI ui;
    ui.ChooseFile = [&](const std::string& prompt, const std::string& settingsName, const std::string& fileTypes,
                        std::string& chosenFolder, std::string& chosenName) {
        // Recorded before the two output arguments are overwritten, or the proposals would be
        // lost.
        asked.push_back({prompt, settingsName, fileTypes, chosenFolder, chosenName});
        chosenFolder = keptFolder;
        chosenName = "kept.txt";
        return true;
    };
    std::string shownText;
    ui.RunModal = [&shownText](QDialog& dialog) {
        if (auto* pStatus = dynamic_cast<CImportLogStatusWindow*>(&dialog))
            for (int n = 0; n < 3; ++n)
                pStatus->OnTimer();
        if (auto* pViewer = dynamic_cast<CFileDisplayDlg*>(&dialog))
        {
            shownText = pViewer->Text().toStdString();
            // Saved twice in the same viewer: the first answer should become the second proposal.
            pViewer->OnSave();
            pViewer->OnSave();
        }
        return dialog.result();
    };
    CLogImportRunner runner(services, ui);
    LOG_IMPORT_REQUEST request;
    request.nKind = kImportTraffic;
    request.strImportFolder = audio;
    // With the path given, no log chooser is needed. GONE1 has no cut on disk, so the report has a
    // missing cart to list.
    request.strLogPath = WriteLog("day.log", {"10:00:00   SPOT1", "10:00:10   GONE1"});
    request.nYear = 2025;
    request.nMonth = 3;
    request.nDay = 11;
    runner.RunLogImport(Deck(), request);

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].prompt, "Please select the name to save to:");
    EXPECT_EQ(asked[0].settingsName, "FileDisplayDlg");
    EXPECT_EQ(asked[0].fileTypes, "log|rpt|txt|");
    // Makes the next check meaningful: the name can only have come from the first answer.
    EXPECT_NE(asked[0].name, "kept.txt");
    // The folder was answered without a closing separator and is proposed again with one.
    EXPECT_EQ(asked[1], (ASKED{"Please select the name to save to:", "FileDisplayDlg", "log|rpt|txt|",
                               keptFolder + "/", "kept.txt"}));
    const std::string saved = ReadAll(keptFolder + "/kept.txt");
    // The report writes cart codes in lower case, right-aligned in eight columns: three spaces and
    // "gone1".
    EXPECT_NE(saved.find("   gone1"), std::string::npos) << saved;
    EXPECT_FALSE(shownText.empty());
}

TEST_F(ImportDialogsTest, ReportViewerShowsTheWholeFileSavesAndPrints)
{
    std::string text;
    // Makes a text longer than 64 KB, with an end marker to show that neither loading nor saving
    // cuts it short.
    for (int n = 0; text.size() < 70000; ++n)
        text += "line " + std::to_string(n) + "\r\n";
    text += "THE END";
    CFileDisplayDlg viewer;
    viewer.m_strFile = WriteFile("report.txt", text);
    viewer.m_strCaption = "Import Report";
    viewer.m_strTitle = "Import Log Report for log file: day.log";
    viewer.m_strSaveTo = folder.Path("Rep_Morning.txt");
    // Called once the fields are filled in, since it works from them.
    viewer.Load();
    EXPECT_EQ(viewer.windowTitle(), "Import Report");
    EXPECT_TRUE(viewer.Text().endsWith("THE END"));

    std::vector<std::pair<std::string, std::string>> proposals;
    const std::string chosen = folder.Path("saved.txt");
    // This hook receives the proposed folder and name separately but returns one full path.
    viewer.ChooseSaveName = [&](const std::string& folderPart, const std::string& name, std::string& path) {
        proposals.emplace_back(folderPart, name);
        path = chosen;
        return true;
    };
    // The target already holds 100000 bytes, more than the report's 70000 or so. A save that did
    // not truncate the file would leave old bytes behind and fail the size check.
    WriteFile("saved.txt", std::string(100000, 'x'));
    viewer.OnSave();
    viewer.OnSave();
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[0].second, "Rep_Morning.txt");
    // After the first save the chosen name replaces the one from m_strSaveTo as the proposal.
    EXPECT_EQ(proposals[1].second, "saved.txt");
    const std::string saved = ReadAll(chosen);
    EXPECT_EQ(saved.size(), text.size()); // the whole text, nothing left of the longer file
    EXPECT_EQ(saved.substr(saved.size() - 7), "THE END");

    std::vector<std::string> errors;
    viewer.ShowError = [&errors](const std::string& message, const std::string& caption) {
        errors.push_back(caption + ": " + message);
    };
    // The parent folder does not exist, so the file cannot be opened, and the failure must reach
    // the user as a message.
    viewer.ChooseSaveName = [this](const std::string&, const std::string&, std::string& path) {
        path = folder.Path("no/such/folder/x.txt");
        return true;
    };
    viewer.OnSave();
    EXPECT_EQ(errors, std::vector<std::string>{"Couldn't open the file: We could not open the specified file."});

    CGenericPrint print;
    const std::string pdf = folder.Path("report.pdf");
    // Takes the place of the print dialog and sends the pages to a PDF file, so no printer is
    // needed.
    print.SetPrintDialog([&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    viewer.m_pPrint = &print;
    viewer.OnPrint();
    EXPECT_GT(print.GetPagesPrinted(), 1);
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(ImportDialogsTest, ScheduleMusicSetupRefusesNegativeSeparationsAndClearsHistoryOnlyOnOk)
{
    const std::string userFolder = folder.Path("user/");
    folder.Path("user/ScheduleMusic/");
    const std::string history = WriteFile("user/ScheduleMusic/History.log", "a;b;c\r\n");
    CScheduleMusicSetupDlg dialog(ini, audio, userFolder);
    EXPECT_EQ(dialog.m_pFolder->text().toStdString(), audio);
    EXPECT_EQ(dialog.m_pRetries->text(), "1000");
    EXPECT_EQ(dialog.m_pTolerance->text(), "1");
    std::vector<std::string> errors;
    dialog.ShowError = [&errors](const std::string& text, const std::string& caption) {
        errors.push_back(caption + ": " + text);
    };
    struct CASE
    {
        QLineEdit* pEdit;
        const char* message;
    };
    for (const CASE& c : {CASE{dialog.m_pFilename, "The Filename Separation must be greater than or equal to zero."},
                          CASE{dialog.m_pArtist, "The Artist Separation must be greater than or equal to zero."},
                          CASE{dialog.m_pDescription,
                               "The Description Separation must be greater than or equal to zero."}})
    {
        // Cleared for each field, so that the comparison below expects exactly one message.
        errors.clear();
        c.pEdit->setText("-1");
        dialog.OnOK();
        EXPECT_EQ(errors, std::vector<std::string>{std::string("Invalid Parameter: ") + c.message});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Zero is the smallest value allowed. Putting it back makes the next pass fail on its own
        // field alone, and it is also the value found in the settings at the end.
        c.pEdit->setText("0");
    }
    // Captured by reference, so changing it later changes the answer the same hook gives.
    bool bAnswer = false;
    dialog.AskOkCancel = [&bAnswer](const std::string&, const std::string& caption) {
        EXPECT_EQ(caption, "Clear History");
        return bAnswer;
    };
    dialog.OnClearHistory();
    EXPECT_TRUE(std::filesystem::exists(history));
    bAnswer = true;
    // The OK that counts is the one given to this question: the history file is gone before the
    // dialog itself is accepted.
    dialog.OnClearHistory();
    EXPECT_FALSE(std::filesystem::exists(history));

    dialog.m_pHistory->setText("0");
    dialog.m_pFolder->setText("/music/");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The fallback of -5 could not pass the dialog's own check for this field, so reading 0 proves
    // that the value was stored.
    EXPECT_EQ(ini.GetInt("Music Schedule", "Filename Separation", -5, false), 0);
    EXPECT_EQ(ini.GetInt("Music Schedule", "Number Of Files To Keep In History", -5, false), 0);
    EXPECT_EQ(ini.GetString("Music Schedule", "Folder", "", false), "/music/");
}

} // namespace
