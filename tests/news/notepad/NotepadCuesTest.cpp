#include "support/LocalTimes.h"
#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "shell/app/AppStrings.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CProgramHooks.h"
#include "shell/app/CQVApp.h"
#include "audio/AudioMetadataSettings.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "audio/ui/CAudioRetryExternalDlg.h"
#include "news/notepad/INotepadStation.h"
#include "news/notepad/NotepadRules.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "news/notepad/ui/NotepadPrinting.h"
#include "news/notepad/ui/NotepadServices.h"
#include "news/notepad/ui/NotepadWindows.h"
#include "platform/CNullAudioDevices.h"
#include "ui/AppMessage.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The variable exists for the sake of its initializer, which registers the environment before main
// runs the tests. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Binary mode keeps lone carriage returns and wave bytes as they are on disk. A file that cannot
// be opened reads as an empty string, so a comparison with expected text still fails.
std::string Slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Tests the condition before the first wait, so a state already reached costs no time. Between
// tests it runs the Qt event loop, since timers and queued events would otherwise not be delivered
// while the test blocks. After 30 seconds it returns false, which turns a hang into a failed
// assertion.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Writes the low byte first whatever the byte order of the machine, as RIFF files need. For
// example 8000, which is 0x1F40, becomes the bytes 40 1F 00 00.
std::string Le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// RIFF chunks start at even offsets, so an odd body gets one zero byte that the size field does
// not count. A body of 3 bytes is written with size 3 and takes up 4.
std::string Chunk(const std::string& id, const std::string& body)
{
    return id + Le32(static_cast<uint32_t>(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// A mono 16-bit WAV of the frames at the rate, with the tagged block in its ICMT chunk.
void WriteWave(const std::string& path, int nRate, int nFrames, const std::string& comment = {})
{
    // The fields are format 1 (PCM), one channel, the rate, the bytes per second, 2 bytes per
    // frame and 16 bits per sample. The lengths given to the string constructors are needed
    // because the literals contain zero bytes, at which a plain conversion would stop.
    std::string format = std::string("\x01\x00\x01\x00", 4) + Le32(static_cast<uint32_t>(nRate)) +
                         Le32(static_cast<uint32_t>(nRate * 2)) + std::string("\x02\x00\x10\x00", 4);
    std::string body = "WAVE" + Chunk("fmt ", format);
    if (!comment.empty())
        body += Chunk("LIST", "INFO" + Chunk("ICMT", comment + std::string(1, '\0')));
    // Each frame is two bytes with the low one left at zero. The high byte runs from 0 to 63 and
    // starts again, so the samples climb from 0 to 16128 in steps of 256 and the sound is not
    // silence.
    std::string data(static_cast<size_t>(nFrames) * 2, '\0');
    for (size_t i = 0; i < data.size(); i += 2)
        data[i + 1] = static_cast<char>((i / 2) % 64);
    body += Chunk("data", data);
    fs::create_directories(fs::path(path).parent_path());
    // The RIFF size counts everything after the size field itself, which is why body already
    // begins with the WAVE mark.
    std::ofstream(path, std::ios::binary) << "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// The relays and now-playing the cards drive, as a list of events.
class CRecordingStation : public INotepadStation
{
public:
    // The three overrides write one line per call into the same list, so a test can check the
    // order between latches and pulses as well as the calls themselves.
    void SetOutputState(int nOutput, bool bOn) override
    {
        events.push_back("latch " + std::to_string(nOutput) + (bOn ? " on" : " off"));
    }
    void PulseOutput(int nOutput, int nLengthMs) override
    {
        events.push_back("pulse " + std::to_string(nOutput) + " " + std::to_string(nLengthMs));
    }
    void WriteNowPlaying(int nNumber, const std::string& path) override
    {
        events.push_back("now " + std::to_string(nNumber) + " " + path);
    }
    std::vector<std::string> events;
};

// The application's printer is shared by every test of the program: a test that changes its page
// gets it back as it was, also when an assertion ends the test early.
class ApplicationPrinterRestorer
{
public:
    ApplicationPrinterRestorer()
        : m_layout(NotepadPrinting::ApplicationPrinter().pageLayout()),
          m_format(NotepadPrinting::ApplicationPrinter().outputFormat()),
          m_fileName(NotepadPrinting::ApplicationPrinter().outputFileName())
    {
    }
    ~ApplicationPrinterRestorer()
    {
        QPrinter& printer = NotepadPrinting::ApplicationPrinter();
        // The name goes back before the format because QPrinter can choose an output format from
        // the file name; setting the format afterwards makes the saved one stand.
        printer.setOutputFileName(m_fileName);
        printer.setOutputFormat(m_format);
        // Last: a change of output can reset the page.
        printer.setPageLayout(m_layout);
    }
    // A copy would restore the printer a second time when it is destroyed, so copying is ruled
    // out.
    ApplicationPrinterRestorer(const ApplicationPrinterRestorer&) = delete;
    ApplicationPrinterRestorer& operator=(const ApplicationPrinterRestorer&) = delete;

private:
    QPageLayout m_layout;
    QPrinter::OutputFormat m_format;
    QString m_fileName;
};

// Gives every test a main window, a folder tree of its own and recorded services. The constructor
// changes theApp in many places and the destructor undoes what would leave pointers into the
// fixture behind.
class NotepadCuesTest : public ::testing::Test
{
protected:
    NotepadCuesTest()
    {
        fs::create_directories(home + "USERS/ALICE/tempdocs");
        fs::create_directories(home + "SYSTEM");
        fs::create_directories(cache);
        fs::create_directories(defaults);
        fs::create_directories(home + "REC");
        UseIniCacheIn(home);
        // The configuration holds fixed character arrays; snprintf cuts a path that is too long
        // and still ends it with a zero.
        std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof theApp.m_stationConfig.szHomeFolder, "%s",
                      home.c_str());
        std::snprintf(theApp.m_stationConfig.szUserFolder, sizeof theApp.m_stationConfig.szUserFolder, "%s",
                      user.c_str());
        theApp.m_strLoggedInPerson = "alice";
        theApp.m_strUserName = "alice";
        theApp.m_strDefaultNotepadDirectory = home;
        theApp.m_strAudioTempPath = cache;
        theApp.m_strDefaultPlayPath = defaults;
        theApp.m_strDefaultRecordDirectory = home + "REC/";
        theApp.m_bNotepadPlayer = true;
        // Card 1 has play input 1 and stop input 2, card 2 has 3 and 4, card 3 has 5 and 6. The
        // outputs are numbered the same way, latch first and pulse second, so "latch 3 on" in the
        // events belongs to card 2.
        theApp.m_notePadChannels.nInputPlay = {1, 3, 5};
        theApp.m_notePadChannels.nInputStop = {2, 4, 6};
        theApp.m_notePadChannels.nOutputLatch = {1, 3, 5};
        theApp.m_notePadChannels.nOutputPulse = {2, 4, 6};
        theApp.m_livePlayConfirmDecks.nNotepad = 0;
        // A fixed time makes the printed header predictable: the printing test expects it as
        // 07/03/2019 09:05:07.
        theApp.m_clock.Now = [] { return CTime(LocalTime(2019, 7, 3, 9, 5, 7)); };
        // The device set is created once and stays in theApp for the tests that follow. If another
        // kind of device set were already installed, the cast below would leave devices null.
        if (!theApp.m_pAudioDevices)
            theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
        devices = dynamic_cast<CNullAudioDevices*>(theApp.m_pAudioDevices.get());

        // The copy has to be taken before the lambdas go in. They capture this fixture, so they
        // must not stay in the shared services after it is destroyed.
        m_savedServices = NOTEPAD_SERVICES::Get();
        NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
        services.MessageBox = [this](const std::string& text, const std::string& caption) {
            boxes.emplace_back(caption, text);
        };
        // The answer is read when the question comes, so a test can change answerYes between two
        // commands.
        services.AskYesNo = [this](const std::string& text) {
            questions.push_back(text);
            return answerYes;
        };
        services.RetryDialog = [this](const std::string& path) {
            retried.push_back(path);
            return retryAnswer;
        };
        services.ShellOpen = [this](const std::string& target) {
            opened.push_back(target);
            return 0;
        };
        services.Station = [this]() -> INotepadStation* { return &station; };
        // An empty chosenFile, which is the initial state, acts as a cancelled file dialog.
        services.SelectFile = [this](FILE_CHOICE_REQUEST& request) {
            request.strFolder = chosenFolder;
            request.strFile = chosenFile;
            return !chosenFile.empty();
        };
        // Stands in for the print dialog by sending the output to a PDF file, which a test can
        // then read back.
        services.PrintDialog = [this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        };

        RegisterNotepadWindows();
        theApp.RegisterDocumentTemplates();
        ShowMainWindow(main);
    }

    ~NotepadCuesTest() override
    {
        // Set just for the deletions below, since most tests leave text in a notepad that was
        // never saved. It is cleared again because the next test uses the same theApp.
        theApp.m_bDiscardUnsavedNotepads = true;
        for (CMultiDocTemplate* pTemplate :
             {theApp.m_pNotepadTemplate, theApp.m_pFileLogNotepadTemplate, theApp.m_pRundownNotepadTemplate})
            if (pTemplate)
                for (CPersisIniMDIChildWnd* pFrame : pTemplate->GetFrames())
                    delete pFrame;
        theApp.m_bDiscardUnsavedNotepads = false;
        // The services are put back after the windows are gone, so a call made while a window is
        // being deleted still reaches this fixture's lambdas.
        NOTEPAD_SERVICES::Get() = m_savedServices;
        // The main window is a member and is destroyed after this body, so theApp must let go of
        // it and its MDI area here.
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        theApp.m_clock = CAppClock();
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
        fs::remove_all(root);
    }

    // Opens a new notepad, as the path is empty, and returns its first view. Each call makes
    // another window, which some tests use to get two notepads. The result is null when no
    // document of the expected type comes back, so callers assert on it before use.
    CQVNoteView* OpenView()
    {
        auto* pDoc = dynamic_cast<CQVNoteDoc*>(theApp.m_pNotepadTemplate->OpenDocumentFile({}));
        return pDoc ? dynamic_cast<CQVNoteView*>(pDoc->GetViews().front()) : nullptr;
    }
    // Lines count from 0. A number past the end finds an invalid block, whose position is 0, so
    // the caret would land on the first line and not on the last.
    static void SetCaretLine(CQVNoteView* pView, int nLine)
    {
        QTextCursor cursor = pView->GetEdit()->textCursor();
        cursor.setPosition(pView->GetEdit()->document()->findBlockByNumber(nLine).position());
        pView->GetEdit()->setTextCursor(cursor);
    }
    // Counts paragraphs from 0, so a long line that wraps on screen is still one line.
    static int CaretLine(CQVNoteView* pView)
    {
        return pView->GetEdit()->textCursor().block().blockNumber();
    }
    // The anchor goes to nStart and the caret to nEnd. With both equal nothing is selected and the
    // call just places the caret.
    static void Select(CQVNoteView* pView, int nStart, int nEnd)
    {
        QTextCursor cursor = pView->GetEdit()->textCursor();
        cursor.setPosition(nStart);
        cursor.setPosition(nEnd, QTextCursor::KeepAnchor);
        pView->GetEdit()->setTextCursor(cursor);
    }
    // Plays the null device on until the card has stopped.
    bool PlayOut(CQVNoteView* pView, int nCard)
    {
        // Every poll moves the device's clock on by 100 before it looks at the card, so the wait
        // follows the device's time and not the real length of the sound.
        return WaitUntil([&] {
            devices->AdvanceClock(100);
            return !pView->IsCardPlaying(nCard);
        });
    }

    // The process id keeps test programs that run side by side out of each other's folders. The
    // members below build on this one, so their order must stay.
    const std::string root = (fs::temp_directory_path() / ("notepadcues" + std::to_string(::getpid()))).string();
    const std::string home = root + "/HOME/";
    const std::string user = home + "USERS/ALICE/";
    const std::string audio = root + "/audio/";
    const std::string cache = root + "/cache/";
    const std::string defaults = root + "/defaults/";
    const std::string pdf = root + "/print.pdf";
    QMainWindow main;
    CNullAudioDevices* devices = nullptr;
    CRecordingStation station;
    std::vector<std::pair<std::string, std::string>> boxes;
    std::vector<std::string> questions;
    bool answerYes = true;
    std::vector<std::string> retried;
    // Unless a test changes it, the dialog for audio that will not start is answered with
    // forgetting the file.
    int retryAnswer = CAudioRetryExternalDlg::IDC_FORGET;
    std::vector<std::string> opened;
    std::string chosenFolder;
    std::string chosenFile;

private:
    NOTEPAD_SERVICES m_savedServices;
};

TEST_F(NotepadCuesTest, PlayCardsPlayTheCuesInTurnAndSwitchTheirRelays)
{
    // 4000 frames at 8000 a second last half a second.
    WriteWave(audio + "a.wav", 8000, 4000);
    WriteWave(audio + "b.wav", 8000, 4000);
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    pView->SetText("Good evening\nRead on\n[" + audio + "a.wav]\nThen\n{" + audio + "b.wav}\nEnd");
    SetCaretLine(pView, 0);

    pView->OnCommand(CQVNoteView::ID_PLAY_CARD1);
    ASSERT_TRUE(pView->IsCardPlaying(1));
    EXPECT_EQ(pView->GetCardFile(1), audio + "a.wav");
    EXPECT_EQ(pView->GetCard(1)->GetFile(), audio + "a.wav");
    // A start switches the card's latch on and makes sure that its pulse output is off.
    EXPECT_EQ(station.events, (std::vector<std::string>{"latch 1 on", "latch 2 off"}));
    EXPECT_EQ(CaretLine(pView), 3);
    pView->UpdateCardPanes();
    EXPECT_NE(pView->GetFrame()->GetPaneText(CQVNoteFrame::ID_INDICATOR_CARD1), "");

    // A second F1 while the card plays does nothing; nor does an input going off.
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD1);
    // The first number is the input and the second its new state, here 0 for off.
    SendAppMessage(pView, WM_CHANNEL_INPUT, 1, 0);
    EXPECT_EQ(pView->GetCardFile(1), audio + "a.wav");
    EXPECT_EQ(CaretLine(pView), 3);

    ASSERT_TRUE(PlayOut(pView, 1));
    // At the end of the audio the latch goes off and the second output is pulsed for 500
    // milliseconds.
    EXPECT_EQ(station.events,
              (std::vector<std::string>{"latch 1 on", "latch 2 off", "latch 1 off", "pulse 2 500"}));

    // The next cue, started by the card's play input.
    station.events.clear();
    SendAppMessage(pView, WM_CHANNEL_INPUT, 1, 1);
    ASSERT_TRUE(pView->IsCardPlaying(1));
    EXPECT_EQ(pView->GetCardFile(1), audio + "b.wav");
    EXPECT_EQ(CaretLine(pView), 5);
    // Its stop input stops it.
    SendAppMessage(pView, WM_CHANNEL_INPUT, 2, 1);
    EXPECT_FALSE(pView->IsCardPlaying(1));
    // Stopping by the input gives the same relay events as playing to the end.
    EXPECT_EQ(station.events,
              (std::vector<std::string>{"latch 1 on", "latch 2 off", "latch 1 off", "pulse 2 500"}));

    // Below the last cue F1 does nothing.
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD1);
    EXPECT_FALSE(pView->IsCardPlaying(1));
    EXPECT_TRUE(boxes.empty());

    // The lines read for each cue are kept; Ctrl+9 answered No keeps them, Yes writes them.
    EXPECT_EQ(pView->GetTimingRecord(), "[" + audio + "a.wav]\r{" + audio + "b.wav}\r");
    answerYes = false;
    pView->OnWriteTimingStatistics();
    EXPECT_FALSE(fs::exists(home + "Play.log"));
    answerYes = true;
    pView->OnWriteTimingStatistics();
    EXPECT_EQ(Slurp(home + "Play.log"), "[" + audio + "a.wav]\r{" + audio + "b.wav}\r");
    // Writing the record also empties it, so the same cues are not written twice.
    EXPECT_EQ(pView->GetTimingRecord(), "");
    EXPECT_EQ(questions, (std::vector<std::string>{"Write timing statistics", "Write timing statistics"}));
}

TEST_F(NotepadCuesTest, ClosingWhileACardPlaysAsksFirstAndThenStopsItsRelays)
{
    // These are five seconds of audio, and the test never advances the device's clock, so the card
    // is still playing when the window is closed.
    WriteWave(audio + "a.wav", 8000, 40000);
    // QPointer turns null when the view is destroyed, so the test can ask about the view after the
    // window is gone.
    QPointer<CQVNoteView> pView = OpenView();
    ASSERT_NE(pView, nullptr);
    pView->SetText("[" + audio + "a.wav]\n");
    // SetText may leave the document modified. With the flag cleared, the warning about playing
    // audio is the one question expected on closing.
    pView->GetNoteDocument()->SetModifiedFlag(false);
    SetCaretLine(pView, 0);
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD1);
    ASSERT_TRUE(pView->IsCardPlaying(1));
    station.events.clear();

    // The hooks are shared and the lambda below refers to locals of this test, so the saved ones
    // must be back before it returns.
    const NOTEPAD_HOOKS saved = CQVNoteDoc::Hooks();
    std::vector<std::string> warnings;
    bool bStay = true;
    CQVNoteDoc::Hooks().AskOkCancel = [&](const std::string& text, const std::string&) {
        warnings.push_back(text);
        return !bStay;
    };
    // Cancel keeps the window and the audio.
    EXPECT_FALSE(pView->GetFrame()->close());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Warning... Exiting this window will stop the currently playing audio.\nHit OK to stop "
                           "audio and exit this window\nOr Cancel to stay in window and contiue playing audio\n");
    ASSERT_TRUE(pView);
    EXPECT_TRUE(pView->IsCardPlaying(1));
    EXPECT_TRUE(station.events.empty());

    // OK closes it, and the card stops as by its Stop command: latch off, pulse.
    bStay = false;
    EXPECT_TRUE(pView->GetFrame()->close());
    // Closing leaves the deletion to a posted event. No event loop runs here, so the test delivers
    // that event itself before it checks that the view is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pView.isNull());
    EXPECT_EQ(station.events, (std::vector<std::string>{"latch 1 off", "pulse 2 500"}));
    EXPECT_EQ(warnings.size(), 2u);
    CQVNoteDoc::Hooks() = saved;
}

TEST_F(NotepadCuesTest, TheMainWindowPassesInputChangesToTheActiveNotepad)
{
    WriteWave(audio + "a.wav", 8000, 40000);
    theApp.m_bAlerts = false;
    CMainFrame frame(theApp);
    ASSERT_TRUE(frame.OnCreate());
    frame.show();
    // The notepad has to open inside this frame's MDI area and not in that of the fixture's
    // window, since the frame passes input changes to its own active window.
    theApp.m_docManager.SetMdiArea(frame.GetMdiArea());
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    pView->SetText("[" + audio + "a.wav]\n");
    SetCaretLine(pView, 0);
    frame.GetMdiArea()->setActiveSubWindow(pView->GetFrame());

    // The channel set reports card 1's play input, then its stop input.
    SendAppMessage(&frame, CMainFrame::WM_INPUT_CHANGE, 1, 1);
    EXPECT_TRUE(pView->IsCardPlaying(1));
    SendAppMessage(&frame, CMainFrame::WM_INPUT_CHANGE, 2, 1);
    EXPECT_FALSE(pView->IsCardPlaying(1));
    EXPECT_EQ(station.events, (std::vector<std::string>{"latch 1 on", "latch 2 off", "latch 1 off", "pulse 2 500"}));

    // The notepad is deleted while the frame still exists, with the flag set because its text was
    // never saved.
    theApp.m_bDiscardUnsavedNotepads = true;
    delete pView->GetFrame();
    theApp.m_bDiscardUnsavedNotepads = false;
    // The local frame is about to be destroyed, so theApp goes back to the fixture's window, which
    // the destructor expects to find in use.
    theApp.m_docManager.SetMdiArea(main.findChild<QMdiArea*>());
    theApp.m_pMainWnd = &main;
}

TEST_F(NotepadCuesTest, CuesPlayFromTheCacheFirstAndReportFilesThatAreMissingOrWillNotStart)
{
    WriteWave(audio + "a.wav", 8000, 4000);
    WriteWave(cache + "a.wav", 8000, 4000);
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    // At this point a.wav exists both in its own folder and in the cache, gone.wav exists nowhere,
    // and b.wav is written further down.
    pView->SetText("[" + audio + "a.wav]\n[" + audio + "gone.wav]\n[" + audio + "b.wav]\n");
    SetCaretLine(pView, 0);
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD2);
    ASSERT_TRUE(pView->IsCardPlaying(2));
    EXPECT_EQ(pView->GetCardFile(2), cache + "a.wav");
    pView->OnCommand(CQVNoteView::ID_STOP_CARD2);
    EXPECT_FALSE(pView->IsCardPlaying(2));
    // Card 2 uses outputs 3 and 4.
    EXPECT_EQ(station.events, (std::vector<std::string>{"latch 3 on", "latch 4 off", "latch 3 off", "pulse 4 500"}));

    // Found nowhere: the message, and the caret stays.
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "ERROR File Not Found");
    EXPECT_EQ(boxes[0].second, "We can't find the file:\n" + audio + "gone.wav\nAborting.");
    EXPECT_EQ(CaretLine(pView), 1);

    // A file that opens but never starts: two silent tries more, then "Audio Failed To Play";
    // forgetting it passes the cue.
    WriteWave(audio + "b.wav", 8000, 4000);
    SetCaretLine(pView, 2);
    // One hundred failures are more than the tries of one command use up, so none of them
    // succeeds. The call with 0 afterwards drops the ones that are left.
    devices->FailNextOpens(100);
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD3);
    devices->FailNextOpens(0);
    // The user is asked once, after the silent tries have failed.
    EXPECT_EQ(retried, (std::vector<std::string>{audio + "b.wav"}));
    EXPECT_FALSE(pView->IsCardPlaying(3));
    EXPECT_EQ(CaretLine(pView), 3);

    // Playing it with the desktop's player from its own folder.
    SetCaretLine(pView, 2);
    retried.clear();
    retryAnswer = CAudioRetryExternalDlg::IDC_ORIGINAL_PATH;
    devices->FailNextOpens(100);
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD3);
    devices->FailNextOpens(0);
    EXPECT_EQ(retried.size(), 1u);
    // The file goes to the desktop with the path written in the cue, and the card still keeps that
    // path as its file.
    EXPECT_EQ(opened, (std::vector<std::string>{audio + "b.wav"}));
    EXPECT_EQ(pView->GetCardFile(3), audio + "b.wav");
}

TEST_F(NotepadCuesTest, ObeyedDatesKeepAnOutOfDateCutOffTheAir)
{
    // The two stop dates lie on either side of the fixture's clock, which stands in 2019.
    for (const auto& [name, stop] : {std::pair{"old.wav", "01/02/2018 00:00:00"}, std::pair{"fresh.wav", "01/02/2030 00:00:00"}})
    {
        WriteWave(audio + name, 8000, 4000);
        CAudioFileHeader header;
        AUDIO_METADATA_SETTINGS settings;
        // The header is read before the stop date is set, so that writing it back keeps what the
        // file already had.
        ASSERT_TRUE(header.Read(audio + name, settings));
        header.StopDate = stop;
        ASSERT_TRUE(header.Write(audio + name, false, settings));
    }
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    pView->SetText("[" + audio + "old.wav]\n[" + audio + "fresh.wav]\n");
    const bool bSaved = theApp.m_bObeyStartAndStopDates;
    theApp.m_bObeyStartAndStopDates = true;
    SetCaretLine(pView, 0);
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD1);
    EXPECT_FALSE(pView->IsCardPlaying(1));
    ASSERT_EQ(boxes.size(), 1u);
    // A cut past its stop date is reported with the same message as a file that does not exist,
    // although old.wav is there.
    EXPECT_EQ(boxes[0].second, "We can't find the file:\n" + audio + "old.wav\nAborting.");
    SetCaretLine(pView, 1);
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD1);
    EXPECT_TRUE(pView->IsCardPlaying(1)) << "a cut inside its dates plays";
    pView->OnCommand(CQVNoteView::ID_STOP_CARD1);

    // With the dates not obeyed the stopped cut plays.
    theApp.m_bObeyStartAndStopDates = false;
    SetCaretLine(pView, 0);
    pView->OnCommand(CQVNoteView::ID_PLAY_CARD1);
    EXPECT_TRUE(pView->IsCardPlaying(1));
    EXPECT_EQ(pView->GetCardFile(1), audio + "old.wav");
    // The setting belongs to the shared theApp and the fixture does not reset it, so the test
    // does.
    theApp.m_bObeyStartAndStopDates = bSaved;
}

TEST_F(NotepadCuesTest, SavingCopiesTheCuedAudioAndItsMetadataToTheCache)
{
    fs::create_directories(audio);
    // Just the metadata file is created. The cued audio need not exist, because the copy service
    // is replaced and the test compares the list of source and target pairs handed to it.
    std::ofstream(audio + "a.mtx") << "meta";
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    std::vector<std::pair<std::string, std::string>> copied;
    NOTEPAD_SERVICES::Get().CopyFiles = [&](const std::vector<std::pair<std::string, std::string>>& files) {
        copied = files;
    };
    pView->SetText("Intro\n[" + audio + "a.wav]\n{spot}\n[" + audio + "b.mp3]\n[" + audio + "notes.txt]\nEnd");
    // The same text is tried with the setting off and then on, so the empty list comes from the
    // setting and not from the cues.
    theApp.m_bPlayFromTempPath = false;
    pView->CopyCuesToTempPath();
    EXPECT_TRUE(copied.empty()) << "only with \"Play From Temp Path\"";
    theApp.m_bPlayFromTempPath = true;
    pView->CopyCuesToTempPath();
    theApp.m_bPlayFromTempPath = false;
    // A bare name is a ".wav" in the default play folder; the ".mtx" goes along when there is
    // one; what is not audio stays where it is.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {audio + "a.wav", cache + "a.wav"},
        {audio + "a.mtx", cache + "a.mtx"},
        {defaults + "spot.wav", cache + "spot.wav"},
        {audio + "b.mp3", cache + "b.mp3"},
    };
    EXPECT_EQ(copied, expected);
}

TEST_F(NotepadCuesTest, LogItInfoAndEditAudioWorkOnTheCues)
{
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    std::vector<std::pair<std::string, bool>> edited;
    // A return of false stands for an editor closed with Cancel, and the path with "gone" in it is
    // the one that gets it.
    NOTEPAD_SERVICES::Get().EditMetadata = [&](const std::string& path, bool bLogIt) {
        edited.emplace_back(path, bLogIt);
        return path.find("gone") == std::string::npos; // the editor of this one is cancelled
    };
    std::vector<std::string> counted;
    NOTEPAD_SERVICES::Get().CountTimesUsed = [&](const std::string& path) { counted.push_back(path); };
    const bool bSavedCount = theApp.m_bIncrementTimesUsedOnLogIt;
    theApp.m_bIncrementTimesUsedOnLogIt = true;

    // Log It: every cue's editor in turn; the cancelled ones are listed; once only.
    pView->SetText("[" + audio + "a.wav]\nRead\n[" + audio + "gone.wav]\n");
    ASSERT_TRUE(pView->IsCommandEnabled(CQVNoteView::ID_LOG_IT));
    pView->OnCommand(CQVNoteView::ID_LOG_IT);
    EXPECT_EQ(edited, (std::vector<std::pair<std::string, bool>>{{audio + "a.wav", true}, {audio + "gone.wav", true}}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, "The following files were not updated:\r\n" + audio + "gone.wav");
    // Two editors opened but one use was counted: a cancelled cut does not count as used.
    EXPECT_EQ(counted.size(), 1u);
    EXPECT_FALSE(pView->IsCommandEnabled(CQVNoteView::ID_LOG_IT));
    // A second notepad is needed because Log It is now used up in the first one. The first keeps
    // its own state, so the new one can still log.
    CQVNoteView* pOther = OpenView();
    ASSERT_NE(pOther, nullptr);
    pOther->SetText("[" + audio + "a.wav]\n");
    pOther->OnCommand(CQVNoteView::ID_LOG_IT);
    EXPECT_EQ(boxes.back().second, "The audio files have been updated");
    theApp.m_bIncrementTimesUsedOnLogIt = bSavedCount;

    // Info and Edit Audio need a selected ".wav" or ".avi".
    const struct
    {
        std::string selection;
        bool bEnabled;
        std::string infoPath;
    } cases[] = {
        {"[" + audio + "a.wav]", true, audio + "a.wav"},
        {"clip.avi", true, defaults + "clip.avi"},
        {audio + "notes.txt", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selection);
        pView->SetText(c.selection);
        pView->GetEdit()->selectAll();
        EXPECT_EQ(pView->IsCommandEnabled(CQVNoteView::ID_CUT_INFO), c.bEnabled);
        EXPECT_EQ(pView->IsCommandEnabled(CQVNoteView::ID_EDIT_AUDIO), c.bEnabled);
        edited.clear();
        pView->OnCutInfo();
        using EDITS = std::vector<std::pair<std::string, bool>>;
        // Both commands are disabled for a file that is not audio, and calling OnCutInfo directly
        // must then open no editor. The false tells the editor that it was opened for Info and not
        // for Log It.
        const EDITS expected = c.infoPath.empty() ? EDITS() : EDITS{{c.infoPath, false}};
        EXPECT_EQ(edited, expected);
    }

    // Edit Audio opens the file with the desktop's program, after pointing the wave editor's
    // folder lists at the record folder.
    const std::string editorFolder = root + "/editor/";
    fs::create_directories(editorFolder);
    // One section starts with two entries and the other with none, so the checks below cover
    // shortening a list as well as filling an empty one.
    std::ofstream(editorFolder + "COOL.INI")
        << "[DirGroup -32764]\nNumItems=2\nItem0=old\nItem1=older\n[DirGroup -32768]\nNumItems=0\n";
    theApp.m_iniCache.PutString("NotePad", "Wave Editor Folder", editorFolder);
    pView->SetText("[" + audio + "a.wav]");
    pView->GetEdit()->selectAll();
    opened.clear();
    pView->OnCommand(CQVNoteView::ID_EDIT_AUDIO);
    EXPECT_EQ(opened, std::vector<std::string>{audio + "a.wav"});
    const std::string ini = editorFolder + "COOL.INI";
    for (const char* section : {"DirGroup -32764", "DirGroup -32768"})
    {
        SCOPED_TRACE(section);
        EXPECT_EQ(theApp.m_iniCache.GetIntFromFile(section, "NumItems", 0, ini, false), 1);
        // The folder is stored without the final slash that the record directory has in theApp.
        EXPECT_EQ(theApp.m_iniCache.GetStringFromFile(section, "Item0", "", ini, false), home + "REC");
    }
    // The second entry has to be removed too, not just left out of the count.
    EXPECT_EQ(theApp.m_iniCache.GetStringFromFile("DirGroup -32764", "Item1", "", ini, false), "");
}

TEST_F(NotepadCuesTest, AddWaveFileInsertsTheCueBlockOfTheChosenCut)
{
    // 59.6 seconds at ten frames a second.
    WriteWave(audio + "cut.wav", 10, 596, "ZELKBEGN ZELKDESC:Desc ZELKOUTC:Out ZELKLPLD: ZELKENDL");
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    // The file dialog hands over its folder without a final slash, so the one at the end of audio
    // is cut off.
    chosenFolder = audio.substr(0, audio.size() - 1);
    chosenFile = "cut.wav";
    pView->OnCommand(CQVNoteView::ID_ADD_WAVE_FILE);
    EXPECT_TRUE(boxes.empty());
    // Between the two rules come the cue with three spaces after it, the description, the out cue
    // and the length, each on its own line.
    EXPECT_EQ(pView->GetText(), "\n=-------------------------\n[" + audio +
                                    "cut.wav]   \nDesc\nOut\n:01:00\n=-------------------------");

    // The media log's cue line.
    pView->SetText("");
    const std::string path = audio + "cut.wav";
    // The message carries just the address of the string, so path has to stay alive until the call
    // returns.
    SendAppMessage(pView, WM_NOTEPAD_INSERT_CUE_LINE, reinterpret_cast<intptr_t>(&path));
    // This way in gives the cue line alone, without rules, description or length.
    EXPECT_EQ(pView->GetText(), "\n[" + path + "]   ");

    // A rotation without a playable cut inserts nothing.
    pView->SetText("");
    // Opening the stream is what creates the file; the rotation has no cuts in it.
    std::ofstream(audio + "empty.rot") << "";
    chosenFile = "empty.rot";
    pView->OnCommand(CQVNoteView::ID_ADD_WAVE_FILE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (std::pair<std::string, std::string>{
                            "Error", "There is no currently valid cart available in this rotation.\nNothing will be saved."}));
    EXPECT_EQ(pView->GetText(), "");
}

TEST_F(NotepadCuesTest, ScriptTimeCountsWordsAudioAndBraceTimings)
{
    WriteWave(audio + "a.wav", 8000, 4000);
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    pView->SetText("[x.wav] {30} {+10} ***\n[" + audio + "a.wav] {10} {20}\n[" + audio + "missing.wav]\n[" +
                   audio + "a.txt]\n");
    // The three asterisks are the one piece of text outside brackets and braces, and they count as
    // a word.
    EXPECT_EQ(pView->CountWords(), 1);
    // The sum is in milliseconds. The four timings in the text add up to 70 seconds, but 40 of
    // them count.
    EXPECT_EQ(pView->SumBraceTimes(), 40000);
    // Only a.wav adds to this: 4000 frames at 8000 a second are 500 milliseconds. Files that are
    // missing or are not audio add nothing and raise no error.
    EXPECT_EQ(pView->SumAudioLengths(), 500);
    pView->ShowStatistics(false);
    auto* pDoc = pView->GetNoteDocument();
    // The expected time is worked out by the same rule from the three numbers checked above, with
    // the reading speed that is set at the moment. The check is therefore that ShowStatistics
    // feeds in those numbers and stores the total in the header.
    EXPECT_EQ(pDoc->GetHeader().Time,
              NotepadRules::ComputeScriptStats(40000, 500, 1, CWordsPerSecondDlg::ReadWordsPerSecond()).total);

    pView->SetText("");
    EXPECT_EQ(pView->CountWords() + pView->SumBraceTimes() + pView->SumAudioLengths(), 0);
}

TEST_F(NotepadCuesTest, RecordCopiesTheTemplateUnderANewNameAndWritesItsCue)
{
    // The template is a tiny wave file in the SYSTEM folder, and the new recording starts as a
    // copy of it.
    WriteWave(home + "SYSTEM/new.wav", 8000, 10);
    theApp.m_strRecordFormatBasedOn = "new.wav";
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    const std::string longName(45, 'n');
    NOTEPAD_SERVICES::Get().PromptInput = [&](const std::string& caption, const std::string& prompt,
                                              std::string& answer) {
        EXPECT_EQ(caption, "New File Name");
        EXPECT_EQ(prompt, "Enter New File Name");
        answer = longName;
        return true;
    };
    pView->OnCommand(CQVNoteView::ID_RECORD);
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(home + "REC"))
        made.push_back(entry.path().filename().string());
    // The record folder starts empty, so the one file found is the one the command made.
    ASSERT_EQ(made.size(), 1u);
    // The 45 letters typed are cut to 30. An underscore with six more characters and then ".wav"
    // follow, which makes 41 in all.
    EXPECT_EQ(made[0].size(), 30u + 7u + 4u);
    EXPECT_EQ(made[0].substr(0, 31), std::string(30, 'n') + "_");
    EXPECT_EQ(made[0].substr(37), ".wav");
    EXPECT_EQ(Slurp(home + "REC/" + made[0]), Slurp(home + "SYSTEM/new.wav"));
    // The cue is set off by empty lines above and below it, and it holds the full path.
    EXPECT_EQ(pView->GetText(), "\n\n[" + home + "REC/" + made[0] + "]\n\n");
    EXPECT_EQ(opened, (std::vector<std::string>{home + "REC/" + made[0]}));

    // A name that exists is refused, and nothing is inserted.
    NOTEPAD_SERVICES::Get().PromptInput = [&](const std::string&, const std::string&, std::string& answer) {
        // This name already ends in ".wav" and is 41 characters long. The message checked below
        // shows it unchanged, so here it is neither cut nor given another ending.
        answer = made[0];
        return true;
    };
    pView->SetText("");
    pView->OnCommand(CQVNoteView::ID_RECORD);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, home + "REC/" + made[0] + " already exists.\nYou must specify a new filename.");
    EXPECT_EQ(pView->GetText(), "");
}

TEST_F(NotepadCuesTest, MarkupCommandsEditTheSelection)
{
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    struct CASE
    {
        int nCommand;
        const char* text;
        const char* result;
    };
    const CASE cases[] = {
        {CQVNoteView::ID_MAKE_BOLD, "abc", "<B>abc</B>"},
        {CQVNoteView::ID_MAKE_ITALIC, "abc", "<I>abc</I>"},
        {CQVNoteView::ID_MAKE_UNDERLINED, "abc", "<U>abc</U>"},
        {CQVNoteView::ID_COMMENT_TAG, "abc", "<!-- abc -->"},
        {CQVNoteView::ID_TO_UPPER, "abC", "ABC"},
        {CQVNoteView::ID_TO_LOWER, "AbC", "abc"},
        {CQVNoteView::ID_CONVERT_BRACKETS, "<<a>> <b> {c}", "[a] [b] [c]"},
        {CQVNoteView::ID_HTML_HARD_RETURNS, "a\nb", "a<br>\nb"},
        {CQVNoteView::ID_REMOVE_HARD_RETURNS, "a\nb\nc", "a b c"},
    };
    for (const CASE& test : cases)
    {
        SCOPED_TRACE(test.result);
        // The text around the selection must come through unchanged, which shows that a command
        // edits the selected part alone.
        pView->SetText(std::string("x ") + test.text + " y");
        // The two characters put in front make the selection start at 2. The byte count serves as
        // the length in characters because these texts are plain ASCII.
        Select(pView, 2, 2 + static_cast<int>(std::string(test.text).size()));
        pView->OnCommand(test.nCommand);
        EXPECT_EQ(pView->GetText(), std::string("x ") + test.result + " y");
        // Qt returns a paragraph separator for each line break in selected text, so it is turned
        // into a newline before the comparison.
        QString selected = pView->GetEdit()->textCursor().selectedText();
        selected.replace(QChar::ParagraphSeparator, '\n');
        EXPECT_EQ(selected.toStdString(), test.result) << "the result stays selected";
    }

    // Nothing selected: the selection edits are disabled.
    pView->SetText("abc");
    EXPECT_FALSE(pView->IsCommandEnabled(CQVNoteView::ID_MAKE_BOLD));
    // Sending the command although it is disabled must leave the text alone.
    pView->OnCommand(CQVNoteView::ID_MAKE_BOLD);
    EXPECT_EQ(pView->GetText(), "abc");

    // Launch HTTP hands the lower-cased address to the desktop; other text is no address.
    pView->SetText("[HTTP://Server/Page]");
    pView->GetEdit()->selectAll();
    EXPECT_TRUE(pView->IsCommandEnabled(CQVNoteView::ID_LAUNCH_HTTP));
    pView->OnCommand(CQVNoteView::ID_LAUNCH_HTTP);
    // The brackets around the address are dropped as well.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://server/page"}));
    pView->SetText("Server/Page");
    pView->GetEdit()->selectAll();
    EXPECT_FALSE(pView->IsCommandEnabled(CQVNoteView::ID_LAUNCH_HTTP));

    // Make Hyperlink writes the address with forward slashes.
    pView->SetText("see this");
    // Positions 4 to 8 of the text are the word "this".
    Select(pView, 4, 8);
    NOTEPAD_SERVICES::Get().RunHyperlinkDialog = [](CNotePadHyperLinkInfoDlg& dialog) {
        // The dialog must start with the selected words as its link text. The test then fills in
        // an address with backslashes as a user might type it.
        EXPECT_EQ(dialog.m_strLinkText, "this");
        dialog.m_strUrl = "c:\\web\\a.htm";
        return true;
    };
    pView->OnCommand(CQVNoteView::ID_MAKE_HYPERLINK);
    EXPECT_EQ(pView->GetText(), "see <a href=\"c:/web/a.htm\">this</a>");
}

TEST_F(NotepadCuesTest, RipAndReadCopiesTheSelectionIntoTheChosenNotepad)
{
    CQVNoteView* pSource = OpenView();
    CQVNoteView* pTarget = OpenView();
    ASSERT_TRUE(pSource && pTarget);
    pTarget->SetText("AB");
    // This places the caret between the two letters without selecting anything, so the copied text
    // goes in there and replaces nothing.
    Select(pTarget, 1, 1);
    // A very long line shows that the text arrives whole and is not cut at some buffer size.
    const std::string longText(100000, 'w');
    pSource->SetText("x" + longText + "\nline two");
    pSource->GetEdit()->selectAll();
    NOTEPAD_SERVICES::Get().ChooseNotepad = [pTarget] { return pTarget; };
    pSource->OnCommand(CQVNoteView::ID_RIP_AND_READ);
    EXPECT_EQ(pTarget->GetText(), "Ax" + longText + "\nline twoB");
    // The selection reaches the other notepad without being left on the clipboard.
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(pSource->GetEdit()->textCursor().hasSelection()) << "the selection stays in the source";
}

TEST_F(NotepadCuesTest, PrintingPrintsACopyWithHeaderAndDoubleSpacing)
{
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    auto* pDoc = pView->GetNoteDocument();
    pDoc->GetHeader().Slug = "FIRE";
    pView->SetText("a\nb");
    // Cleared here so that the check after printing can show that printing does not mark the story
    // as modified.
    pDoc->SetModifiedFlag(false);
    QPrinter printer;
    // With neither option chosen the printed text is the plain text of the story.
    EXPECT_EQ(pView->BuildPrintText(printer), "a\nb");

    // Both commands are switches: each turns its option on here, and sending the second one again
    // further down turns it off.
    pView->OnCommand(CQVNoteView::ID_PRINT_WITH_HEADER);
    pView->OnCommand(CQVNoteView::ID_DOUBLE_SPACE_PRINT);
    EXPECT_TRUE(theApp.m_iniCache.GetBool("CommonNotepad", "Print With Header", false, false));
    // The slug, the logged-in user followed by two spaces, and the date of the fixture's fixed
    // clock with the program's name and version.
    const std::string header = "FIRE\nalice  \n07/03/2019 09:05:07    Quillaton " + std::string(kVersionText);
    // Every line, the header's included, is followed by an empty one; none after the last.
    std::string expected;
    // The separator goes in front of every line but the first, so that the text does not end with
    // an empty line.
    for (const std::string& line : {std::string("FIRE"), std::string("alice  "),
                                    "07/03/2019 09:05:07    Quillaton " + std::string(kVersionText),
                                    std::string("a"), std::string("b")})
        expected += (expected.empty() ? "" : "\n\n") + line;
    EXPECT_EQ(pView->BuildPrintText(printer), expected);

    // The selection alone.
    pView->OnCommand(CQVNoteView::ID_DOUBLE_SPACE_PRINT);
    // Position 2 to 3 is the letter b on the second line. The header is still printed above a
    // selection.
    Select(pView, 2, 3);
    EXPECT_EQ(pView->BuildPrintText(printer), header + "\nb");

    pView->OnCommand(CQVNoteView::ID_FILE_PRINT);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 0u);
    const std::string text = root + "/print.txt";
    // This needs the pdftotext program on the machine. The quotes keep paths with spaces in one
    // piece, and any exit code but 0 ends the test.
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
    const std::string printed = Slurp(text);
    EXPECT_EQ(printed.substr(0, 5), "FIRE\n");
    EXPECT_NE(printed.find("07/03/2019 09:05:07"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Quillaton"), std::string::npos);
    // Printing works on a copy, so the story, its modified state and the selection must be as they
    // were.
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pView->GetText(), "a\nb");
    EXPECT_EQ(pView->GetEdit()->textCursor().selectionStart(), 2);
    EXPECT_EQ(pView->GetEdit()->textCursor().selectionEnd(), 3);
}

TEST_F(NotepadCuesTest, PageSetupShowsTwipsAsThousandthsAndStoresTheChoice)
{
    CQVNoteView* pView = OpenView();
    ASSERT_NE(pView, nullptr);
    // Margins are kept in twips, 1440 to the inch, while the dialog works in thousandths of an
    // inch.
    pView->SetPrintMargins(RECT{1440, 1000, 1440, 1440});
    RECT shown{};
    NOTEPAD_SERVICES::Get().PageSetup = [&shown](QPrinter&, RECT& margins) {
        shown = margins;
        margins.left = 500;
        return true;
    };
    pView->OnCommand(CQVNoteView::ID_PAGE_SETUP);
    EXPECT_EQ(shown.left, 1000);
    // 1000 twips are 694.4 thousandths, and the dialog shows 690, a multiple of ten.
    EXPECT_EQ(shown.top, 690);
    // The 500 entered in the dialog is half an inch, hence 720 twips.
    EXPECT_EQ(pView->GetPrintMargins().left, 720);
    // The top margin was not touched in the dialog but still goes through both conversions: 690
    // thousandths are 993.6 twips, which rounds to 994 and not back to 1000.
    EXPECT_EQ(pView->GetPrintMargins().top, 994);
    RECT stored{};
    // The margins are also stored under the section shared by notepads, so they can be loaded
    // again later.
    ASSERT_TRUE(pView->GetFrame()->LoadMargins(stored, "CommonNotepad"));
    EXPECT_EQ(stored.left, 720);
    EXPECT_EQ(stored.top, 994);

    // The paper and orientation chosen there are those of the next Print.
    const ApplicationPrinterRestorer restorer;
    NOTEPAD_SERVICES::Get().PageSetup = [](QPrinter& printer, RECT&) {
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    pView->OnCommand(CQVNoteView::ID_PAGE_SETUP);
    QPageLayout printed;
    // The folder in this path is never created, so the PDF file cannot be opened and the print has
    // to fail.
    const std::string unwritable = root + "/no such folder/print.pdf";
    NOTEPAD_SERVICES::Get().PrintDialog = [&](QPrinter& printer) {
        // The layout is noted before the output is changed, because a change of output can reset
        // the page.
        printed = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(unwritable));
        return true;
    };
    pView->SetText("a");
    pView->OnCommand(CQVNoteView::ID_FILE_PRINT);
    EXPECT_EQ(printed.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printed.orientation(), QPageLayout::Landscape);
    // A print that fails says so.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::make_pair(std::string("ERROR"), "The story could not be printed on " + unwritable + "."));
    EXPECT_FALSE(fs::exists(unwritable));
}

// With "ObeyPageSettings" on, the text on screen breaks at the printer page's printable width
// (a Letter page less one-inch margins: 6.5 inches at 96 pixels), and follows a new Page Setup;
// with it off the text wraps to the window.
TEST_F(NotepadCuesTest, ObeyingPageSettingsWrapsTheTextToThePrinterPage)
{
    // This test sets the paper of the shared printer, so the old page must come back even when an
    // assertion ends it early.
    const ApplicationPrinterRestorer restorer;
    QPrinter& application = NotepadPrinting::ApplicationPrinter();
    application.setPageSize(QPageSize(QPageSize::Letter));
    application.setPageOrientation(QPageLayout::Portrait);
    // The setting is on just while the first view opens. That view keeps to the page afterwards,
    // even through the Page Setup below, while the view opened at the end finds the setting off.
    theApp.m_bObeyPageSettings = true;
    CQVNoteView* pView = OpenView();
    theApp.m_bObeyPageSettings = false;
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetEdit()->lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(pView->GetEdit()->lineWrapColumnOrWidth(), 624);
    // A paragraph wider than the page breaks into lines no wider than it.
    pView->SetText(std::string(200, 'w').insert(100, " "));
    // The layout of the first paragraph holds the lines as they are broken on screen, so their
    // number and widths show the real wrapping and not just the setting.
    QTextLayout* pLayout = pView->GetEdit()->document()->firstBlock().layout();
    ASSERT_NE(pLayout, nullptr);
    EXPECT_GT(pLayout->lineCount(), 1);
    for (int n = 0; n < pLayout->lineCount(); ++n)
        EXPECT_LE(pLayout->lineAt(n).naturalTextWidth(), 624.0);

    NOTEPAD_SERVICES::Get().PageSetup = [](QPrinter&, RECT& margins) {
        // These are thousandths of an inch, as the dialog uses, and not twips.
        margins.left = 500;
        margins.right = 500;
        return true;
    };
    pView->OnCommand(CQVNoteView::ID_PAGE_SETUP);
    // Half-inch margins: 7.5 inches.
    EXPECT_EQ(pView->GetEdit()->lineWrapColumnOrWidth(), 720);

    CQVNoteView* pWindowWrapped = OpenView();
    ASSERT_NE(pWindowWrapped, nullptr);
    // The second notepad wraps to its window although the first one, still open, wraps to the
    // page: the choice belongs to the view.
    EXPECT_EQ(pWindowWrapped->GetEdit()->lineWrapMode(), QTextEdit::WidgetWidth);
}

} // namespace
