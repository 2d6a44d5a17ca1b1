/*
 * Runs the station program inside a test on a clock that the test moves by hand. Settings gather
 * in m_userSettings until Start writes them to disk, ties theApp's clock and question hooks to the
 * fixture and calls InitInstance, so settings and playlists have to be in place before Start.
 * After that a test works the menus, keys and dialogs, and m_nTick drives the null device, the
 * time of day and the program's timers together. Results are read back from the null device's
 * records, the messages list and the files in the home. EndProgram takes theApp down again while
 * the fixture its hooks point to still exists.
 */
#include "ProgramFixture.h"

#include "audio/PlayTestRig.h"
#include "support/QApplicationEnvironment.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "shell/startup/DemoHome.h"
#include "audio/CAudioObject.h"
#include "core/settings/CIniCache.h"
#include "automation/playlist/PlaylistFileRecords.h"
#include "library/ui/CFileSelectDlg.h"
#include "platform/WaitPump.h"
#include "program/RegisterProgram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{

// GoogleTest takes ownership of the environment and deletes it. Registering it from a static
// initializer puts it in place before the tests run; the variable exists only to give that call
// somewhere to happen.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Far from 0 and from a 32-bit wrap, as a machine's uptime would be.
constexpr uint64_t kFirstTick = 50'000'000;
constexpr int kPlayWaveType = 36;

// Set by the first Start and not cleared by EndProgram, so a start that failed or has already
// ended still uses up the process's one start.
bool g_bStartedInThisProcess = false;

} // namespace

// The empty string tells the other constructor to lay out a home of its own, which the destructor
// then deletes.
ProgramFixture::ProgramFixture() : ProgramFixture(std::string())
{
}

ProgramFixture::ProgramFixture(const std::string& home) : m_nTick(kFirstTick)
{
    // Both branches append an empty path element, which leaves exactly one trailing separator:
    // "/tmp/h" becomes "/tmp/h/". Home relies on it because it joins by plain string
    // concatenation.
    if (home.empty())
    {
        // The test's name goes into the folder name, so the fixture has to be constructed while a
        // test is current, as GoogleTest does it.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_home = std::filesystem::temp_directory_path() /
                 ("station-program-" + std::to_string(::getpid()) + "-" + info->name()) / "";
        // Process ids are reused, so a folder of the same name may remain from an earlier run that
        // did not clean up; its files would mix with the fresh layout.
        std::filesystem::remove_all(m_home);
        EXPECT_TRUE(DemoHome::LayOut(m_home.string()));
    }
    else
    {
        m_home = std::filesystem::path(home) / "";
        m_bOwnsHome = false;
    }
    // Every device the program opens by a name in its settings is the null device; decks and
    // players may overlap on it.
    PutUserSetting("Audio", "Allow Same Audio Device", "Yes");
    // These settings only go into the map here. A test can still replace or remove any of them
    // until Start writes the file.
    for (const char* key : {"Audio Device Name 1", "Audio Device Name 2", "Recording Audio Device Name"})
        PutUserSetting("Automation Deck 1", key, kNullDevice);
    for (const char* key : {"10Deck Audio Device Name", "10Deck Audio Overlap Device Name",
                            "10Deck Audio Presets Device Name"})
        PutUserSetting("10Deck AllDecks", key, kNullDevice);
    for (const char* key : {"Notepad Audio Device Name 1", "Notepad Audio Device Name 2", "Notepad Audio Device Name 3",
                            "Notepad Audio Device Name 4"})
        PutUserSetting("AudioPlayer", key, kNullDevice);
    for (const char* key : {"Audio Device Name 1", "Audio Device Name 2", "Audio Record Device Name"})
        PutUserSetting("Voice Track", key, kNullDevice);
    // Cuts and recordings named without a folder are in the home's "Audio" folder.
    std::filesystem::create_directories(Home("Audio"));
    PutUserSetting("Automation", "DefaultPlayPath", Home("Audio/"));
    // One deck, opened at start-up.
    PutUserSetting("Automation", "MaxAutomates", "1");
}

ProgramFixture::~ProgramFixture()
{
    // The program goes first, because its hooks and clock call back into this object. The wait
    // pump work is removed after it, so that waits during the shutdown still see time move if
    // LetTimeRunInHeldWaits was called.
    EndProgram();
    if (m_nHeldWaitWork >= 0)
        RemoveWaitPumpWork(m_nHeldWaitWork);
    // With an error code remove_all reports failure instead of throwing, and an exception leaving
    // a destructor would end the process.
    std::error_code ignored;
    if (m_bOwnsHome)
        std::filesystem::remove_all(m_home, ignored);
}

void ProgramFixture::EndProgram()
{
    if (!m_bStarted)
        return;
    // Cleared before the teardown, so the destructor's own call does nothing after a test has
    // ended the program itself. When InitInstance returned false the flag was not set, and this
    // whole sequence is skipped.
    m_bStarted = false;
    // As a termination signal ends the program, then as main() ends.
    if (auto* pFrame = qobject_cast<CMainFrame*>(theApp.m_pMainWnd))
        pFrame->CloseWithoutQuestions();
    theApp.ExitInstance();
    delete theApp.m_pMainWnd;
    theApp.m_pMainWnd = nullptr;
    theApp.m_timingLog.Close();
    theApp.FreeOwnedObjects();
}

std::string ProgramFixture::Home(const std::string& relative) const
{
    return m_home.string() + relative;
}

std::string ProgramFixture::UserFolder(const std::string& relative) const
{
    return Home(std::string("USERS/") + DemoHome::kUserName + "/" + relative);
}

void ProgramFixture::PutUserSetting(const std::string& section, const std::string& key, const std::string& value)
{
    // A later value for the same section and key replaces the earlier one, which is how a test
    // overrides the constructor's defaults.
    m_userSettings[section][key] = value;
}

void ProgramFixture::RemoveUserSetting(const std::string& section, const std::string& key)
{
    // Indexing creates the section when it is absent, so Start may write a section heading with no
    // keys under it.
    m_userSettings[section].erase(key);
}

void ProgramFixture::KeepDemoUserSetting(const std::string& section, const std::string& key)
{
    // Reads the demo's file from disk, so this has to run before Start overwrites that file. The
    // cache gets a clock fixed at 0, since the program's own is not set up yet.
    CIniCache demo([] { return uint64_t{0}; });
    const std::string value = demo.GetStringByFileIndex(
        demo.GetFileIndex(UserFolder(std::string(DemoHome::kUserName) + ".ini")), section, key, "", false);
    // The empty string is the default asked for above, so it stands for a missing key here; a key
    // the demo lays out with an empty value would fail the test as well.
    EXPECT_NE(value, "") << "the demo lays out no [" << section << "] \"" << key << "\"";
    PutUserSetting(section, key, value);
}

void ProgramFixture::AnswerWindowMessageBoxes(bool bYes)
{
    // A poll of the event loop that runs while a box is up, not a time.
    m_pBoxAnswers = std::make_unique<QTimer>();
    // This timer has no parent, so FireDueTimers does not find it. It runs on real time in the
    // event loop, including the box's own nested loop, and so answers boxes while the test's clock
    // stands still.
    QObject::connect(m_pBoxAnswers.get(), &QTimer::timeout, [this, bYes] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pBox || !pBox->isVisible())
            return;
        // The text is taken before the click, because answering closes the box.
        messages.push_back(pBox->windowTitle().toStdString() + ": " + pBox->text().toStdString());
        // Without a Yes button, as on a plain notice, even bYes falls back to reject.
        if (QAbstractButton* pYes = bYes ? pBox->button(QMessageBox::Yes) : nullptr)
            pYes->click();
        else
            pBox->reject();
    });
    m_pBoxAnswers->start(1);
}

std::string ProgramFixture::MakeCut(const std::string& relative, int nLengthMs, int16_t nMarker, int nOutroMs)
{
    const std::string path = Home(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Widened and multiplied before dividing, so part seconds keep their frames: 1500 ms gives
    // 1500 * 8000 / 1000 = 12000 samples.
    std::vector<int16_t> samples(static_cast<size_t>(nLengthMs) * kRate / 1000);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = CutSample(nMarker, static_cast<int64_t>(n));
    // Seconds with one decimal, cut off rather than rounded: 1500 becomes "1.5", and 1550 does
    // too. Outros should therefore be whole tenths of a second.
    const std::string outro =
        nOutroMs ? std::to_string(nOutroMs / 1000) + "." + std::to_string(nOutroMs % 1000 / 100) : std::string();
    WriteWave(path, 1, kRate, samples, nOutroMs ? CutMetadata("", "", outro, "EOM") : std::string());
    return path;
}

RecordBuffer ProgramFixture::PlayWaveLine(const std::string& file)
{
    // TaggedLine calls the callback before it returns, so holding file by reference is enough.
    return TaggedLine(kPlayWaveType,
                      [&file](RecordBuffer& body, int& position) { PutTaggedString(body, position, 0, file); });
}

RecordBuffer ProgramFixture::TaggedLine(int nType, const std::function<void(RecordBuffer&, int&)>& items)
{
    // The items are built in a buffer of their own first, because the line's head carries their
    // total size. The result is the type word, the size word, then the items.
    RecordBuffer body;
    int position = 0;
    items(body, position);
    RecordBuffer line;
    int at = 0;
    WriteBufferWord(line, at, static_cast<unsigned>(nType));
    WriteBufferWord(line, at, static_cast<unsigned>(body.size()));
    WriteBufferBytes(line, at, body.data(), static_cast<int>(body.size()));
    return line;
}

void ProgramFixture::WriteDeckPlaylist(int nDeck, const std::vector<RecordBuffer>& lines)
{
    // The deck number follows the 3 directly, so deck 0 is "$PLAY30.DAT". The deck reads it when
    // it opens, so write it before Start.
    WritePlaylistFile(UserFolder("SYSDAT/$PLAY3" + std::to_string(nDeck) + ".DAT"), lines);
}

void ProgramFixture::WritePlaylistFile(const std::string& path, const std::vector<RecordBuffer>& lines)
{
    RecordBuffer file;
    int position = 0;
    // The layout is the magic, a word with the number of lines, then the lines end to end with
    // nothing between them; each line's own size word tells where the next begins.
    WriteBufferBytes(file, position, kPlaylistFileMagic, sizeof(kPlaylistFileMagic));
    WriteBufferWord(file, position, static_cast<unsigned>(lines.size()));
    for (const RecordBuffer& line : lines)
        WriteBufferBytes(file, position, line.data(), static_cast<int>(line.size()));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

CMallowbyDeckView* ProgramFixture::OpenedDeck()
{
    CMallowbyDeckView* pView = GetDeckView(theApp, 0);
    // One second of program time, 100 steps, lets the deck's timers run before the test uses it.
    // Calling this again moves the clock another second.
    if (pView)
        Advance(1000);
    return pView;
}

bool ProgramFixture::Start()
{
    if (g_bStartedInThisProcess)
    {
        ADD_FAILURE() << "the program starts once per process: run each test alone (ctest does)";
        return false;
    }
    // Set before any work is done, so a start that fails halfway cannot be repeated on a
    // half-built theApp.
    g_bStartedInThisProcess = true;

    std::string text = "[TraceLog]\r\nAppTraceLogEnabled=Yes\r\n";
    for (const auto& [section, keys] : m_userSettings)
    {
        text += "[" + section + "]\r\n";
        for (const auto& [key, value] : keys)
            text += key + "=" + value + "\r\n";
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before InitInstance runs.
    std::ofstream(UserFolder(std::string(DemoHome::kUserName) + ".ini"), std::ios::binary | std::ios::trunc) << text;

    // As main(): the program ends with its main window, and the registration comes first.
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterProgram();
    // The hooks hold this fixture and read m_nTick at each call, so they follow every later
    // Advance. They must be in place before InitInstance, so that start-up already runs on the
    // test's time.
    theApp.m_clock.Tick = [this] { return m_nTick; };
    theApp.m_clock.Now = [this] { return Now(); };
    theApp.m_tickSource32 = [this] { return static_cast<uint32_t>(m_nTick); };
    theApp.m_uiHooks.MessageBox = [this](const std::string& message) { messages.push_back(message); };
    theApp.m_uiHooks.MessageBoxCaptioned = [this](const std::string& message, const std::string& caption) {
        messages.push_back(caption + ": " + message);
    };
    // bAnswerYes is read when the question comes, so a test may change it between two questions
    // while the program runs.
    theApp.m_uiHooks.AskYesNo = [this](const std::string& question) {
        messages.push_back(question);
        return bAnswerYes;
    };
    theApp.m_uiHooks.AskYesNoDefaultNo = theApp.m_uiHooks.AskYesNo;
    // The status is only noted, as in "ended with 1", and the test process lives on to check it.
    theApp.m_endProcess = [this](int status) { messages.push_back("ended with " + std::to_string(status)); };

    // "/m": another copy of the program on this machine (another test) must not take this start.
    std::vector<std::string> arguments = {"stationsuite", "/s=" + Home(), "/u", DemoHome::kUserName, "/m"};
    // argv points into the strings of arguments, so that vector must not change from here on. The
    // closing null follows the C convention for argv and is not counted in the size passed on.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    m_bStarted = theApp.InitInstance(static_cast<int>(arguments.size()), argv.data());
    // The running program drops what its null device plays; the tests keep it to check it.
    if (CNullAudioDevices* pNull = theApp.NullAudioDevice())
        pNull->TakePlayedBytes({});
    QCoreApplication::processEvents();
    return m_bStarted;
}

CMainFrame& ProgramFixture::Frame() const
{
    auto* pFrame = qobject_cast<CMainFrame*>(theApp.m_pMainWnd);
    EXPECT_NE(pFrame, nullptr);
    return *pFrame;
}

bool ProgramFixture::RunMenuCommand(int nId)
{
    QAction* pAction = Frame().GetAction(nId);
    if (!pAction || !pAction->isEnabled())
        return false;
    // A command that runs a modal dialog does not return from here until the dialog closes, so its
    // answer has to be set up beforehand with WhenModal or AnswerFileChooser.
    pAction->trigger();
    QCoreApplication::processEvents();
    return true;
}

bool ProgramFixture::ClickMenuItem(QMenuBar* pBar, const QString& title, const QString& text)
{
    for (QAction* pMenu : pBar->actions())
    {
        // Titles and item texts are compared exactly as the action holds them, including any "&"
        // that marks a shortcut letter.
        if (pMenu->text() != title || !pMenu->menu())
            continue;
        QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pMenu).center());
        QMenu* pPopup = pMenu->menu();
        // Item positions are only meaningful once the popup has been laid out and shown, so a menu
        // that did not open counts as a failure.
        if (!pPopup->isVisible())
            return false;
        for (QAction* pItem : pPopup->actions())
            if (pItem->text() == text && pItem->isEnabled())
            {
                QTest::mouseClick(pPopup, Qt::LeftButton, {}, pPopup->actionGeometry(pItem).center());
                return true;
            }
    }
    return false;
}

bool ProgramFixture::Press(QWidget* pWindow, const QKeySequence& keys)
{
    if (!pWindow)
        return false;
    // The window's own actions come first, then those owned anywhere below it. The first enabled
    // match is triggered and the search stops, even if another action has the same key.
    QList<QAction*> actions = pWindow->actions();
    actions += pWindow->findChildren<QAction*>();
    for (QAction* pAction : actions)
        if (pAction->isEnabled() && pAction->shortcuts().contains(keys))
        {
            pAction->trigger();
            QCoreApplication::processEvents();
            return true;
        }
    return false;
}

std::shared_ptr<bool> ProgramFixture::AnswerFileChooser(const std::string& path)
{
    const std::filesystem::path file(path);
    // The path is captured by value, because the action runs later, when the chooser appears. For
    // "/h/Audio/a.wav" it sets the folder "/h/Audio/", with the slash that parent_path drops put
    // back, and the name "a.wav".
    return WhenModal<CFileSelectDlg>([file](CFileSelectDlg& chooser) {
        chooser.SetFolder(file.parent_path().string() + "/");
        chooser.FileNameEdit()->setText(QString::fromStdString(file.filename().string()));
        chooser.RunCommand(CFileSelectDlg::kCmdOk);
    });
}

CTime ProgramFixture::Now() const
{
    // Whole seconds only: 12990 ms after the first tick gives 12, so the clock reads 12:00:12
    // until the tick reaches 13000. The shift changes this value but not the tick, so timers are
    // unaffected.
    return m_start + static_cast<int64_t>((m_nTick - kFirstTick) / 1000) + m_nTimeOfDayShift;
}

void ProgramFixture::Advance(int nMs)
{
    // Rounds up to whole steps: 25 ms takes three steps and moves the clock 30 ms. Zero or less
    // does nothing.
    for (int done = 0; done < nMs; done += kStepMs)
    {
        // The tick moves first, so that the audio, the timers and the posted events of this step
        // all see the same new time.
        m_nTick += kStepMs;
        if (bPaceNullAudio)
            theApp.PaceNullAudio();
        FireDueTimers();
        QCoreApplication::processEvents();
    }
}

bool ProgramFixture::AdvanceUntil(const std::function<bool()>& condition, int nMaxMs)
{
    // The condition is tested before each step, so one that already holds costs no time, and once
    // more after the last step.
    for (int done = 0; done < nMaxMs; done += kStepMs)
    {
        if (condition())
            return true;
        Advance(kStepMs);
    }
    return condition();
}

void ProgramFixture::LetTimeRunInHeldWaits()
{
    // A second registration would move the clock two steps at each turn of the pump.
    if (m_nHeldWaitWork >= 0)
        return;
    m_nHeldWaitWork = AddWaitPumpWork([this] {
        m_nTick += kStepMs;
        if (bPaceNullAudio)
            theApp.PaceNullAudio();
    });
}

void ProgramFixture::FireDueTimers()
{
    // The windows' timers as the event loop would fire them on the test's time: each one whose
    // interval has passed since it was first seen or last fired. Timers may go while others fire.
    // The deck windows share timers the application object holds.
    QList<QTimer*> timers;
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        timers += pWindow->findChildren<QTimer*>();
    timers += qApp->findChildren<QTimer*>();
    std::vector<QPointer<QTimer>> due;
    for (QTimer* pTimer : timers)
    {
        // Forgetting a stopped timer makes it wait its full interval again when it is next seen
        // running.
        if (!pTimer->isActive())
        {
            m_timers.erase(pTimer);
            continue;
        }
        DUE_TIMER& entry = m_timers[pTimer];
        // The map is keyed by address, which a new timer may take over from a deleted one. The
        // QPointer has gone null by then, so the mismatch starts a fresh entry; a changed interval
        // does the same.
        if (entry.pTimer != pTimer || entry.nInterval != pTimer->interval())
            entry = {pTimer, pTimer->interval(), m_nTick + static_cast<uint64_t>(pTimer->interval())};
        if (m_nTick < entry.nDue)
            continue;
        // Counted from now, not from the missed moment: a 25 ms timer first seen at 0 fires at 30,
        // is next due at 55 and fires at 60. A dialog with a parent is found both by itself and
        // below that parent, so its timers can be listed twice; the minimum of 1 keeps even a 0 ms
        // timer from being collected twice.
        entry.nDue = m_nTick + static_cast<uint64_t>(std::max(entry.nInterval, 1));
        due.emplace_back(pTimer);
    }
    for (const QPointer<QTimer>& pTimer : due)
    {
        // A handler that ran earlier in this loop may have deleted or stopped this timer.
        if (!pTimer || !pTimer->isActive())
            continue;
        // Stopped before its handlers run, as Qt does it, so that a handler can start the timer
        // again.
        if (pTimer->isSingleShot())
            pTimer->stop();
        // QTimer's timeout is a private signal that other classes cannot emit, so it is invoked by
        // name. The direct connection runs it before the next timer's turn.
        QMetaObject::invokeMethod(pTimer.data(), "timeout", Qt::DirectConnection);
    }
}

CNullAudioDevices& ProgramFixture::NullDevice() const
{
    CNullAudioDevices* pNull = theApp.NullAudioDevice();
    EXPECT_NE(pNull, nullptr) << "the program's device list has no null device";
    return *pNull;
}

std::vector<NULL_OUTPUT_RECORD> ProgramFixture::PlayedOutputs() const
{
    std::vector<NULL_OUTPUT_RECORD> outputs;
    for (const NULL_OUTPUT_RECORD& output : NullDevice().GetOutputRecords())
        if (!output.played.empty())
            outputs.push_back(output);
    // Stable, so outputs that began at the same moment keep the order of the device's records.
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const NULL_OUTPUT_RECORD& a, const NULL_OUTPUT_RECORD& b) { return a.dStartMs < b.dStartMs; });
    return outputs;
}

::testing::AssertionResult ProgramFixture::PlayedWholeCut(const NULL_OUTPUT_RECORD& output, int16_t nMarker,
                                                          int nLengthMs)
{
    const std::vector<int16_t> samples = PlayedSamples(output);
    const size_t nFrames = static_cast<size_t>(nLengthMs) * kRate / 1000;
    // Comparing the counts first keeps the index below within samples; 2000 ms must give exactly
    // 16000 frames.
    if (samples.size() != nFrames)
        return ::testing::AssertionFailure() << samples.size() << " frames played of " << nFrames;
    // Gaps are checked on their own, since the samples alone could match although silence came
    // between them.
    if (output.nGapFrames != 0)
        return ::testing::AssertionFailure() << output.nGapFrames << " silent frames between them";
    for (size_t n = 0; n < nFrames; ++n)
        if (samples[n] != CutSample(nMarker, static_cast<int64_t>(n)))
            return ::testing::AssertionFailure() << "frame " << n << " is " << samples[n] << ", not "
                                                 << CutSample(nMarker, static_cast<int64_t>(n));
    return ::testing::AssertionSuccess();
}

ProgramFixture::WAVE_FILE ProgramFixture::ReadWave(const std::string& path)
{
    const std::string bytes = Read(path);
    WAVE_FILE wave;
    // Starts after the 12-byte RIFF head and goes on while a whole 8-byte chunk head is left.
    // Shorter or unreadable files give an empty WAVE_FILE.
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t nSize = 0;
        std::memcpy(&nSize, bytes.data() + at + 4, 4);
        // Limited to the bytes really there, so a file cut short still yields the samples it has.
        const size_t nBody = std::min<size_t>(nSize, bytes.size() - at - 8);
        // The channel count lies 2 bytes into the chunk's body and the rate 4 bytes in, so 8 bytes
        // of body cover both.
        if (bytes.compare(at, 4, "fmt ") == 0 && nBody >= 8)
        {
            uint16_t nChannels = 0;
            uint32_t nRate = 0;
            std::memcpy(&nChannels, bytes.data() + at + 10, 2);
            std::memcpy(&nRate, bytes.data() + at + 12, 4);
            wave.nChannels = nChannels;
            wave.nRate = static_cast<int>(nRate);
        }
        if (bytes.compare(at, 4, "data") == 0)
        {
            wave.samples.resize(nBody / 2);
            std::memcpy(wave.samples.data(), bytes.data() + at + 8, wave.samples.size() * 2);
        }
        at += 8 + nSize + (nSize & 1);
    }
    return wave;
}

int ProgramFixture::NullOutputNumber() const
{
    return theApp.DeviceLister().FindOutputDevice(kNullDevice);
}

std::string ProgramFixture::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, just like an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ProgramFixture::TechLogFiles() const
{
    std::vector<std::string> files = FilesIn(UserFolder("Logs/"), ".LOG");
    // The trace log and the activity logs beside them are named by words, the tech logs by deck.
    std::erase_if(files, [](const std::string& path) {
        return !std::isdigit(static_cast<unsigned char>(std::filesystem::path(path).filename().string()[0]));
    });
    return files;
}

std::string ProgramFixture::TechLogText() const
{
    std::string text;
    // The texts follow each other in path order with no separator, so a search does not tell which
    // log a line came from.
    for (const std::string& path : TechLogFiles())
        text += Read(path);
    return text;
}

std::vector<std::string> ProgramFixture::FilesIn(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    std::error_code error;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        std::string name = entry.path().filename().string();
        std::string lower = name;
        // Only the copies are lowered, so "a.log" matches ".LOG" while the returned path keeps its
        // own case. The unsigned char matters because tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        std::string wanted = extension;
        std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.size() >= wanted.size() && lower.compare(lower.size() - wanted.size(), wanted.size(), wanted) == 0)
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It compares text,
    // which puts "10_" before "2_".
    std::sort(files.begin(), files.end());
    return files;
}
