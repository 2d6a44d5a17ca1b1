/*
 * Drives CVoiceTrackPass through whole passes, in which a voice track is recorded between the item
 * before and the item after, and checks its state, its messages and the wave files it saves. The
 * fixture writes cuts with known samples and cue texts, and Open() builds a pass whose callbacks
 * log into the fixture. Run() then moves the null device, the clock and the screen's ticks on
 * together, so that times can be compared to the millisecond. A test sets options, files and hooks
 * first, then opens the pass, sets its items, presses keys, runs time and reads the result back.
 * The tests without the fixture cover the path functions and the device settings.
 */
#include "audio/PlayTestRig.h"

#include "audio/CAudioObject.h"
#include "audio/CPlayEngine.h"
#include "core/settings/CIniCache.h"
#include "recording/VoiceTrackPass.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace
{
constexpr uint32_t kRate = 8000;
// Must agree with kRate: 8000 frames a second are 8 in a millisecond. The cuts are mono, so a
// frame is one sample.
constexpr int kFramesPerMs = 8;
// Run() divides a tick into steps of 10 ms, so this has to stay a multiple of 10 for the clock to
// match the ticks.
constexpr int kTickMs = 50;

// One message as the pass handed it to the error or warning callback. They are kept in order, so a
// test can check how many came as well as what they said.
struct SHOWN
{
    std::string text;
    std::string caption;
};

// A pass on the null device: its play engine and the recorder's null input, stepped by the
// screen's 50 ms tick on one clock with the device.
class VoiceTrackPass : public ::testing::Test
{
protected:
    VoiceTrackPass()
    {
        // All three play channels share the one null device. Without this flag the engine settings
        // refuse repeated devices and playback is unusable.
        m_engineSettings.bAllowSameAudioDevice = true;
        // Both adjustments are on so that the overlaps measured during a pass are what gets saved.
        // With them off the voice track keeps its own cue times.
        m_options.bAdjustIntro = true;
        m_options.bAdjustOutro = true;
        m_rig.devices.SetInputSignal(NullSamples(m_input, 1));
        // New voice track files are made from this cut. Its artist is how a test can tell that a
        // saved file came from the template.
        m_strTemplate = Cut("new.wav", 100, Texts("Template Artist", ""));
    }

    // The pass holds pointers and callbacks into the other members, so it goes before any of them.
    ~VoiceTrackPass() override { m_pPass.reset(); }

    // Builds the metadata text that Cut() stores in a wave file. Times are seconds as text, so "3"
    // is three seconds, and the fade arguments are the wording that the header reader turns into a
    // fade type.
    static std::string Texts(const std::string& artist, const std::string& category, const std::string& intro = "",
                             const std::string& introFade = "", const std::string& outro = "",
                             const std::string& outroFade = "")
    {
        CAudioFileHeader header;
        header.Artist = artist;
        header.Category = category;
        header.IntroTime = intro;
        header.IntroFade = introFade;
        header.OutroTime = outro;
        header.OutroFade = outroFade;
        return header.GetTaggedText();
    }

    // A cut of 8 kHz mono samples that differ along it.
    std::string Cut(const std::string& name, int ms, const std::string& metadata = {})
    {
        const std::string path = m_folder.Path(name);
        // 20000 ms give 160000 samples. The pattern depends on nothing but the sample count here,
        // so a test can build it again and compare it with what was played. A cut of the same name
        // is written over, which the case loops use.
        WriteWave(path, 1, kRate, PatternSamples(static_cast<size_t>(ms) * kFramesPerMs), metadata);
        return path;
    }

    // Settings, hooks and the template path have to be in place before this call. The new pass is
    // built before the assignment destroys an old one, so loops reset m_pPass at the end of each
    // turn to keep two passes from overlapping. The default puts all three plays and the recorder
    // on device 0.
    CVoiceTrackPass& Open(VOICE_TRACK_DEVICES devices = {{0, 0, 0}, 0})
    {
        VOICE_TRACK_PASS_SERVICES services;
        services.channel = m_rig.Services();
        services.pEngineSettings = &m_engineSettings;
        services.pOwner = &m_rig.owner;
        services.strDefaultPlayPath = m_folder.Path("");
        services.strTemplatePath = m_strTemplate;
        // Read when the pass asks for the time, not when it is opened. The time of day is an odd
        // one on purpose of the checks: saved dates with 00:00 and 23:59 can't have taken it over.
        services.Now = [this] { return CTime(m_today[0], m_today[1], m_today[2], 14, 5, 9); };
        services.ShowError = [this](const std::string& text, const std::string& caption) {
            m_errors.push_back({text, caption});
        };
        services.ShowWarning = [this](const std::string& text, const std::string& caption) {
            m_warnings.push_back({text, caption});
        };
        // Left alone when no hook is set, so that the service keeps whatever wait it has by
        // itself.
        if (m_waitForRecorder)
            services.WaitForRecorderEnd = m_waitForRecorder;
        services.OnVoiceTrackSaved = [this] { ++m_nSaved; };
        VOICE_TRACK_PASS_SETTINGS settings;
        m_pPass = std::make_unique<CVoiceTrackPass>(services, m_options, settings, devices);
        return *m_pPass;
    }

    // The screen's ticks over ms: the device and the clock move on together, the channels'
    // refills are handed to the pass, and the pass takes its tick.
    void Run(int ms)
    {
        // Time goes in whole ticks and is rounded up: 120 ms run as three ticks, 150 ms. Zero or
        // less runs nothing.
        for (int done = 0; done < ms; done += kTickMs)
        {
            for (int step = 0; step < kTickMs; step += 10)
            {
                // The clock and the device must move by the same amount, because the tests compare
                // channel times with nTick.
                m_rig.nTick += 10;
                m_rig.devices.AdvanceClock(10);
                // Refill requests are answered after each 10 ms step, not once a tick, so the
                // channels are fed while the device plays on. Other messages are dropped. A pass
                // must be open, as both this and the tick go to m_pPass.
                m_rig.Drain([this](unsigned nMessage, int nIdentifier) {
                    if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                        m_pPass->OnFillBuffers(nIdentifier);
                });
            }
            // Comes after the five device steps, so the pass sees the state at the end of the
            // tick, including plays that ended within it.
            m_pPass->OnTick();
        }
    }

    // Ticks until the condition holds; false when it never did within ms.
    template <typename Condition>
    bool RunUntil(Condition condition, int ms)
    {
        // The condition is tested before each tick, so nothing runs when it holds already, and
        // once more after the loop, so that the last tick counts too.
        for (int done = 0; done < ms && !condition(); done += kTickMs)
            Run(kTickMs);
        return condition();
    }

    static std::string DataOf(const std::string& path)
    {
        const std::string bytes = ReadFileBytes(path);
        const size_t at = bytes.find("data");
        if (at == std::string::npos)
            return {};
        // A wave chunk is a four-byte name, a four-byte little-endian length and then its bytes.
        // With "data" at 36 the length is at 40 and the samples start at 44.
        return bytes.substr(at + 8, GetLe32At(bytes, at + 4));
    }

    // The reference is good until the next call, which replaces the header. A file that can't be
    // read fails the test, but the test goes on with what the header then holds.
    CAudioFileHeader& ReadBack(const std::string& path)
    {
        m_readBack = std::make_unique<CAudioFileHeader>();
        EXPECT_TRUE(m_readBack->Read(path, AUDIO_METADATA_SETTINGS{}));
        return *m_readBack;
    }

    AudioTestFolder m_folder;
    PlayTestRig m_rig;
    // Handed to the pass by address, so it has to outlive the pass.
    PLAY_ENGINE_SETTINGS m_engineSettings;
    VOICE_TRACK_OPTIONS m_options;
    // At 8 samples a millisecond this is 25 seconds of input. It has to be longer than a recording
    // that is compared with it, because that comparison walks along both from the start.
    std::vector<int16_t> m_input = PatternSamples(200000);
    std::string m_strTemplate;
    std::array<int, 3> m_today = {2024, 3, 10}; // year, month, day of the pass's clock
    // Stands in for the wait for the recorder's end when set; its result says whether the recorder
    // ended in time. Open() copies it, so a later change doesn't reach a pass that is already
    // open.
    std::function<bool(CAudioRecorder&)> m_waitForRecorder;
    std::vector<SHOWN> m_errors;
    std::vector<SHOWN> m_warnings;
    int m_nSaved = 0;
    std::unique_ptr<CVoiceTrackPass> m_pPass;
    std::unique_ptr<CAudioFileHeader> m_readBack;
};
} // namespace

TEST(VoiceTrackPaths, TheRecordingGoesBesideTheVoiceTrackFile)
{
    // ".wav" is added unless the name ends in it already, in either letter case. An .mp3 name gets
    // it as well, since the recording is a wave file; VoiceTrackLinePath, by contrast, leaves such
    // a name alone.
    const std::pair<const char*, const char*> cases[] = {
        {"VT_1", "/play/VT_1.wav"},
        {"VT_1.WAV", "/play/VT_1.WAV"},
        {"/cuts/VT_2", "/cuts/VT_2.wav"},
        {"C:\\Audio\\VT_3.mp3", "C:\\Audio\\VT_3.mp3.wav"},
    };
    for (const auto& [typed, path] : cases)
        EXPECT_EQ(VoiceTrackRecordPath(typed, "/play/"), path) << typed;
    // The suffix goes behind the whole path, so the unfinished recording lies in the same folder
    // as the file it will replace.
    EXPECT_EQ(VoiceTrackTempPath("/play/VT_1.wav"), "/play/VT_1.wav_QV_TEMP.WAV");
}

TEST_F(VoiceTrackPass, APassPlaysTheEndRecordsOverTheOutroAndSavesAtTheEndOfTheIntro)
{
    // The last 10 of these 20 seconds are played, and the last 3 of them are the outro, so
    // recording should start 7 seconds after key 1. The second item's intro of 2 seconds sets the
    // stop.
    const std::string first = Cut("first.wav", 20000, Texts("", "", "", "", "3", "EOM"));
    const std::string second = Cut("second.wav", 8000, Texts("", "", "2", "Talk over previous cart"));
    CVoiceTrackPass& pass = Open();
    pass.SetItem(kFirstSelection, first);
    // No such file exists yet. The name is resolved to the play folder with ".wav" added, and the
    // file is made when recording starts.
    pass.SetVoiceTrackName("VT_9001");
    pass.SetItem(kSecondSelection, second);
    const std::string voiceTrack = m_folder.Path("VT_9001.wav");
    ASSERT_TRUE(pass.IsPlaybackUsable());
    EXPECT_FALSE(pass.CanStartSecondSelection()) << "only while recording";

    // Key 1: the last ten seconds of the item before.
    pass.StartFirstSelection();
    ASSERT_TRUE(pass.IsPlaying(kFirstSelection));
    Run(kTickMs);
    const tagPLAY_FILE* pFirst = pass.Channel(kFirstSelection);
    ASSERT_NE(pFirst, nullptr);
    const int64_t outroStart = pFirst->n64EndingTimeMS - 3000;
    // One tick of 50 ms has gone from the ten seconds, which leaves 9950 ms.
    EXPECT_EQ(pFirst->n64EndingTimeMS - static_cast<int64_t>(m_rig.nTick), 10000 - kTickMs);
    EXPECT_FALSE(pass.CanStartFirstSelection());

    // Recording starts by itself at its outro, on the first tick that reaches it.
    ASSERT_TRUE(RunUntil([&] { return pass.IsRecording(); }, 10000));
    EXPECT_GE(static_cast<int64_t>(pass.RecordingStartTick()), outroStart);
    // The pass looks at the clock once a tick, so it can be up to 49 ms late but never early.
    EXPECT_LT(static_cast<int64_t>(pass.RecordingStartTick()), outroStart + kTickMs);
    // A start up to 49 ms late leaves an overlap of 2951 to 3000 ms. That is close enough to the
    // outro to be taken as exactly 3000.
    EXPECT_EQ(pass.IntroOverlapMs(), 3000) << "within 200 ms of the outro: the outro's length";
    EXPECT_TRUE(std::filesystem::exists(voiceTrack)) << "made from the template";
    EXPECT_FALSE(pass.CanRecord());

    // Key 3 once the first item has ended; the recording stops at the end of the second item's
    // intro.
    ASSERT_TRUE(RunUntil([&] { return !pass.IsPlaying(kFirstSelection); }, 5000));
    // Half a second of voice with no item under it, so the two overlaps stay apart.
    Run(500);
    ASSERT_TRUE(pass.CanStartSecondSelection());
    pass.StartSecondSelection();
    const uint64_t secondStart = m_rig.nTick;
    ASSERT_TRUE(RunUntil([&] { return !pass.IsRecording(); }, 5000));
    const uint64_t stopTick = m_rig.nTick;
    EXPECT_GE(stopTick, secondStart + 2000);
    // Two ticks of delay are allowed, so the stop comes 2000 to 2100 ms after key 3. The overlap
    // saved is the intro's 2000 all the same.
    EXPECT_LE(stopTick, secondStart + 2000 + 2 * kTickMs);
    EXPECT_EQ(pass.OutroOverlapMs(), 2000);
    EXPECT_EQ(m_nSaved, 1);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front().text;
    EXPECT_FALSE(pass.IsAnyPlaying()) << "plays stop with the recording";
    EXPECT_FALSE(std::filesystem::exists(VoiceTrackTempPath(voiceTrack)));

    // The first item played its last ten seconds, to where it went under the voice.
    const NULL_OUTPUT_RECORD played = m_rig.devices.GetOutputRecords().at(0);
    const std::vector<int16_t> firstSamples = PatternSamples(20000 * kFramesPerMs);
    const std::vector<int16_t> playedSamples = PlayedSamples(played);
    ASSERT_GT(playedSamples.size(), 100u);
    // Playing starts 10000 ms into the cut, which is sample 80000.
    EXPECT_EQ(playedSamples.front(), firstSamples[10000 * kFramesPerMs]);

    CAudioFileHeader& header = ReadBack(voiceTrack);
    EXPECT_EQ(header.IntroType, kFadeTalkOver);
    EXPECT_EQ(header.IntroTime, "3.00");
    EXPECT_EQ(header.OutroType, kFadeTalkOver);
    EXPECT_EQ(header.OutroTime, "2.00");
    // The template was written with an empty category, so this one is set by the save, while the
    // artist next to it is carried over.
    EXPECT_EQ(header.Category, "VOICETRAK");
    EXPECT_EQ(header.Artist, "Template Artist");
    EXPECT_EQ(header.StartDate, "03/10/2024 00:00");
    // The file is valid for seven days counting the first, from the start of the 10th to the last
    // minute of the 16th.
    EXPECT_EQ(header.StopDate, "03/16/2024 23:59");
    EXPECT_EQ(header.Format.wfx.nSamplesPerSec, kRate) << "the template's format";
    EXPECT_EQ(header.Format.wfx.nChannels, 1);

    // What was recorded is the input, from its first frame.
    const std::string data = DataOf(voiceTrack);
    const int64_t recordedMs = static_cast<int64_t>(stopTick - pass.RecordingStartTick());
    ASSERT_GT(data.size(), 0u);
    // An upper bound: each millisecond between start and stop gives at most 8 frames of 2 bytes,
    // so one second can't yield more than 16000 bytes.
    EXPECT_LE(data.size(), static_cast<size_t>(recordedMs * kFramesPerMs * 2));
    const std::string input = SampleBytes(m_input);
    // std::mismatch stops at the first byte that differs. Reaching the size of the data means that
    // all of it equals the input.
    EXPECT_EQ(std::mismatch(data.begin(), data.end(), input.begin()).first - data.begin(), static_cast<ptrdiff_t>(data.size()))
        << "the first byte that differs";
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(VoiceTrackPass, TheSavedIntroIsTheMeasuredOverlapOrTheVoiceTracksOwn)
{
    struct Case
    {
        const char* name;
        bool bAdjust;
        int nEarlyMs; // the record key this long before the first item's outro; -1: it does not play
        int nIntroType;
        const char* intro;
        int nOutroType;
        const char* outro;
    };
    // The first item's outro is 3 seconds. Starting 150 ms before it gives 3150 ms, which is
    // within 200 ms and snaps to 3.00, while 250 ms gives 3250 and is kept as 3.25. With nothing
    // playing before, the overlap is zero. When adjusting is off, the voice track's own 1.5 and
    // 0.8 seconds come back with two decimals and with their own fade types.
    const Case cases[] = {
        {"150 ms early snaps to the outro", true, 150, kFadeTalkOver, "3.00", kFadeTalkOver, "0.00"},
        {"250 ms early stays", true, 250, kFadeTalkOver, "3.25", kFadeTalkOver, "0.00"},
        {"nothing before", true, -1, kFadeTalkOver, "0.00", kFadeTalkOver, "0.00"},
        {"not adjusted", false, 250, kFadeFade, "1.50", kFadeEndOfMusic, "0.80"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_options.bAdjustIntro = m_options.bAdjustOutro = c.bAdjust;
        const std::string first = Cut("first.wav", 20000, Texts("", "", "", "", "3", "EOM"));
        // Intro and early time go into the name, as in VT_3.00150.wav, so each case records over a
        // file of its own.
        const std::string voiceTrack = Cut(std::string("VT_") + c.intro + std::to_string(c.nEarlyMs) + ".wav", 5000, Texts("Voice", "", "1.5", "Fade up", "0.8", "EOM"));
        CVoiceTrackPass& pass = Open();
        pass.SetItem(kFirstSelection, first);
        pass.SetItem(kVoiceTrack, voiceTrack);
        if (c.nEarlyMs >= 0)
        {
            pass.StartFirstSelection();
            Run(kTickMs);
            const int64_t outroStart = pass.Channel(kFirstSelection)->n64EndingTimeMS - 3000;
            // After the first tick 6950 ms are left to the outro, so the 150 ms case runs another
            // 6800. Early times must be multiples of the tick, or Run() would round up and press
            // the key too late.
            Run(static_cast<int>(outroStart - static_cast<int64_t>(m_rig.nTick)) - c.nEarlyMs);
            ASSERT_FALSE(pass.IsRecording());
        }
        pass.StartRecording();
        ASSERT_TRUE(pass.IsRecording());
        // Long enough for the first item to end under the recording, so the whole overlap has
        // passed before the stop.
        Run(6000);
        pass.StopVoiceTrack();
        ASSERT_FALSE(pass.IsRecording());
        EXPECT_TRUE(m_errors.empty());
        const CAudioFileHeader& header = ReadBack(voiceTrack);
        EXPECT_EQ(header.IntroType, c.nIntroType);
        EXPECT_EQ(header.IntroTime, c.intro);
        EXPECT_EQ(header.OutroType, c.nOutroType);
        EXPECT_EQ(header.OutroTime, c.outro);
        EXPECT_EQ(header.Artist, "Voice") << "the texts of the file it replaces";
        // The text the pass holds for the screen must follow the value that was saved.
        EXPECT_EQ(pass.m_strVoiceIntroText, c.intro);
        m_pPass.reset();
    }
}

TEST_F(VoiceTrackPass, AFailedStopRenameOrCloseKeepsTheVoiceTrackAndTheRecording)
{
    struct Case
    {
        const char* name;
        bool bRecorderHangs;
        bool bFolderInTheWay;
        bool bClosed;
        const char* error; // the start of the error shown; nullptr: none
    };
    // In each case nothing counts as saved, the old voice track stays as it was and the recording
    // stays under its temporary name, so the operator loses neither. Closing the pass in the
    // middle of a recording does so without a message.
    const Case cases[] = {
        {"recorder does not end", true, false, false, "Error. The recording did not stop in time."},
        {"rename refused", false, true, false, "Error. Can't replace the voice track file:"},
        {"closed while recording", false, false, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_errors.clear();
        m_waitForRecorder = nullptr;
        // Reports that the recorder did not end within the time allowed.
        if (c.bRecorderHangs)
            m_waitForRecorder = [](CAudioRecorder&) { return false; };
        const std::string voiceTrack = Cut("VT_2.wav", 1000, Texts("Old", ""));
        const std::string before = ReadFileBytes(voiceTrack);
        CVoiceTrackPass& pass = Open();
        pass.SetItem(kVoiceTrack, voiceTrack);
        pass.StartRecording();
        ASSERT_TRUE(pass.IsRecording());
        Run(1000);
        if (c.bFolderInTheWay)
        {
            // Done while the recording runs, because starting it needs the real file. A folder
            // with something in it can't be replaced by renaming a file onto it.
            std::filesystem::remove(voiceTrack);
            std::filesystem::create_directory(voiceTrack);
            WriteFileBytes(voiceTrack + "/inside", "x");
        }
        if (c.bClosed)
            m_pPass.reset();
        else
            pass.StopVoiceTrack();
        if (c.error)
        {
            ASSERT_EQ(m_errors.size(), 1u);
            // rfind from position 0 finds the text only at the very start. The rest of the message
            // varies, for instance with a path.
            EXPECT_EQ(m_errors[0].text.rfind(c.error, 0), 0u) << m_errors[0].text;
            EXPECT_EQ(m_errors[0].caption, "Error");
        }
        else
            EXPECT_TRUE(m_errors.empty());
        EXPECT_EQ(m_nSaved, 0);
        EXPECT_TRUE(std::filesystem::exists(VoiceTrackTempPath(voiceTrack)));
        if (c.bFolderInTheWay)
            EXPECT_TRUE(std::filesystem::exists(voiceTrack + "/inside"));
        else
            EXPECT_EQ(ReadFileBytes(voiceTrack), before);
        m_pPass.reset();
        // remove_all, because in the rename case this is a folder with a file in it.
        std::filesystem::remove_all(voiceTrack);
        std::filesystem::remove(VoiceTrackTempPath(voiceTrack));
    }
}

TEST_F(VoiceTrackPass, WithoutTheFileOrItsTemplateNoRecordingStarts)
{
    // Neither the voice track nor the template to make it from exists now. The start has to fail
    // with one message and leave the pass ready for another try.
    std::filesystem::remove(m_strTemplate);
    CVoiceTrackPass& pass = Open();
    pass.SetVoiceTrackName("VT_3");
    pass.StartRecording();
    EXPECT_FALSE(pass.IsRecording());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, "Failed to create Voice Track file: \n" + m_folder.Path("VT_3.wav"));
    EXPECT_TRUE(pass.CanRecord());
    EXPECT_FALSE(pass.CanStartFirstSelection()) << "no item before";
}

TEST_F(VoiceTrackPass, ATooShortVoiceTrackIsSavedWithAWarning)
{
    const std::string first = Cut("first.wav", 20000, Texts("", "", "", "", "3", "EOM"));
    const std::string voiceTrack = Cut("VT_4.wav", 1000);
    CVoiceTrackPass& pass = Open();
    pass.SetItem(kFirstSelection, first);
    pass.SetItem(kVoiceTrack, voiceTrack);
    pass.StartRecording();
    Run(1000);
    // StopAll ends the recording by way of a save too: the count goes up, and the warning about
    // the length doesn't hold the save back.
    pass.StopAll();
    EXPECT_EQ(m_nSaved, 1);
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings[0].caption, "Warning");
    EXPECT_EQ(m_warnings[0].text.rfind("Note - Your voice track is not long enough\n", 0), 0u);
}

TEST_F(VoiceTrackPass, RepeatedDevicesLeavePlaybackUnusableUnlessBothFlagsAllowThem)
{
    struct Case
    {
        bool bVoiceTrackAllows;
        bool bProgramAllows;
        std::array<int, 3> anPlay;
        const char* storedSecond;
        bool bUsable;
    };
    const std::string nullName = CNullAudioDevices::kDeviceName;
    // There are two separate permissions. Without the voice track's own, reading the devices keeps
    // the first and gives up the repeats, and "None" is stored for them. With it all three stay on
    // device 0, but the engine then needs the program's flag too, and just the last case has both.
    for (const Case& c : {Case{false, true, {0, 99, 99}, "None", false}, Case{true, false, {0, 0, 0}, "Null Audio Device", false},
                          Case{true, true, {0, 0, 0}, "Null Audio Device", true}})
    {
        SCOPED_TRACE(testing::Message() << c.bVoiceTrackAllows << c.bProgramAllows);
        TestFolder folder;
        CIniCache store;
        store.m_strDefaultFile = folder.Path("user.ini");
        // The same name under all three keys is what makes the devices repeat.
        for (const char* key : {"Audio Device Name 1", "Audio Device Name 2", "Audio Device Name 3"})
            store.PutString(kVoiceTrackSection, key, nullName);
        const VOICE_TRACK_DEVICES devices =
            ReadVoiceTrackDevices(store, {nullName}, {"Null Input"}, c.bVoiceTrackAllows);
        EXPECT_EQ(devices.anPlay, c.anPlay);
        EXPECT_EQ(devices.nRecord, 0) << "from the oldest key's default";
        EXPECT_EQ(store.GetString(kVoiceTrackSection, "Audio Device Name 2", "", false), c.storedSecond);
        m_engineSettings.bAllowSameAudioDevice = c.bProgramAllows;
        EXPECT_EQ(Open(devices).IsPlaybackUsable(), c.bUsable);
        m_pPass.reset();
    }
}

TEST_F(VoiceTrackPass, AFirstItemShorterThanTheSecondsToPlayPlaysFromItsStart)
{
    // Ten seconds before the end of a 4 second cut would lie 6 seconds before its start. Playing
    // has to begin at sample 0 instead, and all 32000 samples come out. The extra 500 ms of the
    // run let the pass notice the end.
    const std::string first = Cut("short.wav", 4000);
    CVoiceTrackPass& pass = Open();
    pass.SetItem(kFirstSelection, first);
    pass.StartFirstSelection();
    Run(4500);
    const std::vector<int16_t> played = PlayedSamples(m_rig.devices.GetOutputRecords().at(0));
    const std::vector<int16_t> samples = PatternSamples(4000 * kFramesPerMs);
    ASSERT_EQ(played.size(), samples.size());
    EXPECT_EQ(played, samples);
    EXPECT_FALSE(pass.IsPlaying(kFirstSelection)) << "its end clears the flag";
}

TEST_F(VoiceTrackPass, TicksDuringTheStopWaitNeitherSaveAgainNorStartAgain)
{
    const std::string second = Cut("second.wav", 8000, Texts("", "", "2", "Talk over previous cart"));
    const std::string voiceTrack = Cut("VT_6.wav", 1000);
    int nWaits = 0;
    // The stopping wait runs a nested loop in which the screen's ticks go on.
    m_waitForRecorder = [this, &nWaits](CAudioRecorder& recorder) {
        // The ticks run in the first wait alone; if a tick led to another stop, this guard keeps
        // the test from nesting without end, and the count shows it. The second item is 500 ms
        // into its 2 second intro here, so the automatic stop falls due in the middle of these
        // 3000 ms.
        if (++nWaits == 1)
            Run(3000);
        return recorder.WaitUntilEnded(std::chrono::milliseconds(kRecorderStopWaitMs));
    };
    CVoiceTrackPass& pass = Open();
    pass.SetItem(kVoiceTrack, voiceTrack);
    pass.SetItem(kSecondSelection, second);
    pass.StartRecording();
    pass.StartSecondSelection();
    Run(500);
    pass.StopVoiceTrack();
    EXPECT_EQ(nWaits, 1);
    EXPECT_EQ(m_nSaved, 1);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front().text;
    EXPECT_FALSE(pass.IsRecording());
}

TEST_F(VoiceTrackPass, TheStopDateIsTheLastMinuteOfItsDayAcrossAChangeOfClock)
{
    struct Case
    {
        const char* zone;
        std::array<int, 3> today;
        const char* start;
        const char* stop;
    };
    // The stop date has to be counted in calendar days. Adding seven times 24 hours and taking off
    // a minute would give 00:59 on 03/17 in the first case, where a day has 23 hours, and 22:59 on
    // 10/30 in the second, where one has 25. The third crosses the end of a year.
    const Case cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", {2024, 3, 10}, "03/10/2024 00:00", "03/16/2024 23:59"}, // an hour is skipped
        {"CET-1CEST,M3.5.0,M10.5.0/3", {2024, 10, 24}, "10/24/2024 00:00", "10/30/2024 23:59"}, // an hour comes twice
        {"CET-1CEST,M3.5.0,M10.5.0/3", {2024, 12, 28}, "12/28/2024 00:00", "01/03/2025 23:59"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        // Set before the pass is opened and kept for the whole turn, so that the dates are worked
        // out in this zone.
        ScopedTimeZone zone(c.zone);
        m_today = c.today;
        const std::string voiceTrack = Cut("VT_8.wav", 500);
        CVoiceTrackPass& pass = Open();
        pass.SetItem(kVoiceTrack, voiceTrack);
        pass.StartRecording();
        ASSERT_TRUE(pass.IsRecording());
        Run(500);
        pass.StopVoiceTrack();
        ASSERT_EQ(m_nSaved, 1);
        const CAudioFileHeader& header = ReadBack(voiceTrack);
        EXPECT_EQ(header.StartDate, c.start);
        EXPECT_EQ(header.StopDate, c.stop);
        m_pPass.reset();
        m_nSaved = 0;
    }
}

// Paths from playlists and settings may use '\' and another letter case than the disk.
TEST_F(VoiceTrackPass, PathsAsThePlaylistWritesThemReachTheFilesOnDisk)
{
    const std::string folder = m_folder.Path("");
    // Path("") ends in a separator. It is cut off and replaced, so "/tmp/x/" becomes "/tmp/x\", a
    // path with both kinds of slash in it.
    const std::string stationFolder = folder.substr(0, folder.size() - 1) + "\\";
    std::filesystem::create_directories(folder + "SYSTEM");
    std::filesystem::rename(m_strTemplate, folder + "SYSTEM/new.wav");
    // The folder on disk is "SYSTEM". This path differs from it in letter case as well as in its
    // slashes, and has to be in place before Open() hands it on.
    m_strTemplate = stationFolder + "System\\new.wav";
    Cut("VT_1.wav", 700, Texts("Old Artist", "LINERS"));
    Cut("FIRST.WAV", 20000, Texts("", "", "", "", "3", "EOM"));
    struct Case
    {
        const char* name; // as the playlist line has it
        const char* diskName;
        const char* artist;
    };
    const Case cases[] = {
        {"vt_1.WAV", "VT_1.wav", "Old Artist"}, // replaces the file named in another case
        {"VT_2", "VT_2.wav", "Template Artist"}, // made from the template under "System"
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_nSaved = 0;
        CVoiceTrackPass& pass = Open();
        pass.SetItem(kFirstSelection, stationFolder + "first.wav");
        pass.SetItem(kVoiceTrack, stationFolder + c.name);
        EXPECT_TRUE(pass.Header(kFirstSelection)) << "the deck plays that file";
        EXPECT_TRUE(pass.CanStartFirstSelection());
        pass.StartRecording();
        ASSERT_TRUE(pass.IsRecording()) << (m_errors.empty() ? "" : m_errors.front().text);
        Run(1000);
        pass.StopVoiceTrack();
        EXPECT_TRUE(m_errors.empty()) << m_errors.front().text;
        EXPECT_EQ(m_nSaved, 1);
        const std::string saved = folder + c.diskName;
        EXPECT_EQ(ReadBack(saved).Artist, c.artist);
        EXPECT_EQ(ReadBack(saved).Format.wfx.nSamplesPerSec, kRate);
        // One second was recorded, with up to 100 ms allowed for loss. The old VT_1.wav was 700 ms
        // long, so this also shows that the new recording took its place.
        EXPECT_GE(ReadBack(saved).LengthInMS, 900);
        m_pPass.reset();
    }
    // Nothing beside them: no second name of the same file, no name with '\' in it, no recording left.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FIRST.WAV", "SYSTEM", "VT_1.wav", "VT_2.wav"}));
}

TEST_F(VoiceTrackPass, EachAutomaticStepWaitsForTheOperatorWhenItsOptionIsOff)
{
    struct Case
    {
        const char* name;
        bool bStartAtOutro;
        bool bStopAtEndOfIntro;
        bool bStopPlays;
    };
    // One option is off at a time. The operator's own key then has to do that step, and the result
    // is a single save in each case.
    const Case cases[] = {
        {"all on", true, true, true},
        {"no start at the outro", false, true, true},
        {"no stop at the end of the intro", true, false, true},
        {"plays go on after the save", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_options.bStartAtOutro = c.bStartAtOutro;
        m_options.bStopAtEndOfIntro = c.bStopAtEndOfIntro;
        m_options.bStopPlayWhenRecordingStops = c.bStopPlays;
        m_nSaved = 0;
        const std::string first = Cut("first.wav", 20000, Texts("", "", "", "", "3", "EOM"));
        const std::string second = Cut("second.wav", 8000, Texts("", "", "2", "Talk over previous cart"));
        CVoiceTrackPass& pass = Open();
        pass.SetItem(kFirstSelection, first);
        // The first turn makes this file from the template, and the later turns record over the
        // one left there.
        pass.SetVoiceTrackName("VT_10");
        pass.SetItem(kSecondSelection, second);
        pass.StartFirstSelection();
        // The outro comes after 7000 ms and the end after 10000, so an automatic start would have
        // happened by now.
        Run(10500); // past the first item's outro and its end
        EXPECT_EQ(pass.IsRecording(), c.bStartAtOutro);
        if (!pass.IsRecording())
            pass.StartRecording();
        ASSERT_TRUE(pass.IsRecording());

        pass.StartSecondSelection();
        Run(2500); // past the second item's 2 s intro
        EXPECT_EQ(pass.IsRecording(), !c.bStopAtEndOfIntro);
        if (!c.bStopAtEndOfIntro)
        {
            const tagPLAY_FILE* pSecond = pass.Channel(kSecondSelection);
            ASSERT_NE(pSecond, nullptr);
            EXPECT_TRUE(pSecond->bIntroTalkOver) << "its intro ramp started at once";
            pass.StopVoiceTrack();
        }
        // Holds whether the pass stopped by itself or by the call above, so an automatic stop and
        // a manual one don't add up to two saves.
        EXPECT_EQ(m_nSaved, 1);
        EXPECT_EQ(pass.IsPlaying(kSecondSelection), !c.bStopPlays);
        m_pPass.reset();
    }
}

TEST_F(VoiceTrackPass, AuditionAllChainsTheThreeAndNoAutomaticStepInterferes)
{
    const std::string first = Cut("first.wav", 20000, Texts("", "", "", "", "3", "EOM"));
    const std::string voiceTrack = Cut("VT_11.wav", 4000, Texts("", "", "1", "Talk over previous cart", "1", "Talk over next cart"));
    const std::string second = Cut("second.wav", 3000, Texts("", "", "2", "Talk over previous cart"));
    CVoiceTrackPass& pass = Open();
    pass.SetItem(kFirstSelection, first);
    pass.SetItem(kVoiceTrack, voiceTrack);
    pass.SetItem(kSecondSelection, second);
    pass.AuditionAll();
    EXPECT_TRUE(pass.IsAuditionAll());
    EXPECT_TRUE(pass.IsPlaying(kFirstSelection));
    EXPECT_TRUE(pass.IsPlaying(kVoiceTrack));
    // All three count as playing at once, although the later two are waiting for their start
    // times. This is also why recording is refused for the whole chain.
    EXPECT_TRUE(pass.IsPlaying(kSecondSelection));
    EXPECT_FALSE(pass.CanRecord());
    Run(kTickMs);
    // Each starts where it overlaps the end of the one before.
    const tagPLAY_FILE* pFirst = pass.Channel(kFirstSelection);
    const tagPLAY_FILE* pVoice = pass.Channel(kVoiceTrack);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pVoice, nullptr);
    // Loose bounds: the voice track is more than 5 seconds away, yet starts before the first item
    // ends.
    EXPECT_GT(pVoice->n64StartTimeMS, static_cast<int64_t>(m_rig.nTick) + 5000);
    EXPECT_LT(pVoice->n64StartTimeMS, pFirst->n64EndingTimeMS);
    // No recording at the first item's outro.
    ASSERT_TRUE(RunUntil([&] { return !pass.IsPlaying(kFirstSelection); }, 15000));
    EXPECT_FALSE(pass.IsRecording());
    EXPECT_TRUE(pass.IsAuditionAll());
    // Audition-all ends with the last play.
    ASSERT_TRUE(RunUntil([&] { return !pass.IsAnyPlaying(); }, 15000));
    EXPECT_FALSE(pass.IsAuditionAll());
    EXPECT_TRUE(pass.CanRecord());
    EXPECT_EQ(m_nSaved, 0);
    EXPECT_TRUE(m_errors.empty());
}

TEST(VoiceTrackDevices, OlderIndexKeysAreReadAndStoredBackByName)
{
    struct Case
    {
        const char* recordDeviceNew; // nullptr: missing
        const char* recordDevice;
        int nRecord;
        const char* recordName;
    };
    // RecordDeviceNew0 is used when it is an index into the list of inputs. 99 is not, with two
    // inputs, so the older RecordDevice0 decides and gives 1, "Mic B". With neither key the first
    // input is taken.
    const Case cases[] = {
        {nullptr, nullptr, 0, "Mic A"},
        {"99", "1", 1, "Mic B"},
        {"0", "1", 0, "Mic A"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.recordDeviceNew ? c.recordDeviceNew : "-") << " "
                                        << (c.recordDevice ? c.recordDevice : "-"));
        TestFolder folder;
        CIniCache store;
        store.m_strDefaultFile = folder.Path("user.ini");
        // The old keys count from 0 and the name keys from 1, so AudioDevice0 with index 1 is
        // stored as "Desk B" under "Audio Device Name 1". The third play device has no key and
        // ends up as no device.
        store.PutInt(kVoiceTrackSection, "AudioDevice0", 1);
        store.PutInt(kVoiceTrackSection, "AudioDevice1", 0);
        if (c.recordDeviceNew)
            store.PutString(kVoiceTrackSection, "RecordDeviceNew0", c.recordDeviceNew);
        if (c.recordDevice)
            store.PutString(kVoiceTrackSection, "RecordDevice0", c.recordDevice);
        const VOICE_TRACK_DEVICES devices = ReadVoiceTrackDevices(store, {"Desk A", "Desk B"}, {"Mic A", "Mic B"}, false);
        EXPECT_EQ(devices.anPlay[0], 1);
        EXPECT_EQ(devices.anPlay[1], 0);
        EXPECT_EQ(devices.anPlay[2], CAudioObject::kNoDevice);
        EXPECT_EQ(store.GetString(kVoiceTrackSection, "Audio Device Name 1", "", false), "Desk B");
        EXPECT_EQ(store.GetString(kVoiceTrackSection, "Audio Device Name 2", "", false), "Desk A");
        EXPECT_EQ(devices.nRecord, c.nRecord);
        EXPECT_EQ(store.GetString(kVoiceTrackSection, "Audio Record Device Name", "", false), c.recordName);
        EXPECT_EQ(store.GetString(kVoiceTrackSection, "RecordDevice0", "<missing>", false),
                  c.recordDevice ? c.recordDevice : "<missing>")
            << "not added when missing";
    }
}

TEST_F(VoiceTrackPass, ARecorderThatDoesNotStartOrLeavesNoFileIsReportedAndTheVoiceTrackStays)
{
    struct Case
    {
        const char* name;
        int nFailedOpens; // of the input device
        bool bTempFileLost; // the recording is gone once the recorder has ended
        const char* error;
    };
    // The two cases fail at opposite ends, one before any recording runs and one after it has
    // ended. Both must give a single error, leave the old file byte for byte and allow recording
    // again.
    const Case cases[] = {
        {"input busy", 5, false, "Error. Failed to start recording."},
        {"no recording to read", 0, true, "Error. Can't open output file."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_errors.clear();
        m_waitForRecorder = nullptr;
        const std::string voiceTrack = Cut("VT_12.wav", 1000, Texts("Old", ""));
        const std::string before = ReadFileBytes(voiceTrack);
        if (c.bTempFileLost)
            m_waitForRecorder = [&voiceTrack](CAudioRecorder& recorder) {
                const bool bEnded = recorder.WaitUntilEnded(std::chrono::milliseconds(kRecorderStopWaitMs));
                // Removed after the recorder has ended but before the pass gets to read it, since
                // the pass goes on once this hook returns.
                std::filesystem::remove(VoiceTrackTempPath(voiceTrack));
                return bEnded;
            };
        m_rig.devices.FailNextOpens(c.nFailedOpens);
        CVoiceTrackPass& pass = Open();
        pass.SetItem(kVoiceTrack, voiceTrack);
        pass.StartRecording();
        // With the input busy the start has failed already, and there is nothing to stop.
        if (pass.IsRecording())
        {
            Run(500);
            pass.StopVoiceTrack();
        }
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_EQ(m_errors[0].text, c.error);
        EXPECT_EQ(m_errors[0].caption, "Error");
        EXPECT_FALSE(pass.IsRecording());
        EXPECT_EQ(m_nSaved, 0);
        EXPECT_EQ(ReadFileBytes(voiceTrack), before);
        Run(kTickMs);
        EXPECT_TRUE(pass.CanRecord()) << "Record VT can be pressed again";
        m_pPass.reset();
        // Clears failures that were ordered but not used up, so they can't reach the next turn.
        m_rig.devices.FailNextOpens(0);
    }
}
