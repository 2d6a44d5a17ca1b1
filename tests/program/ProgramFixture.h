#pragma once

#include "audio/PlayTestRig.h"
#include "core/records/TaggedRecord.h"
#include "platform/CNullAudioDevices.h"
#include "platform/CTime.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CMallowbyDeckView;
class QWidget;

// The whole program, started as main() starts it (the program's registration, then the
// application object's start-up with a home folder and a user on the command line) on a station
// home laid out like the demo's, with the test's cuts and settings. Every device setting names
// the program's own null device, so nothing depends on the machine's sound cards.
//
// Time is the test's: the application's tick and time of day move only in Advance, which moves
// the null device with them and fires the program's own timers as they fall due. Nothing else
// of the program is replaced but the answers to its message boxes.
//
// theApp is the process's one application object: each test runs in a process of its own
// (ctest runs them so), and a second start in one process is refused.
class ProgramFixture : public ::testing::Test
{
public:
    // The cuts' sample rate: low, so that seconds of audio stay cheap to play and check.
    static constexpr uint32_t kRate = 8000;
    // Frame n of the fixture's cut of that marker.
    static int16_t CutSample(int16_t nMarker, int64_t nFrame) { return static_cast<int16_t>(nMarker + nFrame % 100); }
    // Lines of a playlist file, as the decks save them: a tagged record of the type whose items
    // the writer puts, and a Play Wave line of a file.
    static RecordBuffer TaggedLine(int nType, const std::function<void(RecordBuffer& body, int& position)>& items);
    static RecordBuffer PlayWaveLine(const std::string& file);

protected:
    // The program's smallest timer (the null device's pacer) and so the step of the test's time.
    static constexpr int kStepMs = 10;
    static constexpr const char* kNullDevice = CNullAudioDevices::kDeviceName;

    ProgramFixture();
    // On a station home that another process laid out and keeps (a crash test's child works on
    // its parent's home); the home is left in place.
    explicit ProgramFixture(const std::string& home);
    ~ProgramFixture() override;

    // The home folder, ending with a separator, and paths below it.
    std::string Home(const std::string& relative = {}) const;
    // The user's folder ("USERS/DEMO/") and paths below it.
    std::string UserFolder(const std::string& relative = {}) const;

    // A line of the user's settings file, before Start.
    void PutUserSetting(const std::string& section, const std::string& key, const std::string& value);
    // Leaves a setting the fixture gives out, so that the program takes its own default.
    void RemoveUserSetting(const std::string& section, const std::string& key);
    // The demo's own value of a setting it lays out in the user's settings file, in place of the
    // fixture's (whose file replaces the demo's at Start).
    void KeepDemoUserSetting(const std::string& section, const std::string& key);

    // A 16-bit mono cut of the length whose frame n carries the sample CutSample(marker, n), with
    // an end-of-music outro of nOutroMs (the overlap with the next line) when not 0.
    std::string MakeCut(const std::string& relative, int nLengthMs, int16_t nMarker, int nOutroMs = 0);

    // The deck's playlist as it left it last time: the file it loads when it opens (deck from 0).
    void WriteDeckPlaylist(int nDeck, const std::vector<RecordBuffer>& lines);
    // A playlist file of the lines, as a deck saves one, its folder made.
    static void WritePlaylistFile(const std::string& path, const std::vector<RecordBuffer>& lines);
    // Deck 1 as start-up opened it, its timer started by the main window; null when none opened.
    CMallowbyDeckView* OpenedDeck();

    // Starts the program; false when start-up ended it.
    bool Start();
    // Ends the program as a termination signal does; the fixture's end does it when not yet done.
    void EndProgram();
    CMainFrame& Frame() const;
    // A command of the main window's menus, as the user picks it; false when it is not there or
    // is disabled.
    bool RunMenuCommand(int nId);
    // The window's (or one of its children's) enabled action of that key, triggered as the key
    // would; false when there is none.
    static bool Press(QWidget* pWindow, const QKeySequence& keys);
    // The menu of that title in a window's menu bar clicked, then its enabled item of that text;
    // false when either is not there.
    static bool ClickMenuItem(QMenuBar* pBar, const QString& title, const QString& text);

    // Answers the next common file chooser the program opens, as the user would: the file's
    // folder and name typed in, then OK. Call before the command that opens it; the flag is set
    // once it was answered.
    std::shared_ptr<bool> AnswerFileChooser(const std::string& path);

    // Runs the action on the modal dialog of that class once the program shows it, inside the
    // dialog's own event loop (the action may Advance the program's time). Call before the
    // command that opens it; the flag is set once the action ran.
    template <class Dialog>
    std::shared_ptr<bool> WhenModal(std::function<void(Dialog&)> act);

    // Moves the program's time on: in kStepMs steps, the tick, the null device and the timers
    // that fall due, then the events that were posted.
    void Advance(int nMs);
    // Advances until the condition holds, at most nMaxMs; true when it held.
    bool AdvanceUntil(const std::function<bool()>& condition, int nMaxMs);
    // From now on a wait that holds the window thread (one that turns the wait pump, which keeps
    // the cuts on air filled) moves the test's time on a step at each turn, the null device with
    // it but no timer: the clock and the sound card go on while the window thread is held.
    void LetTimeRunInHeldWaits();
    CTime Now() const;
    // Sets the time of day on by that much (back when below 0), the tick left as it is: a clock
    // corrected, or a machine paused and woken.
    void MoveTimeOfDay(int64_t nSeconds) { m_nTimeOfDayShift += nSeconds; }

    CNullAudioDevices& NullDevice() const;
    // The null device's outputs that played something, in the order they began.
    std::vector<NULL_OUTPUT_RECORD> PlayedOutputs() const;
    // Whether the output played the whole fixture cut of that marker and length, frame by frame.
    static ::testing::AssertionResult PlayedWholeCut(const NULL_OUTPUT_RECORD& output, int16_t nMarker, int nLengthMs);
    // A 16-bit WAV file's channels, rate and interleaved samples; no samples when it has no data.
    struct WAVE_FILE
    {
        int nChannels = 0;
        int nRate = 0;
        std::vector<int16_t> samples;
    };
    static WAVE_FILE ReadWave(const std::string& path);
    // The program's own number of the null device among its outputs.
    int NullOutputNumber() const;

    static std::string Read(const std::string& path);
    // The files of a folder whose names end with the extension (any case), sorted.
    static std::vector<std::string> FilesIn(const std::string& folder, const std::string& extension);
    // The decks' tech logs in the user's logs folder ("<deck>_<year>_<month>_<day>_<playlist>.LOG"),
    // sorted, and the text of them all.
    std::vector<std::string> TechLogFiles() const;
    std::string TechLogText() const;

    // Windows that show the platform's message boxes themselves: from now on each such box is
    // answered with its Escape button (OK, or No for a question; Yes when bYes) once it is up, and
    // its "caption: text" joins messages.
    void AnswerWindowMessageBoxes(bool bYes = false);

    // What the program's message boxes said, and how its questions are answered.
    std::vector<std::string> messages;
    bool bAnswerYes = true;
    // Advance keeps the null device in time itself, ahead of the windows' timers (the order a
    // sound card's own clock gives); false leaves that to the program's own pacing timer.
    bool bPaceNullAudio = true;

    // Noon of a Monday: nothing of the fixture's cuts depends on the day or the hour.
    const CTime m_start{2026, 3, 9, 12, 0, 0};

private:
    void FireDueTimers();

    std::filesystem::path m_home;
    bool m_bOwnsHome = true;
    // The user's settings as the test gives them, added to the demo user's own file.
    std::map<std::string, std::map<std::string, std::string>> m_userSettings;
    uint64_t m_nTick;
    int64_t m_nTimeOfDayShift = 0;
    bool m_bStarted = false;
    struct DUE_TIMER
    {
        QPointer<QTimer> pTimer;
        int nInterval = 0;
        uint64_t nDue = 0;
    };
    std::map<QTimer*, DUE_TIMER> m_timers;
    std::unique_ptr<QTimer> m_pBoxAnswers;
    int m_nHeldWaitWork = -1;
};

template <class Dialog>
std::shared_ptr<bool> ProgramFixture::WhenModal(std::function<void(Dialog&)> act)
{
    auto pDone = std::make_shared<bool>(false);
    // A guard against a dialog that never comes, not a time.
    auto* pPoll = new QTimer(qApp);
    auto nPolls = std::make_shared<int>(0);
    QObject::connect(pPoll, &QTimer::timeout, pPoll, [pPoll, pDone, nPolls, act] {
        auto* pDialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!pDialog && ++*nPolls < 100000)
            return;
        pPoll->stop();
        pPoll->deleteLater();
        if (pDialog)
        {
            *pDone = true;
            act(*pDialog);
        }
    });
    pPoll->start(1);
    return pDone;
}
