/*
 * Makes alsa-lib fail on purpose after a startup and checks that its message lands in the audio
 * trace folder instead of on stderr.
 */
#include "StartupSettingsFixture.h"

#include "support/CapturedStderr.h"

#include <alsa/asoundlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Everything the audio trace wrote into the folder (one file an hour).
std::string TraceText(const std::string& folder)
{
    std::string text;
    // directory_iterator throws on a missing folder; empty text lets the caller's checks fail with
    // a readable message instead.
    if (!std::filesystem::is_directory(folder))
        return text;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        text += bytes.str();
    }
    return text;
}
} // namespace

TEST_F(StartupSettingsTest, SoundLibraryErrorsGoToTheAudioLogInsteadOfTheTerminal)
{
    // Drive W: is mapped to Drive_W in the test home, where the trace is read back.
    WriteFiles("[Automation]\nAudioLogFilename=W:\\Logs\\audio.txt\n", "");
    Start();
    // Without a handler of the program's own, alsa-lib prints such failures to stderr with the
    // prefix "ALSA lib", so Start() has to come first.
    const std::string printed = CapturedStderr([] {
        snd_pcm_t* pcm = nullptr;
        EXPECT_LT(snd_pcm_open(&pcm, "no-such-station-device", SND_PCM_STREAM_PLAYBACK, 0), 0);
    });
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    const std::string trace = TraceText(home.Path("Drive_W/Logs"));
    EXPECT_NE(trace.find("CAudioObject:0 "), std::string::npos) << trace;
    EXPECT_NE(trace.find("Unknown PCM no-such-station-device"), std::string::npos) << trace;
}
