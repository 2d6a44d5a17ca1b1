/*
 * Drives the notepad's web, send and e-mail exports from the document's commands down to the
 * files, mails and started programs they leave behind. The fixture opens a real notepad document
 * over a temporary folder tree and puts canned answers in the hooks where dialogs would appear. A
 * test adjusts the fixture's fields or swaps a hook, runs a command, then reads back the output
 * folder, the mail caught by a local SMTP peer and the collected messages. The application object
 * and the hook tables are shared by the whole process, so the constructor sets them up before the
 * document opens and the destructor puts them back before the next test.
 */
#include "support/LocalTimes.h"
#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "audio/CConvertAudioFormat.h"
#include "news/notepad/NotepadTools.h"
#include "news/notepad/ui/AddressBookDialogs.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadExportHooks.h"
#include "news/notepad/ui/NotepadWindows.h"
#include "peers/SmtpServerPeer.h"
#include "sales/links/COutlookMailer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The initialiser runs before main, so the environment is registered by the time the tests start.
// GoogleTest takes ownership of the object, which is why nothing deletes it here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Binary mode keeps CR LF intact for the checks on line ends. A file that cannot be opened gives
// an empty string, so a missing export shows up as a failed text check.
std::string Slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The temporary stream closes at the end of the statement, so the content is on disk when the
// function returns. The parent folder must exist already.
void Spit(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Splits at CR LF and drops the separators: "a\r\nb\r\n" gives "a" and "b", with start ending at
// 6, the text's size. An unterminated tail is not returned but fails the check below, which is an
// EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

// A quarter second of a 44.1 kHz mono 16-bit square tone.
void WriteWave(const std::string& path)
{
    // 11025 samples at 44100 a second last 0.25 s, and at two bytes a sample they take 22050
    // bytes.
    const uint32_t nRate = 44100, nSamples = 11025, nData = nSamples * 2;
    std::ofstream out(path, std::ios::binary);
    // Copies the integer's bytes as they lie in memory, so the little-endian fields of a WAVE file
    // come out right on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's head make 36, so with the samples it is 22086.
    u32(36 + nData);
    out << "WAVEfmt ";
    // A 16-byte format chunk follows: PCM, one channel, the sample rate, 88200 bytes a second, 2
    // bytes a frame, 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(nRate);
    u32(nRate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(nData);
    // A period of 100 samples gives a 441 Hz tone. The cast wraps -3000 to 62536, which has the
    // same 16 bits as the signed sample.
    for (uint32_t n = 0; n < nSamples; ++n)
        u16(static_cast<uint16_t>((n % 100) < 50 ? 3000 : -3000));
}

// A notepad in a main window over a home folder, its dialogs answered by the test.
class NotepadExportTest : public ::testing::Test
{
protected:
    // Creates the folders the notepad reads from, but neither inFolder nor archiveFolder, so that
    // a test can tell whether an export made them.
    NotepadExportTest()
    {
        fs::create_directories(user);
        fs::create_directories(audio);
        fs::create_directories(stories);
        UseIniCacheIn(home);
        std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof theApp.m_stationConfig.szHomeFolder, "%s",
                      home.c_str());
        std::snprintf(theApp.m_stationConfig.szUserFolder, sizeof theApp.m_stationConfig.szUserFolder, "%s",
                      user.c_str());
        theApp.m_strSysdatPath = home;
        theApp.m_strLoggedInPerson = "alice";
        theApp.m_strUserName = "alice";
        theApp.m_strDefaultNotepadDirectory = stories;
        theApp.m_strDefaultPlayPath = audio;
        theApp.m_bAppendDateToWebPublishFilenames = true;
        // A fixed clock makes the generated names predictable: 09:30:15 on 3 July 2019 appears as
        // "_093015" in an export's name and as "07-03-2019.09-30-15" in an archive's.
        theApp.m_clock.Now = [] { return CTime(LocalTime(2019, 7, 3, 9, 30, 15)); };
        CQVNoteDoc::ResetBackupsSetting();

        NOTEPAD_HOOKS& hooks = CQVNoteDoc::Hooks();
        // The table is copied before the first change to it, because hooks refers to the shared
        // object itself.
        m_savedHooks = hooks;
        hooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        hooks.AskYesNo = [](const std::string&) { return true; };
        hooks.AskSave = [](bool, bool& bRetain) {
            bRetain = false;
            return 6;
        };
        // Stands in for the user at the header dialog. The slug goes through the real edit field
        // and OnOK, so the dialog's own clean-up of it is tested too; the publish time and archive
        // flag are set after OnOK so that nothing it does can replace them. A refusal by OnOK
        // counts as a cancel.
        hooks.RunHeaderDialog = [this](CTextFileHeaderDlg& dialog) {
            labelOverrides = dialog.m_strLabelOverrides;
            dialog.SlugEdit()->setText(QString::fromStdString(slug));
            if (!dialog.OnOK())
                return false;
            dialog.m_publishTime = publishTime;
            dialog.m_bArchiveToFileLog = bArchive;
            webCommand = dialog.m_strWebCommand;
            return true;
        };
        hooks.ChooseFolder = [this](const std::string&) { return archiveFolder; };
        m_savedSources = CTextFileHeaderDlg::SourceProvider();
        CTextFileHeaderDlg::SourceProvider() = TestHeaderSources;

        NOTEPAD_EXPORT_HOOKS& export_ = NOTEPAD_EXPORT_HOOKS::Get();
        m_savedExport = export_;
        // Reads the fields when called, so a test can change aliasLine between two commands
        // without installing a new hook.
        export_.ChooseCaptureAlias = [this](std::string& line, std::string& folder) {
            line = aliasLine;
            folder = inFolder;
            return true;
        };
        // Runs the real converter, so the mail tests attach genuine MP3 output. The error text is
        // handed over whether or not the run succeeded.
        export_.ConvertToMp3 = [](const std::string& source, const std::string& target, std::string& error) {
            CConvertAudioFormat convert(1);
            convert.SetTargetFormat("MP3", 112);
            convert.SetFiles(source, target);
            const bool bDone = convert.Run();
            error = convert.GetError();
            return bDone;
        };
        // The sibling program is waited for here, so that its record is there to read.
        export_.StartProgram = [](const std::string& program, const std::vector<std::string>& arguments) {
            return NotepadTools::RunAndWait(program, arguments);
        };

        // The order matters: the notepad template is used only after the templates are registered,
        // and the view is taken from the document that the template opened.
        RegisterNotepadWindows();
        theApp.RegisterDocumentTemplates();
        ShowMainWindow(main);
        pDoc = dynamic_cast<CQVNoteDoc*>(theApp.m_pNotepadTemplate->OpenDocumentFile({}));
        pView = dynamic_cast<CQVNoteView*>(pDoc->GetViews().front());
    }

    // The frames go first, while the hooks are still in place, with the discard flag set so that
    // modified notepads can close unsaved. The hooks hold this fixture's address, so they must be
    // replaced before it is gone; the main window pointer is cleared because the window is a
    // member about to be destroyed.
    ~NotepadExportTest() override
    {
        theApp.m_bDiscardUnsavedNotepads = true;
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pNotepadTemplate->GetFrames())
            delete pFrame;
        theApp.m_bDiscardUnsavedNotepads = false;
        CQVNoteDoc::Hooks() = m_savedHooks;
        NOTEPAD_EXPORT_HOOKS::Get() = m_savedExport;
        CTextFileHeaderDlg::SourceProvider() = m_savedSources;
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        theApp.m_clock = CAppClock();
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
        fs::remove_all(root);
    }

    // The process id keeps test programs running at the same time apart. Paths are built by plain
    // concatenation, hence the trailing slash, and the members below depend on being initialised
    // in this order.
    const std::string root = (fs::temp_directory_path() / ("notepad-export-" + std::to_string(::getpid()))).string() + "/";
    const std::string home = root + "home/";
    const std::string user = home + "USERS/ALICE/";
    const std::string audio = root + "audio/";
    const std::string stories = root + "stories/";
    // The folder the alias picker hands back, where the web and send exports put their files.
    std::string inFolder = root + "in/";
    std::string archiveFolder = root + "archive/";
    std::string aliasLine = "News;Local;";
    // Deliberately differs from the fixed clock, so a mix-up of publish time and current time
    // would show.
    std::time_t publishTime = LocalTime(2019, 7, 4, 6, 0, 0);
    bool bArchive = false;
    // Holds the three characters that the exports treat specially: '/' and ':' become '_' in the
    // header, and '.' becomes '_' in file names alone.
    std::string slug = "A/B: test.";
    // The next two are recorded from the header dialog, for comparison with the alias line and the
    // descriptor.
    std::string labelOverrides;
    std::string webCommand;
    // Collects what the notepad would have shown in message boxes; empty means that nothing was
    // reported.
    std::vector<std::string> messages;
    QMainWindow main;
    CQVNoteDoc* pDoc = nullptr;
    CQVNoteView* pView = nullptr;

private:
    NOTEPAD_HOOKS m_savedHooks;
    NOTEPAD_EXPORT_HOOKS m_savedExport;
    std::function<CTextFileHeaderDlg::SOURCES()> m_savedSources;
};

// Runs both commands against three alias lines and checks the exported text, its descriptor and
// the notepad's unchanged state.
TEST_F(NotepadExportTest, WebAndSendDropTheStoryAndItsDescriptor)
{
    // The name "news1" is found through the default play path and expands to the full file path in
    // the export. "nowhere" has no file and must stay as typed.
    Spit(audio + "news1.wav", "RIFF");
    pView->SetText("Lead in\n[news1]\n[nowhere]\n");
    struct CASE
    {
        int nCommand;
        const char* alias;
        const char* line5;
        const char* line6;
    };
    // An alias field counts only when a semicolon closes it: "News;Local;" fills both descriptor
    // lines, "News;Local" leaves the second field out, and "News" leaves both empty.
    for (const CASE& c : {CASE{CQVNoteDoc::ID_WEB, "News;Local;", "Local", "News"},
                          CASE{CQVNoteDoc::ID_SEND, "News;Local", "", "News"},
                          CASE{CQVNoteDoc::ID_WEB, "News", "", ""}})
    {
        SCOPED_TRACE(c.alias);
        // The fixed clock gives all three cases the same file names, so leftovers from one case
        // could otherwise satisfy the next.
        fs::remove_all(inFolder);
        aliasLine = c.alias;
        pDoc->SetModifiedFlag(true);
        ASSERT_TRUE(pDoc->OnCommand(c.nCommand));
        EXPECT_EQ(labelOverrides, c.alias) << "the alias line labels the header dialog";
        EXPECT_TRUE(pDoc->IsModified()) << "the copy leaves the notepad's own state alone";
        const std::string text = Slurp(inFolder + "A_B_ test__093015.txt");
        // The header dialog has already turned the slug's ':' and '/' into '_'; its '.' stays
        // in the header and the descriptor, the file names have '_'.
        EXPECT_NE(text.find("A_B_ test."), std::string::npos) << "the header goes with the text";
        EXPECT_NE(text.find("[" + audio + "news1.wav]"), std::string::npos) << text;
        EXPECT_NE(text.find("[nowhere]"), std::string::npos) << text;

        const std::string dat = inFolder + "A_B_ test__093015.dat";
        // Indexes count from zero, so lines[4] is the descriptor's fifth line.
        const std::vector<std::string> lines = CrLfLines(Slurp(dat));
        ASSERT_EQ(lines.size(), 23u);
        EXPECT_EQ(lines[1], "alice");
        EXPECT_EQ(lines[2], "A_B_ test.");
        EXPECT_EQ(lines[3], "TEXT_PLACEHOLDER");
        EXPECT_EQ(lines[4], c.line5);
        EXPECT_EQ(lines[5], c.line6);
        // The descriptor's text carries the current time in seconds, while the file's modification
        // time, checked below, carries the publish time.
        EXPECT_EQ(lines[9], std::to_string(LocalTime(2019, 7, 3, 9, 30, 15)));
        EXPECT_EQ(lines[12], "KEYWORDS_PLACEHOLDER");
        EXPECT_FALSE(webCommand.empty());
        EXPECT_EQ(lines[13], webCommand);
        // stat reports the time as a time_t, which compares directly with publishTime;
        // std::filesystem uses a clock type of its own.
        struct stat status{};
        ASSERT_EQ(::stat(dat.c_str(), &status), 0);
        EXPECT_EQ(status.st_mtime, publishTime);
    }
    EXPECT_TRUE(fs::is_directory(home + "dbcapture/OUTLOG"));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(fs::exists(stories + "A_B_ test_.txt")) << "the notepad's own story was not written";
}

TEST_F(NotepadExportTest, WebArchivesOnlyAfterTheDescriptorIsWritten)
{
    pView->SetText("Body\n");
    bArchive = true;
    // Must exist beforehand, since fs::is_empty throws for a missing path.
    fs::create_directories(archiveFolder);
    // A folder in the descriptor's place: it cannot be created.
    fs::create_directories(inFolder + "A_B_ test__093015.dat");
    pDoc->OnWeb();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Could not create " + inFolder + "A_B_ test__093015.dat");
    EXPECT_TRUE(fs::is_empty(archiveFolder)) << "nothing was archived";

    // Removes the obstructing folder, so the same command now gets through to the archive step.
    fs::remove_all(inFolder);
    messages.clear();
    pDoc->OnWeb();
    EXPECT_TRUE(messages.empty());
    // The name joins the cleaned slug, the user and the clock's date and time, not the publish
    // time. The open document then takes over this name.
    EXPECT_TRUE(fs::exists(archiveFolder + "A_B_ test_.alice.07-03-2019.09-30-15.txt"));
    EXPECT_EQ(pDoc->GetFileName(), "A_B_ test_.alice.07-03-2019.09-30-15.txt");
}

// Sends through the built-in mail engine to a local server, expecting one mail with the audio as
// MP3 attachments and a second that confirms it to the sender.
TEST_F(NotepadExportTest, MailEngineSendsTheStoryWithItsAudioAndAConfirmation)
{
    SmtpServerPeer server(root + "smtp");
    ASSERT_TRUE(server.IsRunning());
    theApp.m_bMailEngineReady = true;
    theApp.m_strSmtpServer = "127.0.0.1:" + std::to_string(server.Port());
    theApp.m_strEmailFrom = "desk@station.test";
    theApp.m_nEmailMode = kEmailModeDruvette;
    theApp.m_strNotepadEmailTo = "news@metro.test";
    // The two spellings of the extension check that letter case does not matter. The third cue in
    // the text, gone.wav, is never created.
    WriteWave(root + "cue1.wav");
    WriteWave(root + "cue2.WAV");
    pDoc->GetHeader().Slug = "Storm";
    pView->SetText("Storm text\n[" + root + "cue1.wav]\nmiddle\n[" + root + "cue2.WAV]\n[" + root + "gone.wav]\n");
    // The dialog is not shown, so the hook makes the calls that showing and accepting it would.
    // OnInitDialog comes first because it fills in the subject from the slug, and the confirm flag
    // is set after OnOK so that it stands.
    NOTEPAD_EXPORT_HOOKS::Get().RunEmailDialog = [](CNotepadEmailDlg& dialog) {
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.m_strSubject, "Storm");
        dialog.OnOK();
        dialog.m_bConfirm = true;
        return true;
    };
    ASSERT_TRUE(pDoc->OnCommand(CQVNoteDoc::ID_EMAIL));
    EXPECT_TRUE(messages.empty());

    std::string mail = Slurp(root + "smtp/smtp.mail");
    std::erase(mail, '\r');
    // Starting at 1 passes over the MAIL FROM at the very beginning, so this finds where the
    // second message starts.
    const size_t second = mail.find("MAIL FROM: ", 1);
    ASSERT_NE(second, std::string::npos) << mail;
    const std::string story = mail.substr(0, second), confirmation = mail.substr(second);
    EXPECT_EQ(mail.find("MAIL FROM: ", second + 1), std::string::npos) << "two messages";
    EXPECT_NE(story.find("RCPT TO: news@metro.test\n"), std::string::npos) << story;
    EXPECT_NE(story.find("Subject: Storm\n"), std::string::npos);
    EXPECT_NE(story.find("Storm text"), std::string::npos);
    EXPECT_NE(story.find("filename=\"cue1.mp3\""), std::string::npos) << story.substr(0, 2000);
    EXPECT_NE(story.find("filename=\"cue2.mp3\""), std::string::npos);
    EXPECT_EQ(story.find("gone"), story.rfind("gone")) << "the missing cue is named in the text only";
    EXPECT_NE(confirmation.find("RCPT TO: desk@station.test\n"), std::string::npos) << confirmation;
    EXPECT_NE(confirmation.find("Storm\n\nThis email was sent on 07/03/2019 09:30 AM  by "), std::string::npos)
        << confirmation;
    EXPECT_EQ(confirmation.find("filename="), std::string::npos);
    EXPECT_EQ(theApp.m_iniCache.GetString("Velmarin", "Notepad Email To", "", false), "news@metro.test");
}

// Replaces the external mail program with a shell script that records its arguments, then removes
// it to check the report of a failed start.
TEST_F(NotepadExportTest, MailProgramGetsTheCopyAndItsFourArguments)
{
    theApp.m_nEmailMode = kEmailModeVIrorezi;
    const std::string program = home + "Pelvorn.exe";
    // printf repeats its format for each argument, so args.txt has one line per argument and shows
    // where they were split.
    Spit(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + root + "args.txt\"\n");
    fs::permissions(program, fs::perms::owner_all);
    NOTEPAD_EXPORT_HOOKS& hooks = NOTEPAD_EXPORT_HOOKS::Get();
    hooks.RunAddressDialog = [](EmailAddressDlg& dialog) {
        dialog.m_strText = "Metro";
        return true;
    };
    hooks.RunFolderDialog = [](EmailFolderDlg& dialog) {
        dialog.m_strFolder = "Desk";
        return true;
    };
    // Both dots and the slash turn into '_', giving "___Up", so the slug cannot lead the copy out
    // of the Temp folder.
    pDoc->GetHeader().Slug = "../Up";
    pDoc->GetHeader().Owner = "alice";
    pView->SetText("Mail body\n");
    pDoc->OnEmail();
    const std::string copy = user + "Temp/___Up_093015.txt";
    // The quotation marks around File= are part of the argument itself; the other three arguments
    // carry none.
    EXPECT_EQ(Slurp(root + "args.txt"),
              "\"File=" + copy + "\"\nTo=Metro\nFolder=Desk\nRoot=" + home + "\n");
    const std::string text = Slurp(copy);
    EXPECT_NE(text.find("Mail body"), std::string::npos);
    EXPECT_EQ(text.find("FILEOWNR:"), std::string::npos) << "the copy carries no owner\n" << text;
    EXPECT_TRUE(messages.empty());

    fs::remove(program);
    pDoc->OnEmail();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Cannot execute " + program);
}

TEST_F(NotepadExportTest, NoConfirmationAfterTheStoryMailFailed)
{
    SmtpServerPeer server(root + "smtp");
    ASSERT_TRUE(server.IsRunning());
    theApp.m_bMailEngineReady = true;
    theApp.m_strSmtpServer = "127.0.0.1:" + std::to_string(server.Port());
    theApp.m_strEmailFrom = "desk@station.test";
    theApp.m_nEmailMode = kEmailModeDruvette;
    theApp.m_strNotepadEmailTo = "news@metro.test";
    std::vector<std::string> errors;
    // The fixture does not restore this table, and the hook below refers to a local vector, so the
    // test must put the old hooks back itself before it ends.
    const CUiHooks savedUi = theApp.m_uiHooks;
    theApp.m_uiHooks.MessageBoxCaptioned = [&](const std::string& text, const std::string&) { errors.push_back(text); };
    WriteWave(root + "cue1.wav");
    pView->SetText("Storm text\n[" + root + "cue1.wav]\n");
    NOTEPAD_EXPORT_HOOKS& hooks = NOTEPAD_EXPORT_HOOKS::Get();
    // A converter that says it worked but left no MP3: the story mail cannot carry its audio.
    hooks.ConvertToMp3 = [](const std::string&, const std::string&, std::string&) { return true; };
    hooks.RunEmailDialog = [](CNotepadEmailDlg& dialog) {
        dialog.OnInitDialog();
        dialog.OnOK();
        dialog.m_bConfirm = true;
        return true;
    };
    pDoc->OnEmail();
    theApp.m_uiHooks = savedUi;
    EXPECT_EQ(errors.size(), 1u) << "the failure is reported once";
    // An empty record means that neither the story nor the confirmation reached the server.
    EXPECT_EQ(server.Mail(), "") << "nothing claims that the mail went out";
}

TEST_F(NotepadExportTest, WebWithoutAnAliasPickerSaysSo)
{
    // An empty function stands for a system without a picker. The command still counts as handled,
    // but it must report this once and write nothing.
    NOTEPAD_EXPORT_HOOKS::Get().ChooseCaptureAlias = nullptr;
    pDoc->SetModifiedFlag(true);
    ASSERT_TRUE(pDoc->OnCommand(CQVNoteDoc::ID_SEND));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Web publishing is not available on this system: no web-capture alias can be chosen."});
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_FALSE(fs::exists(inFolder));
}

// Cancels the export at a different dialog in each round and checks that no file, started program
// or changed address remains.
TEST_F(NotepadExportTest, CancelInAnyDialogWritesNothing)
{
    pView->SetText("Body\n");
    NOTEPAD_EXPORT_HOOKS& hooks = NOTEPAD_EXPORT_HOOKS::Get();
    // A copy of the fixture's answers, from which each round starts afresh, so one round's cancel
    // does not carry over into the next.
    const NOTEPAD_EXPORT_HOOKS answering = hooks;
    const auto cancelHeader = [](CTextFileHeaderDlg&) { return false; };
    const std::string program = home + "Pelvorn.exe";
    // The script leaves a file behind when run, which proves whether the program was started.
    Spit(program, "#!/bin/sh\ntouch \"" + root + "started\"\n");
    fs::permissions(program, fs::perms::owner_all);
    struct CASE
    {
        const char* name;
        int nCommand;
        int nEmailMode;
        // Changes the export hooks only. The header dialog belongs to the document's other hook
        // table, so its case does nothing here and is picked out by name in the loop.
        std::function<void(NOTEPAD_EXPORT_HOOKS&)> cancel;
    };
    const CASE cases[] = {
        {"alias", CQVNoteDoc::ID_WEB, 0, [](NOTEPAD_EXPORT_HOOKS& h) { h.ChooseCaptureAlias = [](auto&, auto&) { return false; }; }},
        {"header", CQVNoteDoc::ID_WEB, 0, [](NOTEPAD_EXPORT_HOOKS&) {}},
        {"address", CQVNoteDoc::ID_EMAIL, kEmailModeVIrorezi,
         [](NOTEPAD_EXPORT_HOOKS& h) { h.RunAddressDialog = [](EmailAddressDlg&) { return false; }; }},
        {"folder", CQVNoteDoc::ID_EMAIL, kEmailModeVIrorezi,
         [](NOTEPAD_EXPORT_HOOKS& h) {
             // The address question has to be accepted, or the export would stop there and the
             // folder dialog's cancel would go untested.
             h.RunAddressDialog = [](EmailAddressDlg&) { return true; };
             h.RunFolderDialog = [](EmailFolderDlg&) { return false; };
         }},
        {"e-mail", CQVNoteDoc::ID_EMAIL, kEmailModeDruvette,
         [](NOTEPAD_EXPORT_HOOKS& h) { h.RunEmailDialog = [](CNotepadEmailDlg&) { return false; }; }},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        hooks = answering;
        c.cancel(hooks);
        const auto savedHeaderDialog = CQVNoteDoc::Hooks().RunHeaderDialog;
        if (std::string(c.name) == "header")
            CQVNoteDoc::Hooks().RunHeaderDialog = cancelHeader;
        theApp.m_nEmailMode = c.nEmailMode;
        theApp.m_strNotepadEmailTo = "before@metro.test";
        pDoc->SetModifiedFlag(true);
        ASSERT_TRUE(pDoc->OnCommand(c.nCommand));
        CQVNoteDoc::Hooks().RunHeaderDialog = savedHeaderDialog;
        EXPECT_TRUE(pDoc->IsModified());
        // The folder may be absent or empty; existence is tested first because fs::is_empty throws
        // for a missing path.
        EXPECT_TRUE(!fs::exists(inFolder) || fs::is_empty(inFolder));
        EXPECT_TRUE(!fs::exists(user + "Temp") || fs::is_empty(user + "Temp"));
        EXPECT_FALSE(fs::exists(root + "started"));
        EXPECT_EQ(theApp.m_strNotepadEmailTo, "before@metro.test");
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(NotepadExportTest, TheMailersAddressesComeFromTheEntryPickedInTheAddressBook)
{
    SmtpServerPeer server(root + "smtp");
    ASSERT_TRUE(server.IsRunning());
    // The book's name differs in letter case from the one the mailer asks for.
    fs::create_directories(home + "email");
    // An entry is a name, a semicolon, its addresses separated by commas, and a closing semicolon.
    Spit(home + "email/address.dat", "Desk;desk@x.test;\r\nMetro;a@x.test,b@x.test;\r\n");
    std::vector<std::string> shown;
    NOTEPAD_EXPORT_HOOKS::Get().RunAddressDialog = [&shown](EmailAddressDlg& dialog) {
        for (int i = 0; i < dialog.m_pCombo->count(); ++i)
            shown.push_back(dialog.m_pCombo->itemText(i).toStdString());
        // Index 1 is "Metro", whose two addresses must each become a recipient of their own.
        dialog.m_pCombo->setCurrentIndex(1);
        dialog.OnOK();
        return true;
    };
    MailerSettings settings;
    settings.strHomeFolder = home;
    settings.server.strServer = "127.0.0.1:" + std::to_string(server.Port());
    settings.server.strFrom = "desk@station.test";
    // Connects the mailer to the notepad's address dialog, and so to the hook installed above.
    settings.chooseAddress = ChooseBookAddress;
    settings.showMessage = [this](const std::string& text) { messages.push_back(text); };
    EXPECT_TRUE(SendToChosenRecipients(settings, "Storm", "Storm text", {}));

    EXPECT_EQ(shown, (std::vector<std::string>{"Desk", "Metro"}));
    const std::string mail = server.Mail();
    EXPECT_NE(mail.find("RCPT TO: a@x.test"), std::string::npos) << mail;
    EXPECT_NE(mail.find("RCPT TO: b@x.test"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("desk@x.test"), std::string::npos) << mail;
    EXPECT_TRUE(messages.empty());

    // Cancel in the book sends nothing.
    NOTEPAD_EXPORT_HOOKS::Get().RunAddressDialog = [](EmailAddressDlg&) { return false; };
    // A marker value shows that a cancel leaves the caller's address untouched.
    std::string address = "unchanged";
    EXPECT_FALSE(ChooseBookAddress(home + "email/address.dat", address));
    EXPECT_EQ(address, "unchanged");
}

TEST_F(NotepadExportTest, OutlookRouteSaysItIsNotAvailable)
{
    // No server or recipient is set up, so the message has to come from the choice of mode alone.
    theApp.m_nEmailMode = kEmailModeMapi;
    pDoc->OnEmail();
    EXPECT_EQ(messages, std::vector<std::string>{"Outlook e-mail is not available on this system."});
}

} // namespace
